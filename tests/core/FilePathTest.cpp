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
        {L"C:\\ ", false},             // the system drops trailing blanks and dots: the root
        {L"C:\\...", false},
        {L"C:\\a\\.. ", false},
        {L"\\\\server\\share\\ ", false},
        {L"C:\\a\\b. ", true},          // names C:\a\b
        {L"C:\\.hidden", true},
        {std::wstring(L"C:\\x\0C:\\", 8), false},  // the shell would read a second path, a root
        {std::wstring(L"C:\\x\0", 5), false},
        {L"\\\\?\\C:\\", false},         // device namespaces
        {L"\\\\?\\C:\\x", false},
        {L"\\\\?\\UNC\\server\\share", false},
        {L"\\\\.\\C:\\", false},
        {L"C:\\" + std::wstring(MaxDeleteTreePath - 3, L'x'), true},
        {L"C:\\" + std::wstring(MaxDeleteTreePath - 2, L'x'), false},  // longer than it can pass
    };
    for (const auto& [path, ok] : cases)
        EXPECT_EQ(IsDeletableTreePath(path), ok) << testing::PrintToString(path);
    // a tree deleted without the shell may be as long as the system's classic limit
    EXPECT_TRUE(IsDeletableTreePath(L"C:\\" + std::wstring(MaxDirectDeleteTreePath - 3, L'x'), MaxDirectDeleteTreePath));
    EXPECT_FALSE(IsDeletableTreePath(L"C:\\" + std::wstring(MaxDirectDeleteTreePath - 2, L'x'), MaxDirectDeleteTreePath));
    EXPECT_FALSE(IsDeletableTreePath(L"C:\\", MaxDirectDeleteTreePath));
}

TEST(FilePath, NameWithoutFolder)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\VIZidUvir\\Sony_RM1.IRD", L"Sony_RM1.IRD"},
        {L"d:/a/b.vuz", L"b.vuz"},
        {L"C:b.vuz", L"b.vuz"},
        {L"b.vuz", L"b.vuz"},
        {L"C:\\folder\\", L""},
        {L"", L""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(NameWithoutFolder(path), name) << testing::PrintToString(std::wstring(path));
}

TEST(FilePath, FileNamesAUserMayGive)
{
    const std::pair<std::wstring, bool> cases[] = {
        {L"Sony_RM-1.IRD", true},
        {L"Телевизор.vuz", true},
        {L"My  music.kcn", true},
        {L".vuz", false},  // a leading dot or blank
        {L" a.vuz", false},
        {L"a.vuz.", false},  // the system drops a trailing dot or blank
        {L"a.vuz ", false},
        {L".", false},
        {L"..", false},
        {L"", false},
        {L"a\\b", false},
        {L"a/b", false},
        {L"C:a", false},
        {L"a*", false},
        {L"a?", false},
        {L"a\"b", false},
        {L"a<b>", false},
        {L"a|b", false},
        {L"tab\tbed", false},
        {std::wstring(L"a\0b", 3), false},
        // device names, alone, with an extension, in any case, with blanks before the dot
        {L"CON", false},
        {L"nul.vuz", false},
        {L"Aux.txt.bak", false},
        {L"prn", false},
        {L"COM1.IRD", false},
        {L"lpt9", false},
        {L"CON .vuz", false},
        {L"COM\u00B9.vuz", false},
        // names that only begin like one
        {L"CONSOLE.vuz", true},
        {L"COM10.vuz", true},
        {L"COM0.vuz", true},
        {L"LPT.vuz", true},
        {L"NULL", true},
        {L"xCON.vuz", true},
        {L"CON_TV.IRD", true},
    };
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(FitsFileName(name), ok) << testing::PrintToString(name);
}
