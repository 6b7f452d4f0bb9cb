// The main window's texts in English and Bulgarian, and the language switch.
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRConfAbout.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRLoadConfig.h"
#include "mainwindow/IRNewName.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/UnitSave.h"

namespace {

// A caption that shows state switches only while it shows the fixed word of the other language.
void SwitchWord(ui::Control& c, const TText& t, uint8_t lang)
{
    // With lang 1 the caption "Complete !" equals the English word and becomes "Завърши !", while
    // a caption showing something else matches neither test and stays. Calling it for the language
    // already shown changes nothing. The other language is found as 1 or 0, so lang must be 0 or
    // 1; ApplyLanguage has returned before this for higher values.
    if (c.Caption() == InLanguage(t, lang == 0 ? 1 : 0)) c.SetCaption(InLanguage(t, lang));
}

}  // namespace

// Runs from FormCreate with the stored language and from Button6Click after a switch, so each text
// must be right whichever language was shown before. Main gets the language even when it is above
// 1; the window's own texts exist in two languages only and then stay as they are.
void TForm1::ApplyLanguage(uint8_t Lang)
{
    if (Main) Main->SetPortLanguage(Lang);
    if (Lang > 1) return;
    const bool bg = Lang == 1;
    auto caption = [Lang](ui::Control& c, TText t) { c.SetCaption(InLanguage(t, Lang)); };
    auto hint = [Lang](ui::Control& c, TText t) { c.SetHint(InLanguage(t, Lang)); };
    // English shows no hint on these; Bulgarian shows its explanation
    auto bgHint = [bg](ui::Control& c, const wchar_t* text) {
        // Going back to English leaves the Bulgarian text in the control and only stops it from
        // being shown, so a later switch to Bulgarian turns it on again.
        if (bg) c.SetHint(text);
        c.SetShowHint(bg);
    };

    caption(Label1, {L"Receiver", L"Приемник"});
    hint(Label2, {L"Restart Receiver", L"Рестартиране на приемника"});
    caption(Button4, {L"New", L"Нова"});
    bgHint(Button4, L"Създаване на нова конфигурация\r\nза това дистанционно");
    caption(ButtonLoad, {L"Load", L"Зареди"});
    bgHint(ButtonLoad, L"Зареждане на готова конфигурация");
    caption(ButtonSave, {L"Save", L"Запиши"});
    bgHint(ButtonSave, L"Записване на тази конфигурация");
    bgHint(ButtonAdd, L"Присвоява избраната от дясното поле функция\r\nна маркирания в лявото поле бутон");
    bgHint(ButtonRemove, L"Изтрива функцията на маркирания бутон");
    // This caption also carries state, so a plain caption() here would overwrite whatever else the
    // button shows at the moment of the switch.
    SwitchWord(ButtonSkins, {L"Complete !", L"Завърши !"}, Lang);
    caption(CheckBox1, {L"Run at StartUp", L"Стартиране при включване"});
    caption(CheckBox2, {L"Double click - execute function", L"Двойно кликване - изпълнение на функцията"});
    caption(ShowFullWindow, {L"Show full window", L"Покажи целия прозорец"});
    ShowFullWindow.SetShowHint(bg);
    caption(BitBtn2, {L"Options", L"Настройки"});
    caption(ButtonKeyHelp, {L"Help", L"Помощ"});
    caption(ButtonTest, {L"I am ready !", L"Готов съм !"});
    caption(GroupBox1, {L"Remote Control type", L"Тип на дистанционното"});
    caption(NewRmtCtrl, {L"New", L"Ново"});
    caption(BitBtn1, {L"Run Application", L"Старт на приложението"});
    caption(RadioGroup1, {L"Operation", L"Действие"});
    // The position in this table is the item index in RadioGroup1, so a new entry must keep the
    // order and the loop bound of 4 must grow with it.
    const TText items[] = {{L"Group Key", L"Групов ключ"},
                           {L"Command", L"Команда"},
                           {L"Send key(s)", L"Клавиш"},
                           {L"Win message", L"Съобщение"}};
    for (int i = 0; i < 4; ++i) RadioGroup1.SetItem(i, InLanguage(items[i], Lang));
    caption(StaticText1, {L"Window Name", L"Име на прозореца"});
    caption(Button5, {L"Clear", L"Изтрий"});
    Button5.SetShowHint(bg);
    caption(HotKeysEnable, {L"Hot Keys enabled", L"Разрешени клав. комб."});
    hint(HotKeysEnable, {L"Shift + Left mouse button", L"Shift + Ляв бутон на мишката"});
    caption(ButtonAllWindows, {L"Show all windows", L"Покажи всички прозорци"});
    // RmtCtrlChange puts this same word pair back when a remote type is applied; the two places
    // must use identical words, or the comparison in SwitchWord no longer matches.
    SwitchWord(RunApplication, {L"Application", L"Приложение"}, Lang);
    hint(Button2, {L"Exit", L"Изход"});
    hint(Button6, {L"English/Bulgarian", L"Английски/Български"});
    hint(Button3, {L"About", L"Инфо..."});
    // the words that stand in for the pictures of these two buttons
    caption(Button2, {L"Exit", L"Изход"});
    caption(Button3, {L"Info", L"Инфо"});
    hint(ButtonHelp, {L"Help", L"Помощ"});
    caption(ButtonKeys, {L"Keys", L"Клавишни комбинации"});
    caption(ButtonAudio, {L"   Audio commands", L"Звук команди"});
    OpenDialog.Title = InLanguage({L"Open", L"Избор на приложение"}, Lang);
    hint(BitBtn3, {L"BackSpace -> delete spec.key [xxxxx]\r\nShift+BackSpace -> delete 1 symbol",
                   L"BackSpace -> изтрива спец.клавиш [xxxxx]\r\nShift+BackSpace -> изтрива 1 символ"});
    // This hint exists in both languages, so it is shown in both, unlike the bgHint ones.
    BitBtn3.SetShowHint(true);
}

