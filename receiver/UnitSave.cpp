#include "receiver/UnitSave.h"

TFormSave* FormSave = nullptr;

TFormSave::TFormSave()
{
    SetCaption(L"Data save");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(403, 117);
    SetPosition(ui::Position::MainFormCenter);
    Label1.SetBounds(8, 8, 190, 13);
    RemCtrlType.SetBounds(8, 24, 190, 21);
    Label2.SetBounds(206, 8, 190, 13);
    RemCtrlModel.SetBounds(206, 24, 189, 21);
    Button1.SetBounds(110, 76, 90, 29);
    Button2.SetBounds(206, 76, 90, 29);
    Button1.ModalResult = 1;
    Button2.ModalResult = 2;
    Button1.SetDefault(true);
    CancelButton = &Button2;
}

void TFormSave::ApplyLanguage(uint8_t Lang)
{
    if (Lang > 1) return;
    const bool bg = Lang == 1;
    Label1.SetCaption(bg ? L"Модел на дистанционното" : L"Remote control producer");
    Label2.SetCaption(bg ? L"Тип на дистанционното" : L"Remote control type");
    Button1.SetCaption(bg ? L"Запиши" : L"Save");
    Button2.SetCaption(bg ? L"Откажи" : L"Cancel");
    SetCaption(bg ? L"Запис на данни" : L"Data save");
}
