#include <gtest/gtest.h>

#include <string>

#include "common/core/KV_File.h"

TEST(FilePath, RemoveFileExt)
{
    EXPECT_EQ(RemoveFileExt(L"name.vuz"), L"name");
    EXPECT_EQ(RemoveFileExt(L"name"), L"name");
    EXPECT_EQ(RemoveFileExt(L"C:\\a.b\\c"), L"C:\\a");  // the last dot anywhere counts
    EXPECT_EQ(RemoveFileExt(L"TV.Sony.vuz"), L"TV.Sony");
    EXPECT_EQ(RemoveFileExt(L""), L"");
}

TEST(FilePath, ParentFolder)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Program Files\\App\\app.exe", L"C:\\Program Files\\App"},
        {L"C:\\app.exe", L"C:\\"},
        {L"\\app.exe", L"\\"},
        {L"C:app.exe", L"C:"},
        {L"app.exe", L""},
        {L"\\\\server\\share\\app.exe", L"\\\\server\\share"},
        {L"", L""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(ParentFolder(path), folder) << testing::PrintToString(std::wstring(path));
}

TEST(FilePath, DeletableTreePaths)
{
    const std::pair<std::wstring, bool> cases[] = {
        {L"C:\\Program Files\\Tamrel", true},
        {L"C:\\Program Files\\Tamrel\\", true},
        {L"d:/data/keys", true},
        {L"\\\\server\\share\\folder", true},
        {L"", false},
        {L"Tamrel", false},            // relative
        {L"C:Tamrel", false},          // relative to the drive's current folder
        {L"\\Tamrel", false},          // relative to the current drive
        {L"C:\\", false},              // a drive root
        {L"C:", false},
        {L"C:\\\\", false},
        {L"\\\\server\\share", false},  // a share root
        {L"\\\\server\\share\\", false},
        {L"C:\\a\\..", false},          // climbs back to the root
        {L"C:\\a\\.\\b", false},
        {L"C:\\" + std::wstring(MaxDeleteTreePath - 3, L'x'), true},
        {L"C:\\" + std::wstring(MaxDeleteTreePath - 2, L'x'), false},  // longer than it can pass
    };
    for (const auto& [path, ok] : cases)
        EXPECT_EQ(IsDeletableTreePath(path), ok) << testing::PrintToString(path);
}
