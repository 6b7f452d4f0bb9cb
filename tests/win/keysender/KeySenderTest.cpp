// The key sender end to end: key sequences typed into probe windows found by their title, with
// the system's keyboard layout (Num Lock off at the start of every test).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/KV_Window.h"
#include "common/SendKeys.h"
#include "common/core/AsciiText.h"
#include "tests/win/support/Probe.h"
#include "tests/win/support/WinTest.h"

namespace {

void SetNumLock(bool on)
{
    if (IsLockKeyOn(lkNumLock) != on) ToggleNumLock();
    testbed::PumpUntil([on] { return IsLockKeyOn(lkNumLock) == on; }, 2000);
}

void Send(const std::wstring& title, const std::wstring& keys)
{
    TSendKey sender;
    sender.TitleText = title;
    sender.Keys = keys;
    sender.Delay = 5;
    sender.execute();
}

// The key lines a probe got from one send.
std::wstring TraceOfSend(const testbed::ProbeWindow& probe, const std::wstring& title, const std::wstring& keys)
{
    const std::wstring before = probe.KeyTrace();
    Send(title, keys);
    probe.WaitQuiet();
    std::wstring after = probe.KeyTrace();
    after.erase(0, before.size());
    if (!after.empty() && after.front() == L' ') after.erase(0, 1);
    return after;
}

// Puts the windows into this Z order, the first on top (below any topmost window). A probe that
// is still starting may come forward on its own: each settles first, and the order is set again
// until the system shows it.
void StackInOrder(const std::vector<HWND>& windows)
{
    for (HWND w : windows) ASSERT_TRUE(testbed::WaitUntilSettled(w));
    const auto stack = [&] {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    stack();
    ASSERT_TRUE(testbed::PumpUntil(
        [&] {
            std::vector<HWND> stacked;
            for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
                if (std::find(windows.begin(), windows.end(), w) != windows.end()) stacked.push_back(w);
            if (stacked == windows) return true;
            stack();
            return false;
        },
        3000));
}

std::vector<HWND> Matched()
{
    std::vector<HWND> list;
    for (HWND w : MatchedWindows) {
        if (!w) break;
        list.push_back(w);
    }
    return list;
}

class KeySender : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        SetNumLock(false);
    }
    void TearDown() override { SetNumLock(false); }
};

TEST_F(KeySender, SequencesArriveAsTheirKeyStrokes)
{
    testbed::ProbeWindow probe(L"Probe Keys");
    ASSERT_TRUE(probe.Handle());
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        // a capital through a Shift group; a lone modifier is pressed and released alone
        {L"!{a}", L"KEYDOWN 16 KEYDOWN 65 CHAR 65 KEYUP 65 KEYUP 16"},
        {L"!a", L"KEYDOWN 16 KEYUP 16 KEYDOWN 65 CHAR 97 KEYUP 65"},
        // shifted punctuation: Shift held around the key of the US layout
        {L"%", L"KEYDOWN 16 KEYDOWN 53 CHAR 37 KEYUP 53 KEYUP 16"},
        // a group never closed is released at the end
        {L"^{c", L"KEYDOWN 17 KEYDOWN 67 CHAR 3 KEYUP 67 KEYUP 17"},
        {L"&{x}", L"SYSKEYDOWN 18 SYSKEYDOWN 88 SYSCHAR 120 SYSKEYUP 88 KEYUP 18"},
        {L"}}{", L""},
        {L"[ RETURN ]", L"KEYDOWN 13 CHAR 13 KEYUP 13"},
        {L"[return]", L"KEYDOWN 13 CHAR 13 KEYUP 13"},
        {L"[Foo]", L""},
        // a keypad digit switches Num Lock on around itself
        {L"[NumPad5]", L"KEYDOWN 144 KEYUP 144 KEYDOWN 101 CHAR 53 KEYUP 101 KEYDOWN 144 KEYUP 144"},
        // a character that no key of the layout types is skipped
        {L"a\u0436b", L"KEYDOWN 65 CHAR 97 KEYUP 65 KEYDOWN 66 CHAR 98 KEYUP 66"},
    };
    for (const auto& [keys, trace] : cases)
        EXPECT_EQ(TraceOfSend(probe, probe.Title(), keys), trace) << testing::PrintToString(std::wstring(keys));
    EXPECT_FALSE(IsLockKeyOn(lkNumLock));

    // Any other key wants Num Lock off: switched off around it and on again.
    SetNumLock(true);
    probe.WaitQuiet();
    EXPECT_EQ(TraceOfSend(probe, probe.Title(), L"[Home]"),
              L"KEYDOWN 144 KEYUP 144 KEYDOWN 36 KEYUP 36 KEYDOWN 144 KEYUP 144");
    EXPECT_TRUE(IsLockKeyOn(lkNumLock));
    EXPECT_EQ(TraceOfSend(probe, probe.Title(), L"[NumPad5]"), L"KEYDOWN 101 CHAR 53 KEYUP 101");
}

