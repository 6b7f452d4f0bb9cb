#include "uninstaller/Uninstall_Quillon.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "common/core/Texts.h"
#include "ui/Application.h"
#include "ui/Registry.h"
#include "uninstaller/KV_SYS.h"

namespace ondrel {

std::uint8_t UninstallLanguage = 0;
std::wstring InstallFolder;
std::uint8_t TimerMode = 0;
int OndrelExitCode = 0;
TForm1* Form1 = nullptr;

namespace {

// The class of the class library's application window, whose title is Tamrel's program title.
constexpr const wchar_t* ApplicationWindowClass = L"TamrelApplication";
constexpr int QuestionHeight = 182, InstallHeight = 130, StopHeight = 50;
constexpr COLORREF clCream = 0xF0FBFF;
constexpr DWORD StopWaitMs = 3000;

std::vector<std::wstring> Arguments()
{
    std::vector<std::wstring> args;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
        LocalFree(argv);
    }
    return args;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool TamrelRuns()
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, RunningMutexName);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

// Tamrel's application windows (a second instance has one too), never Ondrel's own.
std::vector<HWND> TamrelWindows()
{
    struct Found {
        std::vector<HWND> windows;
    } found;
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            wchar_t cls[64] = {}, title[64] = {};
            GetClassNameW(w, cls, 64);
            GetWindowTextW(w, title, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != GetCurrentProcessId() && std::wstring_view(cls) == ApplicationWindowClass &&
                std::wstring_view(title) == MainWindowTitle)
                reinterpret_cast<Found*>(lp)->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// Deletes the value Name of the Run key under Root; a missing key or value is no failure.
bool DeleteRunValue(HKEY root)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(root, RunKey + 1, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) {
        // not ours to change: a failure only when the value is there
        if (RegOpenKeyExW(root, RunKey + 1, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return true;
        const bool present = RegQueryValueExW(key, AutostartValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return !present;
    }
    const LONG r = RegDeleteValueW(key, AutostartValue);
    RegCloseKey(key);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

std::optional<std::wstring> ReadUninstallString(HKEY root, const wchar_t* path)
{
    ui::Registry reg(root);
    if (!reg.OpenKeyReadOnly(path)) return std::nullopt;
    return reg.ReadString(L"UninstallString");
}

bool CopyInto(const std::wstring& source, const std::wstring& folder, const std::wstring& name)
{
    CreateDirectoryW(folder.c_str(), nullptr);
    return CopyFileW(source.c_str(), (WithTrailingBackslash(folder) + name).c_str(), FALSE) != 0;
}

}  // namespace

TForm1::TForm1()
{
    SetCaption(L"Uninstall  Quillon");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetBorderIcons(0);
    SetFormStyle(ui::FormStyle::StayOnTop);
    SetPosition(ui::Position::ScreenCenter);
    SetBounds(0, 0, 330, QuestionHeight);

    ui::FontSpec bold = Label1.Font();
    bold.Bold = true;
    bold.Height = 13;
    Label1.SetFont(bold);
    Label1.SetBounds(16, 12, 290, 20);
    CheckBox1.SetBounds(16, 40, 296, 30);
    SetWindowLongPtrW(CheckBox1.Handle(), GWL_STYLE, GetWindowLongPtrW(CheckBox1.Handle(), GWL_STYLE) | BS_MULTILINE);
    Button1.SetBounds(70, 78, 75, 25);
    Button2.SetBounds(180, 78, 75, 25);
    Label2.SetBounds(16, 110, 296, 16);
    RadioGroup1.SetItems({L"English", L"Български"});
    RadioGroup1.SetColumns(2);
    RadioGroup1.SetBounds(16, 10, 290, 60);
    RadioGroup1.Hide();
    ProgressBar1.SetRange(0, 100);
    ProgressBar1.Hide();
    Timer1.SetEnabled(false);
    Timer1.SetInterval(10000);

    DefaultButton = &Button1;
    CancelButton = &Button2;
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
    RadioGroup1.OnClick = [this](ui::Object* s) { RadioGroup1Click(s); };
    Timer1.SetOnTimer([this](ui::Object* s) { Timer1Timer(s); });
    OnCreate = [this](ui::Object* s) { FormCreate(s); };
}

void TForm1::FormCreate(ui::Object*)
{
    // the language first, so that a failure of the next step is said in it
    UninstallLanguage = ReadSavedLanguage();
    DeleteMachineAutostart();
    SetHeight(QuestionHeight);
    InstallFolder = GetInstallFolder();

    RadioGroup1.Hide();
    Label1.Show();
    SetCaption(Text(ondrel_texts::Caption));
    Label1.SetCaption(Text(ondrel_texts::Question));
    Button1.SetCaption(Text(ondrel_texts::Yes));
    Button2.SetCaption(Text(ondrel_texts::No));
    CheckBox1.SetCaption(Text(ondrel_texts::ClearSettings));
    CheckBox1.SetChecked(true);
    // the bar's place along the bottom, below the status line
    ProgressBar1.SetBounds(0, ClientHeight() - 18, ClientWidth(), 18);

    switch (ModeFromArguments(Arguments())) {
    case TOndrelMode::omInstall:
        InstallMode();
        break;
    case TOndrelMode::omCheckInstall:
        StopMode();
        break;
    case TOndrelMode::omQuestionWithProgress:
        SetHeight(QuestionHeight);
        ProgressBar1.Show();
        break;
    case TOndrelMode::omQuestion:
        break;
    }
}

void TForm1::InstallMode()
{
    SetHeight(InstallHeight);
    SetCaption(Text(ondrel_texts::InstallCaption));
    ui::Application.SetTitle(Text(ondrel_texts::InstallCaption));
    CancelRebootDeletes();
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Label1, &Button1, &Button2, &ProgressBar1, &CheckBox1, &Label2})
        c->Hide();
    RadioGroup1.Show();
    WriteUninstallRegistration();

    const std::wstring windows = WithTrailingBackslash(GetWindowsDir());
    if (!InstallFolder.empty() && windows.size() > 1) {
        const std::wstring help = InstallFolder + HelpFileName;
        const std::wstring inf = InstallFolder + DriverInfSource;
        if (!CopyInto(help, windows, HelpFileName)) Fail(ondrel_texts::NotCopied, windows + HelpFileName);
        if (!CopyInto(inf, windows + L"Inf", DriverInfName)) Fail(ondrel_texts::NotCopied, windows + L"Inf\\" + DriverInfName);
        if (!CopyInto(help, windows + L"Help", HelpFileName)) Fail(ondrel_texts::NotCopied, windows + L"Help\\" + HelpFileName);
    }
    TimerMode = 0;
    Timer1.SetInterval(10000);
    Timer1.SetEnabled(true);
}

void TForm1::StopMode()
{
    SetCaption(Text(ondrel_texts::StopCaption));
    ui::Application.SetTitle(Text(ondrel_texts::StopCaption));
    if (!TamrelRuns()) ui::Application.Halt(0);  // nothing to stop, nothing to show
    const bool closed = CloseRunningTamrel();
    if (!closed) OndrelExitCode = 1;

    SetBorderStyle(ui::BorderStyle::None);
    SetColor(clCream);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Button1, &Button2, &ProgressBar1, &CheckBox1, &Label2})
        c->Hide();
    Label1.SetBounds(45, 16, 260, 20);
    Label1.SetCaption(Text(closed ? ondrel_texts::Closed : ondrel_texts::NotClosed));
    SetHeight(StopHeight);
    CenterOnScreen();
    TimerMode = 1;
    Timer1.SetInterval(3000);
    Timer1.SetEnabled(true);
}

