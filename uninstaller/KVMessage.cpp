/*
 * Builds a message form with four system icons stacked in one place, a wrapped text and three
 * buttons with different modal results. The icons are created hidden, so none is seen until
 * ShowIcon picks one.
 */
#include "uninstaller/KVMessage.h"

#include "ui/Dpi.h"

namespace ondrel {

TFormMess* FormMess = nullptr;

TFormMess::TFormMess()
{
    SetCaption(L"Грешка");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetPosition(ui::Position::ScreenCenter);
    SetClientSize(260, 110);
    // The order must match TMessIcon, since ShowIcon compares the array index with the enum value:
    // miError is 2, so IDI_ERROR stands third.
    const LPCWSTR icons[4] = {IDI_QUESTION, IDI_INFORMATION, IDI_ERROR, IDI_WARNING};
    for (int i = 0; i < 4; ++i) {
        images_[i] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_ICON, ui::ToPhysical(12), ui::ToPhysical(12),
                                     ui::ToPhysical(32), ui::ToPhysical(32), Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        if (images_[i]) SendMessageW(images_[i], STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icons[i])), 0);
    }
    BGMess.SetAutoSize(false);
    BGMess.SetWordWrap(true);
    BGMess.SetBounds(56, 12, 195, 50);
    ButtonOk.SetBounds(12, 76, 75, 25);
    ButtonNo.SetBounds(93, 76, 75, 25);
    ButtonCancel.SetBounds(174, 76, 75, 25);
    ButtonOk.ModalResult = ui::mrOk;
    // ButtonNo gives mrCancel and ButtonCancel gives mrAbort, so callers must test these values
    // and not go by the button names.
    ButtonNo.ModalResult = ui::mrCancel;
    ButtonCancel.ModalResult = ui::mrAbort;
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
}

TFormMess::~TFormMess()
{
    for (HWND image : images_)
        if (image) DestroyWindow(image);
}

void TFormMess::FormActivate(ui::Object*) { BGMess.SetWidth(195); }

void TFormMess::ShowIcon(TMessIcon Icon)
{
    for (int i = 0; i < 4; ++i)
        if (images_[i]) ShowWindow(images_[i], i == Icon ? SW_SHOW : SW_HIDE);
}

}  // namespace ondrel