TEST_F(KeySender, PartOfATitleReachesEveryMatchingWindowInZOrder)
{
    testbed::ProbeWindow alpha(L"Alpha Notes"), beta(L"Beta notes"), gamma(L"NOTES gamma");
    testbed::ProbeWindow own(L"Tamrel notes"), other(L"Calculator");
    ASSERT_TRUE(alpha.Handle() && beta.Handle() && gamma.Handle() && own.Handle() && other.Handle());
    StackInOrder({other.Handle(), beta.Handle(), own.Handle(), alpha.Handle(), gamma.Handle()});
    // The topmost window must not match for this case.
    const auto windows = TopLevelWindows(MaxWindowSteps + 1);
    ASSERT_FALSE(windows.empty());
    ASSERT_EQ(AsciiLower(windows.front().Title).find(L"notes"), std::wstring::npos);

    Send(L"notes", L"x");
    // each matching window gets the key; then the others have had the time to get one too
    for (auto* p : {&alpha, &beta, &gamma}) p->WaitForKeyTrace(L"KEYDOWN 88 CHAR 120 KEYUP 88");
    for (auto* p : {&own, &other}) p->WaitQuiet();
    EXPECT_EQ(Matched(), (std::vector<HWND>{beta.Handle(), alpha.Handle(), gamma.Handle()}));
    for (auto* p : {&alpha, &beta, &gamma}) EXPECT_EQ(p->KeyTrace(), L"KEYDOWN 88 CHAR 120 KEYUP 88") << p->Title();
    EXPECT_EQ(own.KeyTrace(), L"");    // Tamrel's own windows never match by part of the title
    EXPECT_EQ(other.KeyTrace(), L"");

    // An exact title sends once, to that window only, and leaves no list behind.
    Send(L"Beta notes", L"y");
    beta.WaitForKeyTrace(L"KEYDOWN 88 CHAR 120 KEYUP 88 KEYDOWN 89 CHAR 121 KEYUP 89");
    for (auto* p : {&alpha, &gamma}) p->WaitQuiet();
    EXPECT_TRUE(Matched().empty());
    EXPECT_EQ(beta.KeyTrace(), L"KEYDOWN 88 CHAR 120 KEYUP 88 KEYDOWN 89 CHAR 121 KEYUP 89");
    EXPECT_EQ(alpha.KeyTrace(), L"KEYDOWN 88 CHAR 120 KEYUP 88");
    // Case and the own-name rule do not apply to a whole title.
    Send(L"TAMREL NOTES", L"z");
    own.WaitForKeyTrace(L"KEYDOWN 90 CHAR 122 KEYUP 90");
    EXPECT_EQ(own.KeyTrace(), L"KEYDOWN 90 CHAR 122 KEYUP 90");
}

// A window that is slow over its keys (a busy program, or any on a loaded machine) still gets
// all of them: the next window comes forward only once it has read them. Its two key presses
// take half a second of the sender's two for one window, leaving the rest to a busy machine.
TEST_F(KeySender, ASlowWindowReadsAllItsKeysBeforeTheNextOneHasTheFocus)
{
    testbed::ProbeWindow slow(L"Slow notes", L"--slow-keys 250"), quick(L"Quick notes"), other(L"Calculator");
    ASSERT_TRUE(slow.Handle() && quick.Handle() && other.Handle());
    StackInOrder({other.Handle(), slow.Handle(), quick.Handle()});

    Send(L"notes", L"xy");
    const std::wstring both = L"KEYDOWN 88 CHAR 120 KEYUP 88 KEYDOWN 89 CHAR 121 KEYUP 89";
    for (auto* p : {&slow, &quick}) p->WaitForKeyTrace(both);
    other.WaitQuiet();
    EXPECT_EQ(Matched(), (std::vector<HWND>{slow.Handle(), quick.Handle()}));
    for (auto* p : {&slow, &quick}) EXPECT_EQ(p->KeyTrace(), both) << p->Title();
    EXPECT_EQ(other.KeyTrace(), L"");
}

// Windows that are busy over their keys hold one send two seconds in all, not two seconds each:
// the sender processes no messages while it waits, so however many windows match, Tamrel goes on
// soon. Here the first window alone would take three seconds over its two key presses; a wait
// of two seconds for each of the three windows before the last would take six.
TEST_F(KeySender, BusyWindowsHoldOneSendTwoSecondsInAllNotEach)
{
    std::vector<std::unique_ptr<testbed::ProbeWindow>> busy;
    std::vector<HWND> order;
    testbed::ProbeWindow other(L"Calculator");
    ASSERT_TRUE(other.Handle());
    order.push_back(other.Handle());
    for (int i = 1; i <= 4; ++i) {
        busy.push_back(std::make_unique<testbed::ProbeWindow>(L"Busy notes " + std::to_wstring(i), L"--slow-keys 1500"));
        ASSERT_TRUE(busy.back()->Handle());
        order.push_back(busy.back()->Handle());
    }
    StackInOrder(order);

    const ULONGLONG start = GetTickCount64();
    Send(L"busy notes", L"xy");
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(Matched().size(), 4u);
    EXPECT_LT(took, 4500u) << "the send waited " << took << " ms";
    // the first window got its first key at least (it had the whole wait)
    const testbed::ProbeWindow& first = *busy.front();
    EXPECT_TRUE(testbed::PumpUntil([&] { return first.KeyTrace().rfind(L"KEYDOWN 88", 0) == 0; }, 10000))
        << testing::PrintToString(first.KeyTrace());
}

