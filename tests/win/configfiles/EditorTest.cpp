// The configuration editor through its controls: "<<" for every operation and its refusals,
// ">>", the spin edits, the key-string check, the rename popup.
#include <tuple>

#include "tests/win/configfiles/ConfigFixture.h"
#include "tests/win/support/KeyInput.h"

namespace {

class Editor : public ConfigFiles {
public:
    void SetUp() override
    {
        ConfigFiles::SetUp();
        FillTree({{0, L"[Notepad][]"}, {1, L"1. POWER"}, {1, L"2. MUTE"}, {2, L"Lock Up"}, {1, L"3. VOL+"}, {1, L"4. CH - UP"}});
        Form1->EnableEditorControls(Form1);
        SetForegroundWindow(Form1->Handle());
    }
    // A click on a node, as the user selects it.
    static void Pick(const std::wstring& text)
    {
        const TNodeId node = Node(text);
        const POINT p = NodePoint(node);
        // (a second click on the selected node would be a double click: a test run)
        if (Form1->ConfigTree.Selected() == node) return;
        testbed::ClickAt(p.x, p.y);
        ASSERT_TRUE(testbed::PumpUntil([&] { return Form1->ConfigTree.Selected() == node; }))
            << std::string(text.begin(), text.end()) << " selected: " << Form1->ConfigTree.Selected();
    }
    static void ChooseCommand(int item)
    {
        Form1->CommandName.SetItemIndex(item);
        Form1->CommandName.OnChange(&Form1->CommandName);  // what the combo reports on a choice
    }
    static void Add()
    {
        ASSERT_TRUE(Form1->ButtonAdd.Enabled());
        Form1->ButtonAdd.Click();
    }
    static std::vector<std::wstring> ChildTexts(const std::wstring& text, int occurrence = 0)
    {
        std::vector<std::wstring> texts;
        for (TNodeId c : Form1->ConfigTree.Children(Node(text, occurrence))) texts.push_back(Form1->ConfigTree.Text(c));
        return texts;
    }
};

TEST_F(Editor, EachOperationAddsItsNodeOnceAndRemoveTakesItAway)
{
    Pick(L"1. POWER");
    ChooseCommand(3);
    Add();
    EXPECT_EQ(ChildTexts(L"1. POWER"), (std::vector<std::wstring>{L"<Command>[Run/Close Application]"}));
    EXPECT_FALSE(Form1->ButtonAdd.Enabled());  // one function per button
    EXPECT_TRUE(Form1->ButtonRemove.Enabled());
    Form1->ButtonRemove.Click();
    EXPECT_TRUE(ChildTexts(L"1. POWER").empty());

    // window message: an emptied spin edit reads as 0 once left, a number as written plainly
    Pick(L"3. VOL+");
    Form1->MessName.SetItemIndex(1);
    Form1->MessName.OnChange(&Form1->MessName);
    Form1->MessWParam.SetText(L"");
    Form1->MessLParam.SetText(L" +2147483647 ");
    Form1->MessWParam.SetFocus();
    Form1->MessLParam.SetFocus();
    Form1->TreeView.SetFocus();
    EXPECT_EQ(Form1->MessWParam.Text(), L"0");
    EXPECT_EQ(Form1->MessLParam.Text(), L"2147483647");
    EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 3);
    Pick(L"3. VOL+");
    Add();
    EXPECT_EQ(ChildTexts(L"3. VOL+"), (std::vector<std::wstring>{L"<WM_>[WM_CLOSE,0,2147483647]"}));

    // a lock-up mark stays: ">>" is enabled on the button but removes nothing
    Pick(L"2. MUTE");
    EXPECT_FALSE(Form1->ButtonAdd.Enabled());
    Form1->ButtonRemove.Click();
    EXPECT_EQ(ChildTexts(L"2. MUTE"), (std::vector<std::wstring>{L"Lock Up"}));
}

