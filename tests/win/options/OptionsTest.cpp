// The options dialog: values stored under the configuration key, their defaults, ranges and
// red marks, the defaults button, OK and closing without OK, texts, receiver groups.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "tests/win/support/ProgramStateTest.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace {

const wchar_t kConfigKey[] = L"\\Software\\Quillon\\VORazuru";

// Reads the registry with plain Win32 calls, so the tests see what was really written and not what
// the dialog reports. A missing key, a missing value and a value of another type all give nullopt.
std::optional<DWORD> StoredDword(const wchar_t* name)
{
    HKEY key;
    // The + 1 skips the leading backslash, which RegOpenKeyExW does not accept at the start of a
    // subkey path.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kConfigKey + 1, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    // size tells the call that there is room for one DWORD. Longer data makes it fail instead of
    // overrunning value, and the result is then nullopt.
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
}

// FormOptions is shared by the tests and keeps its control values between them, so a test that
// depends on values calls LoadOptions after preparing the registry.
class Options : public ProgramStateTest {
protected:
    void SetUp() override
    {
        ProgramStateTest::SetUp();
        testbed::EnsureApplication();
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
        CurrentLanguage = 0;
        ReceiverPresent = false;
        // Fixes the processor speed that the hint reports, so the expected text is the same on
        // every machine.
        SetEnvironmentVariableW(L"TAMREL_CPU_MHZ", L"1234.567");
        // Created only when there is none. The first test's checks of the design values therefore
        // need a form on which LoadOptions and FormActivate have not run yet.
        if (!FormOptions) FormOptions = new TFormOptions();
    }

    // Runs the dialog modally; Act runs inside it once it shows.
    int RunModal(std::function<void()> act)
    {
        // ShowModal does not return until the dialog closes, so act has to be started from within
        // its message loop. A timer set before the call does that. Act must also close the dialog,
        // or the test hangs.
        ui::Timer once;
        once.SetInterval(50);
        once.SetOnTimer([&](ui::Object*) {
            // Switched off before act runs, so that act happens once even if it handles messages
            // for longer than the 50 ms interval.
            once.SetEnabled(false);
            act();
        });
        once.SetEnabled(true);
        return FormOptions->ShowModal();
    }

    // Every value as the table gives it: default unless named in Expected.
    static void ExpectValues(const std::map<std::wstring, int>& expected)
    {
        for (const TFormOptions::Option& o : FormOptions->Table()) {
            const std::wstring name = o.name;
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            auto it = expected.find(name);
            // A test names only the values that differ from their defaults; the rest are still
            // checked, against the default in the table.
            const int want = it == expected.end() ? o.def : it->second;
            // An option is edited either by a number box or by a check box. A null spin means the
            // check box, whose state counts as 1 or 0.
            if (o.spin) {
                EXPECT_EQ(o.spin->Value(), want);
            } else {
                EXPECT_EQ(o.check->Checked() ? 1 : 0, want);
            }
            // Not every option has a label to mark. Where there is one, red means that the value
            // differs from its default and black that it equals it.
            if (o.marked) {
                EXPECT_EQ(o.marked->Font().Color, want == o.def ? ui::clBlack : ui::clRed);
            }
        }
    }
};

TEST_F(Options, TheDesignTextsAndTheDefaultsWhenNothingIsStored)
{
    EXPECT_EQ(FormOptions->Caption(), L"Настройки");
    EXPECT_EQ(FormOptions->Button1.Caption(), L"Да");
    EXPECT_EQ(FormOptions->Button2.Caption(), L"Default");
    EXPECT_EQ(FormOptions->ButtonHelp.Caption(), L"Помощ");
    EXPECT_EQ(FormOptions->GroupBox4.Caption(), L"SendKey function");
    EXPECT_EQ(FormOptions->GroupBox6.Caption(), L"\u0410dditional settings");
    EXPECT_EQ(FormOptions->Label28.Caption(), L"Maximum number of the different impulses: ");
    EXPECT_EQ(FormOptions->CheckBox1.Caption(), L"Показване на текущата функция");
    EXPECT_EQ(FormOptions->KeyTime.Value(), 100) << "the design's key time, until the first load";
    EXPECT_EQ(FormOptions->Label28.Hint(), L"2 -> 0101010101\r\n3 -> 0120120120\r\n4 -> 0123012301");
    EXPECT_TRUE(FormOptions->Label28.ShowHint());

    FormOptions->LoadOptions();
    // An empty map demands the default everywhere. It takes the defaults from the dialog's own
    // table, so the two literal checks that follow pin down 3 and 1 independently.
    ExpectValues({});
    EXPECT_EQ(FormOptions->ImpDiv.Value(), 3);
    EXPECT_EQ(FormOptions->KeyTime.Value(), 1);
    EXPECT_TRUE(FormOptions->ShowTime.Enabled());
}

