#include "mainwindow/IRAllWindows.h"

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/HelpTopics.h"
#include "common/core/ProgramNames.h"

TFormAllWindows* FormAllWindows = nullptr;

TFormAllWindows::TFormAllWindows()
{
    SetCaption(L"All Windows");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(271, 548);
    SetPosition(ui::Position::Designed);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    SetHelp(HelpTopicAllWindows, HelpFileName);
}

void TFormAllWindows::ApplyLanguage()
{
    if (CurrentLanguage == 0)
        SetCaption(L"All Windows");
    else if (CurrentLanguage == 1)
        SetCaption(L"Всички прозорци");
}
