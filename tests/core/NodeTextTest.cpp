/*
 * Checks how the text of a configuration tree node becomes a function record and a list of steps
 * for the editor controls, and how the writing functions produce such texts. DecodeNodeFunction
 * works from the text alone and fills Kind and Parameter, while DecodeNodeText also takes the
 * window title and path from the node selected in the tree, so the selection has to be made before
 * the call. Its steps are returned, and Apply replays them into a TEditorView whose final state
 * the tests compare. One test compares the step list itself, because replaying hides most of the
 * order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mainwindow/core/NodeText.h"
#include "tests/core/TreeFixture.h"

namespace {

// What the editor controls show after the decoding's steps are applied.
struct TEditorView {
    std::wstring Window;
    std::vector<std::wstring> WindowItems;
    // An empty optional means that no step touched the control, which differs from a step that set
    // it to an empty text or to 0.
    std::optional<std::wstring> AppPath;
    std::optional<std::wstring> Caption;
    std::optional<std::wstring> KeyName;
    std::optional<int> Operation;
    std::optional<int> Command;
    std::optional<int> Message;
    std::optional<std::int32_t> WParam, LParam;
    bool AddDisabled = false;
    int Updates = 0;
};

// Replays the steps in list order, so of two steps for one control the later wins; window items
// pile up and button updates are counted instead.
TEditorView Apply(const std::vector<TEditorAction>& actions)
{
    TEditorView view;
    for (const TEditorAction& a : actions) {
        switch (a.Kind) {
        case TEditorActionKind::SetWindowText: view.Window = a.Text; break;
        case TEditorActionKind::AddWindowItem: view.WindowItems.push_back(a.Text); break;
        case TEditorActionKind::SetApplicationPath: view.AppPath = a.Text; break;
        case TEditorActionKind::SetAppCaption: view.Caption = a.Text; break;
        // Clearing and setting the key string share one field, so a clear that came after the set
        // would wipe the text the send-key checks expect.
        case TEditorActionKind::ClearKeyName: view.KeyName = L""; break;
        case TEditorActionKind::SetOperation: view.Operation = a.Value; break;
        case TEditorActionKind::SetKeyName: view.KeyName = a.Text; break;
        case TEditorActionKind::SelectCommand: view.Command = a.Value; break;
        case TEditorActionKind::SelectMessage: view.Message = a.Value; break;
        case TEditorActionKind::SetWParam: view.WParam = a.Value; break;
        case TEditorActionKind::SetLParam: view.LParam = a.Value; break;
        case TEditorActionKind::DisableButtonAdd: view.AddDisabled = true; break;
        case TEditorActionKind::UpdateAddRemoveButtons: ++view.Updates; break;
        }
    }
    return view;
}

// Used both to fill the tree and to find the group's node again, so the lookup depends on the two
// being the same text.
const wchar_t* const GroupText = L"3. POWER - [Group Key][TV][C:\\tv.exe]";

// A configuration with a function under the root and one inside a group.
void FillConfig(TConfigTree& tree)
{
    // The number is the node's depth: the root at 0, its buttons at 1, their functions and the
    // group's own buttons at 2. "1. PLAY" stands twice, and the test that looks it up counts on
    // getting the root's one, since the group's copy would give the window "TV" instead of
    // "Notepad".
    FillTree(tree, {
                       {0, L"[Notepad][C:\\Windows\\notepad.exe]"},
                       {1, L"1. PLAY"},
                       {2, L"<Command>[MouseUp]"},
                       {1, GroupText},
                       {2, L"1. PLAY"},
                       {3, L"<SendKey>[^{p}]"},
                       {2, L"3. POWER"},
                       {3, L"<Command>[Close Group]"},
                   });
}

}  // namespace

TEST(NodeText, EngineDecodingOfEveryShape)
{
    struct Case {
        const wchar_t* text;
        TFunctionKind kind;
        const wchar_t* parameter;
    };
    // A row with fkNone and "keep" is a text that holds no function, so the parameter must stay as
    // the loop seeded it. In the function rows only the outer brackets go, which lets the
    // "[Return]" inside a key string survive, and a bracketed button label such as "[Telly]" is
    // not mistaken for the window title.
    const Case cases[] = {
        {L"[Notepad][C:\\Windows\\notepad.exe]", fkGroupKey, L"Notepad"},
        {L"New group", fkNone, L"keep"},
        {L"12. VOL+", fkNone, L"keep"},
        {L"12. VOL+ [Radio]", fkNone, L"keep"},
        {L"3. POWER - [Group Key][TV][C:\\tv.exe]", fkGroupKey, L"TV"},
        {L"3. POWER - [Group Key][TV][]", fkGroupKey, L"TV"},
        {L"3. POWER [Telly] - [Group Key][TV][C:\\tv.exe]", fkGroupKey, L"TV"},
        {L"<Command>[Run/Close Application]", fkCommand, L"Run/Close Application"},
        {L"<Command>[Close Group]", fkCommand, L"Close Group"},
        {L"<SendKey>[^{s}[Return]]", fkSendKeys, L"^{s}[Return]"},
        {L"<SendKey>[a]bc", fkSendKeys, L"a]b"},  // no "]" at the end: the last character goes
        {L"<WM_>[WM_CLOSE,0,0]", fkWinMessage, L"WM_CLOSE,0,0"},
        {L"<AudioCommand>[SB Live/Master/Wave/Volume+]", fkAudioCommand, L"SB Live/Master/Wave/Volume+"},
        {L"<Other>[x]", fkNone, L"keep"},
        {L"Lock Up", fkNone, L"keep"},
        {L"<Remoute Control Type> - ACME  RC-5", fkNone, L"keep"},
        {L"", fkNone, L"keep"},
    };
    for (const Case& c : cases) {
        // Seeded anew for each row, so a text the decoder leaves alone is recognised by its seed
        // and nothing carries over from the row before.
        TFunctionRecord func{L"window", L"path", fkNone, L"keep"};
        DecodeNodeFunction(c.text, func);
        const std::string at = testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(func.Kind, c.kind) << at;
        EXPECT_EQ(func.Parameter, c.parameter) << at;
        EXPECT_EQ(func.WindowTitle, L"window") << at;  // the target is the engine's business
        EXPECT_EQ(func.AppPath, L"path") << at;
    }
}

// Feeds the writers' output to the decoder, so a change of format on one side alone shows up here.
TEST(NodeText, WrittenTextsDecodeBack)
{
    TFunctionRecord func;
    DecodeNodeFunction(WinMessageNodeText(L"WM_COMMAND", 40001, -1), func);
    EXPECT_EQ(func.Kind, fkWinMessage);
    EXPECT_EQ(func.Parameter, L"WM_COMMAND,40001,-1");
    DecodeNodeFunction(AudioCommandNodeText(L"M", L"D", L"C", L"Mute"), func);
    EXPECT_EQ(func.Parameter, L"M/D/C/Mute");
    DecodeNodeFunction(GroupKeyText(ButtonLabel(7, L"MENU"), L"Player", L""), func);
    EXPECT_EQ(func.Kind, fkGroupKey);
    EXPECT_EQ(func.Parameter, L"Player");
    EXPECT_EQ(RootNodeText(L"Notepad", L""), L"[Notepad][]");
    // The two spaces belong to the command's name and must reach the node text unchanged.
    EXPECT_EQ(CommandNodeText(CommandNames[4]), L"<Command>[On/Off  Screen Saver]");
    EXPECT_EQ(SendKeyNodeText(L"^{s}"), L"<SendKey>[^{s}]");
    EXPECT_EQ(RemoteTypeNodeText(L"ACME  RC-5"), L"<Remoute Control Type> - ACME  RC-5");
    EXPECT_EQ(CommandNames.front(), L"none");
    EXPECT_EQ(CommandNames.back(), L"MouseDownMotion");
    EXPECT_EQ(FindCommandIndex(L"mouseleft"), 5);
    // A name outside the list gives 0, which is also the index of "none", so the result alone does
    // not tell the two apart.
    EXPECT_EQ(FindCommandIndex(L"Close Group"), 0);
}

TEST(NodeText, EditorShowsTheSelectedRoot)
{
    TConfigTree tree;
    FillConfig(tree);
    tree.Select(tree.FirstNode());
    TFunctionRecord func;
    TEditorView view = Apply(DecodeNodeText(tree, tree.Text(tree.FirstNode()), {}, func));
    EXPECT_EQ(func.Kind, fkGroupKey);
    EXPECT_EQ(func.WindowTitle, L"Notepad");
    EXPECT_EQ(func.Parameter, L"Notepad");
    EXPECT_EQ(view.Window, L"Notepad");
    EXPECT_EQ(view.AppPath, L"C:\\Windows\\notepad.exe");
    EXPECT_EQ(view.Caption, L"notepad.exe");
    EXPECT_EQ(view.Operation, 0);

    // A program without a drive is no program: the caption names none, in the language.
    tree.SetText(tree.FirstNode(), L"[Notepad][notepad.exe]");
    view = Apply(DecodeNodeText(tree, L"[Notepad][notepad.exe]", {}, func));
    // The path step still comes, with an empty text; had it been left out, the optional would be
    // empty and the comparison would fail.
    EXPECT_EQ(view.AppPath, L"");
    EXPECT_EQ(view.Caption, L"Application");
    TEditorState bulgarian;
    bulgarian.Language = 1;
    EXPECT_EQ(Apply(DecodeNodeText(tree, L"[Notepad][notepad.exe]", bulgarian, func)).Caption,
              L"Приложение");
    // For language 2 no caption step is made at all, so the optional stays empty instead of
    // holding a fallback text.
    TEditorState other;
    other.Language = 2;
    EXPECT_FALSE(Apply(DecodeNodeText(tree, L"[Notepad][notepad.exe]", other, func)).Caption);
}

TEST(NodeText, EditorShowsFunctionNodes)
{
    TConfigTree tree;
    FillConfig(tree);
    // This node stays selected while other texts are decoded below, which shows that kind and
    // parameter come from the text argument, but window and path from the selection.
    tree.Select(NodeWithText(tree, L"<Command>[MouseUp]"));  // under a button of the root

    TFunctionRecord func;
    TEditorView view = Apply(DecodeNodeText(tree, L"<SendKey>[^{s}[Return]]", {}, func));
    EXPECT_EQ(func.Kind, fkSendKeys);
    EXPECT_EQ(func.Parameter, L"^{s}[Return]");
    EXPECT_EQ(func.WindowTitle, L"Notepad");  // the selected node's context
    EXPECT_EQ(view.KeyName, L"^{s}[Return]");
    EXPECT_EQ(view.Operation, 2);
    // A key string also puts the command list back to 0, so no command stays chosen beside it.
    EXPECT_EQ(view.Command, 0);
    EXPECT_EQ(view.AppPath, L"C:\\Windows\\notepad.exe");
    EXPECT_EQ(view.Caption, L"notepad.exe");

    view = Apply(DecodeNodeText(tree, L"<Command>[mouseleft]", {}, func));
    EXPECT_EQ(func.Kind, fkCommand);
    EXPECT_EQ(func.Parameter, L"mouseleft");
    EXPECT_EQ(view.Command, 5);
    EXPECT_EQ(view.Operation, 1);

    view = Apply(DecodeNodeText(tree, L"<Command>[Close Group]", {}, func));
    EXPECT_EQ(func.Kind, fkCommand);
    // "Close Group" is a command for the record but has no entry in the command list. The index
    // therefore falls back to 0, and the operation is 0 as for a group key, not 1 as for
    // "mouseleft" above.
    EXPECT_EQ(view.Command, 0);
    EXPECT_EQ(view.Operation, 0);

    view = Apply(DecodeNodeText(tree, L"<WM_>[WM_COMMAND,40001,-1]", {}, func));
    EXPECT_EQ(func.Kind, fkWinMessage);
    // This is a position in the message list, not the message's own number: WM_COMMAND is at 0,
    // and WM_CLOSE is at 1 in the order test below.
    EXPECT_EQ(view.Message, 0);
    EXPECT_EQ(view.WParam, 40001);
    EXPECT_EQ(view.LParam, -1);

    view = Apply(DecodeNodeText(tree, L"<AudioCommand>[M/D/C/Mute]", {}, func));
    EXPECT_EQ(func.Kind, fkAudioCommand);
    EXPECT_EQ(func.Parameter, L"M/D/C/Mute");
    // An audio command shares operation 1 with plain commands, and command index 0 goes with it.
    EXPECT_EQ(view.Command, 0);
    EXPECT_EQ(view.Operation, 1);

    // Inside a group the context is the group's.
    tree.Select(NodeWithText(tree, L"<SendKey>[^{p}]"));
    view = Apply(DecodeNodeText(tree, L"<SendKey>[^{p}]", {}, func));
    EXPECT_EQ(func.WindowTitle, L"TV");
    EXPECT_EQ(view.Window, L"TV");
    EXPECT_EQ(view.AppPath, L"C:\\tv.exe");
}

TEST(NodeText, EditorStepsComeInOrder)
{
    // The key string is emptied before the operation is set (its change selects "Send key(s)").
    TConfigTree tree;
    TFunctionRecord func;
    // The tree is empty and nothing is selected, so no window, path or caption step is expected
    // and the list holds the function's own steps alone.
    const std::vector<TEditorAction> expected = {
        {TEditorActionKind::ClearKeyName, L"", 0},   {TEditorActionKind::SetOperation, L"", 3},
        {TEditorActionKind::SelectMessage, L"", 1},  {TEditorActionKind::SetWParam, L"", 0},
        {TEditorActionKind::SetLParam, L"", 0},      {TEditorActionKind::SelectCommand, L"", 0},
    };
    EXPECT_EQ(DecodeNodeText(tree, L"<WM_>[WM_CLOSE,0,0]", {}, func), expected);
    EXPECT_EQ(func.Kind, fkWinMessage);
}

TEST(NodeText, EditorShowsButtonsGroupKeysAndMarks)
{
    TConfigTree tree;
    FillConfig(tree);
    const TNodeId group = NodeWithText(tree, GroupText);
    tree.Select(group);

    TFunctionRecord func{L"", L"", fkNone, L""};
    TEditorView view = Apply(DecodeNodeText(tree, GroupText, {}, func));
    EXPECT_EQ(func.Kind, fkGroupKey);
    EXPECT_EQ(func.WindowTitle, L"TV");
    EXPECT_EQ(view.Window, L"TV");
    EXPECT_EQ(view.WindowItems, std::vector<std::wstring>{L"TV"});
    EXPECT_EQ(view.AppPath, L"C:\\tv.exe");
    EXPECT_EQ(view.Caption, L"tv.exe");
    EXPECT_EQ(view.Operation, 0);
    // Emptied by a step, not merely untouched: an optional without a value would not equal the
    // empty text.
    EXPECT_EQ(view.KeyName, L"");
    EXPECT_TRUE(view.AddDisabled);

    // A plain button shows its parent's context and writes no Kind; with "Command" chosen and
    // no command, "<<" goes off.
    tree.Select(NodeWithText(tree, L"1. PLAY"));
    TEditorState state;
    state.Operation = 1;
    state.CommandIndex = 0;
    state.AudioWindowShowing = true;
    // The record still says fkGroupKey from the decoding above. Since a plain button writes no
    // Kind, only a reset record can show fkNone afterwards.
    func = {};
    view = Apply(DecodeNodeText(tree, L"1. PLAY", state, func));
    EXPECT_EQ(func.Kind, fkNone);
    EXPECT_EQ(view.Window, L"Notepad");
    EXPECT_TRUE(view.AddDisabled);
    EXPECT_EQ(view.Updates, 1);
    EXPECT_FALSE(view.Operation);
    // The bracketed part of a button label must not make the text pass for a root or a group key,
    // which would set operation 0.
    EXPECT_EQ(Apply(DecodeNodeText(tree, L"12. VOL+ [Radio]", {}, func)).Operation, std::nullopt);
    EXPECT_EQ(func.Kind, fkNone);

    for (const wchar_t* text : {L"Lock Up", L"<Remoute Control Type> - ACME  RC-5"}) {
        // With nothing selected there is no context to show either, so the whole step list has to
        // be empty, not just the function's part of it.
        tree.Select(NoNode);
        func = {};
        EXPECT_TRUE(DecodeNodeText(tree, text, {}, func).empty());
        EXPECT_EQ(func.Kind, fkNone);
    }
}
