// Start-up of the main window, activation, closing, its registry settings and the hiding into
// the notification area.
#include <windows.h>

#include <algorithm>

#include "common/KV_COM.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/Timeline.h"
#include "common/core/ProgramNames.h"
#include "common/core/Texts.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"
#include "receiver/core/RemoteData.h"
#include "ui/Application.h"
#include "ui/Registry.h"

namespace {

// Anything but Yes, a closed box included, counts as a refusal, and the callers in FormCreate then
// halt the program.
bool AskContinue(HWND owner, const std::wstring& question)
{
    return ShowMessageBox(owner, CurrentLanguage, question, mkWarning, MB_YESNO) == IDYES;
}

}  // namespace

bool AppWndProc(ui::Message& Msg)
{
    // ActivateMessage is 0 until it is registered, or if registering failed. Without the first
    // test, an ordinary message numbered 0 would then be taken for the activation request.
    if (ActivateMessage == 0 || Msg.Msg != ActivateMessage) return false;
    // Bringing a window to the foreground does not restore a minimized one, so restoring comes
    // first.
    if (IsIconic(ui::Application.Handle())) {
        if (Form1) Form1->SetWindowState(ui::WindowState::Normal);
        ui::Application.Restore();
    }
    if (Form1) SetForegroundWindow(Form1->Handle());
    Msg.Result = 0;
    return true;
}

// The language is loaded first because the questions and error boxes below are worded in it. The
// later steps build on each other: port limit, start values, configuration, then the check boxes
// and the tests that may override them.
void TForm1::FormCreate(ui::Object*)
{
    CurrentLanguage = LoadLanguage();
    // Windows gives every process that registers the same string the same message number, so
    // instances can address each other with it. Sharing the string with the mutex causes no clash,
    // as messages and mutexes are named separately.
    ActivateMessage = RegisterWindowMessageW(RunningMutexName);

    // Creating the mutex tells at once whether another instance holds it.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, RunningMutexName);
    // The error code must be read before any other API call can replace it. An existing mutex
    // still yields a valid handle; a null handle means creation failed, and the program then goes
    // on as if it were the first instance.
    bool another = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    // The handle is kept, since the name disappears with its last open handle and later instances
    // would no longer notice this one.
    RunningMutex = mutex;
    if (another) {
        if (!AskContinue(Handle(), InLanguage({L"Tamrel already running!\r\nContinue?", L"Tamrel вече е стартиран!\r\nПродължение?"}, CurrentLanguage)))
            ui::Application.Halt(0);
    } else {
        // A second instance that the user lets continue does not hook the message, so only the
        // first answers activation requests.
        ui::Application.HookMainWindow(AppWndProc);
    }

    TimelineStep(L"language and single instance");
    PlatformId = SystemPlatformId();
    ApplyLanguage(CurrentLanguage);
    TimelineStep(L"language applied");

    // The number of entries in COMName is the highest port tried, and 0 means that none is free.
    // The program does not go on without a port, because MaxComPort is taken from this result.
    int port = LastFreeComPort(static_cast<uint8_t>(COMName.Items().size()));
    if (port == 0) {
        std::wstring text = PlatformId >= 2
                                ? InLanguage({L"No free COM port !!!", L"Не е открит свободен COM порт !!!"}, CurrentLanguage)
                                : InLanguage({L"No free COM port !!!\r\nRestart computer and try again.", L"Не е открит свободен COM порт !!!\r\nРестартирайте компютъра и опитайте отново."}, CurrentLanguage);
        ui::Application.MessageBox(text, InLanguage({L"Error", L"Грешка"}, CurrentLanguage), MB_OK | MB_ICONERROR);
        ui::Application.Halt(0);
    }
    MaxComPort = static_cast<uint8_t>(port);
    TimelineStep(L"COM ports probed");

    // These start values must be in place before InitConfiguration below, which already applies a
    // remote type and its settings.
    StartupInitDone = false;
    Initializing = 0;
    RemoteFileName.clear();
    ModifierReleased = 1;
    LevelCount = 3;
    LengthSpread = 3;
    MaxCodeLength = 0;
    MinCodeLength = 0;
    CurrentConfigName.clear();
    SkinsPhase = 0;
    HintJustClosed = 0;

    if (!SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS)) {
        if (!AskContinue(Handle(),
                         InLanguage({L"Could not set thread priority <REALTIME_PRIORITY_CLASS>.\r\n\r\nContinue?", L"Tamrel не може да бъде стартиран с приоритет: <REALTIME_PRIORITY_CLASS>.\r\n\r\n"
                              L"Желаете ли да продължите?"}, CurrentLanguage)))
            ui::Application.Halt(0);
    }
    // The thread level counts relative to the process class: time critical means priority 31 in
    // the realtime class but 15 in the others, so the result depends on the call above.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    TimelineStep(L"priorities");

    RemoteData.LastLevel = 0;
    std::fill(std::begin(RemoteData.Levels), std::end(RemoteData.Levels), 0);
    LastButton = -1;
    NormalWidth = 667;
    InitConfiguration();
    TimelineStep(L"configuration set up");

    LARGE_INTEGER frequency;
    // A frequency of 0 is refused as well, because tick counts could not be turned into time with
    // it.
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
        ShowMessageBox(Handle(), CurrentLanguage,
                       InLanguage({L"This system does not support a high-resolution timer!\r\nSorry...", L"Този компютър не поддържа таймер с висока резолюция!\r\nTamrel не може да се стартира!"}, CurrentLanguage),
                       mkError, MB_OK);
        ui::Application.Halt(0);
    }

    // Besides returning the autostart state, this call sets the other three check boxes. It must
    // come before the screen size test, which may clear ShowFullWindow, and before KeyName takes
    // its state from HotKeysEnable.
    CheckBox1.SetChecked(LoadStartUpSettings(0));

    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The desktop rectangle starts at 0,0, so right and bottom are the screen's width and height.
    // At 1280 by 720 the height is below 768 and the box is cleared, but no question follows, as
    // 720 is not below 600.
    if (desktop.right < 1024 || desktop.bottom < 768) ShowFullWindow.SetChecked(false);
    if (desktop.right < 800 || desktop.bottom < 600) {
        if (!AskContinue(Handle(), InLanguage({L"Screen resolution must be 800/600!\r\nContinue?", L"Минималните изисквания за резолюцията на монитора са 800/600\r\n"
                                        L"Част от основния прозорец ще бъде извън видимата област.\r\n"
                                        L"Желаете ли да продължите?"}, CurrentLanguage)))
            ui::Application.Halt(0);
    }
    if (CurrentLanguage == 1) {
        ShowFullWindow.SetHint(L"Ако резолюцията на монитора ви е\r\nпо-малка от 1024/768 е препоръчително\r\nда изключите тази функция");
        ShowFullWindow.SetShowHint(true);
    }
    KeyName.SetReadOnly(HotKeysEnable.Checked());
    // A placeholder until ShowReceiverLabels writes the version of a receiver that is present.
    Label2.SetCaption(L"TQX0.0");
    TimelineStep(L"main window created");
}

