// A received code recognised as a button of the current remote, and the feedback hint window.
#include <gtest/gtest.h>

#include "mainwindow/HintForm.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/core/PulseCapture.h"
#include "receiver/core/RemoteData.h"
#include "tests/win/support/ProgramStateTest.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"

namespace {

// Fills the sample slots from index 0 up and leaves the later ones as they were, so an entry used
// before keeps its old extra samples unless it is cleared first. There is no bounds check: pass no
// more samples than Codes has slots.
void SetButton(TRemoteButton& b, int number, const wchar_t* name, std::initializer_list<std::wstring> samples)
{
    b.Number = number;
    SetText(b.Name, name);
    int k = 0;
    for (const std::wstring& s : samples) SetText(b.Codes[k++], s);
}

// Puts a small remote with overlapping codes into the global RemoteData, so that each test can
// feed codes to Form1 and read the result from Form2 and the global state. The forms are created
// once and reused by later tests, which is why SetUp ends with Reset.
class Recognition : public ProgramStateTest {
protected:
    void SetUp() override
    {
        ProgramStateTest::SetUp();
        testbed::EnsureApplication();
        if (!Form1) Form1 = new TForm1();
        if (!Form2) Form2 = new TForm2();
        if (!FormOptions) FormOptions = new TFormOptions();
        CurrentLanguage = 0;
        ReceiverPresent = false;
        ProgramOptions.ShowHint = true;
        ProgramOptions.ShowUnknownButton = false;

        // Buttons 1..6; buttons 3 and 5 share the sample 3500.
        ClearRemoteData(RemoteData);
        RemoteData.Version = RemoteDataVersion;
        // One more than the highest button number: the buttons sit at indexes 1 to 6 and entry 0
        // stays unused. LockCount follows the same pattern, 5 for entries 1 to 4.
        RemoteData.ButtonCount = 7;
        SetButton(RemoteData.Buttons[1], 1, L"POWER", {L"1000"});
        SetButton(RemoteData.Buttons[2], 2, L"VOL+", {L"2000", L"2001"});
        SetButton(RemoteData.Buttons[3], 3, L"VOL-", {L"3000", L"3500"});
        SetButton(RemoteData.Buttons[4], 4, L"UP", {L"4000"});
        SetButton(RemoteData.Buttons[5], 5, L"MUTE", {L"3500"});
        // The 255 sevens are the longest code that is compared: a received code of 300 sevens is
        // cut to 255 and still matches this sample.
        SetButton(RemoteData.Buttons[6], 6, L"ВКЛ", {L"6000", std::wstring(255, L'7')});
        // Lock-up pairs (2, 5) and (3, 4); entry 3 also holds the code of button 1.
        RemoteData.LockCount = 5;
        // Entries 1 and 2 form one pair, 3 and 4 the next. A code of the earlier entry runs the
        // button of the later one: 9100 belongs to entry 1 (button 2), so button 5 is run.
        SetButton(RemoteData.LockButtons[1], 2, L"VOL+", {L"9100"});
        SetButton(RemoteData.LockButtons[2], 5, L"MUTE", {L"9200"});
        SetButton(RemoteData.LockButtons[3], 3, L"VOL-", {L"9300", L"1000"});
        SetButton(RemoteData.LockButtons[4], 4, L"UP", {L"9400"});
        Reset();
    }

    // Clears what one recognition leaves behind, so that a later check can only be met by the call
    // under test. LastButton is deliberately not touched here; tests set it themselves or carry it
    // over from one call to the next.
    static void Reset()
    {
        Form2->Hide();
        Form2->Label1.SetCaption(L"");
        Form1->Timer2.SetEnabled(false);
        HintJustClosed = 0;
        // Starts as false so that finding it true afterwards proves that the call armed it.
        CaptureArmed = false;
    }

