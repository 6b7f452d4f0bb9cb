// The main window: configuration tree and its editor, the run-time engine's home, the
// program's settings and its place in the notification area.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "common/TrayIcon.h"
#include "serial/AfPortRadioGroup.h"
#include "mainwindow/core/NodeText.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

// ---- globals of the main window's module ----
extern uint8_t CurrentLanguage;    // 0 English, 1 Bulgarian
extern UINT ActivateMessage;       // registered under RunningMutexName
extern HANDLE RunningMutex;
extern WNDPROC OldAppWndProc;
extern int PlatformId;             // 0 Win32s, 1 Windows 9x, 2 NT family
extern int NormalWidth;            // outer width with no side window, 667
extern RECT SavedBounds;           // where the window comes back from the tray
extern uint8_t Initializing;       // 1 while InitConfiguration applies the remote type
extern uint8_t HintJustClosed;     // the next activation only clears it
extern std::wstring RemoteFileName;
extern uint8_t MultiLevelRemote;
// the decoder's references of the current remote, set when a remote is loaded or learned
extern uint8_t LevelCount;         // levels searched below the longest one (3 at start)
extern int32_t LengthSpread;       // allowed deviation of the code length (3 at start)
extern int32_t MinCodeLength;      // accepted body length of a frame, inclusive
extern int32_t MaxCodeLength;
extern int32_t LastButton;         // entry of the last recognised button, -1 for none
extern std::wstring CurrentConfigName;
extern std::wstring ConfigFileName;
extern std::wstring ApplicationPath;
extern uint8_t SkinsPhase;
extern uint8_t ModifierReleased;
extern bool KeyCaptureToggle;

// A text of the program in a language: 0 English, 1 Bulgarian, any other value empty.
inline std::wstring LangText(uint8_t lang, const wchar_t* english, const wchar_t* bulgarian)
{
    return lang == 0 ? english : lang == 1 ? bulgarian : L"";
}

constexpr int kMainClientWidth = 661;
constexpr int kMainClientHeight = 548;

class TForm1 : public ui::Form {
public:
    TForm1();

    // start-up, activation, closing, settings, tray
    void FormCreate(ui::Object* Sender);
    void FormActivate(ui::Object* Sender);
    void FormClose(ui::Object* Sender, ui::CloseAction& Action);
    void InitConfiguration();
    void SaveSettings();
    bool LoadStartUpSettings(int Mode);
    void SaveLanguage(uint8_t Lang);
    uint8_t LoadLanguage();
    void ButtonTestClick(ui::Object* Sender);
    void VORazuruure1Click(ui::Object* Sender);
    void TrayIcon1RightClick(ui::Object* Sender, int Button, UINT Shift, int X, int Y);
    bool WMSysCommand(ui::Message& Msg);
    void TimerStartTimer(ui::Object* Sender);
    void CheckBox1Click(ui::Object* Sender);
    void ShowFullWindowClick(ui::Object* Sender);
    void Button2Click(ui::Object* Sender);
    // true when one of the side windows (hot keys, audio commands, window list) shows
    bool SideWindowShowing() const;

    // languages
    void ApplyLanguage(uint8_t Lang);
    void ApplyLearnWindowLanguage(uint8_t Lang);
    void Button6Click(ui::Object* Sender);

    // remote types and the COM port
    void ScanRemoteFiles(const std::wstring& Key, std::wstring& FileName);
    void RmtCtrlChange(ui::Object* Sender);
    void LoadCOMPort(ui::Object* Sender);
    void SaveCOMPort(ui::Object* Sender);
    void LoadSettings(int Mode);
    void COMNameExit(ui::Object* Sender);

    // the run-time engine: recognition, resolution, execution
    void IRCodeReceived(const std::wstring& Code, bool IsRepeat);
    void IRShowHint(const std::wstring& Text);
    void CloseHint();
    void ResolveFunction(int ButtonIndex, const std::wstring& ButtonName, std::wstring& HintText, TFunctionRecord& Func);
    void ExecuteFunction(const TFunctionRecord& Func);

    // the configuration tree and its editor
    void FillCommandList();
    void TreeViewClick(ui::Object* Sender);
    void HotKeysEnableClick(ui::Object* Sender);

    // ---- components ----
    ui::GroupBox GroupBox1{*this, L"Remote Control type"};
    ui::ComboBox RmtCtrl{GroupBox1, ui::ComboStyle::DropDownList};
    ui::Button NewRmtCtrl{GroupBox1, L"New"};
    TAfPortRadioGroup COMName{*this};
    ui::Label Label1{*this, L"Receiver"};
    ui::Label Label2{*this, L"TQX0.0"};
    ui::TreeView TreeView{*this};
    ui::Button Button4{*this, L"New"};
    ui::Button ButtonLoad{*this, L"Load"};
    ui::Button ButtonSave{*this, L"Save"};
    ui::CheckBox CheckBox1{*this, L"Run at StartUp"};
    ui::CheckBox CheckBox2{*this, L"Double click - execute function"};
    ui::CheckBox ShowFullWindow{*this, L"Show full window"};
    ui::Button ButtonAdd{*this, L"<<"};
    ui::Button ButtonRemove{*this, L">>"};
    ui::RadioGroup RadioGroup1{*this, L"Operation"};
    ui::Label StaticText1{*this, L"Window Name"};
    ui::ComboBox WinNameCombo{*this, ui::ComboStyle::DropDown};
    ui::Button RunApplication{*this, L"Application"};
    ui::Button ButtonSkins{*this, L"Skins"};
    ui::Button ButtonAllWindows{*this, L"Show all windows"};
    ui::Button BitBtn1{*this, L"Run Application"};
    ui::Label StaticText2{*this, L"Command"};
    ui::ComboBox CommandName{*this, ui::ComboStyle::DropDownList};
    ui::Button ButtonAudio{*this, L"   Audio commands"};
    ui::Label StaticText3{*this, L"Key(s)"};
    ui::Edit KeyName{*this};
    ui::Button BitBtn3{*this, L"<-"};
    ui::Button Button5{*this, L"Clear"};
    ui::CheckBox HotKeysEnable{*this, L"Hot Keys enabled"};
    ui::Button ButtonKeys{*this, L"Keys"};
    ui::Button ButtonKeyHelp{*this, L"Help"};
    ui::ComboBox MessName{*this, ui::ComboStyle::DropDownList};
    ui::SpinEdit MessWParam{*this};
    ui::SpinEdit MessLParam{*this};
    ui::RadioButton ScreenSaverOn{*this, L"On <- Screen Saver -> Off"};
    ui::RadioButton ScreenSaverOff{*this, L""};
    ui::Button ButtonTest{*this, L"I am ready !"};
    ui::Button BitBtn2{*this, L"Options"};
    ui::Button Button6{*this, L"EN | BG"};
    ui::Button Button3{*this, L"Info"};
    ui::Button ButtonHelp{*this, L"?"};
    ui::Button Button2{*this, L"Exit"};

    std::wstring OpenDialogTitle = L"Open";
    TTrayIcon TrayIcon1;
    ui::Timer TimerStart;  // hides to the tray 2 s after start when autostart is set
    ui::Timer Timer2;      // closes the feedback hint
    ui::Timer TimerMouse;  // steps the mouse
    ui::Timer Timer1;      // counts the shutdown down

private:
    void Layout();
    void HideToTray();
};

extern TForm1* Form1;

// The application window's procedure in the first instance: answers ActivateMessage.
LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
