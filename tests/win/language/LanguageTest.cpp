// The languages: the language button switching every window's texts and back, the captions
// that show state, the serial port's language, and the stored language value.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRConfAbout.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRLoadConfig.h"
#include "mainwindow/IRNewName.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/IRNewTabSheet.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/UnitSave.h"
#include "tests/win/support/WinTest.h"
#include "ui/Timer.h"

namespace {

// The leading backslash is the form this file passes to the testbed registry helpers. Raw Win32
// registry calls expect a subkey path that does not begin with one.
const wchar_t kConfigKey[] = L"\\Software\\Quillon\\VORazuru";

// One text of a window: how to read it, and what it says in English and in Bulgarian. A hint
// that one language does not show reads as "(hidden)".
struct TextRow {
    // Used only in the failure message, to tell which of the many rows did not match.
    const char* where;
    // A function and not a stored string, so the text is fetched when the row is checked and not
    // when the table is built.
    std::function<std::wstring()> read;
    std::wstring english;
    std::wstring bulgarian;
};

// The returned function keeps a reference to the control, not a copy of its caption. It may be
// called only while the window that owns the control exists.
std::function<std::wstring()> CaptionOf(const ui::Control& c)
{
    return [&c] { return c.Caption(); };
}
// ShowHint decides first: a control that still holds a hint text but does not show it reads as
// "(hidden)". A row can therefore demand that a hint is absent in one language and present in the
// other.
std::function<std::wstring()> HintOf(const ui::Control& c)
{
    return [&c] { return c.ShowHint() ? c.Hint() : L"(hidden)"; };
}
// For a control where only the visibility of the hint depends on the language. The words of the
// hint are not compared.
std::function<std::wstring()> HintShownOf(const ui::Control& c)
{
    return [&c] { return std::wstring(c.ShowHint() ? L"shown" : L"hidden"); };
}

// Builds the table anew on each call from the global window pointers, so all of those windows must
// exist already; SetUp sees to that. Form1 is replaced for every test, so rows kept from an
// earlier test would refer to a deleted form.
std::vector<TextRow> AllTexts()
{
    TForm1& f = *Form1;
    TMain& m = *Main;
    // Each row gives the English text before the Bulgarian one. Rows with the same text twice,
    // such as "IR Learn" or "<< Mute", check that a switch leaves that caption alone. A lambda
    // that captures f by reference refers to the form itself and not to the local name f, so it
    // still works after this function has returned.
    std::vector<TextRow> rows = {
        {"Label1", CaptionOf(f.Label1), L"Receiver", L"Приемник"},
        {"Label2 hint", HintOf(f.Label2), L"Restart Receiver", L"Рестартиране на приемника"},
        {"Button4", CaptionOf(f.Button4), L"New", L"Нова"},
        {"Button4 hint", HintOf(f.Button4), L"(hidden)", L"Създаване на нова конфигурация\r\nза това дистанционно"},
        {"ButtonLoad", CaptionOf(f.ButtonLoad), L"Load", L"Зареди"},
        {"ButtonLoad hint", HintOf(f.ButtonLoad), L"(hidden)", L"Зареждане на готова конфигурация"},
        {"ButtonSave", CaptionOf(f.ButtonSave), L"Save", L"Запиши"},
        {"ButtonSave hint", HintOf(f.ButtonSave), L"(hidden)", L"Записване на тази конфигурация"},
        {"ButtonAdd hint", HintOf(f.ButtonAdd), L"(hidden)", L"Присвоява избраната от дясното поле функция\r\nна маркирания в лявото поле бутон"},
        {"ButtonRemove hint", HintOf(f.ButtonRemove), L"(hidden)", L"Изтрива функцията на маркирания бутон"},
        {"CheckBox1", CaptionOf(f.CheckBox1), L"Run at StartUp", L"Стартиране при включване"},
        {"CheckBox2", CaptionOf(f.CheckBox2), L"Double click - execute function", L"Двойно кликване - изпълнение на функцията"},
        {"ShowFullWindow", CaptionOf(f.ShowFullWindow), L"Show full window", L"Покажи целия прозорец"},
        {"ShowFullWindow hint", HintShownOf(f.ShowFullWindow), L"hidden", L"shown"},
        {"BitBtn2", CaptionOf(f.BitBtn2), L"Options", L"Настройки"},
        {"ButtonKeyHelp", CaptionOf(f.ButtonKeyHelp), L"Help", L"Помощ"},
        {"ButtonTest", CaptionOf(f.ButtonTest), L"I am ready !", L"Готов съм !"},
        {"GroupBox1", CaptionOf(f.GroupBox1), L"Remote Control type", L"Тип на дистанционното"},
        {"NewRmtCtrl", CaptionOf(f.NewRmtCtrl), L"New", L"Ново"},
        {"BitBtn1", CaptionOf(f.BitBtn1), L"Run Application", L"Старт на приложението"},
        {"RadioGroup1", CaptionOf(f.RadioGroup1), L"Operation", L"Действие"},
        {"StaticText1", CaptionOf(f.StaticText1), L"Window Name", L"Име на прозореца"},
        {"Button5", CaptionOf(f.Button5), L"Clear", L"Изтрий"},
        {"Button5 hint", HintOf(f.Button5), L"(hidden)", L"Изтрива цялото поле"},
        {"HotKeysEnable", CaptionOf(f.HotKeysEnable), L"Hot Keys enabled", L"Разрешени клав. комб."},
        {"HotKeysEnable hint", HintOf(f.HotKeysEnable), L"Shift + Left mouse button", L"Shift + Ляв бутон на мишката"},
        {"ButtonAllWindows", CaptionOf(f.ButtonAllWindows), L"Show all windows", L"Покажи всички прозорци"},
        {"Button2 hint", HintOf(f.Button2), L"Exit", L"Изход"},
        {"Button6 hint", HintOf(f.Button6), L"English/Bulgarian", L"Английски/Български"},
        {"Button3 hint", HintOf(f.Button3), L"About", L"Инфо..."},
        {"Button2", CaptionOf(f.Button2), L"Exit", L"Изход"},
        {"Button3", CaptionOf(f.Button3), L"Info", L"Инфо"},
        {"ButtonHelp hint", HintOf(f.ButtonHelp), L"Help", L"Помощ"},
        {"ButtonKeys", CaptionOf(f.ButtonKeys), L"Keys", L"Клавишни комбинации"},
        {"ButtonAudio", CaptionOf(f.ButtonAudio), L"   Audio commands", L"Звук команди"},
        {"OpenDialog title", [&f] { return f.OpenDialog.Title; }, L"Open", L"Избор на приложение"},
        {"BitBtn3 hint", HintOf(f.BitBtn3), L"BackSpace -> delete spec.key [xxxxx]\r\nShift+BackSpace -> delete 1 symbol",
         L"BackSpace -> изтрива спец.клавиш [xxxxx]\r\nShift+BackSpace -> изтрива 1 символ"},
        {"main caption", CaptionOf(f), L"Tamrel", L"Tamrel"},

        {"TMain.Label1", CaptionOf(m.Label1), L"Receiver", L"Приемник"},
        {"TMain.Label9 hint", HintOf(m.Label9), L"Restart Receiver", L"Рестартиране на приемника"},
        {"TMain.Button3", CaptionOf(m.Button3), L"Clear All", L"Изчисти всичко"},
        {"TMain.ButtonExit hint", HintOf(m.ButtonExit), L"Exit", L"Изход"},
        {"TMain.ButtonHelp hint", HintOf(m.ButtonHelp), L"Help", L"Помощ"},
        {"TMain.ButtonHelp", CaptionOf(m.ButtonHelp), L"Help", L"Помощ"},
        {"TMain.ButtonExit", CaptionOf(m.ButtonExit), L"Exit", L"Изход"},
        {"TMain.Label2", CaptionOf(m.Label2), L"Button name:", L"Бутон-име:"},
        {"TMain.ButtonStartLearn", CaptionOf(m.ButtonStartLearn), L"Start Learn", L"Започни обучението"},
        {"TMain.Button2", CaptionOf(m.Button2), L"Clear button", L"Изтрий данните за този бутон"},
        {"TMain.ButtonOk", CaptionOf(m.ButtonOk), L"Remember", L"Запомни"},
        {"TMain.GroupBox1", CaptionOf(m.GroupBox1), L"Lock up", L"Заключени"},
        {"TMain.ButtonOptions", CaptionOf(m.ButtonOptions), L"Options", L"Настройки"},
        {"TMain caption", CaptionOf(m), L"IR Learn", L"IR Learn"},

        {"TFormSave.Label1", CaptionOf(FormSave->Label1), L"Remote control producer", L"Модел на дистанционното"},
        {"TFormSave.Label2", CaptionOf(FormSave->Label2), L"Remote control type", L"Тип на дистанционното"},
        {"TFormSave.Button1", CaptionOf(FormSave->Button1), L"Save", L"Запиши"},
        {"TFormSave.Button2", CaptionOf(FormSave->Button2), L"Cancel", L"Откажи"},
        {"TFormSave caption", CaptionOf(*FormSave), L"Data save", L"Запис на данни"},

        {"TFormKeys caption", CaptionOf(*FormKeys), L"Keys", L"Клавишни комбинации"},
        {"TFormKeys.Button4", CaptionOf(FormKeys->Button4), L"Remove", L"Изтрий"},
        {"TFormKeys.Button3", CaptionOf(FormKeys->Button3), L"Add", L"Добави"},
        {"TFormKeys.Button1", CaptionOf(FormKeys->Button1), L"Close", L"Затвори"},
        {"TFormKeys.ButtonHelp", CaptionOf(FormKeys->ButtonHelp), L"Help", L"Помощ"},
        {"TFormKeys.HotKeysEnable", CaptionOf(FormKeys->HotKeysEnable), L"Hot Keys enabled", L"Разрешени клавишни комбинации"},
        {"TFormKeys.Form1Connect", CaptionOf(FormKeys->Form1Connect), L"Sens with \"Send key(s)\" field", L"Свързан с поле \"Клавиш\""},
        {"TFormKeys.Form1Connect hint", HintOf(FormKeys->Form1Connect), L"(hidden)",
         L"ВНИМАНИЕ: При включване на тази функция\r\nвсяка промяна в поле \"Клавиш\" се отразява\r\nи в текущото поле на \"Клавишни комбинации\""},
        {"TFormKeys command title", [] { return FormKeys->Keys.Cell(TFormKeys::CommandCol, 0); }, L"Command", L"Команда"},
        {"TFormKeys hot key title", [] { return FormKeys->Keys.Cell(TFormKeys::HotKeyCol, 0); }, L"Hot Key", L"Бърз клавиш"},
        {"TFormAllWindows caption", CaptionOf(*FormAllWindows), L"All Windows", L"Всички прозорци"},

        {"TFormAudio caption", CaptionOf(*FormAudio), L"Audio commands", L"Звук команди"},
        {"TFormAudio.Button1", CaptionOf(FormAudio->Button1), L"Close", L"Затвори"},
        {"TFormAudio.Label5", CaptionOf(FormAudio->Label5), L"     step: ", L"стъпка: "},
        {"TFormAudio.Label11", CaptionOf(FormAudio->Label11), L"     step: ", L"стъпка: "},
        {"TFormAudio.VolDown", CaptionOf(FormAudio->VolDown), L"<< Vol-", L"<<  Звук-"},
        {"TFormAudio.VolUp", CaptionOf(FormAudio->VolUp), L"<< Vol+", L"<<  Звук+"},
        {"TFormAudio.BalLeft", CaptionOf(FormAudio->BalLeft), L"<< Left", L"<<  Ляво"},
        {"TFormAudio.BalRight", CaptionOf(FormAudio->BalRight), L"<< Right", L"<<  Дясно"},
        {"TFormAudio.Label1", CaptionOf(FormAudio->Label1), L"Volume:", L"Сила на звука:"},
        {"TFormAudio.Label7", CaptionOf(FormAudio->Label7), L"Balance:", L"Баланс:"},
        {"TFormAudio.ButtonHelp", CaptionOf(FormAudio->ButtonHelp), L"Help", L"Помощ"},
        {"TFormAudio.Mute", CaptionOf(FormAudio->Mute), L"<< Mute", L"<< Mute"},
        {"TFormAudio.Button5", CaptionOf(FormAudio->Button5), L">>", L">>"},
        {"TFormAudio.Label2", CaptionOf(FormAudio->Label2), L"Mute:", L"Mute:"},

        {"TFormNewName.Edit1 prompt", [] { return FormNewName->Edit1.Text(); }, L"Enter new name here", L"Въведете новото име тук"},
        {"TFormNewName.ButtonClear hint", HintOf(FormNewName->ButtonClear), L"Clear", L"Изтрий"},
        {"TFormNewName.ButtonOk hint", HintOf(FormNewName->ButtonOk), L"Add/Rename", L"Добави/Промени"},
        {"TFormNewName.ButtonClose hint", HintOf(FormNewName->ButtonClose), L"Close", L"Затвори"},

        {"TSaveConfig caption", CaptionOf(*SaveConfig), L"Save Configuration", L"Запис на конфигурацията"},
        {"TSaveConfig.Label1", CaptionOf(SaveConfig->Label1), L"Save As: ", L"Запиши като:"},
        {"TSaveConfig.Button1", CaptionOf(SaveConfig->Button1), L"Save", L"Запис"},
        {"TSaveConfig.Button2", CaptionOf(SaveConfig->Button2), L"Cancel", L"Откажи"},

        {"TFormLoadConfig caption", CaptionOf(*FormLoadConfig), L"Load configuration", L"Зареждане на конфигурация"},
        {"TFormLoadConfig.Button1", CaptionOf(FormLoadConfig->Button1), L"Load", L"Зареди"},
        {"TFormLoadConfig.Button2", CaptionOf(FormLoadConfig->Button2), L"Cancel", L"Откажи"},
        {"TFormLoadConfig.ButtonDelete", CaptionOf(FormLoadConfig->ButtonDelete), L"Delete", L"Изтрий"},

        {"TForm3 caption", CaptionOf(*Form3), L"Change data type", L"Промяна на данните за ДУ"},
        {"TForm3.Button1", CaptionOf(Form3->Button1), L"Cancel", L"Откажи"},

        {"TFormOptions caption", CaptionOf(*FormOptions), L"Options", L"Настройки"},
        {"TFormOptions.Button2", CaptionOf(FormOptions->Button2), L"Default", L"Първоначални"},
        {"TAboutBox caption", CaptionOf(*AboutBox), L"About", L"Инфо..."},
        {"TAboutBox.OKButton", CaptionOf(AboutBox->OKButton), L"Ok", L"Да"},
    };
    // One pair for each grid column, in column order, English first. The column loop below runs to
    // 7, so a pair added or removed here needs that bound changed too.
    const wchar_t* headers[][2] = {{L"Key №", L"Бутон-№"},   {L"Name", L"Име"},         {L"Data[1]", L"Данни[1]"}, {L"Data[2]", L"Данни[2]"},
                                   {L"Data[3]", L"Данни[3]"}, {L"Data[4]", L"Данни[4]"}, {L"Data[5]", L"Данни[5]"}};
    // Both grids must carry the same titles in row 0, which gives 14 rows in all. The lambda
    // copies g and c because the loop variables are gone by the time it is called. For c = 2 it
    // reads Cell(2, 0) and expects "Data[1]" or "Данни[1]".
    for (ui::StringGrid* g : {&m.SG, &m.SGError})
        for (int c = 0; c < 7; ++c)
            rows.push_back({g == &m.SG ? "TMain.SG header" : "TMain.SGError header", [g, c] { return g->Cell(c, 0); }, headers[c][0], headers[c][1]});
    // The window list.
    TFormAllWindows& w = *FormAllWindows;
    // Each row is taken by value, so it can be moved into the table instead of being copied a
    // second time.
    for (TextRow row : std::vector<TextRow>{
             {"TFormAllWindows.Button1", CaptionOf(w.Button1), L"Close", L"Затвори"},
             {"TFormAllWindows.Button3", CaptionOf(w.Button3), L"Visible windows", L"Видими прозорци"},
             {"TFormAllWindows.Button3 hint", HintOf(w.Button3), L"Renew", L"Обнови"},
             {"TFormAllWindows.Button5", CaptionOf(w.Button5), L"All windows", L"Всички прозорци"},
             {"TFormAllWindows.Button5 hint", HintOf(w.Button5), L"Renew", L"Обнови"},
             {"TFormAllWindows.ButtonHelp", CaptionOf(w.ButtonHelp), L"Help", L"Помощ"},
         })
        rows.push_back(std::move(row));
    // the hot-key window and its page-name dialog (which takes its texts as it shows)
    TFormKeys& k = *FormKeys;
    // Wraps a control of the page-name dialog so that every read first runs the dialog's
    // activation handler. Without that call the row would see the texts of the last activation,
    // because switching the language is not expected to reach this dialog until it shows again.
    const auto dialog = [](const ui::Control& c) {
        return [&c] {
            // The handler is called directly, so the texts are renewed without opening the dialog
            // and waiting for someone to close it.
            FormNewTab->FormActivate(FormNewTab);
            return c.Caption();
        };
    };
    // FormNewTab is dereferenced while this array is built, so the dialog must exist even before
    // any of its rows is read.
    const TextRow hotKeyRows[] = {
        {"TFormKeys.Button4", CaptionOf(k.Button4), L"Remove", L"Изтрий"},
        {"TFormKeys.Button3", CaptionOf(k.Button3), L"Add", L"Добави"},
        {"TFormKeys.Button1", CaptionOf(k.Button1), L"Close", L"Затвори"},
        {"TFormKeys.ButtonHelp", CaptionOf(k.ButtonHelp), L"Help", L"Помощ"},
        {"TFormKeys.HotKeysEnable", CaptionOf(k.HotKeysEnable), L"Hot Keys enabled", L"Разрешени клавишни комбинации"},
        {"TFormKeys.Form1Connect", CaptionOf(k.Form1Connect), L"Sens with \"Send key(s)\" field", L"Свързан с поле \"Клавиш\""},
        {"TFormKeys.Form1Connect hint", HintOf(k.Form1Connect), L"(hidden)",
         L"ВНИМАНИЕ: При включване на тази функция\r\nвсяка промяна в поле \"Клавиш\" се отразява\r\nи в текущото поле на \"Клавишни комбинации\""},
        {"TFormKeys command title", [&k] { return k.Keys.Cell(TFormKeys::CommandCol, 0); }, L"Command", L"Команда"},
        {"TFormKeys hot key title", [&k] { return k.Keys.Cell(TFormKeys::HotKeyCol, 0); }, L"Hot Key", L"Бърз клавиш"},
        {"TFormNewTab caption", dialog(*FormNewTab), L"New", L"Нова"},
        {"TFormNewTab.Label1", dialog(FormNewTab->Label1), L"New page", L"Име на новата страница"},
        {"TFormNewTab.Button1", dialog(FormNewTab->Button1), L"Yes", L"Да"},
        {"TFormNewTab.Button2", dialog(FormNewTab->Button2), L"Cancel", L"Откажи"},
    };
    // The array is const, so its rows are copied into the table; the copies still refer to the
    // same controls.
    rows.insert(rows.end(), std::begin(hotKeyRows), std::end(hotKeyRows));
    // The order is that of the radio buttons: the pair at index i belongs to ItemButton(i). Index
    // 2, for example, must read "Send key(s)" in English and "Клавиш" in Bulgarian.
    const wchar_t* items[][2] = {{L"Group Key", L"Групов ключ"}, {L"Command", L"Команда"}, {L"Send key(s)", L"Клавиш"}, {L"Win message", L"Съобщение"}};
    // The index is captured by value; by reference, all four lambdas would refer to a loop counter
    // that no longer exists.
    for (int i = 0; i < 4; ++i)
        rows.push_back({"RadioGroup1 item", [&f, i] { return f.RadioGroup1.ItemButton(i)->Caption(); }, items[i][0], items[i][1]});
    return rows;
}

// Form1 is new for every test, while the other windows are made once and then shared by the tests
// that follow. Whatever a test changes in a shared window, it or StartIn has to put back, or the
// next test starts from the wrong state.
class Language : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any window is constructed, since the forms need the application object and
        // its setup.
        testbed::EnsureApplication();
        // The stored configuration is removed before Form1 is built, so values left by an earlier
        // run cannot influence the new form.
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
        CurrentLanguage = 0;
        Form1 = new TForm1();
        // From here on a window is created only if its global pointer is null. An existing one is
        // reused with the texts and flags it had at the end of the previous test.
        if (!Main) Main = new TMain();
        if (!FormSave) FormSave = new TFormSave();
        if (!FormKeys) FormKeys = new TFormKeys();
        if (!FormNewTab) FormNewTab = new TFormNewTab();
        if (!FormAudio) FormAudio = new TFormAudio();
        if (!FormAllWindows) FormAllWindows = new TFormAllWindows();
        if (!FormNewName) FormNewName = new TFormNewName();
        if (!SaveConfig) SaveConfig = new TSaveConfig();
        if (!FormLoadConfig) FormLoadConfig = new TFormLoadConfig();
        if (!Form3) Form3 = new TForm3();
        if (!FormOptions) FormOptions = new TFormOptions();
        if (!AboutBox) AboutBox = new TAboutBox();
    }
    void TearDown() override
    {
        // Only Form1 is deleted here. Clearing the pointer next keeps the global from referring to
        // a destroyed form between tests.
        delete Form1;
        Form1 = nullptr;
        CurrentLanguage = 0;
        // Removes what the test stored, such as the Language value, so that tests outside this
        // fixture do not find it either.
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
    }

    // The windows as the program gives them their texts at start, in Lang.
    static void StartIn(uint8_t lang)
    {
        // Set before the calls below because several ApplyLanguage methods take no argument, so
        // the language has to be in place by then. Main and FormSave get no call of their own
        // here, although their texts are in the table.
        CurrentLanguage = lang;
        Form1->ApplyLanguage(lang);
        Form1->ApplyLearnWindowLanguage(lang);
        FormKeys->ApplyLanguage();
        FormAudio->ApplyLanguage();
        FormAllWindows->ApplyLanguage();
        // The rename popup is shared between tests and may still hold a name typed by one of them.
        // Text that is not a prompt survives a language change, so the English prompt is put back
        // first; ApplyLanguage can then turn it into the prompt of the wanted language.
        FormNewName->Edit1.SetText(L"Enter new name here");
        FormNewName->ApplyLanguage();
        SaveConfig->ApplyLanguage();
        FormLoadConfig->ApplyLanguage();
        Form3->ApplyLanguage();
        FormOptions->ApplyLanguage(lang);
        AboutBox->ApplyLanguage(lang);
    }

    // Checks the whole table against one language. The label in when tells which stage of a test
    // failed, since the same rows are checked several times in one test.
    static void ExpectAllIn(uint8_t lang, const char* when)
    {
        // EXPECT and not ASSERT, so one run lists every wrong text instead of stopping at the
        // first. Only 1 selects the Bulgarian column; any other value compares with the English
        // one.
        for (const TextRow& r : AllTexts())
            EXPECT_EQ(r.read(), lang == 1 ? r.bulgarian : r.english) << r.where << " " << when;
        // The serial port keeps a language of its own, which no caption in the table would reveal,
        // so it is compared separately.
        EXPECT_EQ(Main->AfComPort.Language(), lang) << "the port's opening errors follow " << when;
    }
};

