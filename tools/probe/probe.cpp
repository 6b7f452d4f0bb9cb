// probe [--title TEXT] [--log FILE] [--topmost] [--minimized] [--parent PID]
//       [--second TEXT] [--second-after MS] [--hidden TEXT] [--retitle TEXT] [--remember FILE]
//       [--recreate] [--no-window] [--activate] [--slow-keys MS]
//
// A program started without arguments (by the shell, as a user starts it) takes them from a
// file beside it: "NAME.args" for "NAME.exe", one argument per line (UTF-8); arguments of the
// command line come after those of the file.
//   --second TEXT        a second top-level window titled TEXT, shown MS milliseconds after the
//                        first (--second-after, 0 by default)
//   --hidden TEXT        a top-level window titled TEXT that never shows
//   --retitle TEXT       a WM_COMMAND with wParam 4242 to the main window gives it the title
//                        TEXT (its "skin" changes); with --remember the new title is written to
//                        FILE, and a later start whose FILE holds a title takes it for --title
//   --recreate           the skin change makes the main window anew (a new handle) under TEXT
//   --no-window          the program opens no window (it runs until its parent ends)
//   --activate           the main window shows in front, as a program started by a user does
//                        (without it the probe never takes the foreground)
//   --slow-keys MS       the main window takes MS milliseconds over every key press (a busy
//                        program), after it has logged it
//
// Owns one top-level window titled TEXT ("Probe" by default) and appends a line to FILE
// ("probe.log" in the working folder by default), UTF-8, for every event it receives:
//   READY <hwnd>                 the window exists and shows
//   ACTIVATE                     the window became active
//   KEYDOWN|KEYUP <vk>           WM_KEYDOWN, WM_KEYUP
//   SYSKEYDOWN|SYSKEYUP <vk>     WM_SYSKEYDOWN, WM_SYSKEYUP
//   CHAR|SYSCHAR <code>          WM_CHAR, WM_SYSCHAR (UTF-16 code unit, decimal)
//   LBUTTONDOWN|LBUTTONUP|RBUTTONDOWN|RBUTTONUP <x> <y>   client coordinates
//   COMMAND <wParam> <lParam>    WM_COMMAND
//   CLOSE <wParam> <lParam>      WM_CLOSE; the window is then destroyed and the probe ends
//   SECOND <hwnd>                the second window shows
//   CLOSE-SECOND                 WM_CLOSE to the second window, which is then destroyed
//   RETITLE <text>               the main window took its new title
//   REMADE <hwnd>                with --recreate: the new main window shows (the old one is gone)
//   QUIT <wParam> <lParam>       a WM_QUIT posted to the window; the probe ends
//   EXIT                         the last line
// System keys are only logged, so that Alt never opens a menu loop. With --parent the probe ends
// when that process does (a test that crashed leaves no window behind).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/probe/Utf8Text.h"

