#include "tests/win/support/Probe.h"

#include <atomic>

#include "tests/win/support/WinTest.h"

#ifndef TAMREL_BIN_DIR
#define TAMREL_BIN_DIR ""
#endif

namespace testbed {

namespace {

std::wstring ReadUtf8(const std::wstring& path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

bool IsKeyLine(const std::wstring& line)
{
    for (const wchar_t* p : {L"KEYDOWN ", L"KEYUP ", L"SYSKEYDOWN ", L"SYSKEYUP ", L"CHAR ", L"SYSCHAR "})
        if (line.rfind(p, 0) == 0) return true;
    return false;
}

}  // namespace

std::wstring ProbeExe() { return WindowsPath(TAMREL_BIN_DIR "/probe.exe"); }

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

std::vector<std::wstring> ProbeWindow::Lines() const
{
    std::vector<std::wstring> lines;
    const std::wstring text = ReadUtf8(log_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::wstring ProbeWindow::KeyTrace() const
{
    std::wstring trace;
    for (const std::wstring& line : Lines()) {
        if (!IsKeyLine(line)) continue;
        if (!trace.empty()) trace += L' ';
        trace += line;
    }
    return trace;
}

std::vector<std::wstring> ProbeWindow::LinesStartingWith(const std::wstring& prefix) const
{
    std::vector<std::wstring> found;
    for (const std::wstring& line : Lines())
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

bool ProbeWindow::WaitForLine(const std::wstring& prefix, int timeoutMs) const
{
    return PumpUntil([&] { return !LinesStartingWith(prefix).empty(); }, timeoutMs);
}

void ProbeWindow::WaitQuiet(int quietMs, int timeoutMs) const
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
