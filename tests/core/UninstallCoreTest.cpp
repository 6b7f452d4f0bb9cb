#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uninstaller/core/UninstallCore.h"

namespace {

TEST(UninstallCore, ModeByOneWordInAnyCase)
{
    using W = std::vector<std::wstring>;
    const std::pair<W, TOndrelMode> cases[] = {
        {W{}, TOndrelMode::omQuestion},
        {W{L"INSTALL"}, TOndrelMode::omInstall},
        {W{L"install"}, TOndrelMode::omInstall},
        {W{L"Check_Install"}, TOndrelMode::omCheckInstall},
        {W{L"INSTALL", L"extra"}, TOndrelMode::omQuestion},
        {W{L"/S"}, TOndrelMode::omQuestionWithProgress},
        {W{L"INSTALLX"}, TOndrelMode::omQuestionWithProgress},
        {W{L"ІNSTALL"}, TOndrelMode::omQuestionWithProgress},  // a Cyrillic І is no I
    };
    for (const auto& [args, mode] : cases) EXPECT_EQ(ModeFromArguments(args), mode) << testing::PrintToString(args);
}

TEST(UninstallCore, OnlyAFolderThatMayHoldAnInstallationIsUsed)
{
    const std::wstring windows = L"C:\\WINDOWS";
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Program Files\\Quillon\\", L"C:\\Program Files\\Quillon\\"},
        {L"C:\\Program Files\\Quillon", L"C:\\Program Files\\Quillon\\"},
        {L"C:\\WINDOWSAPPS\\Quillon", L"C:\\WINDOWSAPPS\\Quillon\\"},
        {L"", L""},
        {L"C:\\", L""},  // a drive root
        {L"\\\\server\\share\\", L""},
        {L"C:\\Windows\\", L""},  // the Windows folder, in any case
        {L"C:\\windows", L""},
        {L"C:/WINDOWS/", L""},  // the same folder, however the separators are written
        {L"C:\\\\Windows\\", L""},
        {L"C:/", L""},
        {L"Quillon\\", L""},  // relative
        {L"C:\\a\\..\\", L""},
        {L"C:\\" + std::wstring(250, L'x') + L"\\", L""},  // its files would not fit below it
    };
    for (const auto& [own, folder] : cases)
        EXPECT_EQ(UsableInstallFolder(own, windows), folder) << testing::PrintToString(own);
    // without the Windows folder no folder can be told apart from it
    for (const wchar_t* unknown : {L"", L"\\", L"/"})
        EXPECT_EQ(UsableInstallFolder(L"C:\\Program Files\\Quillon\\", unknown), L"") << testing::PrintToString(unknown);
}

TEST(UninstallCore, UninstallStringsAreQuotedWithBlanksAndReadWithOrWithoutQuotes)
{
    EXPECT_EQ(QuotedWhenBlank(L"C:\\Program Files\\Quillon\\Ondrel.exe"), L"\"C:\\Program Files\\Quillon\\Ondrel.exe\"");
    EXPECT_EQ(QuotedWhenBlank(L"C:\\Quillon\\Ondrel.exe"), L"C:\\Quillon\\Ondrel.exe");
    EXPECT_EQ(UnquotedPath(L" \"C:\\Program Files\\Quillon\\Ondrel.exe\" "), L"C:\\Program Files\\Quillon\\Ondrel.exe");
    EXPECT_EQ(UnquotedPath(L"\"C:\\Unclosed\\Ondrel.exe"), L"C:\\Unclosed\\Ondrel.exe");

    const std::wstring own = L"C:\\Program Files\\Quillon\\";
    const std::pair<std::wstring, bool> cases[] = {
        {L"\"C:\\Program Files\\Quillon\\Ondrel.exe\"", true},
        {L"C:\\Program Files\\Quillon\\Ondrel.exe", true},  // as older setups wrote it
        {L"c:\\PROGRAM FILES\\quillon\\Ondrel.exe", true},
        {L"C:\\Program Files\\Other\\Ondrel.exe", false},
        {L"C:\\Program Files\\Quillon\\sub\\Ondrel.exe", false},
        {L"Ondrel.exe", false},  // the current folder is no install folder
        {L"", false},
    };
    for (const auto& [registered, names] : cases)
        EXPECT_EQ(RegistrationNamesFolder(registered, own), names) << testing::PrintToString(registered);
}

TEST(UninstallCore, ARegisteredProgramNamesItsFolderWithinTheInstallFoldersOwnLimit)
{
    // the longest install folder whose files all fit below it
    const std::wstring longest = L"C:\\" + std::wstring(245, L'x') + L"\\";
    ASSERT_EQ(longest.size(), 249u);
    ASSERT_EQ(UsableInstallFolder(longest, L"C:\\Windows"), longest);
    const std::pair<std::wstring, bool> cases[] = {
        {L"C:\\Program Files\\Quillon\\Ondrel.exe", true},
        {longest + L"Ondrel.exe", true},    // 259 characters: past a tree path, within the folder's limit
        {longest + L"Ondrel.exe1", false},  // past the longest path Ondrel handles
        {L"Ondrel.exe", false},             // no folder: the current one is no install folder
        {L"C:Ondrel.exe", false},
        {L"C:\\Ondrel.exe", false},  // a drive root
        {L"\\\\server\\share\\Ondrel.exe", false},
        {L"C:\\a\\..\\Ondrel.exe", false},
        {L"", false},
    };
    for (const auto& [program, names] : cases) EXPECT_EQ(NamesItsFolder(program), names) << testing::PrintToString(program);
}

}  // namespace
