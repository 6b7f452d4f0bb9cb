#include "uninstaller/Uninstall_Quillon.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/AsciiText.h"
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
// How long a closed Tamrel is given to answer and to end (it saves its settings first, which
// takes a while on a busy machine).
constexpr DWORD StopWaitMs = 10000;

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

// Whether an item is there, by its attributes; unknown when they cannot be read.
enum class TPresence { psAbsent, psPresent, psUnknown };

TPresence Presence(const std::wstring& path, DWORD* attributes = nullptr)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    if (attributes) *attributes = a;
    if (a != INVALID_FILE_ATTRIBUTES) return TPresence::psPresent;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TPresence::psAbsent : TPresence::psUnknown;
}

// A path the system writes into a buffer (Fill takes the buffer and its size in characters and
// gives the length written, or the size it needs); empty when it fails.
template <class F>
std::wstring PathFromSystem(F Fill)
{
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = Fill(out.data(), static_cast<DWORD>(out.size()));
    if (n >= out.size()) {
        out.resize(n);
        n = Fill(out.data(), static_cast<DWORD>(out.size()));
    }
    if (n == 0 || n >= out.size()) return {};
    out.resize(n);
    return out;
}

// The system's full long form of a path: "." and ".." resolved, the short (8.3) elements of
// what exists in their long form. A trailing backslash stays; empty when the path is empty or
// the system refuses it.
std::wstring FullLongPath(const std::wstring& path)
{
    if (path.empty()) return {};
    const std::wstring full = PathFromSystem([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    if (full.empty()) return {};
    const std::wstring longForm = PathFromSystem([&](wchar_t* buffer, DWORD size) {
        return GetLongPathNameW(full.c_str(), buffer, size);
    });
    return longForm.empty() ? full : longForm;  // not there: its full form
}

// What tells one file or folder from every other, however its path is written.
struct TFileIdentity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const TFileIdentity&) const = default;
};

std::optional<TFileIdentity> IdentityOf(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok) return std::nullopt;
    return TFileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Whether Folder is the Windows folder or one that holds it as the file system sees them, also
// when no text compares the two paths (a share of the same disk, a link to the folder). True
// when it cannot be told.
bool IsWindowsFolderOrAbove(const std::wstring& Folder, const std::wstring& Windows)
{
    const std::optional<TFileIdentity> folder = IdentityOf(Folder);
    if (!folder) return true;
    for (std::wstring up = Windows; !up.empty();) {
        const std::optional<TFileIdentity> above = IdentityOf(WithTrailingBackslash(up));
        if (!above || *above == *folder) return true;
        std::wstring parent = ParentFolder(up);
        if (parent.size() >= up.size()) break;  // the root was the last
        up = std::move(parent);
    }
    return false;
}

// Where an uninstall of InstallFolder works: the folder, the desktop and the Windows folder.
TInstallPlaces InstallPlaces()
{
    return {InstallFolder, WithTrailingBackslash(GetDesktopDir()), WithTrailingBackslash(GetWindowsDir())};
}

bool TamrelRuns()
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, RunningMutexName);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

// The program file a process runs; empty when the system does not say.
std::wstring ProcessImage(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    const bool ok = QueryFullProcessImageNameW(process, 0, image.data(), &size) != 0;
    CloseHandle(process);
    if (!ok) return {};
    image.resize(size);
    return image;
}

