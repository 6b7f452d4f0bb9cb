#include "mainwindow/HintForm.h"

TForm2* Form2 = nullptr;

TForm2::TForm2()
{
    SetCaption(L"Tamrel hint");
    SetBorderStyle(ui::BorderStyle::None);
    SetFormStyle(ui::FormStyle::StayOnTop);
    SetColor(ui::clCream);
    ui::FontSpec font;
    font.Name = L"Arial";
    font.Height = 24;
    font.Bold = true;
    font.CharSet = RUSSIAN_CHARSET;
    Label1.SetFont(font);
    Label1.SetBounds(8, 8, 10, 24);
    Label1.AdjustSize();
    SetClientSize(Label1.Width() + 16, Label1.Height() + 16);
}
