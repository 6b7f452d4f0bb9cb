// The main window: configuration tree and its editor, the run-time engine's home, the
// program's settings and its place in the notification area.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/KV_Window.h"
#include "common/SendKeys.h"
#include "common/TrayIcon.h"
#include "common/core/Texts.h"
#include "mainwindow/config_files.h"
#include "mainwindow/engine.h"
#include "mainwindow/core/ConfigBuild.h"
#include "mainwindow/core/ConfigEdit.h"
#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/GroupKeys.h"
#include "mainwindow/core/NodeText.h"
#include "receiver/MainWindowLink.h"
#include "receiver/ProgramState.h"
#include "serial/AfPortRadioGroup.h"
#include "ui/BalloonHint.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Help.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

// ---- globals of the main window's module ----
extern UINT ActivateMessage;       // registered under RunningMutexName
extern HANDLE RunningMutex;
extern int PlatformId;             // 0 Win32s, 1 Windows 9x, 2 NT family
extern int NormalWidth;            // outer width with no side window, 667
extern RECT SavedBounds;           // where the window comes back from the tray
extern uint8_t Initializing;       // 1 while InitConfiguration applies the remote type
extern uint8_t HintJustClosed;     // the next activation only clears it
extern std::wstring ApplicationPath;
extern uint8_t SkinsPhase;         // 1 while the second press of "Skins" is pending
extern std::vector<std::wstring> SkinsFirstTitles;   // the program's titles after the first start
extern std::vector<std::wstring> SkinsSecondTitles;  // ... and after the second
extern HWND SkinsWindow;           // the program's window after the last start of "Skins"
extern uint8_t ModifierReleased;
extern bool KeyCaptureToggle;
extern std::wstring LastCode;      // the code being recognised, at most 255 characters
extern TNodeId RootNode;            // the root that BuildConfigTree hung the buttons under
extern TGroupContext GroupContext;  // the group stack of the engine, for the whole process

struct TRemoteData;
struct TKeyEdit;
// The button and lock-up names of a remote record, as the configuration tree is built from
// them (counts outside the tables are cut to the tables).
TRemoteButtonNames RemoteButtonNames(const TRemoteData& Data);
extern std::wstring MouseMotion;   // the motion command that TimerMouse repeats


constexpr int kMainClientWidth = 661;
constexpr int kMainClientHeight = 548;

class TForm1 : public ui::Form, public TMainWindowLink, public TEngineWindow {
public:
    TForm1();
    ~TForm1() override;

    // what the receiver side asks of the main window (receiver_labels.cpp)
    ui::Form& Window() override { return *this; }
    void CodeReceived(const std::wstring& Code, bool IsRepeat) override { IRCodeReceived(Code, IsRepeat); }
    void ReceiverFoundAtStart() override;
    void LoadPortSetting() override { LoadCOMPort(this); }
    void SelectStoredPort(const std::wstring& Stored) override;
    void SavePortSetting() override { SaveCOMPort(this); }
    void StartupDone() override { TimerStart.SetEnabled(true); }
    void RestartHintTimer() override { Timer2.SetEnabled(true); }
    // what the engine asks of its window
    void ShowHint(const std::wstring& Text) override { IRShowHint(Text); }
    void ExecuteCommand(const TFunctionRecord& Func) override;
    // through the audio commands window (IRAudio.cpp)
    void ExecuteAudioCommand(const std::wstring& Parameter) override;
    void StopHintTimer() override;
    void SetHintTime(UINT Ms) override { Timer2.SetInterval(Ms); }
    void ShowReceiverPresence(bool Present) override;
    void LockPortChoice() override { COMName.SetEnabled(false); }
    std::wstring RemoteTypeName() const override { return RmtCtrl.Text(); }
    bool CanShowOptions() const override;
    void ShowOptions() override;
    std::vector<ui::Form*> ShowingSideWindows() const override;
    // The shutdown countdown runs or stops.
    void SetCountdownRunning(bool On) { Timer1.SetEnabled(On); }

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
    // the about box, shown modally with remote input off
    void Button3Click(ui::Object* Sender);
    // true when one of the side windows (hot keys, audio commands, window list) shows
    bool SideWindowShowing() const;

    // languages
    void ApplyLanguage(uint8_t Lang);
    void ApplyLearnWindowLanguage(uint8_t Lang);
    void Button6Click(ui::Object* Sender);
    // The open dialog relabelled in Bulgarian while it shows.
    void OpenDialogShow(ui::Object* Sender);

    // help (help.cpp)
    void ButtonHelpClick(ui::Object* Sender);
    void ButtonKeyHelpClick(ui::Object* Sender);