// A message number that is no whole number within a parameter's range is kept in its edit as
// typed, and "<<" refuses it with a message in the user's language: nothing is added, where it
// was once written as 0.
TEST_F(Editor, AMessageNumberOutsideItsRangeIsRefusedWithAMessage)
{
    struct Case {
        const wchar_t* text;
        bool wParam;
        std::uint8_t language;
    };
    const Case cases[] = {{L"2147483648", true, 0}, {L"-2147483649", false, 0}, {L"12x", true, 1}, {L"99999999999", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        CurrentLanguage = c.language;
        Pick(L"3. VOL+");
        Form1->MessName.SetItemIndex(0);
        Form1->MessName.OnChange(&Form1->MessName);
        ui::SpinEdit& edit = c.wParam ? Form1->MessWParam : Form1->MessLParam;
        ui::SpinEdit& other = c.wParam ? Form1->MessLParam : Form1->MessWParam;
        other.SetText(L"1");
        edit.SetText(c.text);
        edit.SetFocus();
        Form1->TreeView.SetFocus();
        EXPECT_EQ(edit.Text(), c.text) << "left as typed";
        ASSERT_TRUE(Form1->ButtonAdd.Enabled());
        testbed::BoxAnswerer box(c.language == 1 ? L"Грешка" : L"Error", IDOK);
        testbed::ClickCenterOf(Form1->ButtonAdd.Handle());
        EXPECT_TRUE(testbed::PumpUntil([&] { return box.Done(); }, 10000));
        EXPECT_TRUE(box.Wait());
        const std::wstring quoted = L"\"" + std::wstring(c.text) + L"\"";
        EXPECT_EQ(box.Text, c.language == 1
                                ? L"Параметърът " + quoted + L" на съобщението трябва да бъде цяло число от -2147483648 до 2147483647."
                                : L"The message parameter " + quoted + L" must be a whole number from -2147483648 to 2147483647.");
        EXPECT_TRUE(ChildTexts(L"3. VOL+").empty());
        edit.SetText(L"0");
    }
    CurrentLanguage = 0;
}

// A step past the end of a message parameter's range stays at the end: up at the largest
// value, then down, gives the value below it (a step that wrapped around would give another).
TEST_F(Editor, ASpinStepAtTheEndOfTheRangeStaysThere)
{
    Pick(L"3. VOL+");
    ui::SpinEdit& spin = Form1->MessWParam;
    auto is = [&](const std::wstring& text) { return testbed::PumpUntil([&] { return spin.Text() == text; }); };
    // the arrow keys in the edit
    spin.SetFocus();
    for (const auto& [start, first, second, after] :
         {std::tuple{L"2147483647", VK_UP, VK_DOWN, L"2147483646"}, std::tuple{L"-2147483648", VK_DOWN, VK_UP, L"-2147483647"}}) {
        spin.SetText(start);
        Press(static_cast<WORD>(first));
        Press(static_cast<WORD>(second));
        EXPECT_TRUE(is(after)) << testing::PrintToString(spin.Text());
    }
    // the arrows beside it
    const RECT r = testbed::WindowRect(spin.Handle());
    const int height = r.bottom - r.top;
    spin.SetText(L"2147483647");
    testbed::ClickAt(r.right + 6, r.top + height / 4);
    testbed::ClickAt(r.right + 6, r.bottom - height / 4);
    EXPECT_TRUE(is(L"2147483646")) << testing::PrintToString(spin.Text());
    EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 3);
}

TEST_F(Editor, GroupKeyBringsTheRemotesButtonsAndRemoveRestoresTheButton)
{
    Pick(L"1. POWER");
    Form1->RadioGroup1.SetItemIndex(0);
    Form1->WinNameCombo.SetText(L"Player");
    Add();
    const std::wstring group = L"1. POWER - [Group Key][Player][]";
    ASSERT_EQ(Form1->ConfigTree.Text(Node(group)), group);
    EXPECT_EQ(ChildTexts(group), (std::vector<std::wstring>{L"1. POWER", L"2. MUTE", L"3. VOL+"}));
    EXPECT_EQ(ChildTexts(L"1. POWER"), (std::vector<std::wstring>{L"<Command>[Close Group]"}));
    EXPECT_EQ(ChildTexts(L"2. MUTE", 1), (std::vector<std::wstring>{L"Lock Up"}));
    Pick(group);
    Form1->ButtonRemove.Click();
    EXPECT_EQ(Form1->ConfigTree.Count(), 6);
    EXPECT_TRUE(Form1->ConfigTree.Children(Node(L"1. POWER")).empty());
}

TEST_F(Editor, GroupKeysThatWouldDecodeWronglyAreRefused)
{
    struct Case {
        std::wstring node, window;
        std::wstring message;
    };
    for (const Case& c : {Case{L"4. CH - UP", L"Player", L"The button's text holds \" - \""},
                          Case{L"3. VOL+", L"Player [2]", L"The character \"[\" cannot be used here."}}) {
        Pick(c.node);
        Form1->RadioGroup1.SetItemIndex(0);
        Form1->WinNameCombo.SetText(c.window);
        testbed::BoxAnswerer box(L"Error", IDOK);
        Add();
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text.rfind(c.message, 0), 0u) << box.Text;
        EXPECT_EQ(Form1->ConfigTree.Text(Node(c.node)), c.node);
        EXPECT_TRUE(ChildTexts(c.node).empty());
        WaitBoxGone(L"Error");
    }
}

