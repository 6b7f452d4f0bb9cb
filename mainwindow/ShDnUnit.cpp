#include "mainwindow/ShDnUnit.h"

TFormShutDown* FormShutDown = nullptr;

TFormShutDown::TFormShutDown()
{
    SetCaption(L"Tamrel");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(313, 95);
    SetPosition(ui::Position::ScreenCenter);
    SetFormStyle(ui::FormStyle::StayOnTop);
}
