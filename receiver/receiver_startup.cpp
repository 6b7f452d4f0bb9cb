// Start-up of the receiver side: the search for a TQX/TQY receiver on the free ports, its
// initialisation and restart, the receiver labels of both windows, and the fallback to the
// simple receiver on the port of the settings.
#include <windows.h>

#include <cwchar>

#include "common/KV_COM.h"
#include "common/KV_Func.h"
#include "mainwindow/HintForm.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/core/RemoteData.h"
#include "ui/Application.h"

std::string& ReceiverVersion = ReceiverLink.ReceiverVersion;
std::optional<int32_t> SavedKeyTime;
uint8_t CodeTopWidth = 0;
uint8_t FailureCount = 0;
int32_t HoldSampleIndex = 0;

namespace {

// "%f MHz) " with two decimals and the system's decimal separator.
std::wstring SpeedText(double mhz)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f MHz) ", mhz);
    std::wstring s = text;
    wchar_t separator[8] = L".";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0)
        if (std::size_t dot = s.find(L'.'); dot != std::wstring::npos) s.replace(dot, 1, separator);
    return s;
}

std::wstring Widened(const std::string& bytes) { return std::wstring(bytes.begin(), bytes.end()); }

[[noreturn]] void HaltAfter(HWND owner, const wchar_t* english, const wchar_t* bulgarian)
{
    // The program ends: a learning in progress gives the user's key time back first.
    if (Main) Main->RestoreUserKeyTime();
    ShowMessageBox(owner, CurrentLanguage, LangText(CurrentLanguage, english, bulgarian), mkError, MB_OK);
    ui::Application.Halt(0);
    ExitProcess(0);
}

constexpr TReceiverMode kNoMode = static_cast<TReceiverMode>(0xFF);

}  // namespace

