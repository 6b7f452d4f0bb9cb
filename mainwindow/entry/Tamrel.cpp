// Tamrel's main block: the fifteen windows in their order, then the message loop.
#include <windows.h>

#include "mainwindow/HintForm.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRConfAbout.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRLoadConfig.h"
#include "mainwindow/IRNewName.h"
#include "mainwindow/IRNewTabSheet.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/ShDnUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/UnitSave.h"
#include "ui/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    ui::Application.Initialize();
    InstallProgramHelp();
    ui::Application.CreateForm(Form1);
    ui::Application.CreateForm(AboutBox);
    ui::Application.CreateForm(Form2);
    ui::Application.CreateForm(FormSave);
    ui::Application.CreateForm(FormOptions);
    ui::Application.CreateForm(Form3);
    ui::Application.CreateForm(Main);
    ui::Application.CreateForm(FormLoadConfig);
    ui::Application.CreateForm(SaveConfig);
    ui::Application.CreateForm(FormKeys);
    ui::Application.CreateForm(FormNewTab);
    ui::Application.CreateForm(FormAudio);
    ui::Application.CreateForm(FormAllWindows);
    ui::Application.CreateForm(FormNewName);
    ui::Application.CreateForm(FormShutDown);
    ui::Application.Run();
    return 0;
}
