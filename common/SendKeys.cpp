#include "common/SendKeys.h"

#include <algorithm>

#include "common/KV_Func.h"
#include "common/KV_Window.h"

TWindowList MatchedWindows{};

namespace {

class TSystemLayout final : public TKeyboardLayout {
public:
    std::int16_t KeyForChar(wchar_t Ch) const override { return static_cast<std::int16_t>(::VkKeyScanW(Ch)); }
    std::uint32_t MapKeyCode(std::uint32_t Code, std::uint32_t MapType) const override
    {
        return ::MapVirtualKeyW(Code, MapType);
    }
};

class TSystemOutput final : public TKeyOutput {
public:
    explicit TSystemOutput(int delay) : delay_(delay) {}
    void SendKeyEvent(const TKeyEvent& e) override
    {
        keybd_event(e.VirtualKey, e.ScanByte, e.KeyUp ? KEYEVENTF_KEYUP : 0, e.ExtraInfo);
        ++events_;
    }
    bool IsNumLockOn() override { return IsLockKeyOn(lkNumLock); }
    void ToggleNumLock() override
    {
        ::ToggleNumLock();
        events_ += 2;  // its press and release
    }
    void StepDone() override { ::Delay(delay_); }
    std::size_t Events() const { return events_; }

private:
    int delay_;
    std::size_t events_ = 0;
};

HWND ToHandle(std::uintptr_t h) { return reinterpret_cast<HWND>(h); }

// How long one send waits, in all, for its windows to come forward and to take their key
// strokes (it processes no messages meanwhile): however many windows match, Tamrel goes on
// after that. A window that is busy longer, or hung, gets the rest of its keys only if it takes
// them before the next one has the focus.
constexpr ULONGLONG SendWaitMs = 2000;

// Sleeps up to Ms, but not past Deadline; false when the deadline has come.
bool SleepBefore(ULONGLONG Deadline, DWORD Ms)
{
    const ULONGLONG now = GetTickCount64();
    if (now >= Deadline) return false;
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(Ms, Deadline - now)));
    return true;
}

// The window comes to the foreground; the keys follow only once its thread has taken the
// activation (or after a short while, never past Deadline), so that the first key strokes do
// not land in the window that had the focus before.
void BringForward(HWND w, ULONGLONG Deadline)
{
    const bool wasForeground = GetForegroundWindow() == w;
    SetForegroundWindow(w);
    BringWindowToTop(w);
    const DWORD thread = GetWindowThreadProcessId(w, nullptr);
    if (wasForeground || thread == 0 || thread == GetCurrentThreadId())
        return;
    for (int waited = 0; waited < 250; waited += 5) {
        GUITHREADINFO info{sizeof(info)};
        if (GetGUIThreadInfo(thread, &info) && info.hwndActive == w) {
            // A window that has just taken the focus may still set its keyboard state from the
            // display's (Wine does so when the X focus arrives); a modifier pressed before that
            // would be forgotten.
            SleepBefore(Deadline, 50);
            return;
        }
        if (!SleepBefore(Deadline, 5)) return;
    }
}

// Before the next window comes forward, the one that got the keys takes what is still queued
// for it: key strokes a window has not read when its input loses the focus are dropped (Wine
// does so). A message sent to the window is handled only when its thread asks for its next
// message, and a thread reads the keyboard's messages before it asks again, so every answered
// round of a sent message means that the window read at least one message more, unless it had
// none left. As many rounds as the key events could have made messages (each event, and a
// character for each press) leave none of them behind. A window that does not answer within the
// time left of the send ends the wait.
void LetWindowTakeItsInput(HWND w, std::size_t Events, ULONGLONG deadline)
{
    for (std::size_t round = 0; round < 2 * Events + 1; ++round) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return;
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, static_cast<UINT>(deadline - now), &answer))
            return;
    }
}

}  // namespace