// Runs at start-up and again after learning, so it empties every list before filling it; otherwise
// the entries of the previous run would remain.
void TForm1::InitConfiguration()
{
    WinNameCombo.Clear();
    WinNameCombo.SetText(L"none");
    SetApplicationPath(L"");
    ConfigTree.Clear();
    RootNode = ConfigTree.AddChild(NoNode, std::wstring(NewGroupText));
    FillCommandList();
    RmtCtrl.Clear();
    std::wstring fileName;
    // The empty key asks for the list of types instead of one remote: RmtCtrl is filled and the
    // first type selected, and fileName comes back empty.
    ScanRemoteFiles(L"", fileName);
    TimelineStep(L"remote files scanned");
    // Mode 0 selects the stored port and remote type but loads no start configuration, because the
    // tree for that type is not built yet.
    LoadSettings(0);
    // While this is set, RmtCtrlChange does not ask about remote data in an older format, so no
    // such question appears during set-up.
    Initializing = 1;
    RmtCtrlChange(this);
    Initializing = 0;
    TimelineStep(L"remote type applied");
    // Mode 1 repeats the selection and now also loads the start configuration, if one is named,
    // into the tree that RmtCtrlChange has just built.
    LoadSettings(1);
}

bool TForm1::SideWindowShowing() const
{
    return (FormKeys && FormKeys->Visible()) || (FormAudio && FormAudio->Visible()) ||
           (FormAllWindows && FormAllWindows->Visible());
}

