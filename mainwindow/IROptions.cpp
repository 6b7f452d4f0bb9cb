/*
 * Shows the program's options in a dialog and carries them between its controls and the shared
 * ProgramOptions. Table ties every option field to its control, limits, default and label, and
 * loading, showing, taking, resetting and marking all walk that table. Edits stay in the controls
 * until OK, which copies them to ProgramOptions and then saves; any other way of closing fills the
 * controls from ProgramOptions again. Activation sets the language and enables the rows that apply
 * with or without a receiver.
 */
#include "mainwindow/IROptions.h"

#include <windows.h>

#include <cwchar>

#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "mainwindow/IRUnit.h"
#include "common/core/HelpTopics.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"

TFormOptions* FormOptions = nullptr;

// Gives two decimals with the user's own decimal separator: 2400.5 becomes "2400.50", or "2400,50"
// where the separator is a comma.
std::wstring FormatCpuSpeed(double MHz)
{
    wchar_t digits[64] = {};
    std::swprintf(digits, 64, L"%.2f", MHz);
    wchar_t separator[8] = {};
    std::wstring text = digits;
    // A result of 0 means the call failed; the dot then stays.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0) {
        const size_t dot = text.find(L'.');
        // The separator may be longer than one character, so the dot is replaced as a piece of
        // text.
        if (dot != std::wstring::npos) text.replace(dot, 1, separator);
    }
    return text;
}

TFormOptions::TFormOptions()
{
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetPosition(ui::Position::MainFormCenter);
    SetHelp(HelpTopicOptions, HelpFileName);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    Layout();
    // Fills every translated caption once; the lines below then replace some of them. Activation
    // sets them again in the current language.
    ApplyLanguage(1);
    // The design keeps some texts in English.
    GroupBox1.SetCaption(L"Skins");
    GroupBox2.SetCaption(L"Application");
    GroupBox3.SetCaption(L"Remote Control");
    GroupBox4.SetCaption(L"SendKey function");
    GroupBox5.SetCaption(L"MouseMotion function");
    GroupBox6.SetCaption(L"Аdditional settings");
    GroupBox7.SetCaption(L"Error Correction");
    Button2.SetCaption(L"Default");
    Label28.SetCaption(L"Maximum number of the different impulses: ");

    for (const Option& o : Table()) {
        if (o.spin) {
            // The limits go in before the value, so the default is set against the right range.
            // OnChange comes last, so setting this default cannot start MarkChangedValues.
            o.spin->SetMinValue(o.min);
            o.spin->SetMaxValue(o.max);
            o.spin->SetValue(o.def);
            o.spin->OnChange = [this](ui::Object*) { MarkChangedValues(); };
        } else {
            o.check->SetChecked(o.def != 0);
        }
    }
    // A starting value until ShowOptions puts in the one from ProgramOptions.
    KeyTime.SetValue(100);
    // The three boxes share one handler, which looks at CheckBox1 whichever of them was clicked.
    for (ui::CheckBox* c : {&CheckBox1, &ShowUnknownButton, &LookforTQX})
        c->OnClick = [this](ui::Object* s) { CheckBox1Click(s); };
    Label28.SetHint(L"2 -> 0101010101\r\n3 -> 0120120120\r\n4 -> 0123012301");
    Label28.SetShowHint(true);
    CPUSpeedWarning.SetShowHint(true);

    // The OnClose handler below tests for this result: with it the edits are kept, with any other
    // they are dropped.
    Button1.ModalResult = ui::mrOk;
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
    ButtonHelp.OnClick = [this](ui::Object* s) { ButtonHelpClick(s); };
    DefaultButton = &Button1;
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    // Closed without OK: what was edited is not used, the options in force stay as they are.
    OnClose = [this](ui::Object*, ui::CloseAction&) {
        if (ModalResult() != ui::mrOk) ShowOptions();
    };
}