void TMain::BindReceiverEvents()
{
    PIC.OnDataReceived = [this](ui::Object* s) { PICDataReceived(s); };
    AfComPort.OnDataRecived = [this](ui::Object* s) { AfComPortDataRecived(s); };
    AfComPort.OnPortOpen = [this](ui::Object* s) { AfComPortPortOpen(s); };
    TimeKey.SetOnTimer([this](ui::Object* s) { TimeKeyTimer(s); });
    Label1.OnClick = [this](ui::Object* s) { Label1Click(s); };
    Label9.OnClick = [this](ui::Object* s) { Label9Click(s); };
    Label1.OnMouseEnter = [this](ui::Object* s) { Label1MouseEnter(s); };
    Label1.OnMouseLeave = [this](ui::Object* s) { Label1MouseLeave(s); };
    Label9.OnMouseEnter = [this](ui::Object* s) { Label9MouseEnter(s); };
    Label9.OnMouseLeave = [this](ui::Object* s) { Label9MouseLeave(s); };
    Button3.OnClick = [this](ui::Object* s) { Button3Click(s); };
    ButtonHelp.OnClick = [this](ui::Object*) { ShowHelp(); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    ReceiverLink.Lockout.OnStart = [this](uint32_t) { TimeKey.SetEnabled(true); };
    LastLineMode = kNoMode;
}

void TMain::Log(const std::wstring& Line) { Memo1.AddLine(Line); }

bool TMain::SelectPortInGroups(int Port)
{
    try {
        COMName.SelectPort(Port);
        if (Form1) Form1->COMName.SelectPort(Port);
        return true;
    } catch (const EAfComPortError& e) {
        ShowMessageBox(Handle(), CurrentLanguage, e.Message, mkError, MB_OK);
    } catch (const std::exception& e) {
        ui::Application.HandleException(e);
    }
    return false;
}

void TMain::FormCreate(ui::Object*)
{
    // A stored parameter outside what the receiver takes, and the key time, come in bounds.
    RemoteData.ReceiverT = ValidReceiverT(RemoteData.ReceiverT);
    ReceiverT = RemoteData.ReceiverT;
    if (RemoteData.Version == RemoteDataVersion) TimeKey.SetInterval(ClampKeyDelay(RemoteData.KeyDelay));
    if (TimeKey.Interval() < 1) TimeKey.SetInterval(1);

    SavedKeyTime.reset();
    LastRemoteFile.clear();
    ReceiverVersion.clear();
    ReceiverLink.Lockout.KeyBusy = false;
    CodeLineState.PulseScale = 1;
    CaptureArmed = false;

    if (FormOptions) FormOptions->LoadOptions();
    LoadLearnSettings();

    if (!ReceiverPresent && FormOptions && FormOptions->LookforTQX.Checked()) {
        uint8_t port = 0;
        if (SearchReceiver(port)) {
            SelectPortInGroups(port);
            if (ReceiverStatus != "START" && !InitReceiver(ReceiverT))
                HaltAfter(Handle(), L"Error: Unable initialize receiver!\r\nRestart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nСтартирайте Tamrel отново.");
            StartupInitDone = true;
            if (Form1) {
                Form1->RmtCtrlChange(this);
                Form1->LoadSettings(4);
            }
        } else if (FormOptions->CPUSpeedWarning.Checked()) {
            const double speed = GetCpuSpeed();
            const std::wstring s = SpeedText(speed);
            const std::wstring text = LangText(
                CurrentLanguage,
                (L"CPU speed (" + s + L" too low!\r\nMinimum CPU speed for \"IR receiver\" must be 1000 MHz.\r\n"
                 L"Tamrel possibly will not work correctly.\r\n"
                 L"You can defy that alarm from \"Options->CPU low speed warning\"").c_str(),
                (L"Честотата на която работи процесора (" + s + L" е много ниска!\r\n"
                 L"Минималната честота на процесора за работа с \"IR приемник\" трябва да бъде 1000 MHz.\r\n"
                 L"Tamrel може би няма да работи коректно.\r\n"
                 L"Може да изключите това предупреждение от \"Настройки->Предупреждение за ниска скорост на CPU\"")
                    .c_str());
            if (speed < 990.0) ShowMessageBox(Form1 ? Form1->Handle() : Handle(), CurrentLanguage, text, mkWarning, MB_OK);
        }
    }

    ReceiverMode = rmNormal;
    FailureCount = 0;
    HoldSampleIndex = 0;
    ReceiverLink.ResetErrorCollection();
    CaptureArmed = true;
    LoadLearnSettings();

    const std::wstring folder = GetRemoteFolder();
    if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(folder.c_str(), nullptr);
    InitGrids();
    ButtonName.SetEnabled(false);
    ButtonOk.SetEnabled(false);
    Button3.SetEnabled(false);
    LabelCheck.SetVisible(false);

    if (!ReceiverPresent && Form1) {
        Form1->LoadCOMPort(this);
        if (AfComPort.ReadLineErrors() != 0 && Form1->COMName.SelectedPort() > 0) {
            try {
                COMName.SelectPort(Form1->COMName.SelectedPort());
            } catch (const EAfComPortError& e) {
                ShowMessageBox(Handle(), CurrentLanguage, e.Message, mkError, MB_OK);
            }
        }
    }
    if (Form1) Form1->TimerStart.SetEnabled(true);
}

bool TMain::SearchReceiver(uint8_t& Port)
{
    const int savedPort = COMName.SelectedPort();
    auto searchText = [](int n) {
        const std::wstring com = std::to_wstring(n);
        return LangText(CurrentLanguage, (L"Search for \"TQX/TQY receiver\" at COM" + com).c_str(),
                        (L"Търсене на \"TQX/TQY приемник\" на COM" + com).c_str());
    };
    PlaceHint(searchText(1));
    if (Form2) Form2->ShowInFront();

    ReceiverPresent = false;
    int n = 1;
    do {
        PlaceHint(searchText(n));
        Delay(20);
        SetPortLanguage(CurrentLanguage);
        if (ProbeStatus(ProbeComPort(n)) == cpFree) {
            try {
                // Moving an open port to another number opens it there; Open then does nothing.
                AfComPort.SetComNumber(n);
                AfComPort.Open();
                Delay(500);
            } catch (const std::exception&) {
                const std::wstring com = std::to_wstring(n);
                ShowMessageBox(Handle(), CurrentLanguage,
                               LangText(CurrentLanguage,
                                        L"Can't open device COM\r\nIf you have \"TQY receiver\",turn out receiver and "
                                        L"include again. Restart Tamrel",
                                        (L"COM" + com +
                                         L" не може да бъде отворен!\r\nМоже би се използва от друга програма.\r\n"
                                         L"Ако използвате TQY приемник го извадете от USB и го включете отново. След "
                                         L"това рестартирайте Tamrel.")
                                            .c_str()),
                               mkError, MB_OK);
            }
        }
        ++n;
    } while (!ReceiverPresent && n <= MaxComPort);

    if (ReceiverPresent) {
        Port = static_cast<uint8_t>(AfComPort.ComNumber());
    } else {
        PlaceHint(LangText(CurrentLanguage, L"TQX/TQY receiver not found", L"TQX/TQY приемник не е намерен"));
        COMName.SetItemIndex(-1);
        if (Form1) Form1->COMName.SetItemIndex(-1);
        if (savedPort > 0) SelectPortInGroups(savedPort);
    }
    if (Form2) PlaceHint(Form2->Label1.Caption());
    if (Form1) Form1->Timer2.SetEnabled(true);
    return ReceiverPresent;
}

bool TMain::InitReceiver(uint8_t T)
{
    ++InitRunning;
    // A collection left open by a receiver that never ended it ends here.
    ReceiverLink.ResetErrorCollection();

    struct SideWindow {
        ui::Form* form;
        bool enabled;
    };
    std::vector<SideWindow> sides;
    for (ui::Form* f : {static_cast<ui::Form*>(FormAudio), static_cast<ui::Form*>(FormAllWindows),
                        static_cast<ui::Form*>(FormKeys)})
        if (f && f->Visible()) {
            sides.push_back({f, f->Enabled()});
            f->SetEnabled(false);
        }
    bool mainWasActive = false;
    if (Form1 && Form1->Active()) {
        Form1->SetEnabled(false);
        mainWasActive = true;
    }
    SetPortLanguage(CurrentLanguage);
    if (Active()) SetEnabled(false);

    if (Form1) Form1->Timer2.SetInterval(10000);
    ShowReceiverHint(LangText(CurrentLanguage, L"Initializing... Please wait", L"Инициализиране... Моля почакайте"));
    Memo1.SetColor(ui::clBtnFace);

    bool ok = false;
    for (int pass = 0; pass < 2 && !ok; ++pass) {
        const bool stopped = SendStopCommand(PIC);
        ok = stopped;
        Log(L"");
        Log(stopped ? LangText(CurrentLanguage, L"STOP receiver", L"СТОП приемник")
                    : LangText(CurrentLanguage, L"Error: STOP receiver", L"Грешка: СТОП приемник"));
        if (pass == 1 && !stopped) break;
        Delay(10);
        RemoteData.ReceiverT = T;
        ReceiverT = T;
        ok = SendParameterCommand(PIC);
        if (ok) {
            Log(L"");
            Log(LangText(CurrentLanguage, L"Receiver... OK.", L"Приемника е инициализиран."));
        } else {
            ShowReceiverHint(LangText(CurrentLanguage, L"Error occuring... Restarting...", L"Грешка ... Рестартиране..."));
            ReceiverStatus.clear();
            try {
                ReopenReceiverPort(PIC);
            } catch (const std::exception&) {
                HaltAfter(Handle(),
                          L"Error: Unable initialize receiver!\r\n1. Тurn out receiver and include again.\r\n2. Restart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nИзвадете приемника и го включете отново. След това "
                          L"стартирайте Tamrel отново.");
            }
            Delay(10);
            SendRestartCommand(PIC);
            Delay(500);
            ok = SendParameterCommand(PIC);
        }
    }
    if (ok) {
        // The receiver was stopped: it is started, with a second try.
        ok = false;
        for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
            Delay(10);
            ok = SendStartCommand(PIC);
            Log(L"");
            Log(ok ? LangText(CurrentLanguage, L"START receiver", L"СТАРТ приемник")
                   : LangText(CurrentLanguage, L"Error: START receiver", L"Грешка: СТАРТ приемник"));
        }
    }
    if (!ok) {
        Log(L"");
        Log(LangText(CurrentLanguage, L"Receiver not found!", L"Приемник не е открит!"));
    } else {
        IdentificationAwaited = false;
    }
    ShowReceiverState(ok);
    ReceiverPresent = ok;
    Memo1.SetColor(ui::clWindow);

    if (Form1) Form1->SetEnabled(true);
    if (mainWasActive) {
        Form1->SetEnabled(true);
        Form1->SetFocus();
    } else if (Visible()) {
        SetEnabled(true);
        SetFocus();
    }
    for (const SideWindow& side : sides) side.form->SetEnabled(side.enabled);
    if (Form1) Form1->Timer2.SetInterval(3000);
    --InitRunning;
    return ok;
}

