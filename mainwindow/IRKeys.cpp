#include "mainwindow/IRKeys.h"

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/HelpTopics.h"
#include "common/core/ProgramNames.h"

TFormKeys* FormKeys = nullptr;

TFormKeys::TFormKeys()
{
    SetCaption(L"Keys");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(271, 548);
    SetPosition(ui::Position::Designed);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    SetHelp(HelpTopicKeys, HelpFileName);
}

void TFormKeys::ApplyLanguage()
{
    if (CurrentLanguage == 0)
        SetCaption(L"Keys");
    else if (CurrentLanguage == 1)
        SetCaption(L"Клавишни комбинации");
}