// Two columns of group boxes: the left one runs from 8 to 322, the right one from 330 to 652,
// which leaves a margin of 8 in the width of 660. Positions inside a group count from that group's
// own corner.
void TFormOptions::Layout()
{
    SetClientSize(660, 392);
    // A value row: its label at the left, the spin edit at x, the unit label after it.
    auto row = [](ui::Label& label, ui::SpinEdit& spin, ui::Label* unit, int y, int x) {
        // The label is 13 high and the edit 21, so an offset of 4 centres one on the other: (21 -
        // 13) / 2 = 4.
        label.SetBounds(10, y + 4, 10, 13);
        spin.SetBounds(x, y, 56, 21);
        // Rows that hold a plain count pass no unit label.
        if (unit) {
            unit->SetBounds(x + 60, y + 4, 10, 13);
            unit->AdjustSize();
        }
    };
    GroupBox2.SetBounds(8, 6, 314, 74);
    row(Label5, StartApplicationValue, &Label6, 18, 226);
    row(Label7, StartWindowsValue, &Label8, 45, 226);
    GroupBox1.SetBounds(8, 84, 314, 74);
    row(Label1, StartTimeValue, &Label2, 18, 226);
    row(Label3, CloseTimeValue, &Label4, 45, 226);
    GroupBox3.SetBounds(8, 162, 314, 74);
    row(Label9, SignalLen, &Label10, 18, 226);
    row(Label11, ImpulseNum, nullptr, 45, 226);
    GroupBox4.SetBounds(8, 240, 314, 48);
    row(Label13, KeyTime, &Label14, 18, 226);
    GroupBox5.SetBounds(8, 292, 314, 48);
    row(Label17, MouseStep, &Label18, 18, 226);

    GroupBox6.SetBounds(330, 6, 322, 132);
    CheckBox1.SetBounds(10, 18, 304, 17);
    row(Label15, ShowTime, &Label19, 38, 226);
    // Moved in from the usual 10 to show that this row depends on CheckBox1 above it.
    Label15.SetLeft(26);
    ShowUnknownButton.SetBounds(10, 64, 304, 17);
    LookforTQX.SetBounds(10, 86, 304, 17);
    CPUSpeedWarning.SetBounds(10, 108, 304, 17);
    GroupBox7.SetBounds(330, 142, 322, 128);
    row(Label21, StartError, &Label22, 18, 246);
    row(Label23, MaxValueError, &Label25, 45, 246);
    row(Label26, ImpDiv, nullptr, 72, 246);
    // Placed by hand just left of the edit at 246, at the text height of its row: 72 + 4 = 76.
    Label27.SetBounds(236, 76, 8, 13);
    Label27.AdjustSize();
    row(Label28, DiffImp, nullptr, 99, 246);

    Button1.SetBounds(330, 350, 100, 30);
    Button2.SetBounds(441, 350, 100, 30);
    ButtonHelp.SetBounds(552, 350, 100, 30);
}

// Joins the field descriptions with this window's controls by position: entry i of views belongs
// to OptionFields()[i]. A new field needs its entry at the same place, or values would go to the
// wrong controls. An entry left out at the end would hold null pointers, which the callers would
// then use. The table is built anew on each call.
std::vector<TFormOptions::Option> TFormOptions::Table()
{
    // One of spin and check is set and the other null, and callers choose by testing spin. The
    // label in marked turns red when the value differs from the default; null means no marking.
    struct View {
        ui::SpinEdit* spin;
        ui::CheckBox* check;
        ui::Label* marked;
    };
    // in the order of OptionFields; the key time follows the remote in use with a receiver: it
    // is not marked
    const View views[OptionCount] = {
        {&StartTimeValue, nullptr, &Label1}, {&CloseTimeValue, nullptr, &Label3},
        {&StartApplicationValue, nullptr, &Label5}, {&StartWindowsValue, nullptr, &Label7},
        {&SignalLen, nullptr, &Label9}, {&ImpulseNum, nullptr, &Label11},
        {&KeyTime, nullptr, nullptr}, {&MouseStep, nullptr, &Label17},
        {nullptr, &CheckBox1, nullptr}, {nullptr, &ShowUnknownButton, nullptr},
        {nullptr, &LookforTQX, nullptr}, {nullptr, &CPUSpeedWarning, nullptr},
        {&ShowTime, nullptr, &Label15}, {&StartError, nullptr, &Label21},
        {&MaxValueError, nullptr, &Label23}, {&ImpDiv, nullptr, &Label26},
        {&DiffImp, nullptr, &Label28},
    };
    std::vector<Option> table;
    for (std::size_t i = 0; i < OptionCount; ++i) {
        const TOptionField& f = OptionFields()[i];
        table.push_back({&f, f.Name, views[i].spin, views[i].check, f.Min, f.Max, f.Default, views[i].marked});
    }
    return table;
}