void TMain::ShowReceiverState(bool Present)
{
    if (Form1) {
        Form1->ShowReceiverLabels(Present);
        if (!Present)
            Form1->COMName.SetEnabled(true);
        else if (Form1->Visible())
            Form1->COMName.SetEnabled(false);
    }
    COMName.SetWidth(Present ? 225 : 305);
    if (!Present)
        COMName.SetEnabled(true);
    else if (Visible())
        COMName.SetEnabled(false);
    if (Present) Label9.SetCaption(Widened(ReceiverVersionCharacters(ReceiverVersion)));
    for (ui::Label* label : {&Label1, &Label9}) {
        label->SetEnabled(Present);
        label->SetVisible(Present);
    }
}

void TMain::Label9Click(ui::Object*)
{
    const TReceiverMode mode = ReceiverMode;
    if (!InitReceiver(ReceiverT)) {
        // The port is closed first: its own receiver is then found on it like on any other.
        AfComPort.Close();
        MaxComPort = static_cast<uint8_t>(LastFreeComPort(static_cast<uint8_t>(COMName.MaxComPorts())));
        uint8_t port = 0;
        if (SearchReceiver(port)) {
            SelectPortInGroups(port);
            if (ReceiverStatus != "START" && !InitReceiver(ReceiverT))
                HaltAfter(Handle(), L"Unable initialize receiver!\r\nRestart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nСтартирайте Tamrel отново.");
            ShowReceiverState(true);
        } else {
            ShowReceiverHint(LangText(CurrentLanguage, L"Receiver not found!", L"Приемник не е намерен!"));
            ReceiverPresent = false;
            ShowReceiverState(false);
            COMName.SetItemIndex(-1);
            if (Form1) Form1->COMName.SetItemIndex(-1);
            const int free = LastFreeComPort(static_cast<uint8_t>(COMName.MaxComPorts()));
            if (free == 0)
                HaltAfter(Handle(), L"Unable initialize receiver!\r\nRestart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nСтартирайте Tamrel отново.");
            SelectPortInGroups(free);
            COMName.UpdateAvailability();
            if (Form1) Form1->COMName.UpdateAvailability();
        }
    }
    CaptureArmed = true;
    ReceiverMode = mode;
}

