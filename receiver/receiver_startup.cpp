// Start-up of the receiver side: the search for a TQX/TQY receiver on the free ports, its
// initialisation and restart, the receiver labels of both windows, and the fallback to the
// simple receiver on the port of the settings.
#include <windows.h>

#include <cwchar>
#include <future>
#include <system_error>
#include <thread>

#include "common/KV_COM.h"
#include "common/KV_Func.h"
#include "common/Timeline.h"
#include "receiver/IR_PIC.h"
#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/core/RemoteData.h"
#include "ui/Application.h"

// Finds a TQX/TQY receiver, brings it into its working state and falls back to the simple receiver
// when there is none. FormCreate drives the start: SearchReceiver opens one free port after
// another, and each opening runs AfComPortPortOpen, which sends a restart command and waits for an
// answer. ReceiverPresent, set while messages are handled, ends the search. InitReceiver then
// sends stop, parameter and start in that order, and ShowReceiverState adapts the windows to the
// result. The same path serves Label9Click and Button3Click later, so handlers can run inside
// these waits.
std::string& ReceiverVersion = ReceiverLink.ReceiverVersion;
// Empty as long as no learning has begun; otherwise it holds the user's key time until
// RestoreUserKeyTime gives it back.
std::optional<int32_t> SavedKeyTime;
// SignalLengthStep derives the receiver parameter from this width after the five runs.
uint8_t CodeTopWidth = 0;
uint8_t FailureCount = 0;
// Follows the index of the HoldSamples ring and goes back to 0 whenever the ring is cleared.
int32_t HoldSampleIndex = 0;

namespace {

// "%f MHz) " with two decimals and the system's decimal separator.
std::wstring SpeedText(double mhz)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f MHz) ", mhz);
    std::wstring s = text;
    wchar_t separator[8] = L".";
    // If the system gives no separator the point stays. With a decimal comma, 866.5 becomes
    // "866,50 MHz) "; the first point found is the decimal one because the number leads the text.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0)
        if (std::size_t dot = s.find(L'.'); dot != std::wstring::npos) s.replace(dot, 1, separator);
    return s;
}

// Each byte becomes one wide character without a code page, which leaves plain ASCII text
// unchanged.
std::wstring Widened(const std::string& bytes) { return std::wstring(bytes.begin(), bytes.end()); }

[[noreturn]] void HaltAfter(HWND owner, const wchar_t* english, const wchar_t* bulgarian)
{
    // The program ends: a learning in progress gives the user's key time back first.
    if (Main) Main->RestoreUserKeyTime();
    ShowMessageBox(owner, CurrentLanguage, InLanguage({english, bulgarian}, CurrentLanguage), mkError, MB_OK);
    // ExitProcess follows in case Halt returns, since the function promises its callers not to
    // come back.
    ui::Application.Halt(0);
    ExitProcess(0);
}

// Starting value for LastLineMode, so that no real mode counts as the previous one yet.
constexpr TReceiverMode kNoMode = static_cast<TReceiverMode>(0xFF);

// The processor's speed measured on a thread of its own: the measurement (half a second) does
// not depend on the receiver search, only its warning does, so it runs while the search waits.
// A measurement whose result is not wanted ends on its own.
std::future<double> MeasureCpuSpeedMeanwhile()
{
    // A promise with a detached thread is used because the future of std::async would wait in its
    // destructor; this one can be dropped at once when a receiver is found.
    std::promise<double> result;
    std::future<double> speed = result.get_future();
    try {
        std::thread([result = std::move(result)]() mutable { result.set_value(GetCpuSpeed()); }).detach();
    } catch (const std::system_error&) {
        // no thread: measured after the search instead
        return {};
    }
    return speed;
}

}  // namespace

