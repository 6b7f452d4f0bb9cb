/*
 * Times the steps of the start-up against the moment the process was created. TimelineInit has to
 * run first: it looks for the switch and takes two reference points together, the age of the
 * process in milliseconds and the performance counter. Each later step adds the counter's advance
 * to that age and writes the sum with the step's name. Without the switch a step returns at its
 * first test.
 */
#include "common/Timeline.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace {

bool enabled = false;
double msAtInit = 0;         // time since the process started when the switch was read
LARGE_INTEGER counterAtInit{};
LARGE_INTEGER frequency{};

ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool IsSwitch(const std::wstring& word)
{
    std::wstring w;
    for (wchar_t c : word) w += static_cast<wchar_t>(std::towlower(c));
    return w == L"/timeline" || w == L"--timeline" || w == L"-timeline";
}

}  // namespace

void TimelineInit(const wchar_t* CommandLine)
{
    enabled = false;
    if (!CommandLine) return;
    std::wstring word;
    bool quoted = false;
    // The terminating zero is handled inside the loop like a blank, so that the last word is
    // tested too.
    for (const wchar_t* p = CommandLine;; ++p) {
        const wchar_t c = *p;
        if (c == L'"') {
            // Quotes are left out of the word, and a blank between them belongs to it.
            quoted = !quoted;
        } else if (c == 0 || (!quoted && (c == L' ' || c == L'\t'))) {
            if (IsSwitch(word)) enabled = true;
            word.clear();
            if (c == 0) break;
        } else {
            word += c;
        }
    }
    if (!enabled) return;
    // The system time has the process's start; the performance counter measures from there.
    FILETIME creation, exit, kernel, user, now;
    GetSystemTimeAsFileTime(&now);
    QueryPerformanceCounter(&counterAtInit);
    QueryPerformanceFrequency(&frequency);
    // Both times count units of 100 ns, 10000 to a millisecond: a difference of 1234000 gives
    // 123.4. If the call fails or the clock was set back, the age keeps its former value.
    if (GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user) && Ticks(now) > Ticks(creation))
        msAtInit = static_cast<double>(Ticks(now) - Ticks(creation)) / 10000.0;
}

bool TimelineOn() { return enabled; }

void TimelineStep(const wchar_t* Step)
{
    if (!enabled) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double ms = msAtInit + (frequency.QuadPart > 0
                                      ? static_cast<double>(now.QuadPart - counterAtInit.QuadPart) * 1000.0 /
                                            static_cast<double>(frequency.QuadPart)
                                      : 0.0);
    wchar_t head[32];
    std::swprintf(head, 32, L"%9.1f ms  ", ms);
    std::wstring line = std::wstring(L"timeline ") + head + Step + L"\r\n";
    OutputDebugStringW(line.c_str());
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // A program without a standard error gets a null handle here; the debugger alone then receives
    // the line.
    if (err && err != INVALID_HANDLE_VALUE) {
        // the line in UTF-8, whole, so that lines of two threads never mix
        const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), n, nullptr, nullptr);
        DWORD written = 0;
        WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}