TEST_F(KeySender, TopmostMatchAloneGetsTheKeys)
{
    testbed::ProbeWindow a(L"Notes one"), b(L"Notes two"), top(L"Notes on top", L"--topmost");
    ASSERT_TRUE(a.Handle() && b.Handle() && top.Handle());
    SetWindowPos(top.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(testbed::PumpUntil([&] { return FindWindowW(nullptr, nullptr) == top.Handle(); }, 2000));

    Send(L"notes", L"q");
    for (auto* p : {&a, &b, &top}) p->WaitQuiet();
    EXPECT_EQ(top.KeyTrace(), L"KEYDOWN 81 CHAR 113 KEYUP 81");
    EXPECT_EQ(a.KeyTrace(), L"");
    EXPECT_EQ(b.KeyTrace(), L"");
    EXPECT_TRUE(Matched().empty());
}

TEST_F(KeySender, NoMatchTypesNothingAnywhere)
{
    testbed::ProbeWindow bystander(L"Bystander"), own(L"Tamrel  [TV]");
    ASSERT_TRUE(bystander.Handle() && own.Handle());
    SetForegroundWindow(bystander.Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return GetForegroundWindow() == bystander.Handle(); }));
    bystander.WaitQuiet();

    EXPECT_FALSE(ActivateTargetWindow(L"no such window"));
    Send(L"no such window", L"abc");
    Send(L"[TV]", L"abc");  // only part of Tamrel's own title
    Send(L"", L"abc");
    bystander.WaitQuiet();
    own.WaitQuiet();
    EXPECT_EQ(bystander.KeyTrace(), L"");
    EXPECT_EQ(own.KeyTrace(), L"");
}

// A title longer than the program stores: "Application" and the window lists keep its first
// MaxTitleChars characters, and that stored title finds the window again, for keys and for the
// look-up by a whole title (window messages, "run or close").
TEST_F(KeySender, ATitleStoredCutFromALongerOneFindsItsWindow)
{
    const std::wstring title = L"Long " + std::wstring(249, L'x') + L" end";
    ASSERT_EQ(title.size(), 258u);
    testbed::ProbeWindow probe(title);
    ASSERT_TRUE(probe.Handle());
    const std::wstring stored = WindowTitleOf(probe.Handle());
    ASSERT_EQ(stored, title.substr(0, MaxTitleChars));
    std::vector<std::wstring> listed;
    ListWindowTitles(listed);
    EXPECT_NE(std::find(listed.begin(), listed.end(), stored), listed.end());

    EXPECT_EQ(TraceOfSend(probe, stored, L"k"), L"KEYDOWN 75 CHAR 107 KEYUP 75");
    bool iconic = false;
    EXPECT_EQ(ShowWindowByTitle(stored, true, iconic), probe.Handle());
    // shorter than a stored title may be, it names a window of exactly that title only
    EXPECT_EQ(ShowWindowByTitle(stored.substr(0, MaxTitleChars - 1), true, iconic), nullptr);
}

// A stored cut title finds its window as the whole title does: without regard to case, as the
// system's look-up by a whole title compares, and a minimised window is restored, for keys and
// for the look-up by title alike.
TEST_F(KeySender, ACutTitleFindsAMinimisedWindowAsTheWholeTitleDoes)
{
    const std::wstring title = L"Long " + std::wstring(249, L'x') + L" end";
    testbed::ProbeWindow probe(title, L"--minimized");
    ASSERT_TRUE(probe.Handle());
    ASSERT_TRUE(IsIconic(probe.Handle()));
    const std::wstring stored = AsciiUpper(WindowTitleOf(probe.Handle()));
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(MaxTitleChars));

    EXPECT_EQ(TraceOfSend(probe, stored, L"k"), L"KEYDOWN 75 CHAR 107 KEYUP 75");
    EXPECT_FALSE(IsIconic(probe.Handle()));

    ShowWindow(probe.Handle(), SW_MINIMIZE);
    ASSERT_TRUE(testbed::PumpUntil([&] { return IsIconic(probe.Handle()) != FALSE; }));
    bool iconic = false;
    EXPECT_EQ(ShowWindowByTitle(stored, true, iconic), probe.Handle());
    EXPECT_TRUE(iconic);
    EXPECT_FALSE(IsIconic(probe.Handle()));
}

TEST_F(KeySender, MinimisedWindowOfTheExactTitleIsRestored)
{
    testbed::ProbeWindow probe(L"Probe Minimised", L"--minimized");
    ASSERT_TRUE(probe.Handle());
    ASSERT_TRUE(IsIconic(probe.Handle()));
    Send(probe.Title(), L"m");
    probe.WaitQuiet();
    EXPECT_FALSE(IsIconic(probe.Handle()));
    EXPECT_EQ(probe.KeyTrace(), L"KEYDOWN 77 CHAR 109 KEYUP 77");
}

}  // namespace
