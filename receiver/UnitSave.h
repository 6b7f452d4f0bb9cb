// The save dialog of a learned remote: producer and model.
#pragma once
#include <cstdint>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TFormSave : public ui::Form {
public:
    TFormSave();
    void ApplyLanguage(uint8_t Lang);
    // The producer and the model as the user typed them.
    std::wstring Producer() const { return RemCtrlType.Text(); }
    std::wstring Model() const { return RemCtrlModel.Text(); }
    void FormActivate(ui::Object* Sender);
    // A change of either edit: "Save" is enabled when both hold a text.
    void RemCtrlTypeChange(ui::Object* Sender);
    // Characters that a file name or the configuration grammar cannot take are dropped; Enter
    // moves on to the model, then to "Save".
    void RemCtrlTypeKeyPress(ui::Object* Sender, wchar_t& Key);
    void RemCtrlModelKeyPress(ui::Object* Sender, wchar_t& Key);
    static bool IsRefusedCharacter(wchar_t Ch);

    ui::Label Label1{*this, L"Remote control producer"};
    ui::Edit RemCtrlType{*this};
    ui::Label Label2{*this, L"Remote control type"};
    ui::Edit RemCtrlModel{*this};
    ui::Button Button1{*this, L"Save"};
    ui::Button Button2{*this, L"Cancel"};
};

extern TFormSave* FormSave;
