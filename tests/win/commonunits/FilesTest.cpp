// Sibling paths, file lists, deletion of folder trees, special folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "tests/win/support/PtyPair.h"
#include "tests/win/support/WinTest.h"

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << testing::PrintToString(path);
    DWORD written = 0;
    WriteFile(f, "x", 1, &written, nullptr);
    CloseHandle(f);
}

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"kvfile-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(root.c_str(), nullptr);
    }
    void TearDown() override { DeleteFolderTree(root, false); }
    std::wstring root;
};

TEST_F(Files, SiblingPath)
{
    Touch(root + L"\\Tamrel.exe");
    EXPECT_EQ(SiblingPath(root + L"\\Tamrel.exe", L"VIZidUvir"), root + L"\\VIZidUvir");
    EXPECT_EQ(SiblingPath(root + L"\\Missing.exe", L"VIZidUvir"), L"");
    EXPECT_EQ(SiblingPath(root, L"VIZidUvir"), L"");  // a folder is not a file
    EXPECT_EQ(SiblingPath(L"", L"VIZidUvir"), L"");
}

TEST_F(Files, ListFileNames)
{
    std::vector<std::wstring> list;
    ListFileNames(root + L"\\*.kcn", 63, list);
    EXPECT_EQ(list, std::vector<std::wstring>{L""});  // nothing matches: one empty name

    Touch(root + L"\\Music.kcn");
    Touch(root + L"\\Video.kcn");
    Touch(root + L"\\Hidden.kcn", FILE_ATTRIBUTE_HIDDEN);
    Touch(root + L"\\Other.vuz");
    CreateDirectoryW((root + L"\\Folder.kcn").c_str(), nullptr);

    list = {L"kept"};
    ListFileNames(root + L"\\*.kcn", 0, list);  // normal files only
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list, (std::vector<std::wstring>{L"kept", L"Music.kcn", L"Video.kcn"}));

    list.clear();
    ListFileNames(root + L"\\*.kcn", 63, list);  // any file, folders too
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::wstring>{L"Folder.kcn", L"Hidden.kcn", L"Music.kcn", L"Video.kcn"}));
}

TEST_F(Files, DeleteFolderTree)
{
    const std::wstring tree = root + L"\\tree";
    CreateDirectoryW(tree.c_str(), nullptr);
    CreateDirectoryW((tree + L"\\sub").c_str(), nullptr);
    Touch(tree + L"\\sub\\a.txt");
    Touch(tree + L"\\b.txt");
    EXPECT_TRUE(DeleteFolderTree(tree, false));
    EXPECT_FALSE(Exists(tree));

    // Refused without touching anything: relative, climbing, too long.
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    SetCurrentDirectoryW(root.c_str());
    CreateDirectoryW((root + L"\\keep").c_str(), nullptr);
    EXPECT_FALSE(DeleteFolderTree(L"keep", false));
    EXPECT_FALSE(DeleteFolderTree(root + L"\\keep\\..", false));
    EXPECT_FALSE(DeleteFolderTree(L"", false));
    SetCurrentDirectoryW(cwd);
    EXPECT_TRUE(Exists(root + L"\\keep"));
    // Without the shell a tree as long as the system's classic limit goes whole, with what lies
    // below it past that limit; one character more is refused, and so is the shell's way past
    // the shell's own limit.
    std::wstring longest = root;
    while (longest.size() + 2 <= MaxDirectDeleteTreePath) {
        longest += longest.size() + 101 <= MaxDirectDeleteTreePath ? L"\\" + std::wstring(99, L'd') : L"\\d";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + longest).c_str(), nullptr)) << testing::PrintToString(longest);
    }
    if (longest.size() < MaxDirectDeleteTreePath) {
        longest += L"e";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + longest).c_str(), nullptr));
    }
    ASSERT_EQ(longest.size(), MaxDirectDeleteTreePath);
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + longest + L"\\inner").c_str(), nullptr));
    Touch(L"\\\\?\\" + longest + L"\\inner\\file.txt");
    EXPECT_FALSE(DeleteFolderTree(longest, true));
    EXPECT_FALSE(DeleteFolderTree(longest + L"\\inner", false));
    EXPECT_TRUE(Exists(L"\\\\?\\" + longest + L"\\inner\\file.txt"));
    EXPECT_TRUE(DeleteFolderTree(longest, false));
    EXPECT_FALSE(Exists(L"\\\\?\\" + longest));

    // What the shell cannot delete is reported.
    EXPECT_FALSE(DeleteFolderTree(root + L"\\never-there", false));
}

