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

}  // namespace testbed