bool TForm1::CloseRunningTamrel()
{
    if (!TamrelRuns()) return true;
    std::vector<HANDLE> processes;
    for (HWND w : TamrelWindows()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid)) processes.push_back(p);
        DWORD_PTR answer = 0;
        // a Tamrel that hangs must not hang Ondrel: its answer is awaited within the stop time
        SendMessageTimeoutW(w, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, StopWaitMs, &answer);
    }
    // closed once its mutex is gone and its process has ended (its program file is free then)
    const DWORD start = GetTickCount();
    bool closed = false;
    for (;;) {
        bool ended = true;
        for (HANDLE p : processes) ended = ended && WaitForSingleObject(p, 0) == WAIT_OBJECT_0;
        if (ended && !TamrelRuns()) {
            closed = true;
            break;
        }
        if (GetTickCount() - start >= StopWaitMs) break;
        Delay(50);
    }
    for (HANDLE p : processes) CloseHandle(p);
    return closed;
}

void TForm1::Button1Click(ui::Object*)
{
    Button1.SetEnabled(false);
    Button2.SetEnabled(false);
    Status(ondrel_texts::DeleteFiles);
    Delay(500);
    ProgressBar1.Show();
    Progress(10);

    // a running Tamrel holds its program file: it is closed first, as the stop mode does
    if (!CloseRunningTamrel()) Fail(ondrel_texts::StillRunning, L"");
    InstallFolder = GetInstallFolder();
    if (InstallFolder.empty()) {
        failures_.push_back(Text(ondrel_texts::NoFolder));
    } else {
        ScheduleRebootDeletes();
        Progress(20);
        DeleteItem(InstallFolder + MainExeName);
        Progress(30);
        DeleteItem(InstallFolder + HelpFileName);
        Progress(40);
        DeleteTree(InstallFolder + DriverFolderName);
        Progress(50);
        const std::wstring desktop = GetDesktopDir();
        if (!desktop.empty()) DeleteItem(WithTrailingBackslash(desktop) + ShortcutName);
        Progress(60);
        const std::wstring windows = GetWindowsDir();
        if (!windows.empty()) {
            DeleteItem(WithTrailingBackslash(windows) + HelpFileName);
            Progress(70);
            DeleteItem(WithTrailingBackslash(windows) + L"Help\\" + HelpFileName);
            Progress(80);
        }
        const std::wstring programs = GetProgramsDir();
        if (!programs.empty()) DeleteTree(WithTrailingBackslash(programs) + ProgramsFolderName);
        DeleteUninstallRegistration();
        Progress(100);
        Delay(200);
        if (CheckBox1.Checked()) {
            Progress(10);
            Delay(100);
            Status(ondrel_texts::ClearingSettings);
            Delay(500);
            ClearSettings();
            Progress(100);
        }
    }

    std::wstring message = Text(ondrel_texts::AfterRestart);
    UINT icon = MB_ICONINFORMATION;
    if (!failures_.empty()) {
        OndrelExitCode = 1;
        icon = MB_ICONWARNING;
        message += L"\r\n\r\n" + Text(ondrel_texts::Failures);
        for (const std::wstring& f : failures_) message += L"\r\n" + f;
    }
    ui::Application.MessageBox(message, ui::Application.Title(), MB_OK | icon);
    Close();
}

