#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mainwindow/core/ConfigFile.h"
#include "tests/core/TreeFixture.h"

namespace {

using Rows = std::vector<std::pair<int, std::wstring>>;

Rows RowsOf(const TConfigTree& tree)
{
    Rows rows;
    for (TNodeId n = tree.FirstNode(); n != NoNode; n = tree.NextNode(n)) rows.emplace_back(tree.Level(n), tree.Text(n));
    return rows;
}

// A configuration with every kind of node text, Cyrillic included.
void FillEveryKind(TConfigTree& tree)
{
    FillTree(tree, {{0, L"[Untitled - Notepad][C:\\Windows\\notepad.exe]"},
                    {1, L"1. POWER"},
                    {2, L"<Command>[Run/Close Application]"},
                    {1, L"2. MUTE"},
                    {2, L"Lock Up"},
                    {1, L"3. TV [Телевизор] - [Group Key][TV][]"},
                    {2, L"1. POWER"},
                    {3, L"<SendKey>[^{s}[Return]]"},
                    {2, L"2. MUTE"},
                    {3, L"Lock Up"},
                    {2, L"3. TV"},
                    {3, L"<Command>[Close Group]"},
                    {1, L"4. VOL+ [Радио]"},
                    {2, L"<AudioCommand>[Out: default/Master Volume/Wave/Volume+]"},
                    {1, L"5. OK"},
                    {2, L"<WM_>[WM_COMMAND,40001,-1]"},
                    {1, L"6. EXIT"}});
}

TEST(ConfigFile, WritesTheFixtureByteForByte)
{
    TConfigTree tree;
    FillTree(tree, {{0, L"[Бележник][C:\\Windows\\notepad.exe]"},
                    {1, L"1. POWER"},
                    {2, L"<Command>[Run/Close Application]"},
                    {1, L"2. MUTE"},
                    {2, L"Lock Up"},
                    {1, L"3. VOL+"},
                    {2, L"<SendKey>[^{s}]"}});
    // Windows-1251 ("Бележник"), CR LF, one TAB per level, the type line once at the end.
    const std::string fixture =
        "[\xc1\xe5\xeb\xe5\xe6\xed\xe8\xea][C:\\Windows\\notepad.exe]\r\n"
        "\t1. POWER\r\n"
        "\t\t<Command>[Run/Close Application]\r\n"
        "\t2. MUTE\r\n"
        "\t\tLock Up\r\n"
        "\t3. VOL+\r\n"
        "\t\t<SendKey>[^{s}]\r\n"
        "<Remoute Control Type> - ACME  RC-5\r\n";
    EXPECT_EQ(WriteConfigText(tree, L"ACME  RC-5").value(), fixture);

    // A tree read from that file already ends in its type line: writing it again adds no
    // second one, and keeps the type it was loaded with.
    TConfigTree loaded;
    const TConfigRead read = ReadConfigText(fixture, loaded);
    EXPECT_EQ(read.BadLine, 0u);
    EXPECT_EQ(read.RemoteType, L"ACME  RC-5");
    EXPECT_EQ(WriteConfigText(loaded, L"OTHER  TYPE").value(), fixture);
}

TEST(ConfigFile, EveryNodeKindSurvivesARoundTrip)
{
    TConfigTree tree;
    FillEveryKind(tree);
    const Rows before = RowsOf(tree);

    TConfigTree back;
    const TConfigRead read = ReadConfigText(WriteConfigText(tree, L"SONY  RM-1").value(), back);
    EXPECT_EQ(read.BadLine, 0u);
    EXPECT_EQ(read.RemoteType, L"SONY  RM-1");
    Rows expected = before;
    expected.emplace_back(0, L"<Remoute Control Type> - SONY  RM-1");
    EXPECT_EQ(RowsOf(back), expected);
}

TEST(ConfigFile, ReadsEveryLineBreakAndBlanksAsLevels)
{
    TConfigTree tree;
    const TConfigRead read = ReadConfigText("[A][]\n 1. X\r  <Command>[MouseUp]\r\n\r\n\t2. Y\r\nACME  RC-5", tree);
    EXPECT_EQ(read.BadLine, 0u);
    EXPECT_EQ(read.RemoteType, L"ACME  RC-5");  // no ">": the whole line
    EXPECT_EQ(RowsOf(tree), (Rows{{0, L"[A][]"}, {1, L"1. X"}, {2, L"<Command>[MouseUp]"}, {1, L"2. Y"}, {0, L"ACME  RC-5"}}));
}

TEST(ConfigFile, ALevelJumpIsReportedWithItsLineAndKeepsTheLinesBefore)
{
    TConfigTree tree;
    const TConfigRead read =
        ReadConfigText("[A][]\r\n\t1. X\r\n\t\t\t<Command>[MouseUp]\r\n\t2. Y\r\n<Remoute Control Type> - T\r\n", tree);
    EXPECT_EQ(read.BadLine, 3u);
    EXPECT_EQ(RowsOf(tree), (Rows{{0, L"[A][]"}, {1, L"1. X"}}));
    EXPECT_EQ(read.RemoteType, L"T");

    EXPECT_EQ(ReadConfigText("\t1. X\r\n", tree).BadLine, 1u);  // the first line is at level 0
    EXPECT_EQ(tree.Count(), 0);
}

TEST(ConfigFile, RemoteTypeOfTheLastLine)
{
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"[A][]\r\n<Remoute Control Type> - acme  rc-5\r\n", L"acme  rc-5"},
        {"[A][]\r\n<Remoute Control Type> - \r\n", L""},
        {"[A][]\r\n<Remoute Control Type> - X\r\n\r\n", L""},  // the last line is empty
        {"[A][]\r\nNO TAG\r\n", L"NO TAG"},
        {"", L""},
    };
    for (const auto& [bytes, type] : cases) EXPECT_EQ(ConfigRemoteType(bytes), type) << bytes;
}

