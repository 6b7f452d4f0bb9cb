// Deletion at the next restart in the test bed's prefix: the pending operations that the system
// keeps (NT family) or wininit.ini (9x family, through the platform seam), withdrawn again, and
// carried out by "wineboot -r" while this bed's wineserver stays up.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "common/core/AsciiText.h"
#include "common/core/Cp1251.h"
#include "tests/win/support/Bed.h"
#include "tests/win/uninstaller/OndrelBed.h"
#include "uninstaller/KV_SYS.h"

namespace {

using namespace std::string_literals;

class RestartDeletion : public ondreltest::PendingFixture {};

TEST_F(RestartDeletion, ScheduledOnNtWithdrawnExactlyAndCarriedOutAtRestart)
{
    const std::wstring file = Touch(L"Ondrel.exe"), kept = Touch(L"Stays.exe");
    const std::wstring folder = Folder(L"empty"), cyrillic = Touch(L"Чужд.dll");
    const std::wstring renamed = Touch(L"rename.tmp");
    // another program's operations: a rename with its destination and a deletion of a name
    // that merely holds ours, both behind a deletion whose destination is empty
    const std::wstring others = L"\\??\\" + cyrillic + L"\0\0"s + L"\\??\\" + renamed + L"\0!\\??\\"s + root +
                                L"\\renamed.dll\0"s + L"\\??\\" + file + L".bak\0\0"s;
    SetPending(others + L"\0"s);

    ASSERT_TRUE(DeleteAtReboot(file));
    ASSERT_TRUE(DeleteAtReboot(file));  // a second uninstall run schedules it again
    ASSERT_TRUE(DeleteAtReboot(kept));
    ASSERT_TRUE(DeleteAtReboot(folder + L"\\"));
    const std::optional<std::wstring> scheduled = Pending();
    ASSERT_TRUE(scheduled);
    EXPECT_EQ(scheduled->substr(0, others.size()), others);
    EXPECT_NE(scheduled->find(L"\\??\\" + folder + L"\0"s), std::wstring::npos) << "a folder is named as itself";

    // withdrawn: every deletion of the file, in any case, and nothing of the others
    ASSERT_TRUE(CancelDeleteAtReboot(AsciiUpper(file)));
    const std::wstring rest = others + L"\\??\\" + kept + L"\0\0"s + L"\\??\\" + folder + L"\0\0\0"s;
    EXPECT_EQ(Pending(), rest);
    ASSERT_TRUE(CancelDeleteAtReboot(file));  // nothing more to withdraw: nothing written
    EXPECT_EQ(Pending(), rest);

    ASSERT_TRUE(ondreltest::RestartWine());
    EXPECT_TRUE(Exists(file));
    EXPECT_FALSE(Exists(kept));
    EXPECT_FALSE(Exists(folder));
    EXPECT_FALSE(Exists(cyrillic));
    EXPECT_TRUE(Exists(root + L"\\renamed.dll"));
    EXPECT_EQ(Pending(), std::nullopt);
}

TEST_F(RestartDeletion, WithdrawingTheOnlyDeletionRemovesTheValueAndBadPathsAreRefused)
{
    const std::wstring file = Touch(L"Ondrel.exe");
    ASSERT_TRUE(DeleteAtReboot(file));
    ASSERT_TRUE(CancelDeleteAtReboot(file));
    EXPECT_EQ(Pending(), std::nullopt);
    EXPECT_TRUE(CancelDeleteAtReboot(file)) << "no value: nothing to withdraw";

    EXPECT_FALSE(DeleteAtReboot(L""));
    std::wstring deep = root;
    while (deep.size() < 300) deep += L"\\deep";
    EXPECT_FALSE(DeleteAtReboot(deep)) << "a path is refused, never cut";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(Pending(), std::nullopt);

    ondreltest::PlatformScope win32s(0);
    EXPECT_FALSE(DeleteAtReboot(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(RestartDeletion, On9xTheRenameSectionOfWininitCarriesTheDeletions)
{
    ondreltest::PlatformScope win9x(1);
    const std::wstring first = Touch(L"first.exe"), second = Touch(L"second.exe");
    const std::wstring ini = WininitFileName();
    EXPECT_EQ(ini, GetWindowsDir() + L"\\wininit.ini");
    ASSERT_TRUE(WriteFileWhole(ini, std::string_view("[other]\r\nkey=value\r\n[rename]\r\nNUL=C:\\OLD.TXT\r\n")));

    ASSERT_TRUE(DeleteAtReboot(first));
    ASSERT_TRUE(DeleteAtReboot(second));
    const std::wstring shortFirst = ShortName(first), shortSecond = ShortName(second);
    EXPECT_EQ(FromCp1251(testbed::FileBytes(ini)), L"[other]\r\nkey=value\r\n[rename]\r\nNUL=" + shortSecond +
                                                          L"\r\nNUL=" + shortFirst + L"\r\nNUL=C:\\OLD.TXT\r\n");
    // a path without a short form (it does not exist) would write "NUL=" alone
    EXPECT_FALSE(DeleteAtReboot(root + L"\\missing.exe"));

    ASSERT_TRUE(CancelDeleteAtReboot(second));
    EXPECT_EQ(FromCp1251(testbed::FileBytes(ini)),
              L"[other]\r\nkey=value\r\n[rename]\r\nNUL=" + shortFirst + L"\r\nNUL=C:\\OLD.TXT\r\n");
    EXPECT_EQ(Pending(), std::nullopt) << "the registry is the NT family's";

    // wininit.ini that cannot be written (a full disk, a file another program holds): the
    // deletion is not reported scheduled and the file keeps what it held
    const std::string before = testbed::FileBytes(ini);
    for (const TWriteStep step : {TWriteStep::Write, TWriteStep::Replace}) {
        FailFileWritesAt(step);
        const bool scheduled = DeleteAtReboot(second);
        FailFileWritesAt(TWriteStep::None);
        EXPECT_FALSE(scheduled) << static_cast<int>(step);
        EXPECT_EQ(testbed::FileBytes(ini), before);
    }

    ASSERT_TRUE(WriteFileWhole(ini, std::string_view("[rename]\r\n")));
    ASSERT_TRUE(DeleteAtReboot(first));
    ASSERT_TRUE(ondreltest::RestartWine());
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
}

}  // namespace
