/*
 * Runs a probe in a process of its own and reads what it logs. The constructor gives the probe a
 * log path of its own, starts it and pumps messages until the log has its READY line and the
 * window is found; if no window comes, the running test fails with a report of the probe's state.
 * The log queries remember no position: each call of Lines reads the whole file again, and the
 * waits repeat such queries while this thread's messages are delivered.
 */
#include "tests/win/support/Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>

#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "tools/probe/Utf8Text.h"


namespace testbed {

namespace {

bool IsKeyLine(const std::wstring& line)
{
    // The word has to stand at the very start of the line with its blank: "CHAR 65" counts,
    // "SYSCHAR 65" matches only through its own entry.
    for (const wchar_t* p : {L"KEYDOWN ", L"KEYUP ", L"SYSKEYDOWN ", L"SYSKEYUP ", L"CHAR ", L"SYSCHAR "})
        if (line.rfind(p, 0) == 0) return true;
    return false;
}

std::string Narrow(const std::wstring& text) { return probetext::ToUtf8(text); }

// Why a probe shows no window of its title: what it logged, whether it still runs, which
// windows its process has, and what became of the window its READY line names.
std::string StartFailure(const std::wstring& title, ::testbed::Process& process, const ProbeLog& log)
{
    std::string why = "the probe \"" + Narrow(title) + "\" shows no window of that title";
    if (!process.Handle()) return why + ": it could not be started (error " + std::to_string(GetLastError()) + ")";
    // A timeout of 0 only asks for the state, so a probe that still runs does not hold up the
    // report.
    const DWORD code = process.WaitExit(0);
    why += code == STILL_ACTIVE ? "; it still runs" : "; it ended with code " + std::to_string(code);
    why += "; the windows of its process:";
    for (HWND w : process.Windows()) why += " [" + Narrow(WindowText(w)) + "]";
    for (const std::wstring& ready : log.LinesStartingWith(L"READY ")) {
        // The number begins after the six characters of "READY " and is read as decimal: "READY
        // 1234" gives the window handle with the value 1234.
        const HWND named = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::wcstoull(ready.c_str() + 6, nullptr, 10)));
        DWORD pid = 0;
        GetWindowThreadProcessId(named, &pid);
        why += "; its READY window " + Narrow(ready.substr(6)) +
               (IsWindow(named) ? " exists, of process " + std::to_string(pid) + " titled [" + Narrow(WindowText(named)) + "]"
                                : " is gone");
    }
    why += "; process " + std::to_string(process.Pid()) + ", its log " + Narrow(log.Path()) + ":";
    for (const std::wstring& line : log.Lines()) why += "\n  " + Narrow(line);
    return why;
}

}  // namespace

std::wstring ProbeExe() { return BinDir() + L"\\probe.exe"; }

ProbeWindow::ProbeWindow(const std::wstring& title, const std::wstring& options) : title_(title)
{
    // Keeps apart the logs of several probes started by one test process: their names end in
    // "-0.log", "-1.log" and so on.
    static std::atomic<int> counter{0};
    // Named by this process's id and start time: Wine gives a process id again to a later
    // process, whose probes must never read an earlier one's log.
    static const std::wstring self = [] {
        FILETIME created{}, exited{}, kernel{}, user{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        // The two 32-bit halves make one count of 100 ns units, fine enough to tell apart two
        // processes that got the same id.
        const ULONGLONG t = (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(t);
    }();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    log_ = std::wstring(temp) + L"probe-" + self + L"-" + std::to_wstring(counter++) + L".log";
    DeleteFileW(log_.c_str());
    process_ = std::make_unique<::testbed::Process>(ProbeExe(), std::map<std::wstring, std::wstring>{},
                                              L"--title \"" + title + L"\" --log \"" + log_ + L"\" --parent " +
                                                  std::to_wstring(GetCurrentProcessId()) + L" " + options);
    // READY comes once the window exists and shows; a probe that ended is not waited for.
    PumpUntil(
        [this] {
            // The title is looked up only after READY is in the log. If the probe ends first, the
            // wait stops with the handle still null, and the check after the wait reports it.
            if (!LinesStartingWith(L"READY").empty()) hwnd_ = process_->Window(title_);
            return hwnd_ != nullptr || !process_->Running();
        },
        kProgramStartMs);
    if (!hwnd_) ADD_FAILURE() << StartFailure(title, *process_, *this);
}

ProbeWindow::~ProbeWindow()
{
    // The process has to end before its log is deleted, since a file that the probe still holds
    // open may refuse deletion.
    process_.reset();
    DeleteFileW(log_.c_str());
}

std::vector<std::wstring> ProbeLog::Lines() const
{
    std::vector<std::wstring> lines;
    const std::wstring text = probetext::ReadFileText(log_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a line closed by a line feed counts. If the file holds "KEYDOWN 65", a line feed
        // and then "CHA", just the first is returned, so a line still being written is never seen
        // in part.
        if (text[i] == L'\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::wstring ProbeLog::KeyTrace() const
{
    std::wstring trace;
    for (const std::wstring& line : Lines()) {
        if (!IsKeyLine(line)) continue;
        if (!trace.empty()) trace += L' ';
        trace += line;
    }
    return trace;
}

std::vector<std::wstring> ProbeLog::LinesStartingWith(const std::wstring& prefix) const
{
    std::vector<std::wstring> found;
    for (const std::wstring& line : Lines())
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

bool ProbeLog::WaitForLine(const std::wstring& prefix, int timeoutMs) const
{
    return PumpUntil([&] { return !LinesStartingWith(prefix).empty(); }, timeoutMs);
}

bool ProbeLog::WaitForKeyTrace(const std::wstring& trace, int timeoutMs) const
{
    // The whole trace is compared, so one key line too many keeps the condition false just as a
    // missing one does.
    return PumpUntil([&] { return KeyTrace() == trace; }, timeoutMs);
}

void ProbeLog::WaitQuiet(int quietMs, int timeoutMs) const
{
    DWORD start = GetTickCount();
    std::size_t size = Lines().size();
    DWORD changed = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
        PumpFor(50);
        const std::size_t now = Lines().size();
        // Any new line of the log starts the quiet time again, not just a key line. With quietMs
        // 300 and the last line noticed at 200 ms, the return comes at about 500 ms; reaching the
        // timeout returns in the same way, with no sign to the caller.
        if (now != size) {
            size = now;
            changed = GetTickCount();
        } else if (static_cast<int>(GetTickCount() - changed) >= quietMs) {
            return;
        }
    }
}

}  // namespace testbed