TEST(ConfigFile, TextsThatCannotBeStoredAreFound)
{
    TConfigTree tree;
    FillEveryKind(tree);
    EXPECT_EQ(UnstorableNode(tree).Node, NoNode);
    for (const std::wstring bad : {L"1. A\tB", L"1. A\r\nB", L" 1. A", L""}) {
        FillEveryKind(tree);
        const TNodeId node = NodeWithText(tree, L"6. EXIT");
        tree.SetText(node, bad);
        EXPECT_EQ(UnstorableNode(tree).Node, node);
        EXPECT_EQ(UnstorableNode(tree).Char, 0u);
        EXPECT_EQ(WriteConfigText(tree, L"ACME  RC-5"), std::nullopt);
    }
}

// Windows-1251 has no "é" nor "Ü": written as "?", the group key would find no window after a
// reload and the path would name no file. Such a tree is not written at all, and the check
// names the node and the character.
TEST(ConfigFile, ACharacterTheCodePageLacksIsNeverWrittenAsAnother)
{
    TConfigTree tree;
    FillTree(tree, {{0, L"[Caf\u00E9 - \u00DCbersicht][C:\\Apps\\caf\u00E9.exe]"},
                    {1, L"1. POWER"},
                    {2, L"<Command>[Run/Close Application]"}});
    const TUnstorableNode bad = UnstorableNode(tree);
    EXPECT_EQ(bad.Node, tree.NodeAt(0));
    EXPECT_EQ(bad.Char, U'\u00E9');
    EXPECT_EQ(WriteConfigText(tree, L"ACME  RC-5"), std::nullopt);

    // the same tree in characters of the code page is written, and reads back unchanged
    tree.SetText(bad.Node, L"[\u041A\u0430\u0444\u0435 \u2116 1 \u2013 \u00AB\u00BB][C:\\Apps\\cafe.exe]");
    EXPECT_EQ(UnstorableNode(tree).Node, NoNode);
    const std::optional<std::string> bytes = WriteConfigText(tree, L"ACME  RC-5");
    ASSERT_TRUE(bytes.has_value());
    TConfigTree back;
    ReadConfigText(*bytes, back);
    EXPECT_EQ(back.Text(back.NodeAt(0)), tree.Text(tree.NodeAt(0)));
    // nor is a remote type the code page lacks a character of
    EXPECT_EQ(WriteConfigText(tree, L"ACME  \u00C9-5"), std::nullopt);
}

TEST(ConfigNames, ProposedNameIsFiltered)
{
    EXPECT_EQ(ProposedConfigName(L"ACME  RC-5", L"player.exe", L"[Player][C:\\Apps\\Player\\player.exe]"), L"ACME  RC-5-player");
    EXPECT_EQ(ProposedConfigName(L"ACME  RC-5", L"", L"[Untitled - Notepad][]"), L"ACME  RC-5-Untitled - Notepad");
    // a title holding a path adds no folder
    EXPECT_EQ(ProposedConfigName(L"ACME  RC-5", L"", L"[..\\..\\Windows\\x][]"), L"ACME  RC-5-Windowsx");
    EXPECT_EQ(DropRefusedNameChars(L"a.b/c"), L"abc");
    EXPECT_EQ(DropRefusedNameChars(L"Ім'я: \"x\"|<>?*~`"), L"мя x");
}

TEST(ConfigNames, CheckConfigName)
{
    const std::vector<std::pair<std::wstring, TConfigNameError>> cases = {
        {L"ACME  RC-5-player", TConfigNameError::None},
        {L"Телевизор_1", TConfigNameError::None},
        {L"", TConfigNameError::Empty},
        {L"   ", TConfigNameError::Empty},
        {L"..\\x", TConfigNameError::RefusedChar},
        {L"a/b", TConfigNameError::RefusedChar},
        {L"a\tb", TConfigNameError::RefusedChar},
        {std::wstring(251, L'a'), TConfigNameError::None},  // with ".vuz": 255 characters
        {std::wstring(252, L'a'), TConfigNameError::TooLong},
    };
    for (const auto& [name, error] : cases) EXPECT_EQ(CheckConfigName(name), error) << name.size();
}