    // remote types and the COM port
    void ScanRemoteFiles(const std::wstring& Key, std::wstring& FileName);
    // Reads a remote file into RemoteData; false (RemoteData untouched) when the file is
    // missing or damaged, a damaged file being reported once and left on disk.
    bool LoadRemoteFile(const std::wstring& FileName);
    void RmtCtrlChange(ui::Object* Sender);
    // A chosen remote type whose file gave no record: says why and shows the remote in use
    // again in the list.
    void RefuseRemoteChoice(const std::wstring& Type);
    void BitBtn2Click(ui::Object* Sender);
    // "New": learning a new remote in the IR Learn window.
    void NewRmtCtrlClick(ui::Object* Sender);
    void LoadCOMPort(ui::Object* Sender);
    void SaveCOMPort(ui::Object* Sender);
    void LoadSettings(int Mode);
    void COMNameExit(ui::Object* Sender);

    // the receiver labels (receiver_labels.cpp)
    void Label1Click(ui::Object* Sender);
    void Label2Click(ui::Object* Sender);
    void Label1MouseEnter(ui::Object* Sender);
    void Label1MouseLeave(ui::Object* Sender);
    void Label2MouseEnter(ui::Object* Sender);
    void Label2MouseLeave(ui::Object* Sender);
    // Shows or hides the two labels (with the receiver's model and version) and sizes the
    // port group for them.
    void ShowReceiverLabels(bool Present);
    // The labels and both port groups as the presence of a receiver says.
    void UpdateReceiverLabels();

    // the run-time engine: recognition, resolution, execution
    void IRCodeReceived(const std::wstring& Code, bool IsRepeat);
    void IRShowHint(const std::wstring& Text);
    void CloseHint() override;
    void ResolveFunction(int ButtonIndex, const std::wstring& ButtonName, std::wstring& HintText, TFunctionRecord& Func);
    void ExecuteFunction(const TFunctionRecord& Func);

    // function execution: commands, mouse motion, the screen saver, the shutdown countdown
    void TimerMouseTimer(ui::Object* Sender);
    void Timer1Timer(ui::Object* Sender);
    void ScreenSaverOnClick(ui::Object* Sender);
    void ScreenSaverOffClick(ui::Object* Sender);

    // the configuration tree and its editor
    void FillCommandList();
    void TreeViewClick(ui::Object* Sender);
    // The activation, the tree's focus and a key released in it show the selected node in the
    // editor again only when the tree or its selection changed since the editor showed it, and
    // never while a procedure holds the editor: otherwise the editor keeps what the user chose
    // there (a program, a title, an operation, a key string) until it is written.
    void ShowChangedSelection();
    // A procedure that sets the editor's state and then lets messages flow (a Delay, a box, a
    // restore of the application) holds the editor until it has written it (TEditorHold).
    void HoldEditor(bool Held);
    // The editor shows the selected node as the procedure that chose it left it.
    void EditorShowsChoice() { selectionShown_ = true; }
    void TreeViewMouseDown(ui::Object* Sender, int Button, UINT Shift, int X, int Y);
    void PlaceNewNameWindow();
    void TreeViewContextMenu();
    void ButtonAddClick(ui::Object* Sender);
    void ButtonRemoveClick(ui::Object* Sender);
    void UpdateEditorControls(ui::Object* Sender);
    // True when it enabled the editor's controls (the root carries a window).
    bool EnableEditorControls(ui::Object* Sender);
    void WinNameComboChange(ui::Object* Sender);
    void WinNameComboExit(ui::Object* Sender);
    void CommandNameChange(ui::Object* Sender);
    void MessNameChange(ui::Object* Sender);
    void KeyNameChange(ui::Object* Sender);
    // Checks the key string before it becomes a function, asking the user about each problem;
    // false when the user declines.
    bool ValidateKeyString();
    // the key-string editor (keystring.cpp)
    void KeyNameKeyDown(ui::Object* Sender, WORD& Key, UINT Shift);
    void KeyNameKeyUp(ui::Object* Sender, WORD& Key, UINT Shift);
    void KeyNameKeyPress(ui::Object* Sender, wchar_t& Key);
    void Button5Click(ui::Object* Sender);
    void BitBtn3Click(ui::Object* Sender);
    void KeyNameMouseDown(ui::Object* Sender, int Button, UINT Shift, int X, int Y);
    // Whether a program is chosen for the configuration (the "Application" button names one).
    bool ProgramChosen() const;
    // Hooks of the side windows: the audio commands window fills in its mixer line and last
    // command.
    std::function<void(TAddInput& In)> OnReadAudioInput;

