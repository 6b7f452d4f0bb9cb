// Ondrel's Bulgarian message form: an icon, the word-wrapped text and the buttons "Да", "Не" and
// "Откажи". Ondrel creates it at start; none of its steps shows it.
#pragma once
#include <windows.h>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace ondrel {

class TFormMess : public ui::Form {
public:
    // The four icons, in the order of their images.
    enum TMessIcon { miQuestion, miInformation, miError, miAttention };

    TFormMess();
    ~TFormMess() override;
    void FormActivate(ui::Object* Sender);
    // Shows only the image of Icon.
    void ShowIcon(TMessIcon Icon);

    ui::Label BGMess{*this, L""};
    ui::Button ButtonOk{*this, L"&Да"};
    ui::Button ButtonNo{*this, L"&Не"};
    ui::Button ButtonCancel{*this, L"&Откажи"};

private:
    HWND images_[4] = {};
};

extern TFormMess* FormMess;

}  // namespace ondrel
