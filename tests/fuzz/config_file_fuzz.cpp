// Configuration files of any bytes, and trees of any texts saved as a file. A file read, written
// and read again gives the same tree (a remote-type line added when the file had none) and the
// same bytes when written once more; the tree holds only the lines before the first bad one;
// the remote type read without a tree is the one read with it. A tree that the save check lets
// through reads back equal, node for node, character for character and level for level; one it
// stops (a text of the wrong shape, a character the code page lacks) is not written at all.
//
// Input: a mode byte; even: the file's bytes; odd: a remote type, then rows of a tree (a byte
// choosing the parent among the nodes so far, 0 for a top-level node, and a text each).
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/NodeText.h"

namespace {

struct TRow {
    int Level;
    std::wstring Text;
    bool operator==(const TRow&) const = default;
};

std::vector<TRow> Rows(const TConfigTree& tree)
{
    std::vector<TRow> rows;
    for (TNodeId node = tree.FirstNode(); node != NoNode; node = tree.NextNode(node))
        rows.push_back({tree.Level(node), tree.Text(node)});
    return rows;
}

bool EndsWithType(const std::vector<TRow>& rows)
{
    return !rows.empty() && rows.back().Text.starts_with(RemoteTypeTag);
}

// Reads, writes and reads again: Written is the second file.
void CheckRoundTrip(std::string_view bytes, std::vector<TRow>& rows, std::string& written)
{
    TConfigTree tree;
    const TConfigRead read = ReadConfigText(bytes, tree);
    rows = Rows(tree);
    FUZZ_CHECK(read.RemoteType == ConfigRemoteType(bytes));
    // Every level one deeper than the line before at most, starting at the top.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(rows[i].Level >= 0);
        FUZZ_CHECK(rows[i].Level <= (i == 0 ? 0 : rows[i - 1].Level + 1));
        FUZZ_CHECK(!rows[i].Text.empty());
        FUZZ_CHECK(rows[i].Text.front() != L'\t' && rows[i].Text.front() != L' ');
    }

    // Every byte reads as a character of the code page: only a TAB inside a line (of a node,
    // or of the remote type's line to be added) keeps the tree from being written again.
    const TUnstorableNode bad = UnstorableNode(tree);
    FUZZ_CHECK(bad.Char == 0);
    const bool typeStorable = EndsWithType(rows) || read.RemoteType.find(L'\t') == std::wstring::npos;
    const std::optional<std::string> first = WriteConfigText(tree, read.RemoteType);
    FUZZ_CHECK(first.has_value() == (bad.Node == NoNode && typeStorable));
    written = first.value_or(std::string());
    if (!first) return;
    TConfigTree again;
    const TConfigRead reread = ReadConfigText(written, again);
    FUZZ_CHECK(reread.BadLine == 0);
    std::vector<TRow> expected = rows;
    if (!EndsWithType(rows)) expected.push_back({0, RemoteTypeNodeText(read.RemoteType)});
    FUZZ_CHECK(Rows(again) == expected);
    // Written once more, the file is the same: nothing drifts from save to save.
    FUZZ_CHECK(WriteConfigText(again, reread.RemoteType) == written);
}

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    if ((in.Byte() & 1) == 0) {
        const std::string bytes = in.Rest();
        std::vector<TRow> rows;
        std::string written;
        CheckRoundTrip(bytes, rows, written);
        return 0;
    }

    std::wstring type = in.Text();
    // A remote type is a remote's file name: no line break and no ">".
    std::erase_if(type, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'>'; });
    TConfigTree tree;
    std::vector<TNodeId> nodes;
    while (!in.Empty() && nodes.size() < 400) {
        const std::size_t parent = in.Byte();
        const std::wstring text = in.Text();
        const TNodeId under = parent == 0 || nodes.empty() ? NoNode : nodes[(parent - 1) % nodes.size()];
        nodes.push_back(tree.AddChild(under, text));
        FUZZ_CHECK(nodes.back() != NoNode);
    }
    const std::optional<std::string> file = WriteConfigText(tree, type);
    const TUnstorableNode bad = UnstorableNode(tree);
    if (bad.Node != NoNode) {
        // refused whole, and for a character only when the code page lacks it
        FUZZ_CHECK(!file);
        FUZZ_CHECK(bad.Char == 0 || FirstCharNotInCp1251(tree.Text(bad.Node)) == bad.Char);
        return 0;
    }
    if (!file) {
        // the remote-type line is the text that could not be stored
        const std::wstring line = RemoteTypeNodeText(type);
        FUZZ_CHECK(!EndsWithType(Rows(tree)) && (FirstCharNotInCp1251(line) != 0 || line.find(L'\t') != std::wstring::npos));
        return 0;
    }
    const std::string& bytes = *file;
    TConfigTree back;
    const TConfigRead read = ReadConfigText(bytes, back);
    FUZZ_CHECK(read.BadLine == 0);
    std::vector<TRow> expected = Rows(tree);
    if (!EndsWithType(Rows(tree))) {
        expected.push_back({0, RemoteTypeNodeText(type)});
        FUZZ_CHECK(read.RemoteType == type);
    }
    FUZZ_CHECK(Rows(back) == expected);
    std::vector<TRow> rows;
    std::string written;
    CheckRoundTrip(bytes, rows, written);
    FUZZ_CHECK(written == bytes);
    return 0;
}