    // the target program and its window (target_app.cpp)
    // "Application": picks a program, starts it, takes its window's title and the titles of the
    // windows it opened, and closes it again.
    void RunApplicationClick(ui::Object* Sender);
    // "Run Application": starts the chosen program.
    void BitBtn1Click(ui::Object* Sender);
    // "Skins": two presses around a change of the program's skin keep the titles that stay.
    void ButtonSkinsClick(ui::Object* Sender);
    // Enables "Skins" when Wanted and a program is chosen to start; while its second press is
    // pending it stays enabled whatever Wanted, so that the procedure can be finished.
    void EnableSkins(bool Wanted);
    // The one way ApplicationPath changes. A pending "Skins" procedure belongs to the program of
    // its first press: another program (or none) ends it.
    void SetApplicationPath(const std::wstring& Path);
    // Shows the window list beside the main window, or closes it.
    void ButtonAllWindowsClick(ui::Object* Sender);
    // A title handed over by the window list: the only item of WinNameCombo, with no program.
    void UseWindowTitle(const std::wstring& Title);
    // The window list's "<<": its title becomes a group key under the selected button or,
    // after a question, the window of the root.
    void TitleFromWindowList();
    // A side window (hot keys, audio commands, window list) docks at the main window's right,
    // the main window narrowed unless it shows whole and moved left when both would not fit;
    // it stands at the main window's middle, or at its top (AtTop).
    void DockSideWindow(ui::Form& Side, bool AtTop = false);
    // Closes the side windows other than Side (one shows at a time).
    void CloseOtherSideWindows(const ui::Form& Side);
    // A side window closed: the main window gets its width back and arms remote input again.
    void SideWindowClosed();

    // the configuration files (config_files.cpp)
    void ButtonSaveClick(ui::Object* Sender);
    void ButtonLoadClick(ui::Object* Sender);
    void Button4Click(ui::Object* Sender);
    // Loads a configuration file. Nothing is loaded when the file is missing (the caption then
    // names no configuration) or is refused: it cannot be read, or it names a remote type that
    // is not among the remotes (reported, and the file kept).
    enum class TConfigLoad : uint8_t { Loaded, Missing, Refused };
    TConfigLoad LoadConfiguration(const std::wstring& FileName);
    // At start: the configuration of "FileName", when that names a configuration file of the
    // remote folder. One that is refused is reported once: "FileName" is cleared, so the
    // following starts begin without a configuration; the file stays.
    void LoadStartConfiguration();
    std::wstring RemoteFolder() const;
    void HotKeysEnableClick(ui::Object* Sender);
    // Decodes a node text into Func and shows it in the editor controls, the window and
    // program coming from the context of the selected node.
    void DecodeNodeText(const std::wstring& NodeText, TFunctionRecord& Func);
    void BuildConfigTree(ui::Object* Sender);
    // Replaces the configuration by one group key for Window (no program) under which button i
    // of the current remote runs Functions[i - 1]: for a program that drives Tamrel without the
    // editor.
    void BindButtons(const std::wstring& Window, const std::vector<std::wstring>& Functions);
    void NewConfiguration(ui::Object* Sender);
    void UpdateAddRemoveButtons(ui::Object* Sender);
    // Shows the audio commands window beside the main window, or closes it.
    void ButtonAudioClick(ui::Object* Sender);
    // Shows the hot-key window beside the main window, or closes it.
    void ButtonKeysClick(ui::Object* Sender);
    // What the audio window's binding buttons ask: the selected button gets the command that
    // window offers ("<<" with the operation Command), or loses its function (">>").
    void AddAudioFunction();
    void RemoveSelectedFunction();
    // What the hot-key window asks of the editor: a key string shown in the key field, the
    // caret at its end; the operation Keys chosen.
    void ShowKeyString(const std::wstring& Keys);
    void ChooseKeysOperation();
    // The selected button gets the function the editor shows, when "<<" may add one.
    void BindEditedFunction();
    void RadioGroup1Click(ui::Object* Sender);
    void TreeViewDblClick(ui::Object* Sender);
    void TreeViewKeyPress(ui::Object* Sender, wchar_t& Key);
    void TreeViewKeyUp(ui::Object* Sender, WORD& Key, UINT Shift);
    // The model node an item of TreeView shows, and back (NoNode / nullptr when none). The
    // view holds an item for the nodes at the top level and for the children of each node it
    // has opened; the others get theirs when their parent opens, or when they are selected.
    TNodeId NodeOfItem(ui::TreeItem Item) const;
    ui::TreeItem ItemOfNode(TNodeId Node) const;
    // The item of Node, the items of its ancestors' children made first where they are missing.
    ui::TreeItem ShowNode(TNodeId Node);
    // Whether the view holds the items of Node's children (the top level always).
    bool ChildrenShown(TNodeId Node) const;
    // Called with the record a test run from the tree hands to ExecuteFunction.
    std::function<void(const TFunctionRecord&)> OnTestRunExecute;