TEST(ConfigNames, OnlyConfigurationFilesOfTheFolderLoadAtStart)
{
    const std::wstring folder = L"C:\\Program Files\\Tamrel\\VIZidUvir";
    constexpr auto ok = TStartFileError::None, outside = TStartFileError::OutsideFolder,
                   badName = TStartFileError::NotConfigName;
    const std::vector<std::pair<std::wstring, TStartFileError>> cases = {
        {folder + L"\\TV.vuz", ok},
        {L"c:\\program files\\tamrel\\viziduvir\\TV.VUZ", ok},
        {L"C:/Program Files/Tamrel/VIZidUvir/TV.vuz", ok},
        {folder + L"\\TV.txt", badName},
        {folder + L"\\.vuz", badName},
        {folder + L"\\" + std::wstring(300, L'a') + L".vuz", badName},
        {folder + L"\\sub\\TV.vuz", outside},
        {folder + L"\\..\\TV.vuz", outside},
        {L"C:\\Windows\\system.ini", outside},
        {L"C:\\Program Files\\Tamrel\\VIZidUvirX\\TV.vuz", outside},
        {L"\\\\server\\share\\TV.vuz", outside},
        {L"\\\\.\\COM1", outside},
        {L"", outside},
        // a stream of another file, a device
        {folder + L"\\TV:a.vuz", badName},
        {folder + L"\\con.vuz", badName},
        {folder + L"\\COM1.vuz", badName},
        {folder + L"\\TV.vuz\\", outside},
    };
    for (const auto& [path, error] : cases) {
        EXPECT_EQ(CheckStartFile(path, folder), error) << path;
        EXPECT_EQ(IsConfigFileIn(path, folder), error == ok) << path;
    }
    EXPECT_EQ(ConfigNameOf(folder + L"\\ACME  RC-5-player.vuz"), L"ACME  RC-5-player");
    // a stored path with "/" names the configuration, not its folder
    EXPECT_EQ(ConfigNameOf(L"C:/Program Files/Tamrel/VIZidUvir/TV.vuz"), L"TV");
}

TEST(ConfigFileContent, OnlyAByteOrderMarkNamesAnotherEncodingAndAFileWithoutNodesIsEmpty)
{
    const std::vector<std::pair<std::string, TConfigContent>> cases = {
        {"[Notepad][]\r\n", TConfigContent::Text},
        {"\xEF\xBB\xBF[Notepad][]\r\n", TConfigContent::Utf8},
        {std::string("\xFF\xFE[\0N\0", 6), TConfigContent::Utf16LE},
        {std::string("\xFE\xFF\0[\0N", 6), TConfigContent::Utf16BE},
        // Windows-1251 that begins like a UTF-16 mark ("яю") is text
        {"\xFF\xFE\xE1\xE2\r\n", TConfigContent::Text},
        {"\xEF\xBB", TConfigContent::Text},  // "п»" alone
        {"", TConfigContent::Empty},
        {"\r\n\t \r\n\n", TConfigContent::Empty},
        {"\t\t.\r\n", TConfigContent::Text},
    };
    for (const auto& [bytes, content] : cases) EXPECT_EQ(ConfigContentOf(bytes), content) << bytes;
}

// The widest node counts the children of each node apart, the top level as one node's, and
// stops where the reader stops.
TEST(ConfigFileContent, TheWidestNodeIsCountedPerParentUpToTheFirstLineThatCannotBePlaced)
{
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"[Notepad][]\r\n", 1},
        {"R\r\n\ta\r\n\tb\r\n\t\tx\r\n\tc\r\n<T> - X\r\n", 3},     // a, b, c under R; x does not break the count
        {"R\r\n\tg\r\n\t\t1\r\n\th\r\n\t\t2\r\n\t\t3\r\n", 2},  // two groups of their own, not 3 at one level
        {"A\r\nB\r\nC\r\n\r\n", 3},                               // the top level
        {"R\r\n\ta\r\n\t\t\t\tdeep\r\n\tb\r\n\tc\r\n", 1},       // the reader stops at "deep"
    };
    for (const auto& [bytes, widest] : cases) EXPECT_EQ(WidestConfigNode(bytes), widest) << bytes;
    std::string flat = "R\r\n";
    for (std::size_t i = 0; i <= MaxChildNodes; ++i) flat += "\tb\r\n";
    EXPECT_EQ(WidestConfigNode(flat), MaxChildNodes + 1);
}

}  // namespace
