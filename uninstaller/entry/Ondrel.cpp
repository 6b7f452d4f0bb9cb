// Ondrel's main block: the application title, its window and the message form, then the
// message loop; the exit code tells the setup program whether every step succeeded.
#include <windows.h>

#include "common/CrashGuard.h"
#include "ui/Application.h"
#include "uninstaller/KVMessage.h"
#include "uninstaller/Uninstall_Quillon.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    InstallCrashGuard(TCrashLog::BesideProgram);
    ui::Application.SetTitle(L"Uninstall  Quillon");
    ui::Application.Initialize();
    ui::Application.CreateForm(ondrel::Form1);
    ui::Application.CreateForm(ondrel::FormMess);
    ui::Application.Run();
    return ondrel::OndrelExitCode;
}
