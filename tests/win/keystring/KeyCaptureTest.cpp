// The key-string editor captures real key presses into the focused KeyName in hot-key mode.
#include "common/core/KV_Str.h"
#include "tests/win/configtree/MainWindowFixture.h"
#include "tests/win/support/KeyInput.h"

namespace {

std::string Ascii(const std::wstring& w) { return std::string(w.begin(), w.end()); }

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

TEST_F(KeyCapture, OneCaptureMayPassTheLimitThenNothingMoreIsWritten)
{
    const std::wstring full(220, L'a');
    Form1->KeyName.SetText(full);
    Form1->KeyName.SetSelection(220, 0);  // the caret at the end
    Keys({{VK_CONTROL, true}, {'Z', true}, {'Z', false}, {VK_CONTROL, false}});
    EXPECT_TRUE(KeysAre(full + L"^{z}"));
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyHint.Text() == L"Control + z"; }));
    Press(VK_F1);
    Press(VK_CONTROL);  // a lone Control's release is not written either
    Press('A');
    ASSERT_TRUE(testbed::WaitUntilIdle());
    Form1->HotKeysEnable.SetChecked(false);
    Press('B');  // typed: the edit has no limit of its own
    EXPECT_TRUE(KeysAre(full + L"^{z}b")) << Ascii(Form1->KeyName.Text().substr(215));
    EXPECT_EQ(Form1->KeyHint.Text(), L"Control + z");  // no hint for a key that was not written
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

TEST_F(KeyCapture, EscapeIsTheDeleteKeyInBothModes)
{
    Form1->KeyName.SetText(L"a[space]");
    Form1->KeyName.SetSelection(8, 0);
    Press(VK_ESCAPE);  // right after "]": the named key goes whole
    EXPECT_TRUE(KeysAre(L"a"));
    Press(VK_ESCAPE);
    EXPECT_TRUE(KeysAre(L""));
    Press(VK_ESCAPE);  // nothing to delete: Escape is still not captured
    Press(VK_F5);
    EXPECT_TRUE(KeysAre(L"[f5]"));

    Form1->HotKeysEnable.SetChecked(false);
    Form1->KeyName.SetText(L"x[space]");
    Form1->KeyName.SetSelection(5, 0);  // inside the name
    Press(VK_ESCAPE);
    EXPECT_TRUE(KeysAre(L"x"));
    EXPECT_EQ(Form1->KeyName.SelStart(), 1);
    // the delete button is the main window's: Escape deletes wherever the focus is
    Form1->KeyName.SetText(L"x[f5]");
    Form1->KeyName.SetSelection(5, 0);
    Form1->TreeView.SetFocus();
    Press(VK_ESCAPE);
    EXPECT_TRUE(KeysAre(L"x"));
}

TEST_F(KeyCapture, ShiftWithABracketKeyWritesABraceAndNoHint)
{
    Keys({{VK_SHIFT, true}, {VK_OEM_4, true}, {VK_OEM_4, false}, {VK_OEM_6, true}, {VK_OEM_6, false}, {VK_SHIFT, false}});
    EXPECT_TRUE(KeysAre(L"{}"));
    EXPECT_FALSE(Form1->KeyHint.Active());
    Press(VK_OEM_4);
    EXPECT_TRUE(KeysAre(L"{}["));
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyHint.Active() && Form1->KeyHint.Text() == L"Beginning of special key"; }));
}

TEST_F(KeyCapture, AKeyReplacesASelectionWidenedToTheWholeNamedKey)
{
    Form1->KeyName.SetText(L"[f5]");
    Form1->KeyName.SetSelection(2, 2);  // "5]"
    Press('X');
    EXPECT_TRUE(KeysAre(L"x"));

    Form1->HotKeysEnable.SetChecked(false);
    Form1->KeyName.SetText(L"a[f5]bc");
    Form1->KeyName.SetSelection(3, 3);  // "5]b"
    Press('X');
    EXPECT_TRUE(KeysAre(L"axc"));
    EXPECT_EQ(Form1->KeyName.SelStart(), 2);
    Form1->KeyName.SetText(L"a[f5]b");
    Form1->KeyName.SetSelection(5, 1);  // "b": a capital takes the selection's place too
    Keys({{VK_SHIFT, true}, {'C', true}, {'C', false}, {VK_SHIFT, false}});
    EXPECT_TRUE(KeysAre(L"a[f5]!{c}"));
}