    // The text of the hint window, empty when it is not showing.
    static std::wstring Hint() { return Form2->Visible() ? Form2->Label1.Caption() : std::wstring(); }
};

// Each row gives the state before a single call and what must be seen after it. A lock-up match
// comes first and leaves LastButton alone: 1000 is also button 1's code, yet entry 3 holds it, so
// the hint names button 4 and LastButton stays 2. Among plain buttons the last match wins, so 3500
// gives 5 and not 3. A repeat that carries a code is recognised by that code; only an empty one
// falls back on LastButton.
TEST_F(Recognition, LockUpPairsFirstThenTheLastMatchingButtonThenRepeats)
{
    struct Case {
        std::wstring code;
        bool repeat;
        int lastBefore;
        bool receiver, showUnknown;
        uint8_t language;
        std::wstring hint;  // empty: no hint shows
        int lastAfter;
        bool closed;        // the hint was closed
    };
    const Case cases[] = {
        {L"2000", false, -1, false, false, 0, L"2.VOL+: No command applyed", 2, false},
        {L"3500", false, 2, false, false, 0, L"5.MUTE: No command applyed", 5, false},
        {L"9300", false, 2, false, false, 0, L"4.UP: No command applyed", 2, false},
        {L"1000", false, 2, false, false, 0, L"4.UP: No command applyed", 2, false},
        {L"9100", false, 3, false, false, 0, L"5.MUTE: No command applyed", 3, false},
        {L"9400", false, 2, false, false, 0, L"", 2, false},
        {L"3000", true, 2, false, false, 0, L"3.VOL-: No command applyed", 3, false},
        {L"", true, 5, false, false, 0, L"5.MUTE: No command applyed", 5, false},
        {L"", true, -1, false, false, 0, L"", -1, true},
        {L"", false, 5, false, false, 0, L"", 5, false},
        {std::wstring(300, L'7'), false, -1, false, false, 0, L"6.ВКЛ: No command applyed", 6, false},
        {L"6000", false, -1, false, false, 1, L"6.ВКЛ: Няма присвоена команда", 6, false},
        {L"0000", false, 4, true, true, 0, L"** Unknown key **", 4, false},
        {L"0000", false, 4, true, true, 1, L"** Непознат бутон **", 4, false},
        {L"0000", false, 4, false, true, 0, L"", 4, false},
        {L"0000", false, 4, true, false, 0, L"", 4, false},
    };
    for (const Case& c : cases) {
        // The first eight characters are enough to tell the rows apart, and codes are plain
        // digits, so narrowing them loses nothing.
        SCOPED_TRACE(std::string(c.code.begin(), c.code.begin() + std::min<size_t>(c.code.size(), 8)) +
                     (c.repeat ? " repeat" : ""));
        Reset();
        LastButton = c.lastBefore;
        ReceiverPresent = c.receiver;
        ProgramOptions.ShowUnknownButton = c.showUnknown;
        CurrentLanguage = c.language;
        Form1->IRCodeReceived(c.code, c.repeat);
        EXPECT_EQ(Hint(), c.hint);
        EXPECT_EQ(LastButton, c.lastAfter);
        EXPECT_EQ(HintJustClosed, c.closed ? 1 : 0);
        // Codes up to 255 characters are stored whole; the row with 300 sevens must leave exactly
        // 255.
        EXPECT_EQ(LastCode, c.code.substr(0, 255));
        EXPECT_TRUE(CaptureArmed) << "input is taken again once recognition ends";
    }
}

// IsRepeatBurst has a side effect that this test depends on: a burst that is not a repeat sets
// LastButton to -1. It therefore has to be called before IRCodeReceived, which then sets the
// button again if the code is known.
TEST_F(Recognition, AFullLengthBurstForgetsTheLastButtonSoARepeatRunsNothing)
{
    RemoteData.RepeatCode.HasRepeatCode = 1;
    // PulseCount is 2 although three pulses are filled in, while the matching burst below is
    // passed with a length of 3.
    RemoteData.RepeatCode.PulseCount = 2;
    RemoteData.RepeatCode.Pulses[0] = 90000;
    RemoteData.RepeatCode.Pulses[1] = 45000;
    RemoteData.RepeatCode.Pulses[2] = 5600;
    TPulseBuffer full{};
    // Alternates 11000 and 12000 over 30 pulses, so neither the length nor the first pulse
    // resembles the repeat code.
    for (int i = 0; i < 30; ++i) full[static_cast<size_t>(i)] = 11000 + 1000 * (i % 2);
    TPulseBuffer repeat{};
    repeat[0] = 90000;
    repeat[1] = 45000;
    repeat[2] = 5600;

    LastButton = -1;
    // a press: a full burst whose code is button 2
    EXPECT_FALSE(IsRepeatBurst(RemoteData.RepeatCode, full, 30, LastButton));
    Form1->IRCodeReceived(L"2000", false);
    EXPECT_EQ(LastButton, 2);
    // held: a repeat burst without a code repeats it
    Reset();
    // LastButton is still 2 here because Reset keeps it, and the repeat burst must not clear it
    // either.
    ASSERT_TRUE(IsRepeatBurst(RemoteData.RepeatCode, repeat, 3, LastButton));
    Form1->IRCodeReceived(L"", true);
    EXPECT_EQ(Hint(), L"2.VOL+: No command applyed");
    // a new full burst that could not be decoded, then a repeat: the old button must not run
    Reset();
    EXPECT_FALSE(IsRepeatBurst(RemoteData.RepeatCode, full, 30, LastButton));
    EXPECT_EQ(LastButton, -1);
    // An empty code that is no repeat leaves LastButton at -1, so the repeat after it finds no
    // button and closes the hint instead.
    Form1->IRCodeReceived(L"", false);
    ASSERT_TRUE(IsRepeatBurst(RemoteData.RepeatCode, repeat, 3, LastButton));
    Form1->IRCodeReceived(L"", true);
    EXPECT_EQ(Hint(), L"");
    EXPECT_EQ(HintJustClosed, 1);
}

TEST_F(Recognition, TheResolvedHintReplacesTheNoCommandHint)
{
    // The tree of the remote: button 2 (VOL+) is the earlier member of a lock-up pair and has the
    // "Lock Up" node as its first child, so its label from the tree becomes the hint.
    Form1->BuildConfigTree(nullptr);
    // 2001 is the second sample of button 2, so this also shows that samples after the first are
    // matched.
    Form1->IRCodeReceived(L"2001", false);
    EXPECT_EQ(LastButton, 2);
    EXPECT_EQ(Hint(), L"2. VOL+") << "the button's label from the tree";
    Reset();
    // Entry 1 now names button 6, which takes button 2 out of the pair. The tree must be built
    // again, since the lock-up node comes from RemoteData as it was at the previous build.
    SetButton(RemoteData.LockButtons[1], 6, L"ВКЛ", {L"9100"});
    Form1->BuildConfigTree(nullptr);
    Form1->IRCodeReceived(L"2000", false);
    EXPECT_EQ(Hint(), L"2.VOL+: No command applyed") << "without a function or a Lock Up node";
}

// ---- The hint window ----

TEST_F(Recognition, TheHintLiesAtTheBottomRightInItsBorderlessTopmostWindowAndTakesNoFocus)
{
    ui::Form other;
    other.SetCaption(L"Where the user works");
    other.Show();
    // Another window has to own the foreground first, or the later check that the hint takes no
    // focus would prove nothing.
    ASSERT_TRUE(testbed::PumpUntil([&] { return GetForegroundWindow() == other.Handle(); }, 3000));

    Form1->IRShowHint(L"3.POWER: No command applyed");
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Label1.Caption(), L"3.POWER: No command applyed");
    EXPECT_TRUE(Form1->Timer2.Enabled());
    // Handles pending messages for a while, so that an activation arriving late would still be
    // noticed.
    testbed::PumpFor(200);
    EXPECT_EQ(GetForegroundWindow(), other.Handle()) << "the hint takes the focus from no one";

