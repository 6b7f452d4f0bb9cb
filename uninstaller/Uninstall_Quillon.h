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
// installation, else empty (and then nothing is deleted).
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
    void WriteUninstallRegistration();
    void DeleteUninstallRegistration();
    void ScheduleRebootDeletes();
    void CancelRebootDeletes();
    void ClearSettings();
    // Closes every running Tamrel and waits up to 3 s for its mutex to go; true when none runs.
    bool CloseRunningTamrel();
    void InstallMode();
    void StopMode();

    // Deletes a file that is there (a missing one is gone already); one still in use is
    // scheduled for the restart.
    TRemoval DeleteItem(const std::wstring& Path);
    void DeleteTree(const std::wstring& Path);
    void Progress(int Position);
    void Status(const TText& Text);
    void Fail(const TText& What, const std::wstring& Item);
    std::wstring Text(const TText& Text) const { return InLanguage(Text, UninstallLanguage); }

    std::vector<std::wstring> failures_;
    bool installChosen_ = false;
};

extern TForm1* Form1;

}  // namespace ondrel