// Going there and back from both languages catches a text that is translated in one direction
// only, which a single switch from English would miss.
TEST_F(Language, TwoSwitchesGiveEveryWindowTheOtherLanguageAndBackAgain)
{
    // The braces make the list hold uint8_t values, the type StartIn and ExpectAllIn take. StartIn
    // sets each starting language without the button, so the Bulgarian start does not depend on
    // the switch under test.
    for (uint8_t start : {uint8_t{0}, uint8_t{1}}) {
        StartIn(start);
        ExpectAllIn(start, "at start");
        Form1->Button6.Click();
        // 1 - start is the other language: 0 gives 1 and 1 gives 0.
        EXPECT_EQ(CurrentLanguage, 1 - start);
        ExpectAllIn(1 - start, "after one switch");
        // The second click must undo the first completely, with the global value back at start as
        // well as the texts.
        Form1->Button6.Click();
        EXPECT_EQ(CurrentLanguage, start);
        ExpectAllIn(start, "after two switches");
    }
}

// Some captions hold either a standard word or something specific, such as a program's file name.
// The switch may translate the word but must leave the rest untouched, so it has to look at what
// the caption currently says.
TEST_F(Language, CaptionsThatShowStateSwitchOnlyWhileTheyShowTheOtherLanguagesWord)
{
    struct Case {
        ui::Button* button;
        std::wstring shown;
        std::wstring afterSwitch;  // from English to Bulgarian
    };
    // The cases come in pairs for each button: one caption that has a translation and one that
    // must stay. "Application" becomes "Приложение" and then returns, while "notepad.exe" reads
    // the same after both clicks. The pointers lead into Form1, which lives until TearDown.
    const Case cases[] = {
        {&Form1->RunApplication, L"Application", L"Приложение"},
        {&Form1->RunApplication, L"notepad.exe", L"notepad.exe"},
        {&Form1->ButtonSkins, L"Complete !", L"Завърши !"},
        {&Form1->ButtonSkins, L"Skins", L"Skins"},
    };
    for (const Case& c : cases) {
        // Every case starts again in English, whatever the previous one left. The caption is set
        // only after this call, because applying the language could itself change it.
        StartIn(0);
        c.button->SetCaption(c.shown);
        Form1->Button6.Click();
        EXPECT_EQ(c.button->Caption(), c.afterSwitch);
        Form1->Button6.Click();
        EXPECT_EQ(c.button->Caption(), c.shown);
    }

    // a name being typed into the rename popup stays; its prompt follows the language
    StartIn(0);
    // Has to follow StartIn, which overwrites the box with the prompt. The translation of the
    // prompt itself is covered by the table's "TFormNewName.Edit1 prompt" row.
    FormNewName->Edit1.SetText(L"Kitchen");
    Form1->Button6.Click();
    EXPECT_EQ(FormNewName->Edit1.Text(), L"Kitchen");
    Form1->Button6.Click();
    EXPECT_EQ(FormNewName->Edit1.Text(), L"Kitchen");

    // while learning, the start button reads "Save data" in either language
    Main->SaveDataPending = true;
    // The flag is already set when the texts are applied, so the first check shows that applying
    // the language respects it. Without the flag the same button reads "Start Learn", as the table
    // expects.
    StartIn(0);
    EXPECT_EQ(Main->ButtonStartLearn.Caption(), L"Save data");
    Form1->Button6.Click();
    EXPECT_EQ(Main->ButtonStartLearn.Caption(), L"Запиши данните");
    Form1->Button6.Click();
    EXPECT_EQ(Main->ButtonStartLearn.Caption(), L"Save data");
    // Main outlives this test. If the flag stayed true, the table's "Start Learn" row would fail
    // in whichever test came next.
    Main->SaveDataPending = false;
}