void TForm1::Button2Click(ui::Object*) { Close(); }

void TForm1::RadioGroup1Click(ui::Object*)
{
    if (installChosen_) return;
    if (RadioGroup1.ItemIndex() < 0) {
        RadioGroup1.SetItemIndex(0);  // reports itself as a click of its own
        return;
    }
    installChosen_ = true;
    Timer1.SetEnabled(false);
    ui::Registry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(ConfigKey, true) || !reg.WriteInteger(LanguageValue, StoredLanguage(RadioGroup1.ItemIndex() == 1 ? 1 : 0)))
        Fail(ondrel_texts::NotWritten, L"HKEY_CURRENT_USER" + std::wstring(ConfigKey) + L"\\" + LanguageValue);
    if (!failures_.empty()) {
        OndrelExitCode = 1;
        std::wstring message = Text(ondrel_texts::Failures);
        for (const std::wstring& f : failures_) message += L"\r\n" + f;
        ui::Application.MessageBox(message, ui::Application.Title(), MB_OK | MB_ICONWARNING);
    }
    Close();
}

void TForm1::Timer1Timer(ui::Object*)
{
    Timer1.SetEnabled(false);
    if (TimerMode == 0)
        RadioGroup1.SetItemIndex(0);
    else
        Close();
}

void TForm1::DeleteUserAutostart()
{
    if (!DeleteRunValue(HKEY_CURRENT_USER))
        Fail(ondrel_texts::NotDeleted, L"HKEY_CURRENT_USER" + std::wstring(RunKey) + L"\\" + AutostartValue);
}

void TForm1::DeleteMachineAutostart()
{
    if (!DeleteRunValue(HKEY_LOCAL_MACHINE))
        Fail(ondrel_texts::NotDeleted, L"HKEY_LOCAL_MACHINE" + std::wstring(RunKey) + L"\\" + AutostartValue);
}

std::uint8_t TForm1::ReadSavedLanguage()
{
    ui::Registry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(ConfigKey)) return 0;
    // the whole value counts, as in Tamrel: one that names no language reads as English
    return LanguageFromStored(reg.ReadInteger(LanguageValue));
}

std::wstring TForm1::GetInstallFolder() { return UsableInstallFolder(ProgramFolder(), GetWindowsDir()); }

