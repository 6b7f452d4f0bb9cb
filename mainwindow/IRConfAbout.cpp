#include "mainwindow/IRConfAbout.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox()
{
    SetCaption(L"About");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(265, 207);
    SetPosition(ui::Position::MainFormCenter);
}
