#include "mainwindow/IRLoadConfig.h"

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"

TFormLoadConfig* FormLoadConfig = nullptr;

TFormLoadConfig::TFormLoadConfig()
{
    SetCaption(L"Load configuration");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(265, 240);
    SetPosition(ui::Position::MainFormCenter);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
}
