// The probe program of the build (tools/probe): a window with a given title in a process of its
// own, which logs the keys, characters, mouse buttons and messages it receives.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/win/support/Bed.h"

namespace testbed {

// The log a probe writes, read as it grows.
class ProbeLog {
public:
    explicit ProbeLog(std::wstring path = L"") : log_(std::move(path)) {}
    const std::wstring& Path() const { return log_; }

    // Every line of the log so far.
    std::vector<std::wstring> Lines() const;
    // The lines of the keyboard only (KEYDOWN, KEYUP, SYSKEY*, CHAR, SYSCHAR), joined by
    // blanks, as "KEYDOWN 16 KEYDOWN 65 CHAR 65 KEYUP 65 KEYUP 16".
    std::wstring KeyTrace() const;
    // The lines that begin with Prefix.
    std::vector<std::wstring> LinesStartingWith(const std::wstring& prefix) const;
    // Waits (pumping messages) until a line begins with Prefix.
    bool WaitForLine(const std::wstring& prefix, int timeoutMs = 5000) const;
    // Waits until the keyboard log has not grown for quietMs.
    void WaitQuiet(int quietMs = 300, int timeoutMs = 5000) const;
    // Waits until the keyboard lines are Trace (as KeyTrace gives them).
    bool WaitForKeyTrace(const std::wstring& trace, int timeoutMs = 5000) const;

protected:
    std::wstring log_;
};

class ProbeWindow : public ProbeLog {
public:
    // Starts the probe and waits for its window. Options: "--topmost", "--minimized".
    explicit ProbeWindow(const std::wstring& title, const std::wstring& options = L"");
    ~ProbeWindow();

    HWND Handle() const { return hwnd_; }
    const std::wstring& Title() const { return title_; }
    ::testbed::Process& Process() { return *process_; }

private:
    std::wstring title_;
    std::unique_ptr<::testbed::Process> process_;
    HWND hwnd_ = nullptr;
};

std::wstring ProbeExe();

}  // namespace testbed