TEST_F(Language, AStoredValueOtherThanBulgarianReadsAsEnglishAndOnlyZeroOrOneIsWritten)
{
    // An empty optional stands for a value that is not stored at all. 257 is the telling case: its
    // low byte is 1, so code that cut the stored number down to a byte before comparing would take
    // it for Bulgarian. The full value has to be compared, which gives 0.
    const std::pair<std::optional<DWORD>, uint8_t> reads[] = {
        {std::nullopt, 0}, {0, 0}, {1, 1}, {2, 0}, {255, 0}, {257, 0}, {0xFFFFFFFF, 0},
    };
    for (const auto& [stored, expected] : reads) {
        // Deleting the key for each row keeps the value of the previous row from answering for
        // this one, which matters most for the row that stores nothing.
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
        if (stored) testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", *stored);
        // 12345 appears only in the failure message, as the mark for a row without a stored value.
        EXPECT_EQ(Form1->LoadLanguage(), expected) << (stored ? *stored : 12345);
    }
    testbed::RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
    // The text "1" looks like the number for Bulgarian but is stored as a string, so the type must
    // be checked as well as the content.
    testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"Language", L"1");
    EXPECT_EQ(Form1->LoadLanguage(), 0) << "a value of another type is not a language";

    // The key is not cleared between these rows, so their order adds to the check. The first write
    // meets the string "1" left from above and must replace it with a number. The write of 2
    // follows the stored 1, so a SaveLanguage that merely ignored unknown languages would leave 1
    // behind and fail.
    const std::pair<uint8_t, DWORD> writes[] = {{0, 0}, {1, 1}, {2, 0}, {255, 0}};
    for (const auto& [lang, written] : writes) {
        Form1->SaveLanguage(lang);
        // The cast prints the language as a number; a uint8_t would be printed as a character.
        EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), std::optional<DWORD>(written)) << int(lang);
    }
}