    // The configuration: the engine, the editor and the files work on this model; TreeView
    // mirrors it, selection included.
    // The run-time engine of the window, and its configuration model and key sender.
    TEngine Engine;
    TConfigTree& ConfigTree = Engine.ConfigTree;
    // The nodes of the configuration in use, its remote-type line included.
    int ConfigurationNodes() const { return ConfigTree.Count(); }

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
    ui::PopupMenu PopupMenu1;  // no items: the key string offers no menu of its own
    ui::Button BitBtn3{*this, L"<-"};
    ui::Button Button5{*this, L"Clear"};
    ui::CheckBox HotKeysEnable{*this, L"Hot Keys enabled"};
    ui::Button ButtonKeys{*this, L"Keys"};
    ui::Button ButtonKeyHelp{*this, L"Help"};
    // The balloon at KeyName that shows a captured key in words.
    ui::BalloonHint KeyHint;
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

    ui::OpenDialog OpenDialog;  // chooses a program file
    TTrayIcon TrayIcon1;
    ui::Timer TimerStart;  // hides to the tray 2 s after start when autostart is set
    ui::Timer Timer2;      // closes the feedback hint
    ui::Timer TimerMouse;  // steps the mouse
    ui::Timer Timer1;      // counts the shutdown down
    TSendKey& SendKey = Engine.SendKey;

private:
    void Layout();
    void BindEditor();
    void ReadAudioInput(TAddInput& In);
    bool UseSelectedWindowTitle();
    void SkinsFirstPress();
    void SkinsSecondPress();
    void EndSkins();
    // Starts a program for the procedures above; a failure is reported (false).
    bool StartTarget(TStartedProgram& Program, const std::wstring& Path);
    TStartedProgram skinsProgram_;  // the program of the first press of "Skins"
    std::wstring skinsPath_;        // ... and its path, for the whole procedure
    bool targetBusy_ = false;       // one of the procedures above is waiting
    void MessParamExit(ui::SpinEdit& Edit);
    void InsertKeyText(const std::wstring& Text);
    // A named key (or a typed capital, Typed) refused inside another named key.
    void ShowSpecialKeyError(bool Typed);
    void ShowKeyHint(const std::wstring& Text, int Milliseconds);
    void DeleteKeyStringPart(bool ShiftHeld);
    // The key string and its caret after an edit.
    void ApplyKeyEdit(const TKeyEdit& Edit);
    // The key string with its selection given way to a key.
    TKeyEdit KeyNameAfterReplacing() const;
    void ShowConfigCaption();
    std::vector<ui::Control*> EditorControls();
    bool renamePending_ = false;  // a right press in the tree: its context menu is the popup
    void BindReceiverLabels();
    void HideToTray();
    void ConfigTreeChange(TTreeChange Change, TNodeId Node);
    void TreeViewChange(ui::Object* Sender);

    // The items of Node's children (each showing whether it has children), all at once.
    void ShowChildren(TNodeId Node);
    // Forgets the items of Node's subtree (Node's own included) that the view held.
    void ForgetItems(TNodeId Node);

    std::unordered_map<TNodeId, ui::TreeItem> treeItems_;  // the view's item of each node shown
    std::unordered_set<TNodeId> childrenShown_;  // the nodes whose children have their items
    bool mirroring_ = false;  // the view is being changed after the model: its events are ours
    bool selectionShown_ = false;  // the editor shows the selected node of the tree as it is
    int editorHolds_ = 0;          // procedures that hold the editor's state (TEditorHold)
    bool activatedOnce_ = false;  // the window's first activation always runs whole
    void RunOrCloseApplication(const TFunctionRecord& Func);
};

extern TForm1* Form1;

// The editor held by a procedure for the life of a scope, however the scope ends.
class TEditorHold {
public:
    explicit TEditorHold(TForm1& Form) : form_(Form) { form_.HoldEditor(true); }
    ~TEditorHold() { form_.HoldEditor(false); }
    TEditorHold(const TEditorHold&) = delete;
    TEditorHold& operator=(const TEditorHold&) = delete;

private:
    TForm1& form_;
};

// Opens the help file (the program's folder, then the Windows help folder) on the topic of a
// keyword in the current language; a missing file or a viewer that shows nothing is reported.
ui::HelpShown ShowProgramHelp(HWND Owner, const std::wstring& Keyword);
// Makes the forms' help buttons and the F1 key open the program's help.
void InstallProgramHelp();

// The hook on the application window in the first instance: answers ActivateMessage; every
// other message goes on to the window's own handling.
bool AppWndProc(ui::Message& Msg);
