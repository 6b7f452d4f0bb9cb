#include "mainwindow/IRNewName.h"

TFormNewName* FormNewName = nullptr;

TFormNewName::TFormNewName()
{
    SetCaption(L"Tamrel new name");
    SetBorderStyle(ui::BorderStyle::None);
    SetFormStyle(ui::FormStyle::StayOnTop);
    SetColor(ui::clBtnHighlight);
    SetClientSize(209, 21);
}