void TMain::Label1Click(ui::Object*) { SendSerialNumberCommand(PIC); }

void HighlightReceiverLabel(ui::Label& Label, bool On)
{
    Label.SetFontColor(On ? ui::clBlue : ui::clMaroon);
    Label.SetFontBold(On);
}

void TMain::Label1MouseEnter(ui::Object*) { HighlightReceiverLabel(Label1, true); }
void TMain::Label1MouseLeave(ui::Object*) { HighlightReceiverLabel(Label1, false); }
void TMain::Label9MouseEnter(ui::Object*) { HighlightReceiverLabel(Label9, true); }
void TMain::Label9MouseLeave(ui::Object*) { HighlightReceiverLabel(Label9, false); }

void TMain::AfComPortPortOpen(ui::Object*)
{
    if (ReceiverPresent) return;
    if (Form1) Form1->SetEnabled(false);
    SendRestartCommand(PIC);
    Delay(500);
    if (Form1 && !Visible()) Form1->SetEnabled(true);
}

void TMain::FormActivate(ui::Object*)
{
    if (ReceiverPresent) {
        COMName.SetEnabled(false);
        ShowReceiverState(true);
    } else {
        Label9.SetCaption(L"TQX0.0");
        ShowReceiverState(false);
    }
}

void TMain::Button3Click(ui::Object*)
{
    SetEnabled(false);
    Memo1.SetColor(ui::clBtnFace);
    if (ReceiverPresent) {
        ShowReceiverHint(LangText(CurrentLanguage, L"Restarting...", L"Рестартиране..."));
        Log(LangText(CurrentLanguage, L"Restart receiver...", L"Рестартиране на приемника..."));
        ReceiverT = 32;
        if (!InitReceiver(32)) {
            SetEnabled(true);
            Memo1.SetColor(ui::clWindow);
            return;
        }
    }
    CodeLineState.ResetHoldTest();
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    Capture.SkipNextEdge = false;
    BeginLearningKeyTime();
    RestartLearning();
    SetEnabled(true);
    Memo1.SetColor(ui::clWindow);
    ButtonStartLearn.SetEnabled(false);
    ButtonOk.SetEnabled(false);
}
