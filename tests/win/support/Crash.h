// Crashes on purpose, for the tests of the crash guard (the programs that crash when a test
// says so).
#pragma once

namespace testbed {

inline volatile bool stopOverflow = false;

// Deep enough to overflow any stack; each frame stays, as its value is used after the call.
inline int OverflowTheStack(int depth = 0)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (stopOverflow) return 0;
    return OverflowTheStack(depth + 1) + frame[0];
}

inline void WriteThroughNull() { *static_cast<volatile int*>(nullptr) = 1; }

}  // namespace testbed
