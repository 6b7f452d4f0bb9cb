// Tamrel's main block: the fifteen windows in their order, then the message loop.
#include "mainwindow/TamrelMain.h"

#include <windows.h>

#include "common/Timeline.h"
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

namespace {

// The pointer comes by reference, so CreateForm works on the caller's global variable and not on a
// copy. The step is recorded after CreateForm returns, so its time includes the creation of that
// window.
template <class F>
void Create(F*& form, const wchar_t* name)
{
    ui::Application.CreateForm(form);
    TimelineStep(name);
}

}  // namespace

// TimelineInit gets the command line before the first step is recorded. The window globals are
// filled one after another, so code that runs while an early window is created can find a later
// one, such as FormShutDown, still null.
int RunTamrel(const wchar_t* CommandLine)
{
    TimelineInit(CommandLine);
    TimelineStep(L"main block");
    ui::Application.Initialize();
    InstallProgramHelp();
    TimelineStep(L"application and help");
    Create(Form1, L"Form1 created");
    Create(AboutBox, L"AboutBox created");
    Create(Form2, L"Form2 created");
    Create(FormSave, L"FormSave created");
    Create(FormOptions, L"FormOptions created");
    Create(Form3, L"Form3 created");
    Create(Main, L"Main created");
    Create(FormLoadConfig, L"FormLoadConfig created");
    Create(SaveConfig, L"SaveConfig created");
    Create(FormKeys, L"FormKeys created");
    Create(FormNewTab, L"FormNewTab created");
    Create(FormAudio, L"FormAudio created");
    Create(FormAllWindows, L"FormAllWindows created");
    Create(FormNewName, L"FormNewName created");
    Create(FormShutDown, L"FormShutDown created");
    // Recorded before Run, which returns only when the message loop ends.
    TimelineStep(L"message loop");
    ui::Application.Run();
    return 0;
}
