#include "mainwindow/IRSaveConfig.h"

TSaveConfig* SaveConfig = nullptr;

TSaveConfig::TSaveConfig()
{
    SetCaption(L"Save Configuration");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(265, 240);
    SetPosition(ui::Position::MainFormCenter);
}
