// Node texts of the configuration tree, as a configuration file delivers them, and the tree's
// resolution of buttons under the group context. Each writer's text decodes back to what it
// was written from; the engine's and the editor's decoding agree on the function; resolving
// buttons and test runs over any tree keeps the group depth within its stack.
//
// Input: pieces (window, path, keys, button name, user name, command, numbers), a raw node text,
// then rows of a tree (a level byte and a text each).
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/KV_Func.h"
#include "common/core/KV_Str.h"
#include "mainwindow/core/ConfigBuild.h"
#include "mainwindow/core/GroupKeys.h"
#include "mainwindow/core/NodeText.h"

namespace {

// A piece that a writer puts between brackets: without the grammar's own marks.
std::wstring Plain(std::wstring s)
{
    // The marks go wherever they stand, so "a-[b]" becomes "ab" and a piece of marks alone becomes
    // empty. Left in, a bracket or dash could move the place where a reader cuts the text, and the
    // checks that window and path come back equal would fail for input the writers are not meant
    // to carry.
    std::erase_if(s, [](wchar_t c) { return c == L'[' || c == L']' || c == L'<' || c == L'>' || c == L'-'; });
    return s;
}

// Decodes into a fresh record on each call, so a Kind or Parameter from an earlier text cannot
// pass for this one's result.
TFunctionRecord Engine(std::wstring_view text)
{
    TFunctionRecord func;
    DecodeNodeFunction(text, func);
    return func;
}

// Root, a button label, and Text below it, selected: the editor decodes it in its context.
void CheckEditorAgrees(std::wstring_view window, std::wstring_view path, const std::wstring& text)
{
    // The tree is built anew for each text. Window and path reach the editor only through the
    // root's text, and the text under test sits two levels down whatever its kind, even when it is
    // itself a root's text.
    TConfigTree tree;
    const TNodeId root = tree.AddChild(NoNode, RootNodeText(window, path));
    const TNodeId button = tree.AddChild(root, ButtonLabel(1, L"POWER"));
    const TNodeId node = tree.AddChild(button, text);
    // DecodeNodeText is given no node id, so the selection has to be in place before the call to
    // tell it where in the tree the text stands.
    tree.Select(node);
    TFunctionRecord editor;
    const std::vector<TEditorAction> actions = DecodeNodeText(tree, text, TEditorState{}, editor);
    const TFunctionRecord engine = Engine(text);
    FUZZ_CHECK(editor.Kind == engine.Kind);
    // Parameter counts only when there is a function; for fkNone the two decoders may leave
    // different text there.
    if (engine.Kind != fkNone) FUZZ_CHECK(editor.Parameter == engine.Parameter);
    // Holds even when the root or the text itself names a path: decoding for the editor must not
    // fill AppPath.
    FUZZ_CHECK(editor.AppPath.empty());
    for (const TEditorAction& a : actions)
        if (a.Kind == TEditorActionKind::SelectCommand) FUZZ_CHECK(a.Value >= 0 && a.Value < 15);
}

}  // namespace

