/*
 * Schedules the deletion of a path for the next Windows start and withdraws such a request. Both
 * entry points first bring the path to one full form with RebootPath, then branch on the platform.
 * On Windows 9x they edit the lines of wininit.ini; on NT MoveFileEx does the scheduling, and
 * withdrawing edits the registry value of pending renames. Other programs use the same file and
 * value, so content that could not be read whole is not written back.
 */
#include "uninstaller/KV_SYS.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/Cp1251.h"
#include "uninstaller/core/PendingRenames.h"
#include "uninstaller/core/UninstallCore.h"

namespace {

constexpr int PlatformWin32s = 0;
constexpr int PlatformWindows9x = 1;

// Empty when the path does not exist or its short form does not fit; for a buffer that is too
// small the call returns the size needed, which is above MAX_PATH.
std::wstring ShortPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH + 1);
    return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(buffer, n);
}

// wininit.ini as lines; nothing when the file exists but cannot be read whole. A missing file
// gives no lines.
std::optional<std::vector<std::wstring>> ReadWininit(const std::wstring& fileName)
{
    HANDLE f = CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Only a missing file counts as empty. After another error the callers must stop, or they
    // would replace entries they never saw.
    if (f == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(std::vector<std::wstring>()) : std::nullopt;
    LARGE_INTEGER size{};
    std::string bytes;
    // The limit is 16,777,216 bytes (16 MB), which also keeps the size within the DWORD that
    // ReadFile takes.
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart <= (1 << 24);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() || (ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(f);
    if (!ok) return std::nullopt;
    return IniLines(FromCp1251(bytes));
}

bool WriteWininit(const std::wstring& fileName, const std::vector<std::wstring>& lines)
{
    return WriteFileWhole(fileName, ToCp1251(IniText(lines)));
}

// The bytes of the pending operations; nothing when there is none, it is of another type,
// larger than MaxPendingRenameBytes (with room to see that it is), or cannot be read.
std::optional<std::string> ReadPendingRenames(HKEY key)
{
    // The size and the data come from two separate calls, and another program may add an entry
    // between them, so the read is tried up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, PendingRenamesValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        if (type != REG_MULTI_SZ || size > MaxPendingRenameBytes + 2) return std::nullopt;
        std::string bytes(size, '\0');
        const LONG r = RegQueryValueExW(key, PendingRenamesValue, nullptr, &type,
                                        reinterpret_cast<BYTE*>(bytes.data()), &size);
        if (r == ERROR_MORE_DATA) continue;  // it grew meanwhile
        if (r != ERROR_SUCCESS || type != REG_MULTI_SZ) return std::nullopt;
        // The value may also have shrunk since the first call; size now holds the bytes really
        // read.
        bytes.resize(size);
        return bytes;
    }
    return std::nullopt;
}

bool CancelOnNt(const std::wstring& path)
{
    HKEY key = nullptr;
    // opened, never created: no key means nothing is pending
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) {
        // cannot be changed; when it cannot even be read there is nothing known to withdraw
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return true;
        const std::optional<std::string> value = ReadPendingRenames(key);
        RegCloseKey(key);
        // With read access only, success means the path is not in the list; an entry that is found
        // cannot be removed, so the result is false.
        return !value || !PendingBytesWithout(*value, path);
    }
    bool ok = true;
    if (const std::optional<std::string> value = ReadPendingRenames(key)) {
        if (const std::optional<std::string> changed = PendingBytesWithout(*value, path)) {
            // When no other entry is left, the value itself is deleted instead of being stored
            // empty.
            if (changed->empty())
                ok = RegDeleteValueW(key, PendingRenamesValue) == ERROR_SUCCESS;
            else
                ok = RegSetValueExW(key, PendingRenamesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(changed->data()),
                                    static_cast<DWORD>(changed->size())) == ERROR_SUCCESS;
        }
    }
    RegCloseKey(key);
    return ok;
}

bool CancelOn9x(const std::wstring& path)
{
    const std::wstring fileName = WininitFileName();
    std::optional<std::vector<std::wstring>> lines = ReadWininit(fileName);
    if (!lines) return false;
    // DeleteAtReboot writes the short form, but an entry may also hold the long one, so both are
    // looked for. A file that is already gone has no short form, and then only the long one is
    // tried.
    bool changed = RemoveWininitDeletion(*lines, path);
    const std::wstring shortPath = ShortPath(path);
    // The call stands before "|| changed" so that it runs even when the long form was already
    // removed.
    if (!shortPath.empty()) changed = RemoveWininitDeletion(*lines, shortPath) || changed;
    return !changed || WriteWininit(fileName, *lines);
}

}  // namespace

// Returns the full path without trailing separators, or an empty string when it cannot be used.
// "C:\Temp\" becomes "C:\Temp", while "C:\" keeps its backslash because the loop stops at three
// characters. An embedded null is refused, since the system call would see only the part before
// it.
std::wstring RebootPath(const std::wstring& Path)
{
    if (Path.empty() || Path.size() > MaxOndrelPath || Path.find(L'\0') != std::wstring::npos) return {};
    wchar_t full[MaxOndrelPath + 2] = {};
    const DWORD n = GetFullPathNameW(Path.c_str(), MaxOndrelPath + 1, full, nullptr);
    if (n == 0 || n > MaxOndrelPath) return {};
    std::wstring result(full, n);
    while (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/')) result.pop_back();
    return result;
}

std::wstring WininitFileName()
{
    const std::wstring windows = GetWindowsDir();
    // A root such as "C:\" already ends with a separator; "C:\WINDOWS" needs one.
    return windows.size() <= 3 ? windows + L"wininit.ini" : windows + L"\\wininit.ini";
}

bool DeleteAtReboot(const std::wstring& Path)
{
    const int platform = SystemPlatformId();
    if (platform == PlatformWin32s) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    const std::wstring path = RebootPath(Path);
    if (path.empty()) {
        SetLastError(Path.empty() ? ERROR_INVALID_PARAMETER : ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // The null target asks for a deletion, which the system records in the value that CancelOnNt
    // edits.
    if (platform != PlatformWindows9x)
        return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;

    // "NUL=" with nothing after it would name no file: a path without a short form fails
    const std::wstring shortPath = ShortPath(path);
    if (shortPath.empty()) return false;
    const std::wstring fileName = WininitFileName();
    std::optional<std::vector<std::wstring>> lines = ReadWininit(fileName);
    if (!lines) return false;
    // The short form is needed because wininit.ini is processed before long file names are
    // available.
    AddWininitDeletion(*lines, shortPath);
    return WriteWininit(fileName, *lines);
}

// True when no request for the path is known to remain, also when there never was one; false when
// an entry could not be removed or wininit.ini could not be read.
bool CancelDeleteAtReboot(const std::wstring& Path)
{
    const int platform = SystemPlatformId();
    if (platform == PlatformWin32s) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return true;  // nothing can be pending
    }
    const std::wstring path = RebootPath(Path);
    if (path.empty()) return true;  // nothing of this name can have been scheduled
    return platform == PlatformWindows9x ? CancelOn9x(path) : CancelOnNt(path);
}
