#include "receiver/UnitSave.h"

#include <utility>

#include "common/core/Texts.h"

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
    const std::pair<ui::Control*, TText> captions[] = {
        {&Label1, {L"Remote control producer", L"Модел на дистанционното"}},
        {&Label2, {L"Remote control type", L"Тип на дистанционното"}},
        {&Button1, {L"Save", L"Запиши"}},
        {&Button2, {L"Cancel", L"Откажи"}},
        {this, {L"Data save", L"Запис на данни"}},
    };
    for (const auto& [control, text] : captions) control->SetCaption(InLanguage(text, Lang));
}
