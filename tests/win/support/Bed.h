// Programs of the build started from a test as a user starts them (Tamrel, the probe), and the
// bed's COM ports reset; the unix side, the COM links and pseudo-terminals are in PtyPair.h.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "tests/win/support/PtyPair.h"

namespace testbed {

// Every COM1..COM9 of the bed absent.
void ResetPorts();

// How long a started Tamrel may take to show its main window: a start takes a few seconds, and
// many times as long on a machine that other programs keep busy.
constexpr int kTamrelStartMs = 60000;
// How long a started program of the build (a probe, a target program) may take to show its
// windows, for the same reason.
constexpr int kProgramStartMs = 30000;

// A program of the build started with extra environment variables.
class Process {
public:
    Process(const std::wstring& exe, const std::map<std::wstring, std::wstring>& env = {}, const std::wstring& args = L"");
    ~Process();  // kills it if it still runs
    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE Handle() const { return pi_.hProcess; }
    bool Running() const;
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitExit(int timeoutMs);
    // A top-level window of the process with the title (and class when given).
    HWND Window(const std::wstring& title, const wchar_t* className = nullptr) const;
    // The deadlines of the waits below are far beyond the few seconds a start takes: a machine
    // that other programs keep busy may take many times as long to start a program under Wine.
    HWND WaitWindow(const std::wstring& title, const wchar_t* className = nullptr, int timeoutMs = kProgramStartMs) const;
    // Tamrel's main window once it shows; nullptr when it does not within the time.
    HWND WaitVisibleMainWindow(int timeoutMs = kTamrelStartMs) const;
    std::vector<HWND> Windows() const;

private:
    PROCESS_INFORMATION pi_{};
};

// Tamrel.exe of this build, and the folder of the build's programs (a Windows path).
std::wstring TamrelExe();
std::wstring BinDir();

}  // namespace testbed
