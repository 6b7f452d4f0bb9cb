/*
 * Waits on the GUI thread while its messages are still delivered. The waits all come down to
 * PumpUntil, which pumps, asks a condition and sleeps briefly, round after round; the idle and
 * settled waits wrap their condition in a counter that a failed check sets back to 0.
 */
#include "tests/win/support/MessagePump.h"

#include "ui/Application.h"

namespace testbed {

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        ui::Application.ProcessMessages();
        if (condition()) return true;
        const ULONGLONG now = GetTickCount64();
        // With a timeout of 0 the messages are still pumped once, and a condition that was false
        // is asked a second time here.
        if (now >= deadline) return condition();
        const DWORD slice = static_cast<DWORD>(deadline - now < 10 ? deadline - now : 10);
        // MWMO_INPUTAVAILABLE also ends the wait for input that was seen before but not removed;
        // without it such input would wait out the slice.
        MsgWaitForMultipleObjectsEx(0, nullptr, slice, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

namespace {

BOOL CALLBACK FindUnpaintedChild(HWND child, LPARAM found)
{
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// The high word tells what is in the queue now, the low word only what was added since an earlier
// call.
bool QueueIdle() { return HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0; }

// Asks the condition until it holds on two checks in a row.
bool PumpUntilSteady(const std::function<bool()>& condition, int timeoutMs)
{
    int steady = 0;
    return PumpUntil(
        [&] {
            steady = condition() ? steady + 1 : 0;
            return steady >= 2;
        },
        timeoutMs);
}

bool NothingToPaint(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    bool unpainted = false;
    EnumChildWindows(window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

}  // namespace

bool WaitUntilIdle(int timeoutMs) { return PumpUntilSteady(QueueIdle, timeoutMs); }

bool WaitUntilSettled(HWND window, int timeoutMs)
{
    return PumpUntilSteady(
        [window] {
            DWORD_PTR answer = 0;
            return IsWindowVisible(window) && NothingToPaint(window) && QueueIdle() &&
                   SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer) != 0;
        },
        timeoutMs);
}

}  // namespace testbed
