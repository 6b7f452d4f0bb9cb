#include "mainwindow/ShDnUnit.h"

TFormShutDown* FormShutDown = nullptr;

TFormShutDown::TFormShutDown()
{
    SetCaption(L"Shut Down");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(313, 95);
    SetPosition(ui::Position::ScreenCenter);
    SetFormStyle(ui::FormStyle::StayOnTop);
}