// A junction or symbolic link in a tree, or the tree itself being one, goes as the link: what it
// names keeps what it holds. (Wine shows a unix link to a folder as such a link but opens what it
// names, so there the link stays, and the result says that the tree is not gone.)
TEST_F(Files, DeleteFolderTreeNeverEntersALink)
{
    const std::wstring target = root + L"\\target", tree = root + L"\\tree", top = root + L"\\top";
    CreateDirectoryW(target.c_str(), nullptr);
    CreateDirectoryW(tree.c_str(), nullptr);
    CreateDirectoryW((tree + L"\\sub").c_str(), nullptr);
    Touch(target + L"\\kept.txt");
    Touch(tree + L"\\sub\\own.txt", FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(testbed::MakeUnixLink(tree + L"\\sub\\link", target));
    ASSERT_TRUE(testbed::MakeUnixLink(top, target));
    ASSERT_TRUE(Exists(tree + L"\\sub\\link\\kept.txt"));
    ASSERT_NE(GetFileAttributesW(top.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    EXPECT_EQ(DeleteFolderTree(tree, false), !Exists(tree));
    EXPECT_EQ(DeleteFolderTree(top, false), !Exists(top));
    EXPECT_TRUE(Exists(target + L"\\kept.txt"));
    EXPECT_FALSE(Exists(tree + L"\\sub\\own.txt")) << "the tree's own files go, read-only ones too";
    for (const std::wstring& link : {tree + L"\\sub\\link", top})
        testbed::RunUnixScript("rm -f " + testbed::ShellQuote(testbed::UnixPath(link)));
    EXPECT_TRUE(DeleteFolderTree(tree, false));
}

TEST_F(Files, PathsTheSystemTurnsIntoARootAreNotDeleted)
{
    // Checked in the system's full form, with no folder deleted even when the check were wrong:
    // each of these names the drive or share root once the system has dropped its blanks and
    // dots, or carries a second path behind a zero.
    for (const std::wstring& path : {std::wstring(L"C:\\ "), std::wstring(L"C:\\..."), std::wstring(L"C:\\x\\.. "),
                                     std::wstring(L"\\\\srv\\share\\ "), std::wstring(L"C:\\x\0C:\\", 8)})
        EXPECT_FALSE(DeletableFullPath(path)) << testing::PrintToString(path);
    EXPECT_EQ(DeletableFullPath(root + L"\\a\\.\\b"), std::nullopt);
    const std::wstring tree = root + L"\\dotted";
    CreateDirectoryW(tree.c_str(), nullptr);
    EXPECT_EQ(DeletableFullPath(tree + L". "), tree);  // the trailing dot and blank go
    EXPECT_TRUE(DeleteFolderTree(tree + L". ", false));
    EXPECT_FALSE(Exists(tree));
}

TEST_F(Files, ProgramFolderHoldsTheProgram)
{
    const std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(folder + NameWithoutFolder(ProgramFileName()), ProgramFileName());
    EXPECT_TRUE(Exists(ProgramFileName()));
}

TEST_F(Files, WriteFileWholeReplacesOrKeepsTheOldContent)
{
    const std::wstring file = root + L"\\Music.kcn";
    ASSERT_TRUE(WriteFileWhole(file, std::string_view("first\r\n")));
    ASSERT_TRUE(WriteFileWhole(file, std::vector<std::uint8_t>{'2', 0, '2'}));
    EXPECT_EQ(testbed::FileBytes(file), std::string("2\0" "2", 3));
    ASSERT_TRUE(WriteFileWhole(file, std::string_view()));
    EXPECT_EQ(testbed::FileBytes(file), "");

    // A read-only file is not replaced, a missing folder gets nothing; no temporary file stays.
    ASSERT_TRUE(WriteFileWhole(file, std::string_view("kept")));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(WriteFileWhole(file, std::string_view("lost")));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(testbed::FileBytes(file), "kept");
    EXPECT_FALSE(WriteFileWhole(root + L"\\missing\\x.vuz", std::string_view("x")));
    EXPECT_FALSE(Exists(root + L"\\missing"));
    std::vector<std::wstring> names;
    ListFileNames(root + L"\\*", 0, names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Music.kcn"});
}

// Whichever step fails (no temporary name in a folder the user may not write in, a full disk
// while writing or flushing, a file another program holds), the old content stays, the caller
// learns why, and no temporary file is left behind.
TEST_F(Files, AWriteThatFailsAtAnyStepKeepsTheOldFile)
{
    const std::wstring file = root + L"\\Remote.IRD";
    const std::string big(4000, 'n');
    const std::pair<TWriteStep, DWORD> steps[] = {
        {TWriteStep::TempFile, ERROR_ACCESS_DENIED}, {TWriteStep::Create, ERROR_ACCESS_DENIED},
        {TWriteStep::Write, ERROR_DISK_FULL},        {TWriteStep::Flush, ERROR_DISK_FULL},
        {TWriteStep::Close, ERROR_ACCESS_DENIED},    {TWriteStep::Replace, ERROR_SHARING_VIOLATION},
    };
    for (const auto& [step, error] : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(WriteFileWhole(file, std::string_view("old")));
        FailFileWritesAt(step);
        SetLastError(0);
        EXPECT_FALSE(WriteFileWhole(file, big));
        EXPECT_EQ(GetLastError(), error);
        FailFileWritesAt(TWriteStep::None);
        EXPECT_EQ(testbed::FileBytes(file), "old");
        std::vector<std::wstring> names;
        ListFileNames(root + L"\\*", 0, names);
        EXPECT_EQ(names, std::vector<std::wstring>{L"Remote.IRD"});
    }
    ASSERT_TRUE(WriteFileWhole(file, big));
    EXPECT_EQ(testbed::FileBytes(file), big);
}

TEST_F(Files, SpecialFolders)
{
    for (const std::wstring& dir : {GetProgramsDir(), GetDesktopDir(), GetWindowsDir()}) {
        ASSERT_FALSE(dir.empty());
        EXPECT_NE(dir.back(), L'\\') << testing::PrintToString(dir);
        const DWORD attributes = GetFileAttributesW(dir.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << testing::PrintToString(dir);
    }
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(std::wstring(system).rfind(GetWindowsDir() + L"\\", 0), 0u);
}

}  // namespace