// Also called by NewRmtCtrlClick just before the learning window opens, so that window starts in
// the current language. Main and FormSave may each be null and are then passed over.
void TForm1::ApplyLearnWindowLanguage(uint8_t Lang)
{
    if (Main) Main->SetPortLanguage(Lang);
    if (Lang > 1) return;
    if (Main) Main->ApplyLanguage(Lang);
    if (FormSave) FormSave->ApplyLanguage(Lang);
}

void TForm1::Button6Click(ui::Object*)
{
    // 0 becomes 1 and every other value becomes 0, so even an unexpected number ends at a language
    // the program has. The variable must change before the calls below, because several windows
    // are given no language argument. FormClose stores the choice in the registry.
    CurrentLanguage = CurrentLanguage == 0 ? 1 : 0;
    ApplyLearnWindowLanguage(CurrentLanguage);
    ApplyLanguage(CurrentLanguage);
    Invalidate();
    if (FormKeys) FormKeys->ApplyLanguage();
    if (FormAudio) FormAudio->ApplyLanguage();
    if (FormAllWindows) FormAllWindows->ApplyLanguage();
    // the dialogs too, so that none keeps the other language until it is next opened
    if (FormOptions) FormOptions->ApplyLanguage(CurrentLanguage);
    if (AboutBox) AboutBox->ApplyLanguage(CurrentLanguage);
    if (FormNewName) FormNewName->ApplyLanguage();
    if (SaveConfig) SaveConfig->ApplyLanguage();
    if (FormLoadConfig) FormLoadConfig->ApplyLanguage();
    if (Form3) Form3->ApplyLanguage();
}

// Only Bulgarian replaces the words on the dialog's own controls; in English they stay as the
// dialog brings them. The title is not handled here, as ApplyLanguage sets it for both languages.
void TForm1::OpenDialogShow(ui::Object*)
{
    if (CurrentLanguage != 1) return;
    // The ampersand marks the access key of a button: in "Отк&ажи" it is the letter "а". The two
    // buttons need different letters.
    const std::pair<int, const wchar_t*> texts[] = {
        {ui::fdOkButton, L"&Избери"},
        {ui::fdCancelButton, L"Отк&ажи"},
        {ui::fdFileTypeLabel, L"Тип на файла:"},
        {ui::fdFileNameLabel, L"Име на файла:"},
        {ui::fdFolderLabel, L"Виж във:"},
    };
    for (const auto& [id, text] : texts) OpenDialog.SetItemText(id, text);
}
