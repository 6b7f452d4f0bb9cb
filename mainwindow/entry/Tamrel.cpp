// Tamrel's entry: the main block.
#include <windows.h>

#include "common/CrashGuard.h"
#include "mainwindow/TamrelMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    InstallCrashGuard(TCrashLog::BesideProgram);
    return RunTamrel(commandLine);
}
