// Tamrel for the start-up tests on another platform: the program's main block, with the platform
// id that the environment variable TAMREL_PLATFORM_ID names ("0", "1" or "2"). Only the tests
// start it; the shipped program always asks the system.
#include <windows.h>

#include "common/CrashGuard.h"
#include "common/KV_Func.h"
#include "mainwindow/TamrelMain.h"

namespace {

int namedPlatform = 2;

int NamedPlatform() { return namedPlatform; }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    InstallCrashGuard(TCrashLog::BesideProgram);
    wchar_t id[8] = {};
    if (GetEnvironmentVariableW(L"TAMREL_PLATFORM_ID", id, 8) == 1 && id[0] >= L'0' && id[0] <= L'2') {
        namedPlatform = id[0] - L'0';
        PlatformIdSource = NamedPlatform;
    }
    return RunTamrel(commandLine);
}
