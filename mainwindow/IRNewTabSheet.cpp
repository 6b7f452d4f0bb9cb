#include "mainwindow/IRNewTabSheet.h"

TFormNewTab* FormNewTab = nullptr;

TFormNewTab::TFormNewTab()
{
    SetCaption(L"New");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(227, 102);
    SetPosition(ui::Position::Designed);
}
