// The start of every test program, native and Windows alike, the fuzz programs too (the
// Google Test ones have their main() in TestMain.cpp). Its output is written as it comes: a test
// process that dies keeps everything it wrote. A run that names a file in TAMREL_TEST_STARTED
// learns from that file that the program's own code began: the file is written by the first of
// its constructors, before any other code of the program runs.
//
// On Windows a crash (an access violation, a stack overflow, an uncaught C++ exception, in any
// thread; Google Test catches none of them there) ends the program at once with the
// exception's code as its exit code, after one line on the standard error that names the code
// and the address (common/CrashGuard.h); no debugger is started.
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include "common/CrashGuard.h"
#endif

namespace {

__attribute__((constructor(101))) void MarkStarted()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
#ifdef _WIN32
    InstallCrashGuard(TCrashLog::None);
    // Wide all the way: the marker's path (the bed's folder) may hold letters that the ANSI
    // code page lacks.
    wchar_t started[4096];
    const DWORD length = GetEnvironmentVariableW(L"TAMREL_TEST_STARTED", started, 4096);
    if (length && length < 4096) {
        const HANDLE file = CreateFileW(started, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
#else
    if (const char* started = std::getenv("TAMREL_TEST_STARTED"); started && *started) {
        if (std::FILE* f = std::fopen(started, "w")) std::fclose(f);
    }
#endif
}

}  // namespace
