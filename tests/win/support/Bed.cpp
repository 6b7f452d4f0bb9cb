/*
 * Starts programs of the build with extra environment variables and finds their top-level windows,
 * so that a test can drive them from outside. A Process keeps what CreateProcessW gave it: the
 * exit waits and the destructor work on the process handle, the window searches on the process id.
 * The waiting searches poll Window, which filters the list that Windows gathers. Resetting the
 * ports is left to a shell script on the unix side.
 */
#include "tests/win/support/Bed.h"

#include <atomic>
#include <cstdlib>
#include <sstream>

#ifndef TAMREL_SOURCE_DIR
#define TAMREL_SOURCE_DIR ""
#endif

namespace testbed {

void ResetPorts()
{
    RunUnixScript("bash " + ShellQuote(SourceDir() + "/tools/winebed/bed.sh") + " " + ShellQuote(BedDir()) +
                  " ports-reset");
}

std::wstring BinDir()
{
    // The test programs sit beside the build's bin/ folder, in the build or in a bed's copy.
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit makes the length equal MAX_PATH; the text is then taken as empty
    // rather than cut short.
    const std::wstring file(path, length < MAX_PATH ? length : 0);
    return file.substr(0, file.find_last_of(L"\\/")) + L"\\bin";
}

std::wstring TamrelExe() { return BinDir() + L"\\Tamrel.exe"; }

Process::Process(const std::wstring& exe, const std::map<std::wstring, std::wstring>& env, const std::wstring& args)
{
    // the environment of this process with the extra variables
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* p = current; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        // The search starts at index 1 because Windows keeps entries such as "=C:=C:\dir", whose
        // name itself begins with the equals sign; the name found here is "=C:".
        size_t eq = entry.find(L'=', 1);
        std::wstring name = eq == std::wstring::npos ? entry : entry.substr(0, eq);
        if (env.count(name)) continue;
        block += entry;
        block.push_back(L'\0');
    }
    FreeEnvironmentStringsW(current);
    for (const auto& [name, value] : env) {
        block += name + L"=" + value;
        block.push_back(L'\0');
    }
    // An empty string ends the block, so a second zero follows the one that closes the last entry.
    block.push_back(L'\0');
    std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    std::wstring dir = exe.substr(0, exe.find_last_of(L'\\'));
    STARTUPINFOW si{sizeof(si)};
    // After a failed start pi_ is all zero: Running gives false, WaitExit gives STILL_ACTIVE at
    // once and the destructor has nothing to close.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                        dir.c_str(), &si, &pi_))
        pi_ = {};
}

Process::~Process()
{
    if (pi_.hProcess) {
        if (Running()) {
            TerminateProcess(pi_.hProcess, 99);
            // TerminateProcess returns before the process is gone, so its end is awaited, for 5
            // seconds at most.
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
}

bool Process::Running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

DWORD Process::WaitExit(int timeoutMs)
{
    if (!pi_.hProcess) return STILL_ACTIVE;
    if (WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

std::vector<HWND> Process::Windows() const
{
    struct Ctx {
        DWORD pid;
        std::vector<HWND> found;
    } ctx{pi_.dwProcessId, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == c->pid) c->found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

HWND Process::Window(const std::wstring& title, const wchar_t* className) const
{
    for (HWND h : Windows()) {
        wchar_t text[512] = {}, cls[256] = {};
        GetWindowTextW(h, text, 512);
        GetClassNameW(h, cls, 256);
        if (title == text && (!className || lstrcmpiW(cls, className) == 0)) return h;
    }
    return nullptr;
}

HWND Process::WaitVisibleMainWindow(int timeoutMs) const
{
    DWORD start = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
        HWND h = Window(L"Tamrel", L"TamrelWindow");
        if (h && IsWindowVisible(h)) return h;
        Sleep(50);
    }
    return nullptr;
}

HWND Process::WaitWindow(const std::wstring& title, const wchar_t* className, int timeoutMs) const
{
    DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
        if (HWND h = Window(title, className)) return h;
        Sleep(20);
    }
    return nullptr;
}

}  // namespace testbed