void TFormOptions::SaveOptions() { SaveProgramOptions(); }

// The controls are filled after loading, since ShowOptions reads ProgramOptions.
void TFormOptions::LoadOptions()
{
    LoadProgramOptions();
    ShowOptions();
}

// The opposite of TakeOptions: ProgramOptions to the controls. It also serves to drop edits when
// the window is closed without OK.
void TFormOptions::ShowOptions()
{
    for (const Option& o : Table()) {
        // Every option is read as an int, check boxes included; for those, anything but 0 counts
        // as checked.
        const int value = o.field->Get(ProgramOptions);
        if (o.spin)
            o.spin->SetValue(value);
        else
            o.check->SetChecked(value != 0);
    }
}

void TFormOptions::TakeOptions()
{
    // A value typed beyond its range is taken as the control keeps it, within the range.
    for (const Option& o : Table())
        o.field->Set(ProgramOptions, o.spin ? o.spin->CheckValue(o.spin->Value()) : (o.check->Checked() ? 1 : 0));
}

// Runs on a change of any spin edit and goes through the whole table again. The comparison is with
// the default, not with the saved value, so a changed option stays red after it has been saved.
void TFormOptions::MarkChangedValues()
{
    for (const Option& o : Table())
        if (o.spin && o.marked) o.marked->SetFontColor(o.spin->Value() == o.def ? ui::clBlack : ui::clRed);
}

// The hide time has a meaning just while the current function is shown, so its label, edit and
// unit follow CheckBox1.
void TFormOptions::CheckBox1Click(ui::Object*)
{
    const bool on = CheckBox1.Checked();
    Label15.SetEnabled(on);
    ShowTime.SetEnabled(on);
    Label19.SetEnabled(on);
}

void TFormOptions::Button1Click(ui::Object*)
{
    // Has to come before the save, which is given no values from the controls. The closing itself
    // comes from the button's ModalResult.
    TakeOptions();
    SaveOptions();
}

// Puts the defaults into the controls and leaves ProgramOptions alone, so they take effect with OK
// and are dropped when the window is closed otherwise.
void TFormOptions::Button2Click(ui::Object*)
{
    for (const Option& o : Table()) {
        if (o.spin)
            o.spin->SetValue(o.def);
        else
            o.check->SetChecked(o.def != 0);
    }
}

void TFormOptions::ButtonHelpClick(ui::Object*)
{
    ShowHelp();
}

