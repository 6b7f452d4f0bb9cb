// What the uninstaller's tests share: a scratch folder, the pending restart operations of the
// prefix (kept empty around each test), the platform seam, and the restart that carries the
// operations out.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/AsciiText.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "uninstaller/KV_SYS.h"
#include "uninstaller/core/PendingRenames.h"

namespace ondreltest {


// The system's restart for the prefix: wineboot carries out the pending operations and
// wininit.ini while this bed's wineserver keeps running.
inline bool RestartWine()
{
    testbed::Process boot(GetWindowsDir() + L"\\system32\\wineboot.exe", {}, L"-r");
    return boot.WaitExit(60000) == 0;
}

// Names the platform to the restart routines for the scope of a test.
class PlatformScope {
public:
    explicit PlatformScope(int id)
    {
        Named() = id;
        PlatformIdSource = [] { return Named(); };
    }
    ~PlatformScope() { PlatformIdSource = SystemPlatformIdOfTheSystem; }

private:
    static int& Named()
    {
        static int id = 2;
        return id;
    }
};

// A scratch folder, and the prefix's pending operations and wininit.ini cleared before and after.
class PendingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        ClearPending();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"ondrel " + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount());
        CreateDirectoryW(root.c_str(), nullptr);
    }
    void TearDown() override
    {
        ClearPending();
        // a link that Wine shows as a link but cannot remove goes from the unix side
        if (!DeleteFolderTree(root, false)) {
            const std::string unix = testbed::UnixPath(root);
            if (!unix.empty()) testbed::RunUnixScript("rm -rf " + testbed::ShellQuote(unix));
        }
    }

    // A unix link (testbed::MakeUnixLink) for the scope of a test, removed as the link (rm
    // without -r takes no folder) however the test ends.
    class UnixLink {
    public:
        UnixLink(std::wstring link, const std::wstring& target) : link_(std::move(link)), made_(testbed::MakeUnixLink(link_, target)) {}
        ~UnixLink()
        {
            const std::string unix = testbed::UnixPath(link_);
            if (made_ && !unix.empty()) testbed::RunUnixScript("rm -f " + testbed::ShellQuote(unix));
        }
        UnixLink(const UnixLink&) = delete;
        UnixLink& operator=(const UnixLink&) = delete;
        bool Made() const { return made_; }

    private:
        std::wstring link_;
        bool made_;
    };

    static void ClearPending()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, PendingRenamesValue);
            RegCloseKey(key);
        }
        DeleteFileW(WininitFileName().c_str());
    }

    // The pending operations as UTF-16 units, or nothing when there is no value.
    static std::optional<std::wstring> Pending()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0, size = 0;
        std::optional<std::wstring> value;
        if (RegQueryValueExW(key, PendingRenamesValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            std::string bytes(size, '\0');
            RegQueryValueExW(key, PendingRenamesValue, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
            value = UnitsFromBytes(bytes.substr(0, size));
        }
        RegCloseKey(key);
        return value;
    }
    static void SetPending(const std::wstring& units)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, SessionManagerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::string bytes = BytesFromUnits(units);
        RegSetValueExW(key, PendingRenamesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }

    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static std::wstring ShortName(const std::wstring& path)
    {
        wchar_t s[MAX_PATH + 1] = {};
        const DWORD n = GetShortPathNameW(path.c_str(), s, MAX_PATH + 1);
        return std::wstring(s, n);
    }
    std::wstring Touch(const std::wstring& name, const std::string& content = "x")
    {
        const std::wstring path = root + L"\\" + name;
        EXPECT_TRUE(WriteFileWhole(path, std::string_view(content))) << testing::PrintToString(path);
        return path;
    }
    std::wstring Folder(const std::wstring& name)
    {
        const std::wstring path = root + L"\\" + name;
        CreateDirectoryW(path.c_str(), nullptr);
        return path;
    }

    std::wstring root;
};

}  // namespace ondreltest
