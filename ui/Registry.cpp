/*
 * Wraps one open registry key under a root key. OpenKey or OpenKeyReadOnly has to succeed before
 * values can be read or written; without an open key the reads give nothing and the writes return
 * false. KeyExists and DeleteKey work from the root and leave the open key alone.
 */
#include "ui/Registry.h"

#include <vector>

namespace ui {

// Strips every leading backslash, since the registry functions expect a path without one:
// "\Software\X" becomes "Software\X".
std::wstring Registry::Relative(const std::wstring& path)
{
    size_t start = path.find_first_not_of(L'\\');
    return start == std::wstring::npos ? std::wstring() : path.substr(start);
}

bool Registry::OpenKey(const std::wstring& path, bool create)
{
    // The previous key is closed first, so a failed open leaves no key open rather than the old
    // one.
    CloseKey();
    std::wstring rel = Relative(path);
    LONG r;
    if (create)
        r = RegCreateKeyExW(root_, rel.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    else
        r = RegOpenKeyExW(root_, rel.c_str(), 0, KEY_READ | KEY_WRITE, &key_);
    if (r != ERROR_SUCCESS) key_ = nullptr;
    return key_ != nullptr;
}

bool Registry::OpenKeyReadOnly(const std::wstring& path)
{
    CloseKey();
    if (RegOpenKeyExW(root_, Relative(path).c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    return key_ != nullptr;
}

void Registry::CloseKey()
{
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

bool Registry::KeyExists(const std::wstring& path) const
{
    HKEY k = nullptr;
    if (RegOpenKeyExW(root_, Relative(path).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

bool Registry::DeleteKey(const std::wstring& path)
{
    return RegDeleteTreeW(root_, Relative(path).c_str()) == ERROR_SUCCESS;
}

std::optional<int32_t> Registry::ReadInteger(const std::wstring& name) const
{
    if (!key_) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // A longer value has already failed in the query, for want of room; this turns away other
    // types and shorter data.
    if (type != REG_DWORD || size != sizeof(value)) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<bool> Registry::ReadBool(const std::wstring& name) const
{
    auto v = ReadInteger(name);
    if (!v) return std::nullopt;
    return *v != 0;
}

// Asks for type and size first, then for the data. A REG_EXPAND_SZ comes back with its %variables%
// unexpanded.
std::optional<std::wstring> Registry::ReadString(const std::wstring& name) const
{
    if (!key_) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // Stored strings need not end in a null, so one character is held back for it: 8 bytes give a
    // buffer of 6 characters, of which 5 (10 bytes) are offered to the query.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 2, L'\0');
    DWORD got = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) != ERROR_SUCCESS)
        return std::nullopt;
    buf[got / sizeof(wchar_t)] = L'\0';
    return std::wstring(buf.data());
}

bool Registry::ValueExists(const std::wstring& name) const
{
    return key_ && RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool Registry::WriteInteger(const std::wstring& name, int32_t value)
{
    if (!key_) return false;
    DWORD v = static_cast<DWORD>(value);
    return RegSetValueExW(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v)) == ERROR_SUCCESS;
}

bool Registry::WriteString(const std::wstring& name, const std::wstring& value)
{
    if (!key_) return false;
    // The size is in bytes and counts the closing null: "ab" is written as 6.
    return RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool Registry::DeleteValue(const std::wstring& name)
{
    return key_ && RegDeleteValueW(key_, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace ui