TEST_F(Editor, AKeyStringIsCheckedBeforeItIsAdded)
{
    Pick(L"3. VOL+");
    Form1->KeyName.SetText(L"^{[F1]");
    EXPECT_EQ(Form1->KeyName.Text(), L"^{[f1]");  // key names are written in lower case
    EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 2);
    {
        testbed::BoxAnswerer question(L"Warning", IDCANCEL);
        Add();
        ASSERT_TRUE(question.Wait());
        EXPECT_EQ(question.Text, L"Number of \"{\" = 1, and number of \"}\" = 0\r\nContinue?");
        EXPECT_TRUE(ChildTexts(L"3. VOL+").empty());
        EXPECT_EQ(Form1->KeyName.Text(), L"^{[f1]");
        WaitBoxGone(L"Warning");
    }
    testbed::BoxAnswerer question(L"Warning", IDOK);
    Add();
    ASSERT_TRUE(question.Wait());
    EXPECT_EQ(ChildTexts(L"3. VOL+"), (std::vector<std::wstring>{L"<SendKey>[^{[f1]]"}));
    EXPECT_EQ(Form1->KeyName.Text(), L"");
}

void RightClickAt(POINT p)
{
    SetCursorPos(p.x, p.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, in, sizeof(INPUT));
}

// Right-clicks a node and runs Step in the popup once it shows; returns when the popup closed.
void RenameThroughPopup(const std::wstring& node, const std::function<void(HWND edit)>& step)
{
    WhenShown popup(L"Tamrel new name", [&](HWND) { step(FormNewName->Edit1.Handle()); });
    RightClickAt(MainWindow::NodePoint(MainWindow::Node(node)));
    ASSERT_TRUE(testbed::PumpUntil([&] { return popup.Done() && !FormNewName->Visible(); }));
}

TEST_F(Editor, RenamePopupNamesTheClickedNodeAndChecksTheName)
{
    Pick(L"1. POWER");
    std::wstring prompt;
    RenameThroughPopup(L"3. VOL+", [&](HWND edit) {
        prompt = TextOf(edit);
        PostChars(edit, L"[Радио]\r");  // brackets are dropped as they are typed
    });
    EXPECT_EQ(prompt, L"Enter new name here");
    EXPECT_EQ(Form1->ConfigTree.Text(Form1->ConfigTree.Selected()), L"3. VOL+ [Радио]");

    // a pasted bracket passes the typing filter, and the configuration file's code page has no
    // "é": the name is refused when applied, and the popup keeps it to be corrected
    const std::vector<std::pair<std::wstring, std::wstring>> refused = {
        {L"a]b", L"The character \"]\" cannot be used here."},
        {L"Caf\u00E9", L"The character \"\u00E9\" (U+00E9) cannot be stored: a configuration file holds only the characters "
                       L"of the code page Windows-1251."},
    };
    std::vector<std::wstring> refusals, kept;
    RenameThroughPopup(L"3. VOL+ [Радио]", [&](HWND edit) {
        for (const auto& [name, message] : refused) {
            testbed::BoxAnswerer box(L"Error", IDOK);
            SetTextOf(edit, name);
            PostChars(edit, L"\r");
            box.Wait();
            refusals.push_back(box.Text);
            WaitBoxGone(L"Error");
            SendMessageW(edit, WM_NULL, 0, 0);  // the popup is past the box and active again
            kept.push_back(TextOf(edit));
        }
        PostChars(edit, L"\x1b");
    });
    ASSERT_EQ(refusals.size(), refused.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(refusals[i], refused[i].second);
        EXPECT_EQ(kept[i], refused[i].first);
    }
    EXPECT_EQ(Form1->ConfigTree.Text(Node(L"3. VOL+ [Радио]")), L"3. VOL+ [Радио]");

    // (another node: a second right click at the same place would be a double click)
    Form1->ConfigTree.SetText(Node(L"1. POWER"), L"1. POWER [TV]");
    std::wstring shown;
    RenameThroughPopup(L"1. POWER [TV]", [&](HWND edit) {
        shown = TextOf(edit);
        PostClick(FormNewName->ButtonClear.Handle());
    });
    EXPECT_EQ(shown, L"TV");
    EXPECT_EQ(Form1->ConfigTree.Text(Form1->ConfigTree.Selected()), L"1. POWER");
}

}  // namespace