FUZZ_SEEDS
{
    // Files as the program writes them, with a bare tree, a deep group and Cyrillic texts.
    auto file = [&](const std::vector<std::pair<int, std::wstring>>& rows, std::wstring_view type) {
        TConfigTree tree;
        std::vector<TNodeId> last;
        TFuzzWriter tree_input;
        tree_input.Byte(1).Text(type);
        std::vector<TNodeId> order;
        for (const auto& [level, text] : rows) {
            last.resize(static_cast<std::size_t>(level));
            const TNodeId parent = level == 0 ? NoNode : last.back();
            const TNodeId node = tree.AddChild(parent, text);
            // The parent's place among the nodes so far, from 1.
            const auto at = std::find(order.begin(), order.end(), parent);
            tree_input.Byte(parent == NoNode ? 0 : static_cast<std::uint8_t>(at - order.begin() + 1)).Text(text);
            order.push_back(node);
            last.push_back(node);
        }
        TFuzzWriter w;
        w.Byte(0).Rest(WriteConfigText(tree, type).value());
        Seeds.Add(w);
        Seeds.Add(tree_input);
    };
    file({{0, RootNodeText(L"Winamp", L"C:\\Program Files\\Winamp\\winamp.exe")},
          {1, ButtonLabel(1, L"POWER")},
          {2, CommandNodeText(L"Run/Close Application")},
          {1, GroupKeyText(ButtonLabel(2, L"MENU"), L"Notepad", L"C:\\Windows\\notepad.exe")},
          {2, ButtonLabel(1, L"POWER")},
          {3, SendKeyNodeText(L"^{s}")},
          {2, ButtonLabel(2, L"MENU")},
          {3, std::wstring(CloseGroupText)},
          {1, ButtonLabel(3, L"VOL+")},
          {2, AudioCommandNodeText(L"Out: default", L"Master Volume", L"", L"Volume Up")},
          {1, ButtonLabel(4, L"VOL-")},
          {2, std::wstring(LockUpText)},
          {1, ButtonLabel(5, L"OK")},
          {2, WinMessageNodeText(L"WM_CLOSE", 0, 0)}},
         L"SONY  RM-ED009");
    file({{0, std::wstring(NewGroupText)},
          {1, GroupKeyText(UserNamedText(ButtonLabel(1, L"POWER"), L"Звук"), L"Звук", L"D:\\Аудио\\плеър.exe")},
          {2, ButtonLabel(1, L"POWER")},
          {3, std::wstring(CloseGroupText)}},
         L"Тамрел");
    // Files of other hands: LF or CR endings, blanks for levels, a level skipped, no type line,
    // empty and blank lines, a line of one ">".
    for (std::string_view bytes : {std::string_view("root\n\tchild\n\t\tgrand\n<Remoute Control Type> - X\n"),
                                   std::string_view("root\r  child\r\r \r<Remoute Control Type> - Y"),
                                   std::string_view("root\r\n\t\tskipped\r\n\tlost\r\n"),
                                   std::string_view("\r\n\r\n>\r\n"), std::string_view("a\tb\r\n\ta>b - c\r\n")}) {
        TFuzzWriter w;
        w.Byte(0).Rest(bytes);
        Seeds.Add(w);
    }
}
