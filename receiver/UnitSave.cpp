/*
 * Asks for the producer and model under which a learned remote is saved. A change in either edit
 * decides anew whether Save may be pressed. The key handlers drop refused characters as they are
 * typed and lead Enter from the first edit to the second and on to Save. The buttons end the
 * dialog with modal result 1 for Save and 2 for Cancel.
 */
#include "receiver/UnitSave.h"

#include <string_view>
#include <utility>

#include "common/core/Texts.h"

TFormSave* FormSave = nullptr;

namespace {

// Producer and model become a file name; these characters are dropped as they are typed (the
// names are checked once more when they are used, for a pasted text).
constexpr std::wstring_view RefusedCharacters = L",.\u0406!@#$%^&*()+={}[];':\"?/><|\\~`";

}  // namespace

bool TFormSave::IsRefusedCharacter(wchar_t Ch) { return RefusedCharacters.find(Ch) != std::wstring_view::npos; }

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
    for (ui::Edit* e : {&RemCtrlType, &RemCtrlModel}) {
        // a record holds 64 characters of each
        e->SetMaxLength(64);
        e->OnChange = [this](ui::Object* s) { RemCtrlTypeChange(s); };
    }
    RemCtrlType.OnKeyPress = [this](ui::Object* s, wchar_t& k) { RemCtrlTypeKeyPress(s, k); };
    RemCtrlModel.OnKeyPress = [this](ui::Object* s, wchar_t& k) { RemCtrlModelKeyPress(s, k); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
}

void TFormSave::FormActivate(ui::Object*)
{
    // Save gets its state on activation too, so two empty edits disable it before anything is
    // typed.
    RemCtrlTypeChange(this);
    RemCtrlType.SetFocus();
}

void TFormSave::RemCtrlTypeChange(ui::Object*)
{
    Button1.SetEnabled(!RemCtrlType.Text().empty() && !RemCtrlModel.Text().empty());
}

void TFormSave::RemCtrlTypeKeyPress(ui::Object*, wchar_t& Key)
{
    // A key set to 0 is dropped. Enter is not among the refused characters, so it survives this
    // line and reaches the test below.
    if (IsRefusedCharacter(Key)) Key = 0;
    if (Key == L'\r') {
        Key = 0;
        RemCtrlModel.SetFocus();
    }
}

void TFormSave::RemCtrlModelKeyPress(ui::Object*, wchar_t& Key)
{
    if (IsRefusedCharacter(Key)) Key = 0;
    if (Key == L'\r') {
        Key = 0;
        // Save is disabled while either edit is empty; Enter then leaves the focus here.
        if (Button1.Enabled()) Button1.SetFocus();
    }
}

void TFormSave::ApplyLanguage(uint8_t Lang)
{
    // An unknown language leaves the captions as they are.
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
