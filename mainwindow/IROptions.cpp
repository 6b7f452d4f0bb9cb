#include "mainwindow/IROptions.h"

#include "mainwindow/core/ProgramNames.h"
#include "ui/Registry.h"

TFormOptions* FormOptions = nullptr;

TFormOptions::TFormOptions()
{
    SetCaption(L"Настройки");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(577, 420);
    SetPosition(ui::Position::MainFormCenter);
    for (const Option& o : Table()) {
        if (o.spin) {
            o.spin->SetMinValue(o.min);
            o.spin->SetMaxValue(o.max);
            o.spin->SetValue(o.def);
        } else {
            o.check->SetChecked(o.def != 0);
        }
    }
    KeyTime.SetValue(100);
    Button1.ModalResult = 1;
    Button1.OnClick = [this](ui::Object*) { SaveOptions(); };
}

std::vector<TFormOptions::Option> TFormOptions::Table()
{
    return {
        {L"StartTime", &StartTimeValue, nullptr, 1, 10, 5},
        {L"CloseTime", &CloseTimeValue, nullptr, 1, 10, 1},
        {L"StartApplication", &StartApplicationValue, nullptr, 1, 10, 5},
        {L"StartWindow(s)", &StartWindowsValue, nullptr, 1, 10, 3},
        {L"SignalLength", &SignalLen, nullptr, 50, 500, 250},
        {L"ImpulseNumber", &ImpulseNum, nullptr, 100, 500, 500},
        {L"KeysDelay", &KeyTime, nullptr, 1, 300, 1},
        {L"MouseStep", &MouseStep, nullptr, 10, 500, 50},
        {L"ShowHint", nullptr, &CheckBox1, 0, 1, 1},
        {L"ShowUnknownButton", nullptr, &ShowUnknownButton, 0, 1, 0},
        {L"LookForTQX", nullptr, &LookforTQX, 0, 1, 1},
        {L"CPUSpeedWarning", nullptr, &CPUSpeedWarning, 0, 1, 1},
        {L"ShowHintTime", &ShowTime, nullptr, 1, 5, 2},
        {L"StartError", &StartError, nullptr, 20, 60, 20},
        {L"MaxValueError", &MaxValueError, nullptr, 20, 40, 30},
        {L"ImpulseDiv", &ImpDiv, nullptr, 0, 5, 3},
        {L"DifferentImp", &DiffImp, nullptr, 2, 4, 3},
    };
}

void TFormOptions::SaveOptions()
{
    ui::Registry reg;
    if (!reg.OpenKey(ConfigKey, true)) return;
    for (const Option& o : Table()) {
        bool ok = o.spin ? reg.WriteInteger(o.name, o.spin->Value()) : reg.WriteInteger(o.name, o.check->Checked() ? 1 : 0);
        if (!ok) return;
    }
}

void TFormOptions::LoadOptions()
{
    std::vector<Option> table = Table();
    std::vector<int> values;
    for (const Option& o : table) {
        values.push_back(o.def);
        if (o.check) o.check->SetChecked(o.def != 0);
    }
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true)) {
        for (size_t i = 0; i < table.size(); ++i) {
            auto v = reg.ReadInteger(table[i].name);
            if (!v) continue;
            if (table[i].check)
                table[i].check->SetChecked(*v != 0);
            else
                values[i] = *v;
        }
    }
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].spin) table[i].spin->SetValue(values[i]);
}