void TForm1::WriteUninstallRegistration()
{
    if (InstallFolder.empty()) {
        failures_.push_back(Text(ondrel_texts::NoFolder));
        return;
    }
    const std::wstring uninstall = QuotedWhenBlank(InstallFolder + UninstallerExeName);
    ui::Registry machine(HKEY_LOCAL_MACHINE);
    if (!machine.OpenKey(UninstallKey, true) || !machine.WriteString(L"DisplayName", MainWindowTitle) ||
        !machine.WriteString(L"UninstallString", uninstall) ||
        !machine.WriteString(L"DisplayIcon", InstallFolder + MainExeName))
        Fail(ondrel_texts::NotWritten, L"HKEY_LOCAL_MACHINE" + std::wstring(UninstallKey));
    ui::Registry user(HKEY_CURRENT_USER);
    if (!user.OpenKey(UninstallBackupKey, true) || !user.WriteString(L"UninstallString", uninstall))
        Fail(ondrel_texts::NotWritten, L"HKEY_CURRENT_USER" + std::wstring(UninstallBackupKey));
}

void TForm1::DeleteUninstallRegistration()
{
    // another installation's registration stays
    const std::optional<std::wstring> registered = ReadUninstallString(HKEY_LOCAL_MACHINE, UninstallKey);
    if (!registered) {
        ui::Registry reg(HKEY_LOCAL_MACHINE);
        if (!reg.KeyExists(UninstallKey)) return;
    } else if (!registered->empty() && !RegistrationNamesFolder(*registered, InstallFolder)) {
        return;
    }
    HKEY parent = nullptr;
    LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallParentKey + 1, 0, KEY_READ | KEY_WRITE, &parent);
    if (r == ERROR_SUCCESS) {
        r = RegDeleteTreeW(parent, UninstallSubkeyName);
        RegCloseKey(parent);
    }
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        Fail(ondrel_texts::NotDeleted, L"HKEY_LOCAL_MACHINE" + std::wstring(UninstallKey));
}

void TForm1::ScheduleRebootDeletes()
{
    const std::wstring index = InstallFolder + HelpIndexName;
    if (Exists(index)) {
        SetFileAttributesW(index.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        DeleteItem(index);
    }
    if (!DeleteAtReboot(InstallFolder + UninstallerExeName))
        Fail(ondrel_texts::NotScheduled, InstallFolder + UninstallerExeName);
    if (CheckBox1.Checked() && !DeleteAtReboot(InstallFolder)) Fail(ondrel_texts::NotScheduled, InstallFolder);
}

void TForm1::CancelRebootDeletes()
{
    if (InstallFolder.empty()) return;
    if (!CancelDeleteAtReboot(InstallFolder + UninstallerExeName))
        Fail(ondrel_texts::NotWritten, std::wstring(PendingRenamesValue) + L": " + InstallFolder + UninstallerExeName);
    Delay(10);
    if (!CancelDeleteAtReboot(InstallFolder))
        Fail(ondrel_texts::NotWritten, std::wstring(PendingRenamesValue) + L": " + InstallFolder);
}

void TForm1::ClearSettings()
{
    DeleteUserAutostart();
    DeleteTree(InstallFolder + DataFolderName);
    DeleteTree(InstallFolder + KeysFolderName);
    Progress(20);
    const LONG r = RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey + 1);
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        Fail(ondrel_texts::NotDeleted, L"HKEY_CURRENT_USER" + std::wstring(SettingsKey));
    Progress(50);
    Progress(80);
}

TRemoval TForm1::DeleteItem(const std::wstring& Path)
{
    if (!Exists(Path) || DeleteFileW(Path.c_str())) return TRemoval::rmGone;
    if (!Exists(Path)) return TRemoval::rmGone;
    if (DeleteAtReboot(Path)) return TRemoval::rmScheduled;
    Fail(ondrel_texts::NotDeleted, Path);
    return TRemoval::rmFailed;
}

void TForm1::DeleteTree(const std::wstring& Path)
{
    if (!Exists(Path)) return;
    if (!DeleteFolderTree(Path, false) || Exists(Path)) Fail(ondrel_texts::NotDeleted, Path);
}

void TForm1::Progress(int Position) { ProgressBar1.SetPosition(Position); }

void TForm1::Status(const TText& Line)
{
    Label2.SetCaption(Text(Line));
    UpdateWindow(Label2.Handle());
}

void TForm1::Fail(const TText& What, const std::wstring& Item) { failures_.push_back(Text(What) + Item); }

}  // namespace ondrel