namespace {

using probetext::ReadFileText;
using probetext::ToUtf8;
using probetext::WriteFileText;

HANDLE logFile = INVALID_HANDLE_VALUE;
HWND mainWindow = nullptr;
HWND secondWindow = nullptr;
std::wstring secondTitle, retitle, rememberPath;
bool recreate = false;
int slowKeysMs = 0;
constexpr UINT_PTR SecondTimer = 1;
constexpr WPARAM RetitleCommand = 4242;

std::wstring Num(unsigned long long v) { return std::to_wstring(v); }

// A written line is seen at once by every reader of the file; nothing is flushed to the disk,
// which on a busy machine would make each event cost the probe far longer than its window takes.
void Log(const std::wstring& line)
{
    const std::string bytes = ToUtf8(line + L"\n");
    DWORD written = 0;
    WriteFile(logFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The arguments of "NAME.args" beside "NAME.exe", one a line.
std::vector<std::wstring> ArgsFileWords()
{
    std::vector<std::wstring> words;
    wchar_t exe[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return words;
    std::wstring path(exe, n);
    const std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos) return words;
    const std::wstring text = ReadFileText(path.substr(0, dot) + L".args");
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'\n') {
            std::wstring line = text.substr(start, i - start);
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            if (!line.empty()) words.push_back(line);
            start = i + 1;
        }
    }
    return words;
}

std::wstring Params(WPARAM wp, LPARAM lp)
{
    return Num(static_cast<unsigned long long>(wp)) + L" " + std::to_wstring(static_cast<long long>(lp));
}

std::wstring Point(LPARAM lp)
{
    return std::to_wstring(static_cast<short>(LOWORD(lp))) + L" " + std::to_wstring(static_cast<short>(HIWORD(lp)));
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) Log(L"ACTIVATE");
        break;
    case WM_KEYDOWN:
        Log(L"KEYDOWN " + Num(wp));
        if (slowKeysMs > 0) Sleep(static_cast<DWORD>(slowKeysMs));
        return 0;
    case WM_KEYUP: Log(L"KEYUP " + Num(wp)); return 0;
    case WM_SYSKEYDOWN: Log(L"SYSKEYDOWN " + Num(wp)); return 0;
    case WM_SYSKEYUP: Log(L"SYSKEYUP " + Num(wp)); return 0;
    case WM_CHAR: Log(L"CHAR " + Num(wp)); return 0;
    case WM_SYSCHAR: Log(L"SYSCHAR " + Num(wp)); return 0;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case WM_LBUTTONDOWN: Log(L"LBUTTONDOWN " + Point(lp)); return 0;
    case WM_LBUTTONUP: Log(L"LBUTTONUP " + Point(lp)); return 0;
    case WM_RBUTTONDOWN: Log(L"RBUTTONDOWN " + Point(lp)); return 0;
    case WM_RBUTTONUP: Log(L"RBUTTONUP " + Point(lp)); return 0;
    case WM_COMMAND:
        Log(L"COMMAND " + Params(wp, lp));
        if (hwnd == mainWindow && wp == RetitleCommand && !retitle.empty()) {
            if (recreate) {
                RECT r{};
                GetWindowRect(hwnd, &r);
                HWND made = CreateWindowExW(0, L"TamrelProbe", retitle.c_str(), WS_OVERLAPPEDWINDOW, r.left, r.top,
                                            r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                            GetModuleHandleW(nullptr), nullptr);
                if (made) {
                    mainWindow = made;  // before the old one goes, whose end would end the probe
                    ShowWindow(made, SW_SHOW);
                    DestroyWindow(hwnd);
                }
            } else {
                SetWindowTextW(hwnd, retitle.c_str());
            }
            if (!rememberPath.empty()) WriteFileText(rememberPath, retitle);
            Log(L"RETITLE " + retitle);
            if (recreate && mainWindow != hwnd) Log(L"REMADE " + Num(reinterpret_cast<unsigned long long>(mainWindow)));
        }
        return 0;
    case WM_TIMER:
        if (wp == SecondTimer && hwnd == mainWindow) {
            KillTimer(hwnd, SecondTimer);
            if (secondWindow) {
                ShowWindow(secondWindow, SW_SHOWNOACTIVATE);
                Log(L"SECOND " + Num(reinterpret_cast<unsigned long long>(secondWindow)));
            }
        }
        return 0;
    case WM_CLOSE:
        if (hwnd == secondWindow) {
            Log(L"CLOSE-SECOND");
            DestroyWindow(hwnd);
            secondWindow = nullptr;
            return 0;
        }
        if (hwnd != mainWindow) return 0;
        Log(L"CLOSE " + Params(wp, lp));
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (hwnd == mainWindow) PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

DWORD WINAPI WatchParent(void* process)
{
    WaitForSingleObject(static_cast<HANDLE>(process), INFINITE);
    ExitProcess(5);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args = ArgsFileWords();
    for (int i = 1; argv && i < argc; ++i) args.push_back(argv[i]);
    std::wstring title = L"Probe", logPath = L"probe.log", hiddenTitle;
    bool topmost = false, minimized = false, noWindow = false, activate = false;
    int secondAfter = 0;
    const std::size_t count = args.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring& a = args[i];
        const bool more = i + 1 < count;
        if (a == L"--title" && more) title = args[++i];
        else if (a == L"--log" && more) logPath = args[++i];
        else if (a == L"--topmost") topmost = true;
        else if (a == L"--minimized") minimized = true;
        else if (a == L"--no-window") noWindow = true;
        else if (a == L"--activate") activate = true;
        else if (a == L"--second" && more) secondTitle = args[++i];
        else if (a == L"--second-after" && more) secondAfter = _wtoi(args[++i].c_str());
        else if (a == L"--hidden" && more) hiddenTitle = args[++i];
        else if (a == L"--retitle" && more) retitle = args[++i];
        else if (a == L"--remember" && more) rememberPath = args[++i];
        else if (a == L"--recreate") recreate = true;
        else if (a == L"--slow-keys" && more) slowKeysMs = _wtoi(args[++i].c_str());
        else if (a == L"--parent" && more) {
            if (HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(_wtol(args[++i].c_str()))))
                CloseHandle(CreateThread(nullptr, 0, WatchParent, parent, 0, nullptr));
        }
    }
    if (!rememberPath.empty()) {
        const std::wstring remembered = ReadFileText(rememberPath);
        if (!remembered.empty()) title = remembered;
    }
    logFile = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (logFile == INVALID_HANDLE_VALUE) return 3;

    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"TamrelProbe";
    RegisterClassExW(&wc);
    if (noWindow) {
        Log(L"READY 0");
        Sleep(INFINITE);  // WatchParent ends the process
    }
    HWND hwnd = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                100, 100, 320, 200, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 4;
    mainWindow = hwnd;
    if (!hiddenTitle.empty())
        CreateWindowExW(0, wc.lpszClassName, hiddenTitle.c_str(), WS_OVERLAPPEDWINDOW, 140, 140, 200, 100, nullptr,
                        nullptr, instance, nullptr);
    if (!secondTitle.empty())
        secondWindow = CreateWindowExW(0, wc.lpszClassName, secondTitle.c_str(), WS_OVERLAPPEDWINDOW, 180, 180, 240, 120,
                                       nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, minimized ? SW_SHOWMINNOACTIVE : activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (activate && !minimized) SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);
    Log(L"READY " + Num(reinterpret_cast<unsigned long long>(hwnd)));
    if (secondWindow) SetTimer(hwnd, SecondTimer, static_cast<UINT>(secondAfter > 0 ? secondAfter : 1), nullptr);

    MSG m;
    BOOL r;
    while ((r = GetMessageW(&m, nullptr, 0, 0)) != 0) {
        if (r == -1) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (r == 0 && m.hwnd) Log(L"QUIT " + Params(m.wParam, m.lParam));
    Log(L"EXIT");
    CloseHandle(logFile);
    return 0;
}
