// The test program of the harness's own check of its runs (test/runs.sh): built with the common
// test entry, as every test program is; each test does one thing that a test program may do to
// its run, and runs.sh picks one with --gtest_filter.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/win/support/Crash.h"

namespace {

using testbed::OverflowTheStack;
using testbed::WriteThroughNull;

void OnAThreadOfItsOwn(LPTHREAD_START_ROUTINE work)
{
    const HANDLE thread = CreateThread(nullptr, 0, work, nullptr, 0, nullptr);
    ASSERT_TRUE(thread);
    WaitForSingleObject(thread, INFINITE);
    ADD_FAILURE() << "the thread ended";
}

TEST(Probe, Passes) { std::fprintf(stderr, "probe: passes\n"); }

TEST(Probe, Fails)
{
    std::fprintf(stderr, "probe: fails\n");
    ADD_FAILURE() << "the probe's own failure";
}

TEST(Probe, WritesThroughANullPointer)
{
    std::fprintf(stderr, "probe: before the crash\n");
    WriteThroughNull();
}

TEST(Probe, OverflowsItsStack) { OverflowTheStack(); }

TEST(Probe, AWorkerWritesThroughANullPointer)
{
    OnAThreadOfItsOwn([](void*) -> DWORD {
        WriteThroughNull();
        return 0;
    });
}

TEST(Probe, AWorkerOverflowsItsStack)
{
    OnAThreadOfItsOwn([](void*) -> DWORD { return static_cast<DWORD>(OverflowTheStack()); });
}

TEST(Probe, AWorkerThrows)
{
    std::thread([] { throw std::runtime_error("the probe's own error"); }).join();
}

// The main thread ends while another thread goes on (as Wine ends a thread whose stack
// overflowed past the room for its exception).
TEST(Probe, TheMainThreadEnds)
{
    CloseHandle(CreateThread(nullptr, 0, [](void*) -> DWORD { Sleep(INFINITE); return 0; }, nullptr, 0, nullptr));
    ExitThread(7);
}

// Hangs after a line with the word in TAMREL_PROBE_WORD.
// Faults where the system would catch the exception and go on: in a window procedure that
// Wine calls back from its own side (window creation), and in a timer procedure.
LRESULT CALLBACK FaultingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) WriteThroughNull();
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Probe, AWindowFaultsInItsCreation)
{
    WNDCLASSW type{};
    type.lpfnWndProc = &FaultingProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"BedProbeFaulting";
    ASSERT_TRUE(RegisterClassW(&type));
    CreateWindowW(L"BedProbeFaulting", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, type.hInstance, nullptr);
    ADD_FAILURE() << "the program went on after the fault";
}

TEST(Probe, ATimerProcedureFaults)
{
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { WriteThroughNull(); });
    for (const ULONGLONG end = GetTickCount64() + 5000; GetTickCount64() < end;) {
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }
    ADD_FAILURE() << "the program went on after the fault";
}

TEST(Probe, Hangs)
{
    const char* word = std::getenv("TAMREL_PROBE_WORD");
    std::fprintf(stderr, "probe: hangs now (%s)\n", word ? word : "");
    Sleep(INFINITE);
}

// Takes away the marker that says its code began, and fails: to its run it looks like a
// program that Wine could not start.
TEST(Probe, FailsWithoutItsMarker)
{
    wchar_t marker[4096];
    const DWORD length = GetEnvironmentVariableW(L"TAMREL_TEST_STARTED", marker, 4096);
    ASSERT_TRUE(length && length < 4096);
    ASSERT_TRUE(DeleteFileW(marker));
    std::fprintf(stderr, "probe: fails without its marker\n");
    ADD_FAILURE() << "the probe's own failure";
}

}  // namespace
