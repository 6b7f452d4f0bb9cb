// The key-string editor captures real key presses into the focused KeyName in hot-key mode.
#include "tests/win/configtree/MainWindowFixture.h"
#include "tests/win/support/KeyInput.h"

namespace {

class KeyCapture : public MainWindow {
public:
    void SetUp() override
    {
        MainWindow::SetUp();
        FillTree({{0, L"[Notepad][]"}, {1, L"1. POWER"}});
        Form1->EnableEditorControls(Form1);
        Form1->HotKeysEnable.SetChecked(true);
        KeyCaptureToggle = false;
        ModifierReleased = 1;
        SetForegroundWindow(Form1->Handle());
        Form1->KeyName.SetFocus();
        ASSERT_TRUE(testbed::PumpUntil([] { return Form1->KeyName.Focused(); }));
    }
    static bool KeysAre(const std::wstring& text)
    {
        return testbed::PumpUntil([&] { return Form1->KeyName.Text() == text; });
    }
};

TEST_F(KeyCapture, PressesBecomeTheNotationAndTheClipboardIsLeftAlone)
{
    ASSERT_TRUE(SetClipboardText(L"copied elsewhere"));
    Keys({{VK_CONTROL, true}, {VK_MENU, true}, {VK_SHIFT, true}, {'X', true}, {'X', false}, {VK_SHIFT, false},
          {VK_MENU, false}, {VK_CONTROL, false}});
    EXPECT_TRUE(KeysAre(L"^{&{!{x}}}")) << Form1->KeyName.Text().size();
    Press(VK_F5);
    EXPECT_TRUE(KeysAre(L"^{&{!{x}}}[f5]"));
    Press(VK_CONTROL);  // Control alone is written on its release
    EXPECT_TRUE(KeysAre(L"^{&{!{x}}}[f5]^"));
    Press(VK_SHIFT);    // Shift alone writes nothing
    Keys({{VK_CONTROL, true}, {'V', true}, {'V', false}, {VK_CONTROL, false}});  // no paste: a capture
    EXPECT_TRUE(KeysAre(L"^{&{!{x}}}[f5]^^{v}"));
    EXPECT_EQ(ClipboardText(), L"copied elsewhere");
    EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 2);
}

TEST_F(KeyCapture, TheLimitHoldsAfterEveryChange)
{
    Form1->KeyName.SetText(std::wstring(219, L'a'));
    Form1->KeyName.SetSelection(219, 0);  // the caret at the end
    Keys({{VK_CONTROL, true}, {'Z', true}, {'Z', false}, {VK_CONTROL, false}});
    // a capture that would pass the limit is cut back to whole groups at once
    EXPECT_TRUE(KeysAre(std::wstring(219, L'a')));
    Press(VK_F1);
    EXPECT_TRUE(KeysAre(std::wstring(219, L'a')));  // full: nothing more is written
    // pasted or decoded text is held to the limit too
    Form1->HotKeysEnable.SetChecked(false);
    Form1->KeyName.SetText(std::wstring(300, L'b'));
    EXPECT_EQ(Form1->KeyName.Text(), std::wstring(220, L'b'));
}

TEST_F(KeyCapture, TypingModeWritesCapitalsAsShiftAndDeletesNamedKeysWhole)
{
    Form1->HotKeysEnable.SetChecked(false);
    EXPECT_FALSE(Form1->KeyName.ReadOnly());
    Form1->KeyName.SetText(L"a[space]");
    Form1->KeyName.SetSelection(8, 0);
    Press(VK_BACK);
    EXPECT_TRUE(KeysAre(L"a"));
    Keys({{VK_SHIFT, true}, {'B', true}, {'B', false}, {VK_SHIFT, false}});
    EXPECT_TRUE(KeysAre(L"a!{b}"));
    Press('C');
    EXPECT_TRUE(KeysAre(L"a!{b}c"));
    // the delete button takes a whole named key as well
    Form1->KeyName.SetText(L"x[f5]");
    Form1->KeyName.SetSelection(5, 0);
    Form1->BitBtn3.Click();
    EXPECT_EQ(Form1->KeyName.Text(), L"x");
}

TEST_F(KeyCapture, TheBalloonSaysWhatWasCapturedAndTypedBracketsOnlyEncloseANameKey)
{
    Keys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    EXPECT_TRUE(KeysAre(L"^{c}"));
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyHint.Active() && Form1->KeyHint.Text() == L"Control + c"; }));
    Form1->TreeViewClick(Form1);  // another node: the balloon goes
    EXPECT_FALSE(Form1->KeyHint.Active());

    Form1->HotKeysEnable.SetChecked(false);
    Form1->KeyName.SetText(L"");
    // "]" first, a second "[", a "[" inside the name and a second "]" are all dropped
    for (WORD vk : std::initializer_list<WORD>{VK_OEM_6, VK_OEM_4, VK_OEM_4, 'F', VK_OEM_4, '5', VK_OEM_6, VK_OEM_6, 'A'}) Press(vk);
    EXPECT_TRUE(KeysAre(L"[f5]a"));
    Press(VK_OEM_4);
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyHint.Text() == L"Beginning of special key"; }));
    EXPECT_TRUE(KeysAre(L"[f5]a["));
}

}  // namespace
