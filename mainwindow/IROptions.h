// The options dialog: the seventeen tunable values of the program, kept in its controls and
// stored under ConfigKey.
#pragma once
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TFormOptions : public ui::Form {
public:
    TFormOptions();

    // Moves the values between the controls and the registry, each value on its own.
    void SaveOptions();
    void LoadOptions();

    ui::GroupBox GroupBox1{*this, L"Skins"};
    ui::GroupBox GroupBox2{*this, L"Application"};
    ui::GroupBox GroupBox3{*this, L"Remote Control"};
    ui::GroupBox GroupBox4{*this, L"SendKey function"};
    ui::GroupBox GroupBox5{*this, L"MouseMotion function"};
    ui::GroupBox GroupBox6{*this, L"Аdditional settings"};
    ui::GroupBox GroupBox7{*this, L"Error Correction"};

    ui::SpinEdit StartTimeValue{GroupBox1};
    ui::SpinEdit CloseTimeValue{GroupBox1};
    ui::SpinEdit StartApplicationValue{GroupBox2};
    ui::SpinEdit StartWindowsValue{GroupBox2};
    ui::SpinEdit SignalLen{GroupBox3};
    ui::SpinEdit ImpulseNum{GroupBox3};
    ui::SpinEdit KeyTime{GroupBox4};
    ui::SpinEdit MouseStep{GroupBox5};
    ui::CheckBox CheckBox1{GroupBox6, L"Show current function"};
    ui::CheckBox ShowUnknownButton{GroupBox6, L"Show \" ** Unknown key ** \""};
    ui::CheckBox LookforTQX{GroupBox6, L"Search for TQX / TQY  receiver at startup"};
    ui::CheckBox CPUSpeedWarning{GroupBox6, L"CPU low speed warning"};
    ui::SpinEdit ShowTime{GroupBox6};
    ui::SpinEdit StartError{GroupBox7};
    ui::SpinEdit MaxValueError{GroupBox7};
    ui::SpinEdit ImpDiv{GroupBox7};
    ui::SpinEdit DiffImp{GroupBox7};
    ui::Button Button1{*this, L"Да"};
    ui::Button Button2{*this, L"Default"};
    ui::Button ButtonHelp{*this, L"Помощ"};

private:
    struct Option {
        const wchar_t* name;
        ui::SpinEdit* spin;   // an integer value, or
        ui::CheckBox* check;  // a yes/no value
        int min, max, def;
    };
    std::vector<Option> Table();
};

extern TFormOptions* FormOptions;