TEST_F(Options, StoredValuesAreClampedMarkedAndEachFallsBackOnItsOwn)
{
    // Each value tests one rule. 300 is in range and stays; 50 is raised to the minimum 100; 9 is
    // lowered to the maximum 4; 0 is allowed for ImpulseDiv; 7 counts as checked; 1000 is cut to
    // 300.
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"SignalLength", 300);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"ImpulseNumber", 50);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"DifferentImp", 9);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"ImpulseDiv", 0);
    // Stored as a string, so it is ignored although "70" reads as a number. MouseStep is missing
    // from the expected map below and must therefore have its default, unaffected by its
    // neighbours.
    testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"MouseStep", L"70");
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"ShowHint", 0);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"ShowUnknownButton", 7);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay", 1000);
    FormOptions->LoadOptions();
    ExpectValues({{L"SignalLength", 300},
                  {L"ImpulseNumber", 100},
                  {L"DifferentImp", 4},
                  {L"ImpulseDiv", 0},
                  {L"ShowHint", 0},
                  {L"ShowUnknownButton", 1},
                  {L"KeysDelay", 300}});
    EXPECT_FALSE(FormOptions->Label15.Enabled()) << "the hint time follows ShowHint";
    EXPECT_FALSE(FormOptions->ShowTime.Enabled());
    EXPECT_FALSE(FormOptions->Label19.Enabled());
    EXPECT_EQ(FormOptions->Label13.Font().Color, ui::clWindowText) << "the key time is not marked";
}

TEST_F(Options, TheDefaultsButtonStoresNothingAndOkStoresEveryValue)
{
    FormOptions->LoadOptions();
    const int result = RunModal([] {
        FormOptions->SignalLen.SetValue(400);
        FormOptions->ShowTime.SetValue(4);
        FormOptions->CPUSpeedWarning.SetChecked(false);
        // The mark follows the edit at once, without a new load.
        EXPECT_EQ(FormOptions->Label9.Font().Color, ui::clRed);
        FormOptions->Button2.Click();
        ExpectValues({});
        EXPECT_FALSE(StoredDword(L"SignalLength").has_value()) << "nothing is stored before OK";

        // Set a second time because the defaults button has just undone the first edit.
        FormOptions->SignalLen.SetValue(400);
        FormOptions->ImpDiv.SetText(L"abc");        // not a number: its minimum
        FormOptions->MaxValueError.SetText(L"99");  // typed beyond the range: kept within it
        FormOptions->CheckBox1.SetChecked(false);
        FormOptions->Button1.Click();
    });
    EXPECT_EQ(result, ui::mrOk);
    // ShowTime and CPUSpeedWarning are missing because the defaults button reset them and they
    // were not edited again. "abc" ends as 0 and 99 as 40, so the corrected values are stored and
    // not the typed ones.
    std::map<std::wstring, int> expected{
        {L"SignalLength", 400}, {L"ImpulseDiv", 0}, {L"MaxValueError", 40}, {L"ShowHint", 0}};
    for (const TFormOptions::Option& o : FormOptions->Table()) {
        auto it = expected.find(o.name);
        // An empty optional never equals a number, so a value that was not written, or was written
        // with another type, fails here too.
        EXPECT_EQ(StoredDword(o.name), static_cast<DWORD>(it == expected.end() ? o.def : it->second))
            << "a REG_DWORD for every value";
    }
    EXPECT_EQ(FormOptions->SignalLen.Value(), 400) << "the confirmed values are in force";
}