const TKeyboardLayout& SystemKeyboardLayout()
{
    static const TSystemLayout layout;
    return layout;
}

bool IsLockKeyOn(TLockKey Key)
{
    static constexpr int keys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
    if (Key > lkScrollLock)
        return false;
    return GetKeyState(keys[Key]) != 0;
}

void ToggleNumLock()
{
    BYTE state[256] = {};
    if (GetKeyboardState(state)) {
        state[VK_NUMLOCK] ^= 1;
        SetKeyboardState(state);
    }
    for (const TKeyEvent& e : NumLockToggleEvents(SystemKeyboardLayout()))
        keybd_event(e.VirtualKey, e.ScanByte, e.KeyUp ? KEYEVENTF_KEYUP : 0, e.ExtraInfo);
}

std::size_t SendKeySequence(const std::wstring& Keys, int Delay)
{
    TSystemOutput output(Delay);
    SendKeySequence(std::wstring_view(Keys), SystemKeyboardLayout(), output);
    return output.Events();
}

std::vector<TTopWindow> TopLevelWindows(std::size_t Count)
{
    std::vector<TTopWindow> windows;
    for (HWND w = FindWindowW(nullptr, nullptr); w && windows.size() < Count; w = GetWindow(w, GW_HWNDNEXT))
        windows.push_back({reinterpret_cast<std::uintptr_t>(w), WindowTitleOf(w)});
    return windows;
}

void CollectMatchingWindows(const std::wstring& Title, TWindowList& List)
{
    List.fill(nullptr);
    const auto windows = TopLevelWindows(static_cast<std::size_t>(MaxWindowSteps) + 1);
    const auto found = CollectMatchingWindows(std::wstring_view(Title), windows);
    for (std::size_t i = 0; i < found.size() && i + 1 < List.size(); ++i)
        List[i] = ToHandle(found[i]);
}

namespace {

bool ActivateTargetWindow(const std::wstring& Title, ULONGLONG Deadline)
{
    MatchedWindows.fill(nullptr);
    // the whole title, or the stored cut start of a longer one, as the window list read it
    if (HWND exact = FindWindowByTitle(Title)) {
        if (IsIconic(exact))
            ShowWindow(exact, SW_RESTORE);
        BringForward(exact, Deadline);
        return true;
    }
    const auto windows = TopLevelWindows(static_cast<std::size_t>(MaxWindowSteps) + 1);
    const TTargetChoice choice = ChooseTargetWindow(Title, windows);
    for (std::size_t i = 0; i < choice.MatchedWindows.size() && i + 1 < MatchedWindows.size(); ++i)
        MatchedWindows[i] = ToHandle(choice.MatchedWindows[i]);
    if (choice.Activate)
        BringForward(ToHandle(choice.Activate), Deadline);
    return choice.Found;
}

}  // namespace

bool ActivateTargetWindow(const std::wstring& Title) { return ActivateTargetWindow(Title, GetTickCount64() + SendWaitMs); }

void TSendKey::execute()
{
    if (TitleText.empty())
        return;
    // the waits of the whole send share one deadline, however many windows match
    const ULONGLONG deadline = GetTickCount64() + SendWaitMs;
    if (!ActivateTargetWindow(TitleText, deadline))
        return;
    if (MatchedWindows[0] == nullptr) {
        SendKeySequence(Keys, Delay);
        return;
    }
    for (std::size_t i = 0; i + 1 < MatchedWindows.size() && MatchedWindows[i]; ++i) {
        // A window that has closed since the search gets nothing, and neither does the window
        // that happens to have the focus instead.
        if (!IsWindow(MatchedWindows[i]))
            continue;
        BringForward(MatchedWindows[i], deadline);
        const std::size_t events = SendKeySequence(Keys, Delay);
        if (i + 2 < MatchedWindows.size() && MatchedWindows[i + 1])
            LetWindowTakeItsInput(MatchedWindows[i], events, deadline);
    }
}