TEST_F(KeyCapture, TypedCyrillicCapitalsAreShiftGroupsAndNotInsideANamedKey)
{
    Form1->HotKeysEnable.SetChecked(false);
    Form1->KeyName.SetText(L"");
    TypeCharacter(L'Я');
    // the group holds the capital; the edit keeps its text in lower case
    EXPECT_TRUE(KeysAre(L"!{я}"));
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyHint.Text() == L"Shift + Я"; }));
    TypeCharacter(L'ж');
    EXPECT_TRUE(KeysAre(L"!{я}ж"));

    // a capital inside a named key is refused, with its own words
    Form1->KeyName.SetText(L"[f5]");
    Form1->KeyName.SetSelection(2, 0);
    {
        testbed::BoxAnswerer box(L"Error", IDOK);
        TypeCharacter(L'Б');
        ASSERT_TRUE(testbed::PumpUntil([&] { return box.Done(); }, 15000));
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"Unable insert special key in another special key");
    }
    EXPECT_EQ(Form1->KeyName.Text(), L"[f5]");
    // a named key captured there keeps the other words
    Form1->HotKeysEnable.SetChecked(true);
    Form1->KeyName.SetSelection(2, 0);
    {
        testbed::BoxAnswerer box(L"Error", IDOK);
        Press(VK_F1);
        ASSERT_TRUE(testbed::PumpUntil([&] { return box.Done(); }, 15000));
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"Unable insert special key intro another special key");
    }
    EXPECT_EQ(Form1->KeyName.Text(), L"[f5]");
}

TEST_F(KeyCapture, ARightClickShowsTheKeysInWordsAndNoMenu)
{
    for (const bool hotKeys : {true, false}) {
        Form1->HotKeysEnable.SetChecked(hotKeys);
        Form1->KeyName.SetText(L"^{c}");
        Form1->KeyName.SetSelection(4, 0);
        testbed::MenuDriver menu({VK_ESCAPE});
        // one click each at its own place: not a double click
        const RECT r = testbed::WindowRect(Form1->KeyName.Handle());
        testbed::RightClickAt(hotKeys ? r.left + 20 : r.right - 20, (r.top + r.bottom) / 2);
        EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyHint.Active() && Form1->KeyHint.Text() == KeySequenceToText(L"^{c}"); }))
            << Form1->KeyHint.Active() << " [" << Ascii(Form1->KeyHint.Text()) << "]";
        // input comes in order: once this key is written, the click has been handled whole
        if (hotKeys)
            Press(VK_F5);
        else
            TypeCharacter(L'x');
        EXPECT_TRUE(KeysAre(hotKeys ? L"^{c}[f5]" : L"^{c}x"));
        menu.Stop();
        EXPECT_FALSE(menu.found) << (hotKeys ? "hot-key mode: " : "typing mode: ") << menu.shown.size() << " items";
    }
}

TEST_F(KeyCapture, TheSelectionStaysVisibleWithoutTheFocus)
{
    Form1->KeyName.SetText(L"[f5][f6][f7]");
    Form1->KeyName.SelectAll();
    Form1->TreeView.SetFocus();
    ASSERT_TRUE(testbed::PumpUntil([] { return Form1->TreeView.Focused(); }));
    HWND edit = Form1->KeyName.Handle();
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    // the selected text is drawn on the selection colour
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    RECT client{};
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    int marked = 0;
    for (int x = client.left; x < client.right; ++x)
        if (GetPixel(dc, x, (client.top + client.bottom) / 2) == highlight) ++marked;
    ReleaseDC(edit, dc);
    EXPECT_GT(marked, 10);
}

}  // namespace
