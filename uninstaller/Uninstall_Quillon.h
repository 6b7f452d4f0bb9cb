// Ondrel's window: the uninstall question with the settings choice and the progress bar, the
// install mode's language choice, and the stop mode's note. One run, one mode, chosen by the
// command line (see ModeFromArguments).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include "uninstaller/core/UninstallCore.h"

namespace ondrel {

// 0 English, 1 Bulgarian.
extern std::uint8_t UninstallLanguage;
// The folder Ondrel works in, with a trailing backslash: its own folder when that may hold an
// installation (not the Windows folder nor one above it), else empty (and then nothing is
// deleted). The uninstall deletes in it only when it holds one.
extern std::wstring InstallFolder;
// 0 install mode, 1 stop mode: what the timer does.
extern std::uint8_t TimerMode;
// The exit code of the program: 0, or 1 when something Ondrel was asked to do failed.
extern int OndrelExitCode;

// What happened to one item of the removal.
enum class TRemoval { rmGone, rmScheduled, rmFailed };

class TForm1 : public ui::Form {
public:
    TForm1();

    void FormCreate(ui::Object* Sender);
    void Button1Click(ui::Object* Sender);
    void Button2Click(ui::Object* Sender);
    void RadioGroup1Click(ui::Object* Sender);
    void Timer1Timer(ui::Object* Sender);

    // The failures of the steps so far, one line each, in the program's language.
    const std::vector<std::wstring>& Failures() const { return failures_; }

    ui::Label Label1{*this, L"Uninstall  Quillon?"};
    ui::Label Label2{*this, L""};
    ui::Button Button1{*this, L"Yes"};
    ui::Button Button2{*this, L"No"};
    ui::RadioGroup RadioGroup1{*this};
    ui::ProgressBar ProgressBar1{*this};
    ui::CheckBox CheckBox1{*this, L"Clear settings"};
    ui::Timer Timer1;

private:
    void DeleteUserAutostart();
    void DeleteMachineAutostart();
    std::uint8_t ReadSavedLanguage();
    std::wstring GetInstallFolder();
    // Whether the uninstall string names a program in InstallFolder (compared in full long form).
    bool NamesInstallFolder(const std::wstring& UninstallString) const;
    // Whether InstallFolder holds an installation: Tamrel.exe lies in it, or the registration
    // names it.
    bool HoldsInstallation() const;
    void WriteUninstallRegistration();
    void DeleteUninstallRegistration();
    void ScheduleRebootDeletes();
    void CancelRebootDeletes();
    void ClearSettings();
    // Closes every running Tamrel, or with Program (full long form) the Tamrel started from that
    // file only, and waits up to 10 s for it to end; true when none of them runs.
    bool CloseRunningTamrel(const std::wstring* Program);
    void InstallMode();
    void StopMode();
    // The removal of the installation in InstallFolder, once it is known to hold one.
    void Uninstall();

    // Deletes an item that is there (a missing one is gone already); one still in use is
    // scheduled for the restart. An item whose attributes cannot be read is a failure.
    TRemoval DeleteItem(TRestartItem Item);
    // Schedules an item for deletion at the restart; a failure is listed.
    bool Schedule(TRestartItem Item);
    void DeleteTree(const std::wstring& Path);
    void Progress(int Position);
    void Status(const TText& Text);
    void Fail(const TText& What, const std::wstring& Item);
    std::wstring Text(const TText& Text) const { return InLanguage(Text, UninstallLanguage); }

    std::vector<std::wstring> failures_;
    // where the uninstall works, and how many items it left for the restart
    TInstallPlaces places_;
    int scheduled_ = 0;
    bool installChosen_ = false;
};

extern TForm1* Form1;

}  // namespace ondrel
