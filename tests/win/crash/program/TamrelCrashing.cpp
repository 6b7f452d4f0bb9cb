// Tamrel that crashes when a test says so, for the tests of the crash guard: the program's main
// block with its guard, and a thread that waits for the named event that TAMREL_CRASH_EVENT
// names. Once it is set, by TAMREL_CRASH:
//   stack   the main thread overflows its stack (in a timer of its own)
//   worker  the serial port's worker thread that next completes an I/O (a read of the
//           receiver's bytes) writes through a null pointer
// Only the tests start it; the shipped program has no such switch.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "common/CrashGuard.h"
#include "mainwindow/TamrelMain.h"
#include "tests/win/support/Crash.h"

namespace {

enum class TMode { None, Stack, Worker };

TMode mode = TMode::None;
HANDLE crashNow = nullptr;
DWORD mainThreadId = 0;
std::atomic<bool> armed{false};

using TGetOverlappedResult = BOOL(WINAPI*)(HANDLE, LPOVERLAPPED, LPDWORD, BOOL);
TGetOverlappedResult realGetOverlappedResult = nullptr;

// Every GetOverlappedResult of the program's own code comes here (its import is bent below):
// once armed, a call on a thread other than the main thread faults, inside that thread's loop.
BOOL WINAPI GetOverlappedResultOrFault(HANDLE file, LPOVERLAPPED overlapped, LPDWORD count, BOOL wait)
{
    if (armed && GetCurrentThreadId() != mainThreadId) testbed::WriteThroughNull();
    return realGetOverlappedResult(file, overlapped, count, wait);
}

// Points the program's import of `function` from `module` at `replacement`.
bool BendImport(const char* module, const char* function, void* replacement, void** original)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return false;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), module) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection)) return false;
            *original = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

void CALLBACK CrashTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (armed) testbed::OverflowTheStack();
}

DWORD WINAPI ArmWhenTold(void*)
{
    WaitForSingleObject(crashNow, INFINITE);
    armed = true;
    return 0;
}

void PrepareCrash()
{
    wchar_t text[256] = {};
    if (!GetEnvironmentVariableW(L"TAMREL_CRASH", text, 256)) return;
    mode = lstrcmpW(text, L"stack") == 0 ? TMode::Stack : lstrcmpW(text, L"worker") == 0 ? TMode::Worker : TMode::None;
    if (mode == TMode::None || !GetEnvironmentVariableW(L"TAMREL_CRASH_EVENT", text, 256)) return;
    crashNow = CreateEventW(nullptr, TRUE, FALSE, text);
    if (!crashNow) return;
    mainThreadId = GetCurrentThreadId();
    if (mode == TMode::Stack) SetTimer(nullptr, 0, 20, &CrashTimer);
    if (mode == TMode::Worker &&
        !BendImport("kernel32.dll", "GetOverlappedResult", reinterpret_cast<void*>(&GetOverlappedResultOrFault),
                    reinterpret_cast<void**>(&realGetOverlappedResult)))
        return;
    CloseHandle(CreateThread(nullptr, 0, &ArmWhenTold, nullptr, 0, nullptr));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    InstallCrashGuard(TCrashLog::BesideProgram);
    PrepareCrash();
    return RunTamrel(commandLine);
}
