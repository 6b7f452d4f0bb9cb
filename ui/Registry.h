// Registry access of the program: a key is opened (created when missing) under a root key,
// and every read fails value by value: a missing value or one of another type gives nothing,
// so each caller falls back to that value's own default.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
    ~Registry() { CloseKey(); }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void SetRootKey(HKEY root) { CloseKey(); root_ = root; }
    // A leading backslash is allowed ("\Software\Quillon").
    bool OpenKey(const std::wstring& path, bool create);
    bool OpenKeyReadOnly(const std::wstring& path);
    void CloseKey();
    bool KeyExists(const std::wstring& path) const;
    bool DeleteKey(const std::wstring& path);

    std::optional<int32_t> ReadInteger(const std::wstring& name) const;
    std::optional<std::wstring> ReadString(const std::wstring& name) const;
    std::optional<bool> ReadBool(const std::wstring& name) const;
    bool ValueExists(const std::wstring& name) const;

    bool WriteInteger(const std::wstring& name, int32_t value);
    bool WriteString(const std::wstring& name, const std::wstring& value);
    bool WriteBool(const std::wstring& name, bool value) { return WriteInteger(name, value ? 1 : 0); }
    bool DeleteValue(const std::wstring& name);

    HKEY CurrentKey() const { return key_; }

private:
    static std::wstring Relative(const std::wstring& path);
    HKEY root_;
    HKEY key_ = nullptr;
};

}  // namespace ui
