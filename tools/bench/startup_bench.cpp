// The start-up benchmark: starts a program RUNS times (default 5), each time measuring from
// CreateProcess to the moment a visible top-level window of that process whose title begins
// with TITLE and that is at least 200 x 200 pixels shows (not a hint, not the application
// window); then closes that window and waits for the process to end. Prints each run and the
// median in milliseconds; given a baseline program, its median too and the ratio.
//
//   startup_bench.exe [--runs N] [--timeline] PROGRAM TITLE [BASELINE BASELINE_TITLE]
//
// With --timeline the program's last run gets the switch /timeline and this program's standard
// error, so its start-up timeline follows the figures.
//
// tools/bench/startup.sh runs it under Wine for Tamrel with the receiver simulator and with
// "LookForTQX" off, against bare_window.exe.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lp)
{
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (std::wcsncmp(text, s->title, std::wcslen(s->title)) != 0) return TRUE;
    RECT r{};
    GetWindowRect(window, &r);
    if (r.right - r.left < 200 || r.bottom - r.top < 200) return TRUE;
    s->found = window;
    return FALSE;
}

double Millis(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& f)
{
    return static_cast<double>(b.QuadPart - a.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// One start; a negative result when the window never showed within 60 s.
double OneRun(const std::wstring& program, const wchar_t* title, bool timeline)
{
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (timeline) {
        command += L" /timeline";
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION pi{};
    QueryPerformanceCounter(&t0);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, timeline, 0, nullptr, nullptr, &si, &pi)) {
        std::fwprintf(stderr, L"startup_bench: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return -1;
    }
    Search s{pi.dwProcessId, title, nullptr};
    double ms = -1;
    for (;;) {
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
        QueryPerformanceCounter(&t1);
        if (s.found) {
            ms = Millis(t0, t1, f);
            break;
        }
        if (Millis(t0, t1, f) > 60000 || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    if (s.found) PostMessageW(s.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"startup_bench: %ls did not end after its window was closed\n", program.c_str());
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the runs; negative when a run failed.
double Series(const std::wstring& program, const wchar_t* title, int runs, bool timeline)
{
    std::vector<double> times;
    std::wprintf(L"%ls:", program.c_str());
    for (int i = 0; i < runs; ++i) {
        const bool withTimeline = timeline && i == runs - 1;
        if (withTimeline) {
            // the timeline's lines come between this line and the last figure
            std::wprintf(L" (last run's timeline:)\n");
            std::fflush(stdout);
        }
        const double ms = OneRun(program, title, withTimeline);
        if (ms < 0) {
            std::wprintf(L" failed\n");
            return -1;
        }
        times.push_back(ms);
        std::wprintf(L" %.0f", ms);
        std::fflush(stdout);
    }
    const double median = Median(times);
    std::wprintf(L" ms; median %.0f ms\n", median);
    return median;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int runs = 5;
    bool timeline = false;
    int i = 1;
    for (;;) {
        if (i + 1 < argc && std::wcscmp(argv[i], L"--runs") == 0) {
            runs = std::max(1, _wtoi(argv[i + 1]));
            i += 2;
        } else if (i < argc && std::wcscmp(argv[i], L"--timeline") == 0) {
            timeline = true;
            ++i;
        } else {
            break;
        }
    }
    if (argc - i != 2 && argc - i != 4) {
        std::fwprintf(stderr, L"usage: startup_bench.exe [--runs N] [--timeline] PROGRAM TITLE [BASELINE BASELINE_TITLE]\n");
        return 2;
    }
    const double program = Series(argv[i], argv[i + 1], runs, timeline);
    if (program < 0) return 1;
    if (argc - i == 4) {
        const double baseline = Series(argv[i + 2], argv[i + 3], runs, false);
        if (baseline <= 0) return 1;
        std::wprintf(L"ratio to the baseline: %.1f\n", program / baseline);
    }
    return 0;
}