// The open dialog as it shows: its title and the texts of its five controls.
std::vector<std::wstring> OpenDialogTexts(ui::OpenDialog& dialog)
{
    // Filled by the handler below while the dialog is open: the title first, then the five control
    // texts, in the order in which the callers compare them.
    std::vector<std::wstring> texts;
    // A copy of the handler already attached, kept so that it can be run inside the replacement
    // and put back at the end.
    auto show = dialog.OnShow;
    // The earlier handler runs before anything is read, because it may be what sets the texts.
    // Reading first would miss its changes.
    dialog.OnShow = [&](ui::Object* sender) {
        if (show) show(sender);
        texts.push_back(testbed::WindowText(dialog.Handle()));
        for (int id : {ui::fdOkButton, ui::fdCancelButton, ui::fdFileTypeLabel, ui::fdFileNameLabel, ui::fdFolderLabel})
            texts.push_back(dialog.ItemText(id));
        // Acts as a click on Cancel. The message is posted and not sent, so it is handled after
        // this handler has returned and the dialog has finished showing. Without it Execute would
        // wait for a user.
        PostMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog.Handle(), IDCANCEL)));
    };
    // Blocks until the posted Cancel closes the dialog. False confirms that it ended by cancelling
    // and not by choosing a file.
    EXPECT_FALSE(dialog.Execute());
    // The replacement handler refers to the local variables texts and show. Left attached, it
    // would use them after their lifetime the next time the dialog opened.
    dialog.OnShow = show;
    return texts;
}

TEST_F(Language, TheOpenDialogShowsItsBulgarianTextsAndInEnglishTheSystemsOwn)
{
    // An untouched dialog supplies the expected English-mode texts, so the test does not depend on
    // the language of the Windows it runs on. Only the title is set by hand, to the one Form1 uses
    // in English.
    ui::OpenDialog plain;
    plain.Title = L"Open";
    const std::vector<std::wstring> system = OpenDialogTexts(plain);
    // One title and five controls. This stops the test if the show handler never ran; otherwise
    // two empty lists would compare as equal below and prove nothing.
    ASSERT_EQ(system.size(), 6u);
    StartIn(0);
    EXPECT_EQ(OpenDialogTexts(Form1->OpenDialog), system);
    StartIn(1);
    // In the order in which OpenDialogTexts collects them: title, OK, Cancel, file type, file
    // name, folder. The & marks the access key of a button and is part of the text that is read
    // back.
    const std::vector<std::wstring> bulgarian = {L"Избор на приложение", L"&Избери", L"Отк&ажи", L"Тип на файла:", L"Име на файла:", L"Виж във:"};
    EXPECT_EQ(OpenDialogTexts(Form1->OpenDialog), bulgarian);
}

}  // namespace