void TMain::BindReceiverEvents()
{
    PIC.OnDataReceived = [this](ui::Object* s) { PICDataReceived(s); };
    AfComPort.OnDataRecived = [this](ui::Object* s) { AfComPortDataRecived(s); };
    // The search depends on this handler: opening a port sends the restart command from here, and
    // without it a receiver would not be asked to identify itself.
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

// An error is shown here and not passed on, so the start and the learning continue. The port error
// is caught first because it carries its own message text.
bool TMain::SelectPortInGroups(int Port)
{
    try {
        ReceiverPortChoice.SelectPort(Port);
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
    TimelineStep(L"IR Learn window's controls");
    // A stored parameter outside what the receiver takes, and the key time, come in bounds.
    RemoteData.ReceiverT = ValidReceiverT(RemoteData.ReceiverT);
    ReceiverT = RemoteData.ReceiverT;
    // The key delay of the record is taken over only if the record has the current version.
    if (RemoteData.Version == RemoteDataVersion) SetKeyTime(ClampKeyDelay(RemoteData.KeyDelay));

    SavedKeyTime.reset();
    LastRemoteFile.clear();
    ReceiverVersion.clear();
    ReceiverLink.Lockout.KeyBusy = false;
    CodeLineState.PulseScale = 1;
    // No capture during the start; it is armed further down, once the mode and counters are set.
    CaptureArmed = false;

    LoadProgramOptions();
    TimelineStep(L"options");
    // the port is chosen after the search: opened now, a receiver on it would answer outside it
    LoadLearnSettings(false);
    TimelineStep(L"learning settings");

    if (!ReceiverPresent && ProgramOptions.LookForTQX) {
        std::future<double> measured;
        // The measurement starts before the search so that both waits overlap. Its result is used
        // only if no receiver turns up.
        if (ProgramOptions.CPUSpeedWarning) measured = MeasureCpuSpeedMeanwhile();
        uint8_t port = 0;
        if (SearchReceiver(port)) {
            SelectPortInGroups(port);
            // A receiver whose status already reads START is running and needs no initialisation.
            // Otherwise a failed one ends the program.
            if (ReceiverStatus != "START" && !InitReceiver(ReceiverT))
                HaltAfter(Handle(), L"Error: Unable initialize receiver!\r\nRestart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nСтартирайте Tamrel отново.");
            TimelineStep(L"receiver ready");
            StartupInitDone = true;
            if (MainWindowLink) MainWindowLink->ReceiverFoundAtStart();
        } else if (ProgramOptions.CPUSpeedWarning) {
            TimelineStep(L"no receiver found");
            // The future is invalid when no thread could be started, and the speed is measured
            // here instead. Otherwise get waits for whatever is left of the measurement.
            const double speed = measured.valid() ? measured.get() : GetCpuSpeed();
            const std::wstring s = SpeedText(speed);
            const std::wstring text = InLanguage({L"CPU speed (" + s + L" too low!\r\nMinimum CPU speed for \"IR receiver\" must be 1000 MHz.\r\n"
                 L"Tamrel possibly will not work correctly.\r\n"
                 L"You can defy that alarm from \"Options->CPU low speed warning\"", L"Честотата на която работи процесора (" + s + L" е много ниска!\r\n"
                 L"Минималната честота на процесора за работа с \"IR приемник\" трябва да бъде 1000 MHz.\r\n"
                 L"Tamrel може би няма да работи коректно.\r\n"
                 L"Може да изключите това предупреждение от \"Настройки->Предупреждение за ниска скорост на CPU\""}, CurrentLanguage);
            TimelineStep(L"processor speed measured");
            // The limit lies a little under the 1000 MHz of the text, so a measured 995 gives no
            // warning and 989 does.
            if (speed < 990.0) ShowMessageBox(MainWindowLink ? MainWindowLink->Window().Handle() : Handle(), CurrentLanguage, text, mkWarning, MB_OK);
        }
    }

    // Mode and counters are set after the search, because lines handled during its waits may have
    // changed them.
    ReceiverMode = rmNormal;
    FailureCount = 0;
    HoldSampleIndex = 0;
    ReceiverLink.ResetErrorCollection();
    CaptureArmed = true;
    // A second load, now that it is known whether a receiver is present. AddUniqueString keeps the
    // names of the first load from being listed twice.
    LoadLearnSettings();

    const std::wstring folder = GetRemoteFolder();
    // Only the last folder of the path can be created this way; its parent must exist already.
    if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(folder.c_str(), nullptr);
    InitGrids();
    TimelineStep(L"remote folder and grids");
    ButtonName.SetEnabled(false);
    ButtonOk.SetEnabled(false);
    Button3.SetEnabled(false);
    LabelCheck.SetVisible(false);

    // Only the simple receiver needs the stored port. If the line then reports errors, the same
    // port is selected once more.
    if (!ReceiverPresent && MainWindowLink) {
        MainWindowLink->LoadPortSetting();
        if (AfComPort.ReadLineErrors() != 0 && ReceiverPortChoice.SelectedPort() > 0) {
            try {
                ReceiverPortChoice.SelectPort(ReceiverPortChoice.SelectedPort());
            } catch (const EAfComPortError& e) {
                ShowMessageBox(Handle(), CurrentLanguage, e.Message, mkError, MB_OK);
            }
        }
    }
    TimelineStep(L"simple receiver's port");
    if (MainWindowLink) MainWindowLink->StartupDone();
}

bool TMain::SearchReceiver(uint8_t& Port)
{
    // The search moves the port through the numbers, so the selected one is remembered for the
    // case that nothing is found.
    const int savedPort = ReceiverPortChoice.SelectedPort();
    auto searchText = [](int n) {
        const std::wstring com = std::to_wstring(n);
        return InLanguage({L"Search for \"TQX/TQY receiver\" at COM" + com, L"Търсене на \"TQX/TQY приемник\" на COM" + com}, CurrentLanguage);
    };
    TimelineStep(L"receiver search");
    PlaceHint(searchText(1));
    if (HintLink) HintLink->ShowInFront();

    // Nothing in the loop sets this flag directly. It turns true when an answer is handled during
    // one of the waits, and the loop then stops.
    ReceiverPresent = false;
    int n = 1;
    do {
        PlaceHint(searchText(n));
        Delay(20);
        SetPortLanguage(CurrentLanguage);
        // A port that is not free is skipped, so no attempt is made to open it.
        const bool free = ProbeStatus(ProbeComPort(n)) == cpFree;
        if (TimelineOn()) TimelineStep((L"COM" + std::to_wstring(n) + (free ? L" free" : L" not free")).c_str());
        if (free) {
            try {
                // Moving an open port to another number opens it there; Open then does nothing.
                AfComPort.SetComNumber(n);
                // Opening runs AfComPortPortOpen with its own half-second wait; the delay below
                // gives a slow receiver as long again.
                AfComPort.Open();
                TimelineStep(L"port opened");
                Delay(500);
            } catch (const std::exception&) {
                const std::wstring com = std::to_wstring(n);
                // A port that fails to open costs a message, after which the search goes on with
                // the next number.
                ShowMessageBox(Handle(), CurrentLanguage,
                               InLanguage({L"Can't open device COM\r\nIf you have \"TQY receiver\",turn out receiver and "
                                        L"include again. Restart Tamrel", L"COM" + com +
                                         L" не може да бъде отворен!\r\nМоже би се използва от друга програма.\r\n"
                                         L"Ако използвате TQY приемник го извадете от USB и го включете отново. След "
                                         L"това рестартирайте Tamrel."}, CurrentLanguage),
                               mkError, MB_OK);
            }
        }
        ++n;
    } while (!ReceiverPresent && n <= MaxComPort);

    if (ReceiverPresent) {
        // The number comes from the port, because n is already one further: a receiver found on
        // COM3 leaves n at 4. Port is not written when the search fails.
        Port = static_cast<uint8_t>(AfComPort.ComNumber());
    } else {
        PlaceHint(InLanguage({L"TQX/TQY receiver not found", L"TQX/TQY приемник не е намерен"}, CurrentLanguage));
        // The selection is emptied before the remembered port is chosen again; if none was
        // selected before, it stays empty.
        ReceiverPortChoice.Clear();
        if (savedPort > 0) SelectPortInGroups(savedPort);
    }
    if (HintLink) PlaceHint(HintLink->Text());
    if (MainWindowLink) MainWindowLink->RestartHintTimer();
    return ReceiverPresent;
}

// Runs stop, parameter and start with T and returns whether the receiver accepted the start. The
// windows are disabled meanwhile and given back at the end, on success and on failure alike.
bool TMain::InitReceiver(uint8_t T)
{
    // Every wait of it waits for the receiver: its lines are parsed inside them.
    const TAnswerWait answer;
    // A counter and not a flag, paired with the decrement at the end, so an initialisation inside
    // another does not end the outer one early.
    ++InitRunning;
    // A collection left open by a receiver that never ended it ends here.
    ReceiverLink.ResetErrorCollection();

    struct SideWindow {
        ui::Form* form;
        bool enabled;
    };
    std::vector<SideWindow> sides;
    ui::Form* mainWindow = MainWindowLink ? &MainWindowLink->Window() : nullptr;
    if (MainWindowLink)
        for (ui::Form* f : MainWindowLink->ShowingSideWindows()) {
            // The state is recorded before disabling, so a side window that was disabled already
            // is not enabled afterwards.
            sides.push_back({f, f->Enabled()});
            f->SetEnabled(false);
        }
    bool mainWasActive = false;
    // Whether the main window was active is remembered, because disabling it takes the focus away
    // and it must get it back at the end.
    if (mainWindow && mainWindow->Active()) {
        mainWindow->SetEnabled(false);
        mainWasActive = true;
    }
    SetPortLanguage(CurrentLanguage);
    if (Active()) SetEnabled(false);

    // The hint time is raised for the duration of the initialisation and set to 3000 at the end.
    if (MainWindowLink) MainWindowLink->SetHintTime(10000);
    ShowReceiverHint(InLanguage({L"Initializing... Please wait", L"Инициализиране... Моля почакайте"}, CurrentLanguage));
    Memo1.SetColor(ui::clBtnFace);

    TimelineStep(L"receiver initialisation");
    bool ok = false;
    // The second pass runs only if the parameter was not accepted in the first, even after the
    // port was reopened and the receiver restarted.
    for (int pass = 0; pass < 2 && !ok; ++pass) {
        const bool stopped = SendStopCommand(PIC);
        TimelineStep(L"stop command");
        ok = stopped;
        Log(L"");
        Log(stopped ? InLanguage({L"STOP receiver", L"СТОП приемник"}, CurrentLanguage)
                    : InLanguage({L"Error: STOP receiver", L"Грешка: СТОП приемник"}, CurrentLanguage));
        // In the first pass a failed stop is tolerated, since the parameter command and the
        // restart may still succeed. In the second it ends the attempt with ok false.
        if (pass == 1 && !stopped) break;
        Delay(10);
        // Both copies take T before the command goes out, as T is not passed to it.
        RemoteData.ReceiverT = T;
        ReceiverT = T;
        ok = SendParameterCommand(PIC);
        TimelineStep(L"parameter command");
        if (ok) {
            Log(L"");
            Log(InLanguage({L"Receiver... OK.", L"Приемника е инициализиран."}, CurrentLanguage));
        } else {
            ShowReceiverHint(InLanguage({L"Error occuring... Restarting...", L"Грешка ... Рестартиране..."}, CurrentLanguage));
            // The old status is dropped before the port is reopened, so that it cannot pass for an
            // answer of the restarted receiver.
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
            // The restarted receiver gets half a second before the parameter is sent again.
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
            TimelineStep(L"start command");
            Log(L"");
            Log(ok ? InLanguage({L"START receiver", L"СТАРТ приемник"}, CurrentLanguage)
                   : InLanguage({L"Error: START receiver", L"Грешка: СТАРТ приемник"}, CurrentLanguage));
        }
    }
    if (!ok) {
        Log(L"");
        Log(InLanguage({L"Receiver not found!", L"Приемник не е открит!"}, CurrentLanguage));
    } else {
        IdentificationAwaited = false;
    }
    // Reached on failure too, where it hides the receiver labels and turns the carrier line's
    // watching back on for the simple receiver.
    ShowReceiverState(ok);
    ReceiverPresent = ok;
    Memo1.SetColor(ui::clWindow);

    // Enabled even if it was not disabled above, because AfComPortPortOpen may have disabled it
    // while a port was being opened.
    if (mainWindow) mainWindow->SetEnabled(true);
    if (mainWasActive) {
        mainWindow->SetEnabled(true);
        // The focus goes back to the window that had it; enabling comes first because a disabled
        // window cannot take the focus.
        mainWindow->SetFocus();
    } else if (Visible()) {
        SetEnabled(true);
        SetFocus();
    }
    for (const SideWindow& side : sides) side.form->SetEnabled(side.enabled);
    if (MainWindowLink) MainWindowLink->SetHintTime(3000);
    --InitRunning;
    return ok;
}

void TMain::ShowReceiverState(bool Present)
{
    // A TQX/TQY receiver speaks over the data lines: the carrier line is watched only for the
    // simple receiver.
    AfComPort.SetWatchCarrier(!Present);
    if (MainWindowLink) MainWindowLink->ShowReceiverPresence(Present);
    COMName.SetWidth(Present ? 225 : 305);
    // Without a receiver the port can be chosen. With one it is locked here only while the window
    // is visible; FormActivate and ShowReceiverPresence lock it themselves.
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
    // The mode is kept over the initialisation and any search, and put back at the end so that a
    // stage in progress can continue.
    const TReceiverMode mode = ReceiverMode;
    // The receiver is first initialised where it is. Only if that fails are all ports searched.
    if (!InitReceiver(ReceiverT)) {
        // The port is closed first: its own receiver is then found on it like on any other.
        AfComPort.Close();
        // The upper end of the search is determined anew, since the free ports may have changed
        // since the start.
        MaxComPort = static_cast<uint8_t>(LastFreeComPort(static_cast<uint8_t>(COMName.MaxComPorts())));
        uint8_t port = 0;
        if (SearchReceiver(port)) {
            SelectPortInGroups(port);
            if (ReceiverStatus != "START" && !InitReceiver(ReceiverT))
                HaltAfter(Handle(), L"Unable initialize receiver!\r\nRestart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nСтартирайте Tamrel отново.");
            // A receiver that already reports START skips InitReceiver, so its labels have to be
            // brought up to date here.
            ShowReceiverState(true);
        } else {
            ShowReceiverHint(InLanguage({L"Receiver not found!", L"Приемник не е намерен!"}, CurrentLanguage));
            ReceiverPresent = false;
            ShowReceiverState(false);
            ReceiverPortChoice.Clear();
            // The simple receiver gets the last free port. A result of 0 means that no port is
            // free, and the program ends.
            const int free = LastFreeComPort(static_cast<uint8_t>(COMName.MaxComPorts()));
            if (free == 0)
                HaltAfter(Handle(), L"Unable initialize receiver!\r\nRestart Tamrel.",
                          L"Приемника не може да бъде инициализиран!\r\nСтартирайте Tamrel отново.");
            SelectPortInGroups(free);
            ReceiverPortChoice.UpdateAvailability();
        }
    }
    CaptureArmed = true;
    ReceiverMode = mode;
}

void TMain::Label1Click(ui::Object*) { SendSerialNumberCommand(PIC); }

void TMain::ShowReceiverPresence(bool Present)
{
    ShowReceiverState(Present);
    // Locks the port choice even while this window is hidden, a case that ShowReceiverState leaves
    // alone.
    if (Present) COMName.SetEnabled(false);
}

void TMain::StopReceiver() { SendStopCommand(PIC); }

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
    // With a receiver already known, a port that is opened gets no restart command from here;
    // InitReceiver sends its own after reopening.
    if (ReceiverPresent) return;
    ui::Form* mainWindow = MainWindowLink ? &MainWindowLink->Window() : nullptr;
    // The wait below handles messages, so the main window is disabled to keep the user from acting
    // in the middle of it.
    if (mainWindow) mainWindow->SetEnabled(false);
    SendRestartCommand(PIC);
    TimelineStep(L"restart command");
    {
        // The object's scope covers just the wait for the identification and ends before the main
        // window is enabled again.
        const TAnswerWait identification;
        Delay(500);
    }
    TimelineStep(L"restart command's wait");
    // While this window is showing, the main window is left disabled here.
    if (mainWindow && !Visible()) mainWindow->SetEnabled(true);
}

void TMain::FormActivate(ui::Object*)
{
    if (ReceiverPresent) {
        COMName.SetEnabled(false);
        ShowReceiverState(true);
    } else {
        // Replaces the version of a receiver that is no longer present; ShowReceiverState writes
        // the caption only when one is.
        Label9.SetCaption(L"TQX0.0");
        ShowReceiverState(false);
    }
}

void TMain::Button3Click(ui::Object*)
{
    // The window is disabled until the restart is over, and both ways out of the method have to
    // enable it again.
    SetEnabled(false);
    Memo1.SetColor(ui::clBtnFace);
    if (ReceiverPresent) {
        ShowReceiverHint(InLanguage({L"Restarting...", L"Рестартиране..."}, CurrentLanguage));
        Log(InLanguage({L"Restart receiver...", L"Рестартиране на приемника..."}, CurrentLanguage));
        // Learning begins again at 32, the low end of the receiver's range; SignalLengthStep works
        // out a fitting value after the next length test.
        ReceiverT = 32;
        // If the receiver does not come back, the method leaves before RestartLearning and the
        // current learning is not reset.
        if (!InitReceiver(32)) {
            SetEnabled(true);
            Memo1.SetColor(ui::clWindow);
            return;
        }
    }
    CodeLineState.ResetHoldTest();
    // The name prompt belonged to the button that was being learned, so its blinking stops before
    // the stages start over.
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    Capture.SkipNextEdge = false;
    // On a repeated restart the user's key time is already held and is not replaced by a later
    // value of the option.
    BeginLearningKeyTime();
    RestartLearning();
    SetEnabled(true);
    Memo1.SetColor(ui::clWindow);
    // Nothing has been learned yet after a restart, so saving is barred until ButtonOkClick has
    // taken a button.
    ButtonStartLearn.SetEnabled(false);
    ButtonOk.SetEnabled(false);
}
