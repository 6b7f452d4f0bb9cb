#include "tests/win/support/Probe.h"

#include <atomic>

#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "tools/probe/Utf8Text.h"


namespace testbed {

namespace {

bool IsKeyLine(const std::wstring& line)
{
    for (const wchar_t* p : {L"KEYDOWN ", L"KEYUP ", L"SYSKEYDOWN ", L"SYSKEYUP ", L"CHAR ", L"SYSCHAR "})
        if (line.rfind(p, 0) == 0) return true;
    return false;
}

}  // namespace

std::wstring ProbeExe() { return BinDir() + L"\\probe.exe"; }

ProbeWindow::ProbeWindow(const std::wstring& title, const std::wstring& options) : title_(title)
{
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    log_ = std::wstring(temp) + L"probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + L".log";
    DeleteFileW(log_.c_str());
    process_ = std::make_unique<::testbed::Process>(ProbeExe(), std::map<std::wstring, std::wstring>{},
                                              L"--title \"" + title + L"\" --log \"" + log_ + L"\" --parent " +
                                                  std::to_wstring(GetCurrentProcessId()) + L" " + options);
    PumpUntil([this] { return !LinesStartingWith(L"READY").empty(); }, 10000);
    hwnd_ = process_->Window(title);
}

ProbeWindow::~ProbeWindow()
{
    process_.reset();
    DeleteFileW(log_.c_str());
}

std::vector<std::wstring> ProbeLog::Lines() const
{
    std::vector<std::wstring> lines;
    const std::wstring text = probetext::ReadFileText(log_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
        if (now != size) {
            size = now;
            changed = GetTickCount();
        } else if (static_cast<int>(GetTickCount() - changed) >= quietMs) {
            return;
        }
    }
}

}  // namespace testbed
