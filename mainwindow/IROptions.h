// The options dialog: shows the seventeen options of the program (ProgramOptions) in its
// controls and writes them back, and to the registry under ConfigKey, on OK.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "receiver/core/Options.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

// "1234.57" with the user's decimal separator.
std::wstring FormatCpuSpeed(double MHz);

class TFormOptions : public ui::Form {
public:
    TFormOptions();

    // Stores the options in force in the registry, each value on its own.
    void SaveOptions();
    // Reads the options in force from the registry and shows them.
    void LoadOptions();
    // The controls show the options in force; the options take the controls' values.
    void ShowOptions();
    void TakeOptions();
    // The value labels of the values that differ from their defaults in red, the others black.
    void MarkChangedValues();

    void FormActivate(ui::Object* Sender);
    void Button1Click(ui::Object* Sender);
    void Button2Click(ui::Object* Sender);
    void CheckBox1Click(ui::Object* Sender);
    void ButtonHelpClick(ui::Object* Sender);
    // The texts of the dialog in a language (0 English, 1 Bulgarian; any other leaves them).
    void ApplyLanguage(uint8_t Lang);

    ui::GroupBox GroupBox2{*this, L"Application"};
    ui::GroupBox GroupBox1{*this, L"Skins"};
    ui::GroupBox GroupBox3{*this, L"Remote Control"};
    ui::GroupBox GroupBox4{*this, L"SendKey function"};
    ui::GroupBox GroupBox5{*this, L"MouseMotion function"};
    ui::GroupBox GroupBox6{*this, L"Аdditional settings"};
    ui::GroupBox GroupBox7{*this, L"Error Correction"};

    ui::Label Label5{GroupBox2};
    ui::SpinEdit StartApplicationValue{GroupBox2};
    ui::Label Label6{GroupBox2, L"[s]"};
    ui::Label Label7{GroupBox2};
    ui::SpinEdit StartWindowsValue{GroupBox2};
    ui::Label Label8{GroupBox2, L"[s]"};

    ui::Label Label1{GroupBox1};
    ui::SpinEdit StartTimeValue{GroupBox1};
    ui::Label Label2{GroupBox1, L"[s]"};
    ui::Label Label3{GroupBox1};
    ui::SpinEdit CloseTimeValue{GroupBox1};
    ui::Label Label4{GroupBox1, L"[s]"};

    ui::Label Label9{GroupBox3};
    ui::SpinEdit SignalLen{GroupBox3};
    ui::Label Label10{GroupBox3, L"[ms]"};
    ui::Label Label11{GroupBox3};
    ui::SpinEdit ImpulseNum{GroupBox3};

    ui::Label Label13{GroupBox4};
    ui::SpinEdit KeyTime{GroupBox4};
    ui::Label Label14{GroupBox4, L"[ms]"};

    ui::Label Label17{GroupBox5};
    ui::SpinEdit MouseStep{GroupBox5};
    ui::Label Label18{GroupBox5, L"[ms]"};

    ui::CheckBox CheckBox1{GroupBox6};
    ui::Label Label15{GroupBox6};
    ui::SpinEdit ShowTime{GroupBox6};
    ui::Label Label19{GroupBox6, L"[s]"};
    ui::CheckBox ShowUnknownButton{GroupBox6};
    ui::CheckBox LookforTQX{GroupBox6};
    ui::CheckBox CPUSpeedWarning{GroupBox6};

    ui::Label Label21{GroupBox7};
    ui::SpinEdit StartError{GroupBox7};
    ui::Label Label22{GroupBox7, L"%"};
    ui::Label Label23{GroupBox7};
    ui::SpinEdit MaxValueError{GroupBox7};
    ui::Label Label25{GroupBox7, L"%"};
    ui::Label Label26{GroupBox7};
    ui::Label Label27{GroupBox7, L"±"};
    ui::SpinEdit ImpDiv{GroupBox7};
    ui::Label Label28{GroupBox7};
    ui::SpinEdit DiffImp{GroupBox7};

    ui::Button Button1{*this, L"Да"};
    ui::Button Button2{*this, L"Default"};
    ui::Button ButtonHelp{*this, L"Помощ"};

    // One option: its registry value, its control, range and default, and the label that is
    // marked when it differs from the default (none for the check boxes and the key time).
    struct Option {
        const TOptionField* field;
        const wchar_t* name;
        ui::SpinEdit* spin;   // an integer value, or
        ui::CheckBox* check;  // a yes/no value
        int min, max, def;
        ui::Label* marked;
    };
    // The seventeen options in the order they are stored.
    std::vector<Option> Table();

private:
    void Layout();
};

extern TFormOptions* FormOptions;