void TForm1::FormActivate(ui::Object*)
{
    // A hint closed before the window was ever active (the receiver search at start-up shows
    // one) must not swallow the first activation: it stores the options and sets the timers.
    if (HintJustClosed) {
        // CloseHint sets the flag, and it is used up here: one activation after a closed hint is
        // passed over, the next one runs in full.
        HintJustClosed = 0;
        if (activatedOnce_) return;
    }
    if (!activatedOnce_) TimelineStep(L"main window active");
    activatedOnce_ = true;
    if (ReceiverPresent) COMName.SetEnabled(false);
    NormalWidth = 667;
    if (FormOptions) {
        // The options are read into the dialog and stored straight back, and only then do the
        // timers and Main take their values from ProgramOptions.
        FormOptions->LoadOptions();
        FormOptions->SaveOptions();
        TimerMouse.SetInterval(static_cast<UINT>(ProgramOptions.MouseStep));
        // The option is in seconds and the timer takes milliseconds: 3 gives 3000.
        Timer2.SetInterval(static_cast<UINT>(ProgramOptions.ShowHintTime * 1000));
        if (Main) Main->SetBurstLength(ProgramOptions.SignalLength);
    }
    ReceiverMode = rmNormal;
    // The width is left alone while a side window shows. The test further down compares against
    // NormalWidth and makes the screen saver choices visible only at that width.
    if (!SideWindowShowing()) SetWidth(NormalWidth);
    EnableSkins(WinNameCombo.Count() > 1);
    ShowChangedSelection();
    // "Application" and "Skins" keep remote input off until they end, whatever activates the
    // window on their way
    if (!targetBusy_) CaptureArmed = true;
    if (IsScreenSaverActive())
        ScreenSaverOn.SetChecked(true);
    else
        ScreenSaverOff.SetChecked(true);
    if (Width() == NormalWidth) {
        ScreenSaverOn.SetVisible(true);
        ScreenSaverOff.SetVisible(true);
    }
    BitBtn3.SetEnabled(!KeyName.Text().empty());
    Button5.SetEnabled(!KeyName.Text().empty());
    // Focus is moved only when the tree can take it; activation can also arrive while the window
    // is hidden.
    if (Visible() && TreeView.CanFocus()) TreeView.SetFocus();
    if (ReceiverPresent) COMName.SetEnabled(false);
}

// The window is disabled first, so no click can start anything while the state is being saved. The
// receiver is stopped before the port is stored, and the close action is left unchanged, so
// nothing here prevents closing.
void TForm1::FormClose(ui::Object*, ui::CloseAction&)
{
    SetEnabled(false);
    // an edited hot-key page is kept when the program ends with the window open
    if (FormKeys && FormKeys->Visible()) FormKeys->SaveChangedPage();
    if (ReceiverPresent && Main) Main->StopReceiver();
    SaveLanguage(CurrentLanguage);
    SaveCOMPort(this);
    SaveSettings();
}

// NewRmtCtrlClick also calls this before learning, because InitConfiguration afterwards reads the
// configuration file setting back from the registry; unsaved changes to it would be lost. A key
// that cannot be opened is passed over without a message.
void TForm1::SaveSettings()
{
    {
        ui::Registry reg;
        if (reg.OpenKey(SettingsKey, true)) {
            reg.WriteBool(L"DoubleClick", CheckBox2.Checked());
            reg.WriteBool(L"HotKeysEnabled", HotKeysEnable.Checked());
            reg.WriteBool(L"ShowFullWindow", ShowFullWindow.Checked());
        }
    }
    if (FormAudio) FormAudio->SaveSteps();
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true)) ConfigurationFiles.WriteSetting(reg);
}

// Mode 1 only answers whether autostart is on and leaves the check boxes alone. With any other
// mode the three stored choices are applied too.
bool TForm1::LoadStartUpSettings(int Mode)
{
    bool result = false;
    {
        ui::Registry run;
        if (run.OpenKey(RunKey, true)) {
            auto value = run.ReadString(AutostartValue);
            // A value that exists but is empty counts as switched off.
            result = value && !value->empty();
        }
    }
    if (Mode == 1) return result;
    ui::Registry reg;
    bool opened = reg.OpenKey(SettingsKey, true);
    // The default serves both for a key that cannot be opened and for a value never stored, so a
    // first start has double click off, hot keys on and the full window on.
    auto read = [&](const wchar_t* name, bool def) {
        if (!opened) return def;
        return reg.ReadBool(name).value_or(def);
    };
    CheckBox2.SetChecked(read(L"DoubleClick", false));
    HotKeysEnable.SetChecked(read(L"HotKeysEnabled", true));
    ShowFullWindow.SetChecked(read(L"ShowFullWindow", true));
    return result;
}