// The reads follow the order in which the seeds' pieces and row write, so a change here needs the
// same change there. Window, path, name and user pass through Plain because they are compared
// after a round trip between brackets. The keys stay raw, since a send-keys text must give back
// any characters; command and raw are only compared between the two decoders.
FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::wstring window = Plain(in.Text());
    const std::wstring path = Plain(in.Text());
    const std::wstring keys = in.Text();
    const std::wstring name = Plain(in.Text());
    const std::wstring user = Plain(in.Text());
    const std::wstring command = in.Text();
    const int number = 1 + in.U16() % 99;
    const auto wParam = static_cast<std::int32_t>(in.U32());
    const auto lParam = static_cast<std::int32_t>(in.U32());
    const std::wstring raw = in.Text();

    // Writers and readers meet.
    const std::wstring rootText = RootNodeText(window, path);
    TFunctionRecord f = Engine(rootText);
    FUZZ_CHECK(f.Kind == fkGroupKey && f.Parameter == window);
    TNodeContext context = NodeContext(rootText);
    FUZZ_CHECK(context.Window == window && context.AppPath == path && !context.FromGroupKey);

    const std::wstring label = ButtonLabel(number, name);
    const std::wstring groupKey = GroupKeyText(label, window, path);
    f = Engine(groupKey);
    FUZZ_CHECK(f.Kind == fkGroupKey && f.Parameter == window);
    FUZZ_CHECK(GroupKeyFieldIndex(groupKey) == 2);
    context = NodeContext(groupKey);
    FUZZ_CHECK(context.Window == window && context.AppPath == path && context.FromGroupKey);

    const std::wstring namedKey = GroupKeyText(UserNamedText(label, user), window, path);
    f = Engine(namedKey);
    FUZZ_CHECK(f.Kind == fkGroupKey && f.Parameter == window);
    FUZZ_CHECK(GroupKeyFieldIndex(namedKey) == 3);
    context = NodeContext(namedKey);
    FUZZ_CHECK(context.Window == window && context.AppPath == path && context.FromGroupKey);

    const std::wstring sendKeys = SendKeyNodeText(keys);
    f = Engine(sendKeys);
    FUZZ_CHECK(f.Kind == fkSendKeys && f.Parameter == keys);

    const std::wstring commandName(CommandNames[static_cast<std::size_t>(number) % CommandNames.size()]);
    f = Engine(CommandNodeText(commandName));
    FUZZ_CHECK(f.Kind == fkCommand && f.Parameter == commandName);
    FUZZ_CHECK(FindCommandIndex(commandName) == number % static_cast<int>(CommandNames.size()));

    const std::wstring message = number % 2 ? L"WM_COMMAND" : L"WM_CLOSE";
    f = Engine(WinMessageNodeText(message, wParam, lParam));
    FUZZ_CHECK(f.Kind == fkWinMessage);
    std::int32_t msg = 0, w = 0, l = 0;
    FUZZ_CHECK(ParseMessageCommand(f.Parameter, msg, w, l));
    FUZZ_CHECK(msg == (number % 2 ? WM_COMMAND_CODE : WM_CLOSE_CODE) && w == wParam && l == lParam);

    const std::wstring audio = AudioCommandNodeText(window, path, name, user);
    f = Engine(audio);
    FUZZ_CHECK(f.Kind == fkAudioCommand && f.Parameter == window + L"/" + path + L"/" + name + L"/" + user);

    f = Engine(RemoteTypeNodeText(window));
    FUZZ_CHECK(f.Kind == fkNone);
    FUZZ_CHECK(FileNamePart(path).find_first_of(L"\\:") == std::wstring::npos);

    for (const std::wstring& text : {rootText, groupKey, namedKey, sendKeys, CommandNodeText(command), raw,
                                     label, UserNamedText(label, user), audio})
        CheckEditorAgrees(window, path, text);

    // A tree of any rows, as a configuration file lists them, and the run-time walks over it.
    TConfigTree tree;
    std::vector<TNodeId> last;
    std::vector<std::wstring> buttons;
    while (!in.Empty() && tree.Count() < 200) {
        // A row goes at most one level below the row before it, which keeps last[level - 1] valid.
        // With two entries in last, a level byte of 5 becomes 2; the first row becomes a root
        // whatever its byte says.
        const std::size_t level = std::min<std::size_t>(in.Byte() % 8, last.size());
        std::wstring text = in.Text();
        // Has to come before the text is moved into the tree. Rows at level 1 under any root land
        // in the same list.
        if (level == 1) buttons.push_back(ParseBracketFields(text, bmHead)[0]);
        // Drops the deeper nodes of the branch just left. For levels 0, 1, 2, 1, 2 the fourth row
        // cuts last to two entries, so the fifth hangs under the fourth and not under the second.
        last.resize(level + 1);
        last[level] = tree.AddChild(level == 0 ? NoNode : last[level - 1], std::move(text));
    }
    if (tree.Count() == 0) return 0;
    TGroupContext groups;
    for (std::size_t b = 0; b < buttons.size() && b < 12; ++b) {
        // The label's number, as recognition hands it over, and the name after "N. ".
        const std::wstring& head = buttons[b];
        // Only the first ". " separates: "1. POWER" has it at 1, and substr(3) gives "POWER". A
        // head without it is handed over whole.
        const std::size_t dot = head.find(L". ");
        // Counted from the place in the list, not read from the label's digits, so in a tree of
        // any rows the two may differ.
        const int index = static_cast<int>(b + 1);
        std::wstring hint;
        TFunctionRecord func;
        // groups outlives the loop: each button is resolved in the state the earlier ones left,
        // and the test runs below start from the last of these. The function found is not checked,
        // only the depth.
        ResolveFunction(tree, groups, index, dot == std::wstring::npos ? head : head.substr(dot + 2), hint, func);
        FUZZ_CHECK(groups.GroupLevel >= 0 && groups.GroupLevel < GroupStackSize);
    }
    for (int i = 0; i < tree.Count() && i < 40; ++i) {
        // ResolveTestRun takes no node either; the selection names the one to run.
        tree.Select(tree.NodeAt(i));
        std::wstring hint;
        TFunctionRecord func;
        // Must succeed for any selected node, roots and malformed texts included.
        FUZZ_CHECK(ResolveTestRun(tree, groups, hint, func));
        FUZZ_CHECK(groups.GroupLevel >= 0 && groups.GroupLevel < GroupStackSize);
    }
    return 0;
}