TEST_F(Options, ClosingWithoutOkKeepsTheStoredValuesInForce)
{
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"SignalLength", 300);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"ShowHint", 1);
    FormOptions->LoadOptions();
    const int result = RunModal([] {
        FormOptions->SignalLen.SetValue(450);
        FormOptions->CheckBox1.SetChecked(false);
        // Posted, so that the edits and the timer handler are finished before the dialog starts to
        // close, as it would from its title bar.
        PostMessageW(FormOptions->Handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_NE(result, ui::mrOk);
    // The controls themselves hold the values in force, so closing without OK has to bring back
    // the stored 300 in place of the edited 450.
    EXPECT_EQ(FormOptions->SignalLen.Value(), 300) << "what was not confirmed is not used";
    EXPECT_TRUE(FormOptions->CheckBox1.Checked());
    EXPECT_EQ(StoredDword(L"SignalLength"), 300u);
}

TEST_F(Options, TextsReceiverGroupsAndTheProcessorHintAtActivation)
{
    // The hint uses the user's own decimal separator, so the expected text is built with it and
    // holds under any regional setting.
    auto sep = [] {
        wchar_t s[8] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, s, 8);
        return std::wstring(s);
    }();
    ReceiverPresent = true;
    FormOptions->FormActivate(nullptr);
    EXPECT_EQ(FormOptions->Caption(), L"Options");
    EXPECT_EQ(FormOptions->Button1.Caption(), L"Ok");
    EXPECT_EQ(FormOptions->GroupBox4.Caption(), L"Function \"Send Key(s)\"");
    EXPECT_EQ(FormOptions->GroupBox6.Caption(), L"\u0410dditional settings");
    EXPECT_EQ(FormOptions->ShowUnknownButton.Caption(), L"Show \" ** Unknown key ** \"");
    EXPECT_EQ(FormOptions->Label5.Caption(), L"Time for starting application: ");
    EXPECT_EQ(FormOptions->Label26.Caption(), L"Diversion from nominal number of impulses: ");
    EXPECT_EQ(FormOptions->Label10.Caption(), L"[ms]");
    // The speed 1234.567 is shown with two decimals, rounded to 1234.57.
    EXPECT_EQ(FormOptions->CPUSpeedWarning.Hint(), L"CPU speed = 1234" + sep + L"57 MHz");
    // The list type is written out because the addresses are of different control classes, from
    // which no common type could be deduced.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&FormOptions->GroupBox3, &FormOptions->SignalLen,
                                                              &FormOptions->ImpulseNum, &FormOptions->StartError,
                                                              &FormOptions->MaxValueError, &FormOptions->DiffImp,
                                                              &FormOptions->Label28})
        EXPECT_FALSE(c->Enabled()) << "the simple receiver's values with a TQX/TQY receiver";
    EXPECT_TRUE(FormOptions->KeyTime.Enabled());
    EXPECT_TRUE(FormOptions->GroupBox4.Enabled());
    EXPECT_TRUE(FormOptions->ImpDiv.Enabled()) << "editable with either receiver";
    EXPECT_TRUE(FormOptions->GroupBox7.Enabled());

    // The opposite receiver state on the same form: the controls disabled above must be enabled
    // again and KeyTime disabled, so activation has to set both states. ImpDiv stays enabled in
    // either case.
    ReceiverPresent = false;
    CurrentLanguage = 1;
    FormOptions->FormActivate(nullptr);
    EXPECT_EQ(FormOptions->Caption(), L"Настройки");
    EXPECT_EQ(FormOptions->Button2.Caption(), L"Първоначални");
    EXPECT_EQ(FormOptions->GroupBox1.Caption(), L"Skins");
    EXPECT_EQ(FormOptions->Label26.Caption(), L"Откл. от номиналния брой на импулсите: ");
    EXPECT_EQ(FormOptions->CPUSpeedWarning.Hint(), L"Процесора работи на 1234" + sep + L"57 MHz");
    EXPECT_TRUE(FormOptions->SignalLen.Enabled());
    EXPECT_TRUE(FormOptions->Label28.Enabled());
    EXPECT_FALSE(FormOptions->KeyTime.Enabled());
    EXPECT_TRUE(FormOptions->ImpDiv.Enabled());

    // Builds on the Bulgarian activation just before: with a value that is neither 0 nor 1 the
    // captions stay as they were, while the processor hint becomes empty and does not keep its
    // Bulgarian text.
    CurrentLanguage = 2;
    FormOptions->FormActivate(nullptr);
    EXPECT_EQ(FormOptions->Caption(), L"Настройки") << "another language leaves the texts";
    EXPECT_EQ(FormOptions->CPUSpeedWarning.Hint(), L"");
}

}  // namespace