void TForm1::SaveLanguage(uint8_t Lang)
{
    ui::Registry reg;
    // only the two languages of the program are ever stored
    if (reg.OpenKey(ConfigKey, true)) reg.WriteInteger(LanguageValue, StoredLanguage(Lang));
}

uint8_t TForm1::LoadLanguage()
{
    ui::Registry reg;
    // Without the key the program starts in English, which is 0.
    if (!reg.OpenKey(ConfigKey, true)) return 0;
    return LanguageFromStored(reg.ReadInteger(LanguageValue));
}

// The entry is written or deleted at once, not at closing. The registry value is itself the stored
// state, and LoadStartUpSettings reads the box back from it.
void TForm1::CheckBox1Click(ui::Object*)
{
    ui::Registry run;
    if (!run.OpenKey(RunKey, true)) return;
    if (CheckBox1.Checked()) {
        // Quoted, so that a path with blanks cannot be read as another program and arguments.
        run.WriteString(AutostartValue, L"\"" + ProgramFileName() + L"\"");
    } else {
        run.DeleteValue(AutostartValue);
    }
}

void TForm1::ShowFullWindowClick(ui::Object*)
{
    ui::Registry reg;
    if (reg.OpenKey(SettingsKey, true)) reg.WriteBool(L"ShowFullWindow", ShowFullWindow.Checked());
}

void TForm1::HideToTray()
{
    for (ui::Form* side : {static_cast<ui::Form*>(FormKeys), static_cast<ui::Form*>(FormAllWindows),
                           static_cast<ui::Form*>(FormAudio)})
        if (side && side->Visible()) side->Close();
    TrayIcon1.SetActive(false);
    // The bounds are taken while the window is still on screen. The animation starts from them,
    // and VORazuruure1Click puts the window back to them, so each way of hiding should pass
    // through here.
    GetWindowRect(Handle(), &SavedBounds);
    // If the taskbar or its notification area is not found, only the animation is left out; the
    // window is hidden all the same.
    if (HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr)) {
        if (HWND notify = FindWindowExW(tray, nullptr, L"TrayNotifyWnd", nullptr)) {
            RECT to{};
            GetWindowRect(notify, &to);
            DrawAnimatedRects(Handle(), IDANI_CAPTION, &SavedBounds, &to);
        }
    }
    TrayIcon1.SetActive(true);
    ShowWindow(ui::Application.Handle(), SW_HIDE);
    Hide();
}

void TForm1::ButtonTestClick(ui::Object*) { HideToTray(); }

// Works as a switch: a hidden window returns to its saved place, a visible one goes to the
// notification area. A right click on the tray icon does the same.
void TForm1::VORazuruure1Click(ui::Object*)
{
    if (!Visible()) {
        // SetWindowPos wants a size, not a corner: left 100 and right 767 give a width of 667.
        // Position and size are set before the window is shown, so it does not jump.
        SetWindowPos(Handle(), nullptr, SavedBounds.left, SavedBounds.top, SavedBounds.right - SavedBounds.left,
                     SavedBounds.bottom - SavedBounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(Handle(), SW_SHOW);
        ShowWindow(ui::Application.Handle(), SW_SHOWNOACTIVATE);
    } else {
        HideToTray();
    }
}

void TForm1::TrayIcon1RightClick(ui::Object* Sender, int, UINT, int, int) { VORazuruure1Click(Sender); }

bool TForm1::WMSysCommand(ui::Message& Msg)
{
    // For example, 0xF022 masked with 0xFFF0 gives 0xF020, which is SC_MINIMIZE. Returning true
    // marks the command as handled, so the window goes to the notification area and is not
    // minimized as well.
    if ((Msg.WParam & 0xFFF0) != SC_MINIMIZE) return false;  // the low four bits are the system's own
    HideToTray();
    Msg.Result = 0;
    return true;
}

void TForm1::TimerStartTimer(ui::Object*)
{
    // Switched off before anything else, so the timer acts once and cannot hide the window again
    // later.
    TimerStart.SetEnabled(false);
    TimelineStep(L"start timer");
    // The test looks only at the autostart entry, not at how the program was started, so with
    // autostart on a start by hand also ends in the notification area.
    if (LoadStartUpSettings(1)) HideToTray();
}
