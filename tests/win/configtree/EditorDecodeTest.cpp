// Decoding a selected node shows it in the editor controls of the main window: the window and
// program of its context, the operation and its input, and whether "<<" and ">>" can be used.
#include "tests/win/configtree/MainWindowFixture.h"

namespace {

// The two bracketed parts are a window title and a program path. Cases that leave root empty get
// this text, and it also serves as the node text when the root itself is decoded.
const std::wstring kRoot = L"[Notepad][C:\\Windows\\notepad.exe]";
// Used both to build the tree and to select the node, so the two texts cannot drift apart. Nodes
// below this group are expected to show TV and C:\tv.exe instead of the root's pair.
const std::wstring kGroup = L"3. TV - [Group Key][TV][C:\\tv.exe]";

// Each entry is a depth and a text, and an entry belongs under the nearest shallower one before
// it. "2. MUTE" occurs at depth 1 and again inside the group; the case that names it expects the
// Notepad context, that of the outer one. "6. OK" has no child, which makes it the bare button,
// and the last entry stands outside the root.
void FillConfiguration(const std::wstring& root)
{
    MainWindow::FillTree({{0, root},
                          {1, L"1. POWER"},
                          {2, L"<Command>[MouseUp]"},
                          {1, L"2. MUTE"},
                          {2, L"Lock Up"},
                          {1, kGroup},
                          {2, L"1. POWER"},
                          {3, L"<SendKey>[^{s}[Return]]"},
                          {2, L"2. MUTE"},
                          {3, L"<WM_>[WM_COMMAND,40001,-1]"},
                          {2, L"3. TV"},
                          {3, L"<Command>[Close Group]"},
                          {1, L"4. VOL+ [Radio]"},
                          {2, L"<WM_>[WM_CLOSE,0,0]"},
                          {1, L"5. X"},
                          {2, L"<Command>[mouseleft]"},
                          {1, L"6. OK"},
                          {0, L"<Remoute Control Type> - SONY  RM"}});
}

// Cases name only the fields that matter, in declaration order as designated initializers require.
// The defaults for message, wParam and lParam (-1, 5, 7) equal what the test puts into the
// controls beforehand, so leaving them out means decoding must not touch them.
struct EditorCase {
    const wchar_t* name;
    std::wstring root;
    std::wstring node;
    // the editor before
    int operation = 0;
    int command = 0;
    std::wstring keys;
    bool operationEnabled = true;
    std::uint8_t language = 0;
    // the editor after
    std::wstring window;
    std::wstring caption;
    std::wstring appPath;
    int operationAfter = 0;
    int commandAfter = 0;
    std::wstring keysAfter;
    int message = -1;
    int wParam = 5;
    int lParam = 7;
    bool add = false;
    bool remove = false;
    // the record (showing a window writes it into Parameter as well)
    TFunctionKind kind = fkNone;
    std::wstring parameter;
    std::wstring windowTitle;
};

const std::wstring kNotepadPath = L"C:\\Windows\\notepad.exe";

std::vector<EditorCase> Cases()
{
    std::vector<EditorCase> cases;
    // An empty root stands for kRoot, so only cases about the root text itself need to set one.
    auto add = [&](EditorCase c) {
        if (c.root.empty()) c.root = kRoot;
        cases.push_back(std::move(c));
    };
    add({.name = L"root with a drive path", .node = kRoot, .window = L"Notepad", .caption = L"notepad.exe",
         .appPath = kNotepadPath, .kind = fkGroupKey, .parameter = L"Notepad", .windowTitle = L"Notepad"});
    // Without a drive path the program is not taken over: appPath stays empty and the caption
    // stays the generic word, while the window title is still shown.
    add({.name = L"root without a drive", .root = L"[Notepad][notepad.exe]", .node = L"[Notepad][notepad.exe]",
         .window = L"Notepad", .caption = L"Application", .kind = fkGroupKey, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    add({.name = L"root without a drive, Bulgarian", .root = L"[Notepad][notepad.exe]",
         .node = L"[Notepad][notepad.exe]", .language = 1, .window = L"Notepad", .caption = L"Приложение",
         .kind = fkGroupKey, .parameter = L"Notepad", .windowTitle = L"Notepad"});
    // Decoding moves the operation from 0 to 1 and picks entry 7 of the command list.
    add({.name = L"command under the root", .node = L"<Command>[MouseUp]", .window = L"Notepad",
         .caption = L"notepad.exe", .appPath = kNotepadPath, .operationAfter = 1, .commandAfter = 7,
         .kind = fkCommand, .parameter = L"MouseUp", .windowTitle = L"Notepad"});
    // The lookup ignores case, but the record keeps the node's own spelling, "mouseleft".
    add({.name = L"command found without regard to case", .node = L"<Command>[mouseleft]", .window = L"Notepad",
         .caption = L"notepad.exe", .appPath = kNotepadPath, .operationAfter = 1, .commandAfter = 5,
         .kind = fkCommand, .parameter = L"mouseleft", .windowTitle = L"Notepad"});
    // The payload has brackets of its own, so it runs up to the last one: ^{s}[Return]. The editor
    // shows it with [return] in lower case, while the record keeps the original letters.
    add({.name = L"key sequence inside a group", .node = L"<SendKey>[^{s}[Return]]", .window = L"TV",
         .caption = L"tv.exe", .appPath = L"C:\\tv.exe", .operationAfter = 2, .keysAfter = L"^{s}[return]",
         .kind = fkSendKeys, .parameter = L"^{s}[Return]", .windowTitle = L"TV"});
    // The payload splits at the commas: WM_COMMAND selects message entry 0, 40001 goes to wParam
    // and -1 to lParam, so negative values must survive.
    add({.name = L"WM_COMMAND inside a group", .node = L"<WM_>[WM_COMMAND,40001,-1]", .window = L"TV",
         .caption = L"tv.exe", .appPath = L"C:\\tv.exe", .operationAfter = 3, .message = 0, .wParam = 40001,
         .lParam = -1, .kind = fkWinMessage, .parameter = L"WM_COMMAND,40001,-1", .windowTitle = L"TV"});
    // The zeros must replace the 5 and 7 set beforehand, which shows that a zero parameter is
    // written and not skipped.
    add({.name = L"WM_CLOSE", .node = L"<WM_>[WM_CLOSE,0,0]", .window = L"Notepad", .caption = L"notepad.exe",
         .appPath = kNotepadPath, .operationAfter = 3, .message = 1, .wParam = 0, .lParam = 0,
         .kind = fkWinMessage, .parameter = L"WM_CLOSE,0,0", .windowTitle = L"Notepad"});
    // The record says command, yet the editor stays at operation 0 and command 0, since this mark
    // does not show up as a choice in the list.
    add({.name = L"leave-group mark", .node = L"<Command>[Close Group]", .window = L"TV", .caption = L"tv.exe",
         .appPath = L"C:\\tv.exe", .kind = fkCommand, .parameter = L"Close Group", .windowTitle = L"TV"});
    // The key string "x" is there to be cleared: keysAfter is left empty.
    add({.name = L"group key", .node = kGroup, .keys = L"x", .window = L"TV", .caption = L"tv.exe",
         .appPath = L"C:\\tv.exe", .remove = true, .kind = fkGroupKey, .parameter = L"TV", .windowTitle = L"TV"});
    // Kind stays fkNone because a button is not a function itself, but Parameter still receives
    // the window title.
    add({.name = L"button with a function", .node = L"2. MUTE", .window = L"Notepad", .caption = L"notepad.exe",
         .appPath = kNotepadPath, .remove = true, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    add({.name = L"lock-up mark", .node = L"Lock Up", .window = L"Notepad", .caption = L"notepad.exe",
         .appPath = kNotepadPath, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    // Outside the root there is no window context, so the window text, the caption and the record
    // stay as they were.
    add({.name = L"remote-type node", .node = L"<Remoute Control Type> - SONY  RM", .window = L"none",
         .caption = L"Application"});
    // With operation 0 a bare button can be added to without further input. The cases below change
    // one condition at a time.
    add({.name = L"bare button, group key", .node = L"6. OK", .window = L"Notepad", .caption = L"notepad.exe",
         .appPath = kNotepadPath, .add = true, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    // Command entry 0 is "none", so there is nothing to add yet; the next case picks entry 3 and
    // add becomes true.
    add({.name = L"bare button, command none", .node = L"6. OK", .operation = 1, .window = L"Notepad",
         .caption = L"notepad.exe", .appPath = kNotepadPath, .operationAfter = 1, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    add({.name = L"bare button, a command chosen", .node = L"6. OK", .operation = 1, .command = 3,
         .window = L"Notepad", .caption = L"notepad.exe", .appPath = kNotepadPath, .operationAfter = 1,
         .commandAfter = 3, .add = true, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    add({.name = L"bare button, no key string", .node = L"6. OK", .operation = 2, .window = L"Notepad",
         .caption = L"notepad.exe", .appPath = kNotepadPath, .operationAfter = 2, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    add({.name = L"bare button, a key string", .node = L"6. OK", .operation = 2, .keys = L"a",
         .window = L"Notepad", .caption = L"notepad.exe", .appPath = kNotepadPath, .operationAfter = 2,
         .keysAfter = L"a", .add = true, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    // Same input as the first bare button case, but the disabled operation group alone keeps add
    // false.
    add({.name = L"bare button, operations disabled", .node = L"6. OK", .operationEnabled = false,
         .window = L"Notepad", .caption = L"notepad.exe", .appPath = kNotepadPath, .parameter = L"Notepad",
         .windowTitle = L"Notepad"});
    return cases;
}

TEST_F(MainWindow, DecodingDrivesTheEditorControlsForEveryNodeShape)
{
    for (const EditorCase& c : Cases()) {
        // Narrowing character by character works only while the case names are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        FillConfiguration(c.root);
        // Set for every case, so the Bulgarian one does not affect those after it.
        CurrentLanguage = c.language;
        // the editor as the case finds it
        Form1->WinNameCombo.Clear();
        // All cases share one form, so whatever decoding may change is reset here first; otherwise
        // a result could be left over from the previous case.
        Form1->WinNameCombo.SetText(L"none");
        ApplicationPath.clear();
        Form1->RunApplication.SetCaption(L"Application");
        // (the inputs first: a change of the key string or of a spin edit picks its operation)
        Form1->KeyName.SetText(c.keys);
        Form1->MessName.SetItemIndex(-1);
        Form1->MessWParam.SetValue(5);
        Form1->MessLParam.SetValue(7);
        Form1->RadioGroup1.SetEnabled(c.operationEnabled);
        Form1->RadioGroup1.SetItemIndex(c.operation);
        Form1->CommandName.SetItemIndex(c.command);
        // A text such as <Command>[MouseUp] names no window, so the node must be selected for its
        // context to be found in the tree.
        Form1->ConfigTree.Select(Node(c.node));

        // what a click on the node does, with the record kept
        Form1->UpdateAddRemoveButtons(Form1);
        TFunctionRecord func;
        // A marker value: decoding sets the global ApplicationPath but must leave the record's own
        // path alone.
        func.AppPath = L"kept";
        Form1->DecodeNodeText(c.node, func);

        EXPECT_EQ(Form1->WinNameCombo.Text(), c.window);
        EXPECT_EQ(Form1->RunApplication.Caption(), c.caption);
        EXPECT_EQ(ApplicationPath, c.appPath);
        EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), c.operationAfter);
        EXPECT_EQ(Form1->CommandName.ItemIndex(), c.commandAfter);
        EXPECT_EQ(Form1->KeyName.Text(), c.keysAfter);
        EXPECT_EQ(Form1->MessName.ItemIndex(), c.message);
        EXPECT_EQ(Form1->MessWParam.Value(), c.wParam);
        EXPECT_EQ(Form1->MessLParam.Value(), c.lParam);
        EXPECT_EQ(Form1->ButtonAdd.Enabled(), c.add);
        EXPECT_EQ(Form1->ButtonRemove.Enabled(), c.remove);
        EXPECT_EQ(func.Kind, c.kind);
        EXPECT_EQ(func.Parameter, c.parameter);
        EXPECT_EQ(func.WindowTitle, c.windowTitle);
        EXPECT_EQ(func.AppPath, L"kept");
    }
}

TEST_F(MainWindow, GroupWindowIsOfferedOnceInTheWindowList)
{
    FillConfiguration(kRoot);
    Form1->WinNameCombo.Clear();
    // Differs from the group's title TV only in case, so neither decode may add a second entry.
    Form1->WinNameCombo.AddItem(L"tv");
    Form1->ConfigTree.Select(Node(kGroup));
    TFunctionRecord func;
    Form1->DecodeNodeText(kGroup, func);
    Form1->DecodeNodeText(kGroup, func);
    EXPECT_EQ(Form1->WinNameCombo.Items(), std::vector<std::wstring>{L"tv"});  // equal without regard to case

    // Starting from an empty list, the first decode adds TV and the second must find it there.
    Form1->WinNameCombo.Clear();
    Form1->DecodeNodeText(kGroup, func);
    Form1->DecodeNodeText(kGroup, func);
    EXPECT_EQ(Form1->WinNameCombo.Items(), std::vector<std::wstring>{L"TV"});
}

TEST_F(MainWindow, CommandListHoldsTheFifteenCommands)
{
    // A leftover entry shows that filling replaces the list: if it only appended, the count would
    // be 16.
    Form1->CommandName.AddItem(L"stale");
    Form1->FillCommandList();
    // Stops the test on a wrong count, before entry 14 is read from a list that may be too short.
    ASSERT_EQ(Form1->CommandName.Count(), 15);
    EXPECT_EQ(Form1->CommandName.Item(0), L"none");
    EXPECT_EQ(Form1->CommandName.Item(4), L"On/Off  Screen Saver");
    EXPECT_EQ(Form1->CommandName.Item(14), L"MouseDownMotion");
    EXPECT_EQ(Form1->CommandName.ItemIndex(), 0);
}

}  // namespace