// Tamrel's application windows (a second instance has one too), never Ondrel's own; with a
// Program (full long form), only those of a Tamrel started from that file.
std::vector<HWND> TamrelWindows(const std::wstring* Program)
{
    struct Found {
        const std::wstring* program;
        std::vector<HWND> windows;
    } found{Program, {}};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            Found& f = *reinterpret_cast<Found*>(lp);
            wchar_t cls[64] = {}, title[64] = {};
            GetClassNameW(w, cls, 64);
            GetWindowTextW(w, title, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == GetCurrentProcessId() || std::wstring_view(cls) != ApplicationWindowClass ||
                std::wstring_view(title) != MainWindowTitle)
                return TRUE;
            if (f.program && !SameTextAscii(FullLongPath(ProcessImage(pid)), *f.program)) return TRUE;
            f.windows.push_back(w);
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
    CheckBox1.SetBounds(16, 46, 296, 20);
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

    // a failed copy is not shown (the setup waits for the language); the exit code carries it
    const std::wstring windows = WithTrailingBackslash(GetWindowsDir());
    if (windows.empty()) failures_.push_back(Text(ondrel_texts::NoWindows));
    if (!InstallFolder.empty() && !windows.empty()) {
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
    const bool closed = CloseRunningTamrel(nullptr);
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

bool TForm1::CloseRunningTamrel(const std::wstring* Program)
{
    // without a program every Tamrel counts, and it runs while its mutex is there
    if (!Program && !TamrelRuns()) return true;
    std::vector<HANDLE> processes;
    for (HWND w : TamrelWindows(Program)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid)) processes.push_back(p);
        DWORD_PTR answer = 0;
        // a Tamrel that hangs must not hang Ondrel: its answer is awaited within the stop time
        SendMessageTimeoutW(w, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, StopWaitMs, &answer);
    }
    // closed once its process has ended (its program file is free then) and, for every
    // Tamrel, once the mutex is gone
    const DWORD start = GetTickCount();
    bool closed = false;
    for (;;) {
        bool ended = true;
        for (HANDLE p : processes) ended = ended && WaitForSingleObject(p, 0) == WAIT_OBJECT_0;
        if (ended && (Program || !TamrelRuns())) {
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

    InstallFolder = GetInstallFolder();
    if (InstallFolder.empty()) {
        failures_.push_back(Text(ondrel_texts::NoFolder));
    } else if (!HoldsInstallation()) {
        Fail(ondrel_texts::NoInstallation, InstallFolder);
    } else {
        Uninstall();
    }

    std::wstring message;
    if (scheduled_ > 0) message = Text(ondrel_texts::AfterRestart);
    UINT icon = MB_ICONINFORMATION;
    if (!failures_.empty()) {
        OndrelExitCode = 1;
        icon = MB_ICONWARNING;
        if (!message.empty()) message += L"\r\n\r\n";
        message += Text(ondrel_texts::Failures);
        for (const std::wstring& f : failures_) message += L"\r\n" + f;
    }
    if (message.empty()) message = Text(ondrel_texts::Uninstalled);
    ui::Application.MessageBox(message, ui::Application.Title(), MB_OK | icon);
    Close();
}

void TForm1::Uninstall()
{
    // a running Tamrel of this installation holds its program file: it is closed first
    const std::wstring program = FullLongPath(InstallFolder + MainExeName);
    if (!CloseRunningTamrel(&program)) Fail(ondrel_texts::StillRunning, L"");
    places_ = InstallPlaces();

    ScheduleRebootDeletes();
    Progress(20);
    DeleteItem(TRestartItem::riMainExe);
    Progress(30);
    DeleteItem(TRestartItem::riHelpFile);
    DeleteItem(TRestartItem::riMainLog);
    DeleteItem(TRestartItem::riUninstallerLog);
    Progress(40);
    DeleteTree(InstallFolder + DriverFolderName);
    Progress(50);
    if (places_.Desktop.empty())
        failures_.push_back(Text(ondrel_texts::NoDesktop));
    else
        DeleteItem(TRestartItem::riShortcut);
    Progress(60);
    if (places_.Windows.empty()) {
        failures_.push_back(Text(ondrel_texts::NoWindows));
    } else {
        DeleteItem(TRestartItem::riWindowsHelp);
        Progress(70);
        DeleteItem(TRestartItem::riWindowsHelpCopy);
        Progress(80);
    }
    const std::wstring programs = GetProgramsDir();
    if (programs.empty())
        failures_.push_back(Text(ondrel_texts::NoPrograms));
    else
        DeleteTree(WithTrailingBackslash(programs) + ProgramsFolderName);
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
    // the choice ends the program at once; what failed is told by the exit code
    if (!failures_.empty()) OndrelExitCode = 1;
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

std::wstring TForm1::GetInstallFolder()
{
    // compared as the system sees the folders: full, long, and by what they are on disk
    const std::wstring windows = FullLongPath(GetWindowsDir());
    const std::wstring folder = UsableInstallFolder(FullLongPath(ProgramFolder()), windows);
    if (folder.empty() || IsWindowsFolderOrAbove(folder, windows)) return {};
    return folder;
}

bool TForm1::NamesInstallFolder(const std::wstring& UninstallString) const
{
    const std::wstring program = UnquotedPath(UninstallString);
    if (!NamesItsFolder(program)) return false;
    return RegistrationNamesFolder(FullLongPath(program), InstallFolder);
}

bool TForm1::HoldsInstallation() const
{
    DWORD attributes = 0;
    if (Presence(InstallFolder + MainExeName, &attributes) == TPresence::psPresent && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    // the registration the setup left: the machine's, else the current user's copy of it
    std::optional<std::wstring> registered = ReadUninstallString(HKEY_LOCAL_MACHINE, UninstallKey);
    if (!registered || registered->empty()) registered = ReadUninstallString(HKEY_CURRENT_USER, UninstallBackupKey);
    return registered && NamesInstallFolder(*registered);
}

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
    const std::wstring key = L"HKEY_LOCAL_MACHINE" + std::wstring(UninstallKey);
    const std::optional<std::wstring> registered = ReadUninstallString(HKEY_LOCAL_MACHINE, UninstallKey);
    if (!registered) {
        ui::Registry reg(HKEY_LOCAL_MACHINE);
        if (!reg.KeyExists(UninstallKey)) return;
    } else if (!registered->empty() && !NamesInstallFolder(*registered)) {
        // another installation's registration stays
        Fail(ondrel_texts::OtherRegistration, key);
        return;
    }
    HKEY parent = nullptr;
    LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallParentKey + 1, 0, KEY_READ | KEY_WRITE, &parent);
    if (r == ERROR_SUCCESS) {
        r = RegDeleteTreeW(parent, UninstallSubkeyName);
        RegCloseKey(parent);
    }
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) Fail(ondrel_texts::NotDeleted, key);
}

void TForm1::ScheduleRebootDeletes()
{
    const std::wstring index = RestartItemPath(TRestartItem::riHelpIndex, places_);
    if (Presence(index) == TPresence::psPresent) SetFileAttributesW(index.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    DeleteItem(TRestartItem::riHelpIndex);
    Schedule(TRestartItem::riUninstaller);
    if (CheckBox1.Checked()) Schedule(TRestartItem::riFolder);
}

void TForm1::CancelRebootDeletes()
{
    if (InstallFolder.empty()) return;
    // whatever an uninstall of this folder can have left pending, duplicates included
    const TInstallPlaces places = InstallPlaces();
    for (const TRestartItem item : RestartItems) {
        const std::wstring path = RestartItemPath(item, places);
        if (!path.empty() && !CancelDeleteAtReboot(path))
            Fail(ondrel_texts::NotWritten, std::wstring(PendingRenamesValue) + L": " + path);
    }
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

bool TForm1::Schedule(TRestartItem Item)
{
    const std::wstring path = RestartItemPath(Item, places_);
    if (!DeleteAtReboot(path)) {
        Fail(ondrel_texts::NotScheduled, path);
        return false;
    }
    ++scheduled_;
    return true;
}

TRemoval TForm1::DeleteItem(TRestartItem Item)
{
    const std::wstring path = RestartItemPath(Item, places_);
    switch (Presence(path)) {
    case TPresence::psAbsent: return TRemoval::rmGone;
    case TPresence::psUnknown: Fail(ondrel_texts::Unreadable, path); return TRemoval::rmFailed;
    case TPresence::psPresent: break;
    }
    if (DeleteFileW(path.c_str()) || Presence(path) == TPresence::psAbsent) return TRemoval::rmGone;
    // in use: it goes at the restart
    return Schedule(Item) ? TRemoval::rmScheduled : TRemoval::rmFailed;
}

// A folder of the install folder lies within the folder's own limit (the longest name below
// it fits): it is deleted whole, past the shell's shorter limit.
static_assert(MaxOndrelPath <= MaxDirectDeleteTreePath);

void TForm1::DeleteTree(const std::wstring& Path)
{
    switch (Presence(Path)) {
    case TPresence::psAbsent: return;
    case TPresence::psUnknown: Fail(ondrel_texts::Unreadable, Path); return;
    case TPresence::psPresent: break;
    }
    if (!DeleteFolderTree(Path, false) || Presence(Path) != TPresence::psAbsent) Fail(ondrel_texts::NotDeleted, Path);
}

void TForm1::Progress(int Position) { ProgressBar1.SetPosition(Position); }

void TForm1::Status(const TText& Line)
{
    Label2.SetCaption(Text(Line));
    UpdateWindow(Label2.Handle());
}

void TForm1::Fail(const TText& What, const std::wstring& Item) { failures_.push_back(Text(What) + Item); }

}  // namespace ondrel
