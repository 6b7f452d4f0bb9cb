// Message pumping for tests on the GUI thread: waits that deliver this thread's messages (through
// the application object, as the program's own loop does) while they wait.
#pragma once
#include <windows.h>

#include <functional>

namespace testbed {

// Pumps until the condition holds or timeoutMs passed; the condition's last answer. The
// condition is asked at least every 10 ms, also when no message comes (what it waits for may
// happen in another process).
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Pumps for the given time.
void PumpFor(int milliseconds);
// Pumps until this thread's queue holds no input, paint, posted or sent message on two checks
// in a row (timers may run on). False when it is still busy at the deadline.
bool WaitUntilIdle(int timeoutMs = 5000);
// Pumps until a window that was just shown (or moved, or restacked) has settled: it is visible,
// neither it nor a visible child has anything left to paint, this thread's queue holds no
// input, paint, posted or sent message, and the window's thread answers a message. The state
// has to hold on two checks in a row, so that what the display server sends back after the
// change has come in between. False when it has not settled by the deadline.
bool WaitUntilSettled(HWND window, int timeoutMs = 5000);

}  // namespace testbed
