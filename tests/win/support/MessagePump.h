// Message pumping for tests on the GUI thread: waits that deliver posted messages meanwhile.
#pragma once
#include <windows.h>

#include <functional>

namespace testbed {

// Pumps the thread's messages until `done` returns true or `timeoutMs` passed; done()'s last
// answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Pumps the thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms);

}  // namespace testbed