// Two well-formed trees with nested groups, the second with Cyrillic names and groups inside
// groups, then malformed bracket texts.
FUZZ_SEEDS
{
    auto pieces = [](TFuzzWriter& w, std::wstring_view window, std::wstring_view path, std::wstring_view keys,
                     std::wstring_view raw) {
        // Name, user name and command are the same in all seeds. The 3 written next gives number =
        // 1 + 3 % 99 = 4, which is even, so the message check starts with WM_CLOSE, 40001 and 0.
        w.Text(window).Text(path).Text(keys).Text(L"POWER").Text(L"TV").Text(L"Run/Close Application");
        w.U16(3).U32(40001).U32(0).Text(raw);
    };
    auto row = [](TFuzzWriter& w, int level, std::wstring_view text) { w.Byte(static_cast<std::uint8_t>(level)).Text(text); };
    {
        TFuzzWriter w;
        pieces(w, L"Winamp", L"C:\\Program Files\\Winamp\\winamp.exe", L"^{c}[Return]!{a}", L"<SendKey>[%(abc)]");
        row(w, 0, RootNodeText(L"Winamp", L"C:\\Program Files\\Winamp\\winamp.exe"));
        row(w, 1, ButtonLabel(1, L"POWER"));
        row(w, 2, CommandNodeText(L"Run/Close Application"));
        row(w, 1, GroupKeyText(ButtonLabel(2, L"MENU"), L"Notepad", L"C:\\Windows\\notepad.exe"));
        row(w, 2, ButtonLabel(1, L"POWER"));
        row(w, 3, SendKeyNodeText(L"^{s}"));
        row(w, 2, ButtonLabel(2, L"MENU"));
        row(w, 3, CloseGroupText);
        row(w, 1, ButtonLabel(3, L"VOL+"));
        row(w, 2, AudioCommandNodeText(L"Out: default", L"Master Volume", L"", L"Volume Up"));
        row(w, 1, ButtonLabel(4, L"VOL-"));
        row(w, 2, LockUpText);
        row(w, 1, ButtonLabel(5, L"OK"));
        row(w, 2, WinMessageNodeText(L"WM_CLOSE", 0, 0));
        row(w, 0, RemoteTypeNodeText(L"SONY  RM-ED009"));
        Seeds.Add(w);
    }
    {
        TFuzzWriter w;
        pieces(w, L"Звук", L"D:\\Аудио\\плеър.exe", L"[NumPad5][F1]&{[Tab]}", L"3. POWER [TV] - [Group Key][Звук][D:\\a.exe]");
        row(w, 0, std::wstring(NewGroupText));
        row(w, 1, GroupKeyText(UserNamedText(ButtonLabel(1, L"POWER"), L"TV"), L"Звук", L""));
        row(w, 2, GroupKeyText(ButtonLabel(1, L"POWER"), L"inner", L"C:\\x.exe"));
        row(w, 3, GroupKeyText(ButtonLabel(1, L"POWER"), L"deeper", L"relative\\x.exe"));
        row(w, 4, ButtonLabel(1, L"POWER"));
        row(w, 5, CloseGroupText);
        row(w, 1, ButtonLabel(2, L"MUTE"));
        row(w, 2, L"<WM_>[wm_command,-2147483648,2147483647]");
        Seeds.Add(w);
    }
    for (const std::wstring& raw : {std::wstring(L"[a][b][c][d][e]"), std::wstring(L"1. X - [Group Key][a]"),
                                    std::wstring(L"<Command>["), std::wstring(L"<>[]"), std::wstring(L"9. [[]] - ]][[")}) {
        TFuzzWriter w;
        // Window, path and keys are empty here, so the writers are also tried with nothing between
        // their brackets.
        pieces(w, L"", L"", L"", raw);
        // The same text serves as root, button and child, so the walks meet it at each of these
        // depths.
        row(w, 0, raw);
        row(w, 1, raw);
        row(w, 2, raw);
        Seeds.Add(w);
    }
}