void TFormOptions::FormActivate(ui::Object*)
{
    ApplyLanguage(CurrentLanguage);
    // There are texts for languages 0 and 1; for a higher number the hint is emptied, so none in
    // another language is left over. In English it reads, for example, "CPU speed = 2400.50 MHz".
    if (CurrentLanguage <= 1) {
        const std::wstring speed = FormatCpuSpeed(GetCpuSpeed()) + L" MHz";
        CPUSpeedWarning.SetHint(InLanguage({L"CPU speed = ", L"Процесора работи на "}, CurrentLanguage) + speed);
    } else {
        CPUSpeedWarning.SetHint(L"");
    }
    // Called directly because the box may have been set from code, with no click to bring the hide
    // time row into line.
    CheckBox1Click(this);
    // Brings the label colours up to date with the values now in the edits.
    MarkChangedValues();
    // With a receiver the signal and most correction values are greyed out and the key time can be
    // edited; without one it is the other way round. ImpDiv is in neither list and stays as it is,
    // which is why GroupBox7 is not disabled as a whole.
    const bool receiver = ReceiverPresent;
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &GroupBox3, &Label9, &SignalLen, &Label10, &Label11, &ImpulseNum, &Label21, &StartError, &Label22,
             &Label23, &MaxValueError, &Label25, &Label28, &DiffImp})
        c->SetEnabled(!receiver);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&GroupBox4, &Label13, &KeyTime, &Label14})
        c->SetEnabled(receiver);
}

void TFormOptions::ApplyLanguage(uint8_t Lang)
{
    // A language without texts leaves the captions as they are.
    if (Lang > 1) return;
    // GroupBox1 keeps its design text "Skins" in both languages
    const std::pair<ui::Control*, TText> captions[] = {
        {&Button1, {L"Ok", L"Да"}},
        {&Button2, {L"Default", L"Първоначални"}},
        {this, {L"Options", L"Настройки"}},
        {&GroupBox2, {L"Application", L"Приложение"}},
        {&Label1, {L"Time for starting application: ", L"Време за стартиране на приложението: "}},
        {&Label5, {L"Time for starting application: ", L"Време за стартиране на приложението: "}},
        {&Label7, {L"Time for window(s) starting: ", L"Време за инициализиране на прозорците: "}},
        {&Label3, {L"Time for closing application: ", L"Време за затваряне на приложението: "}},
        {&GroupBox3, {L"Remote Control", L"Дистанционно Управление"}},
        {&GroupBox4, {L"Function \"Send Key(s)\"", L"Функция \"Клавиш\""}},
        {&GroupBox5, {L"Function \"MouseMotion\"", L"Функция \"Движение на мишката\""}},
        {&GroupBox6, {L"Аdditional settings", L"Допълнителни настройки"}},
        {&Label9, {L"Signal length: ", L"Продължителност на сигнала: "}},
        {&Label11, {L"Max number of impulse: ", L"Максимален брой на импулсите: "}},
        {&Label13, {L"Time between two keys : ", L"Време между два клавиша : "}},
        {&Label17, {L"Time for mouse step : ", L"Време за изпълнение на стъпката : "}},
        {&CheckBox1, {L"Show current function", L"Показване на текущата функция"}},
        {&ShowUnknownButton, {L"Show \" ** Unknown key ** \"", L"Показване на \" ** Непознат бутон ** \""}},
        {&LookforTQX, {L"Search for TQX / TQY  receiver at startup", L"Търсене за TQX / TQY  приемник при стартиране"}},
        {&CPUSpeedWarning, {L"CPU low speed warning", L"Предупреждение за ниска скорост на CPU"}},
        {&Label15, {L"Hide window after : ", L"Скриване на прозореца след : "}},
        {&GroupBox7, {L"Error Correction", L"Корекция на грешките"}},
        {&Label21, {L"Difference between 2 values: ", L"Разлика между 2 стойности: "}},
        {&Label23, {L"Diversion of maximum value: ", L"Отклонение от максималната стойност: "}},
        {&Label26, {L"Diversion from nominal number of impulses: ", L"Откл. от номиналния брой на импулсите: "}},
        {&Label28, {L"Maximum number of the different impulses: ", L"Максимален брой на различните импулси: "}},
        {&ButtonHelp, {L"Help", L"Помощ"}},
    };
    // The form is in the list as well, so its title is set by the same loop as the captions.
    for (const auto& [control, text] : captions) control->SetCaption(InLanguage(text, Lang));
    GroupBox1.SetCaption(L"Skins");
}