    const LONG_PTR style = GetWindowLongPtrW(Form2->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
    EXPECT_TRUE(GetWindowLongPtrW(Form2->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    LOGFONTW font{};
    HFONT hfont = reinterpret_cast<HFONT>(SendMessageW(Form2->Label1.Handle(), WM_GETFONT, 0, 0));
    ASSERT_TRUE(hfont);
    GetObjectW(hfont, sizeof font, &font);
    // A negative height asks for the character height in pixels, without the internal leading.
    EXPECT_EQ(font.lfHeight, -24);
    EXPECT_GE(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);

    const RECT r = testbed::WindowRect(Form2->Handle());
    const RECT label = testbed::WindowRect(Form2->Label1.Handle());
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The window keeps 10 pixels from the right edge and 30 from the bottom of the primary screen:
    // at 1920 by 1080 its corner lies at 1910, 1050.
    EXPECT_EQ(r.right, screenW - 10);
    EXPECT_EQ(r.bottom, screenH - 30);
    // The label starts 8 pixels in and the window is 20 larger, which leaves 12 pixels on the
    // right and at the bottom.
    EXPECT_EQ(r.right - r.left, label.right - label.left + 20);
    EXPECT_EQ(r.bottom - r.top, label.bottom - label.top + 20);
    EXPECT_EQ(label.left - r.left, 8);
    EXPECT_EQ(label.top - r.top, 8);
    EXPECT_GT(label.right - label.left, 200) << "the label holds the whole text";

    // the same text again: the window stays where it is, the timer starts again
    SetWindowPos(Form2->Handle(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Stopped by hand, so that finding it enabled again shows that the second call started it.
    Form1->Timer2.SetEnabled(false);
    Form1->IRShowHint(L"3.POWER: No command applyed");
    EXPECT_EQ(testbed::WindowRect(Form2->Handle()).left, 100);
    EXPECT_TRUE(Form1->Timer2.Enabled());

    // another text of two lines: re-sized and placed again
    Form1->IRShowHint(L"GROUP\rPOWER");
    const RECT two = testbed::WindowRect(Form2->Handle());
    EXPECT_EQ(two.right, screenW - 10);
    EXPECT_EQ(two.bottom, screenH - 30);
    EXPECT_GT(two.bottom - two.top, r.bottom - r.top + 15) << "a carriage return starts a second line";
    EXPECT_LT(two.right - two.left, r.right - r.left);
}

TEST_F(Recognition, TheTimerClosesTheHintAlsoWhenHintsAreSwitchedOff)
{
    // Shortens the wait. Reset does not restore the interval, so the second half of the test runs
    // with it as well.
    Form1->Timer2.SetInterval(100);
    Form1->IRShowHint(L"1.POWER: No command applyed");
    ASSERT_TRUE(Form2->Visible());
    // The timer fires through the message loop, so messages must be pumped for the hint to close.
    ASSERT_TRUE(testbed::PumpUntil([] { return HintJustClosed == 1; }, 3000));
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form2->Label1.Caption(), L"");
    EXPECT_FALSE(Form1->Timer2.Enabled());

    // HintJustClosed is already 1 from the first half; without clearing it the last wait would
    // succeed at once.
    Reset();
    ProgramOptions.ShowHint = false;
    Form1->IRCodeReceived(L"2000", false);
    EXPECT_FALSE(Form2->Visible()) << "no window with hints off";
    EXPECT_TRUE(Form1->Timer2.Enabled()) << "but the timer runs";
    EXPECT_EQ(LastButton, 2);
    ASSERT_TRUE(testbed::PumpUntil([] { return HintJustClosed == 1; }, 3000));
    EXPECT_FALSE(Form1->Timer2.Enabled());
}

}  // namespace
