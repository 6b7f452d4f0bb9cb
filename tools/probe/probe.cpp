// probe [--title TEXT] [--log FILE] [--topmost] [--minimized] [--parent PID]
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
//   QUIT <wParam> <lParam>       a WM_QUIT posted to the window; the probe ends
//   EXIT                         the last line
// System keys are only logged, so that Alt never opens a menu loop. With --parent the probe ends
// when that process does (a test that crashed leaves no window behind).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

HANDLE logFile = INVALID_HANDLE_VALUE;

void Log(const std::wstring& line)
{
    const std::wstring text = line + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(logFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(logFile);
}

std::wstring Num(unsigned long long v) { return std::to_wstring(v); }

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
    case WM_KEYDOWN: Log(L"KEYDOWN " + Num(wp)); return 0;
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
    case WM_COMMAND: Log(L"COMMAND " + Params(wp, lp)); return 0;
    case WM_CLOSE:
        Log(L"CLOSE " + Params(wp, lp));
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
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
    std::wstring title = L"Probe", logPath = L"probe.log";
    bool topmost = false, minimized = false;
    for (int i = 1; argv && i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--title" && i + 1 < argc) title = argv[++i];
        else if (a == L"--log" && i + 1 < argc) logPath = argv[++i];
        else if (a == L"--topmost") topmost = true;
        else if (a == L"--minimized") minimized = true;
        else if (a == L"--parent" && i + 1 < argc) {
            if (HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(_wtol(argv[++i]))))
                CloseHandle(CreateThread(nullptr, 0, WatchParent, parent, 0, nullptr));
        }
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
    HWND hwnd = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                100, 100, 320, 200, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 4;
    ShowWindow(hwnd, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    Log(L"READY " + Num(reinterpret_cast<unsigned long long>(hwnd)));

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
