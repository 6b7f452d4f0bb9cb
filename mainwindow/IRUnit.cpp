// The main window: its components and their places.
#include "mainwindow/IRUnit.h"
#include "receiver/ProgramState.h"

#include "common/KV_Func.h"
#include "mainwindow/IRConfAbout.h"
#include "receiver/NewRmtCtrl.h"
#include "common/core/HelpTopics.h"
#include "common/core/ProgramNames.h"

UINT ActivateMessage = 0;
HANDLE RunningMutex = nullptr;
int PlatformId = 0;
// Outer width, 6 more than the client width kMainClientWidth (661).
int NormalWidth = 667;
RECT SavedBounds{};
uint8_t Initializing = 0;
uint8_t HintJustClosed = 0;
std::wstring ApplicationPath;
uint8_t SkinsPhase = 0;
std::vector<std::wstring> SkinsFirstTitles;
std::vector<std::wstring> SkinsSecondTitles;
HWND SkinsWindow = nullptr;
uint8_t ModifierReleased = 1;
bool KeyCaptureToggle = false;

TForm1* Form1 = nullptr;
// Set by the constructor's last step and cleared by the destructor, so users must expect null
// outside the form's life.
TMainWindowLink* MainWindowLink = nullptr;

TForm1::TForm1()
{
    SetCaption(L"Tamrel");
    SetBorderStyle(ui::BorderStyle::Single);
    SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
    SetClientSize(kMainClientWidth, kMainClientHeight);
    SetPosition(ui::Position::ScreenCenter);
    CenterOnScreen();
    // Read only after the size and the centring, so that the window comes back from the tray to
    // its real starting place even if it was never moved.
    GetWindowRect(Handle(), &SavedBounds);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    SetHelp(HelpTopicStart, HelpFileName);
    // Runs while the event handlers are still unset: the boxes it checks and the lists it fills
    // cannot call into a half-built form.
    Layout();

    TrayIcon1.SetIcon(LoadIcon(GetModuleHandleW(nullptr), MAKEINTRESOURCE(1)));
    TrayIcon1.SetToolTip(L"Tamrel");
    TrayIcon1.SetAnimateInterval(10);
    TrayIcon1.OnClick = [this](ui::Object* s) { VORazuruure1Click(s); };
    TrayIcon1.OnRightClick = [this](ui::Object* s, int b, UINT sh, int x, int y) { TrayIcon1RightClick(s, b, sh, x, y); };
    // Comes after the icon, the tip and the handlers, so the icon is complete once it appears.
    TrayIcon1.SetActive(true);

    // Waits for StartupDone, which enables it; the 2 seconds count from there and not from the
    // construction.
    TimerStart.SetEnabled(false);
    TimerStart.SetInterval(2000);
    TimerStart.SetOnTimer([this](ui::Object* s) { TimerStartTimer(s); });
    // None may tick during start-up. SetCountdownRunning switches Timer1, with one tick a second.
    // Timer2 gets its interval from SetHintTime and is started by RestartHintTimer.
    for (ui::Timer* t : {&Timer2, &TimerMouse, &Timer1}) t->SetEnabled(false);
    Timer1.SetInterval(1000);
    Timer1.SetOnTimer([this](ui::Object* s) { Timer1Timer(s); });
    TimerMouse.SetOnTimer([this](ui::Object* s) { TimerMouseTimer(s); });

    // The handlers capture the plain this pointer, so the form must stay at one address while its
    // components can raise events.
    OnCreate = [this](ui::Object* s) { FormCreate(s); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    OnClose = [this](ui::Object* s, ui::CloseAction& a) { FormClose(s, a); };
    SetMessageHandler(WM_SYSCOMMAND, [this](ui::Message& m) { return WMSysCommand(m); });

    CheckBox1.OnClick = [this](ui::Object* s) { CheckBox1Click(s); };
    ShowFullWindow.OnClick = [this](ui::Object* s) { ShowFullWindowClick(s); };
    HotKeysEnable.OnClick = [this](ui::Object* s) { HotKeysEnableClick(s); };
    ButtonTest.OnClick = [this](ui::Object* s) { ButtonTestClick(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
    Button3.OnClick = [this](ui::Object* s) { Button3Click(s); };
    Button6.OnClick = [this](ui::Object* s) { Button6Click(s); };
    OpenDialog.OnShow = [this](ui::Object* s) { OpenDialogShow(s); };
    ButtonHelp.OnClick = [this](ui::Object* s) { ButtonHelpClick(s); };
    ButtonKeyHelp.OnClick = [this](ui::Object* s) { ButtonKeyHelpClick(s); };
    COMName.OnExit = [this](ui::Object* s) { COMNameExit(s); };
    TreeView.OnClick = [this](ui::Object* s) { TreeViewClick(s); };
    RmtCtrl.OnChange = [this](ui::Object* s) { RmtCtrlChange(s); };
    BitBtn2.OnClick = [this](ui::Object* s) { BitBtn2Click(s); };
    ButtonAdd.OnClick = [this](ui::Object* s) { ButtonAddClick(s); };
    ButtonAudio.OnClick = [this](ui::Object* s) { ButtonAudioClick(s); };
    ButtonKeys.OnClick = [this](ui::Object* s) { ButtonKeysClick(s); };
    RunApplication.OnClick = [this](ui::Object* s) { RunApplicationClick(s); };
    BitBtn1.OnClick = [this](ui::Object* s) { BitBtn1Click(s); };
    ButtonSkins.OnClick = [this](ui::Object* s) { ButtonSkinsClick(s); };
    ButtonAllWindows.OnClick = [this](ui::Object* s) { ButtonAllWindowsClick(s); };
    NewRmtCtrl.OnClick = [this](ui::Object* s) { NewRmtCtrlClick(s); };
    Timer2.SetOnTimer([this](ui::Object*) { CloseHint(); });
    // Goes through ShowChangedSelection and not TreeViewClick, so that coming back to the tree
    // does not discard what was being edited.
    TreeView.OnEnter = [this](ui::Object*) { ShowChangedSelection(); };
    TreeView.OnKeyUp = [this](ui::Object* s, WORD& k, UINT sh) { TreeViewKeyUp(s, k, sh); };
    TreeView.OnDblClick = [this](ui::Object* s) { TreeViewDblClick(s); };
    TreeView.OnKeyPress = [this](ui::Object* s, wchar_t& k) { TreeViewKeyPress(s, k); };
    TreeView.OnChange = [this](ui::Object* s) { TreeViewChange(s); };
    // ConfigTree refers to the engine's own model, so changes reach the view through this handler
    // whoever makes them.
    ConfigTree.OnChange = [this](TTreeChange c, TNodeId n) { ConfigTreeChange(c, n); };
    RadioGroup1.OnClick = [this](ui::Object* s) { RadioGroup1Click(s); };
    ScreenSaverOn.OnClick = [this](ui::Object* s) { ScreenSaverOnClick(s); };
    ScreenSaverOff.OnClick = [this](ui::Object* s) { ScreenSaverOffClick(s); };
    BindReceiverLabels();
    BindEditor();
    // Last on purpose: the receiver side can reach the form through this pointer, and should find
    // its handlers bound.
    MainWindowLink = this;
}

TForm1::~TForm1()
{
    // Clears the link only if it still points here; a form built later has put itself there, and
    // its link must survive.
    if (MainWindowLink == this) MainWindowLink = nullptr;
}

// Places everything in fixed client coordinates. The left half spans 8 to 320 and the right half
// 360 to 653, which leaves 8 of the 661 at the right edge; the lowest row ends at 512 + 28 = 540,
// 8 above the bottom. A change of kMainClientWidth or kMainClientHeight moves nothing here, so the
// numbers must follow by hand.
void TForm1::Layout()
{
    // left half: remote type, port, configuration tree
    GroupBox1.SetBounds(8, 4, 312, 50);
    // RmtCtrl and NewRmtCtrl are children of GroupBox1, so their positions count from its corner,
    // not the window's.
    RmtCtrl.SetBounds(8, 19, 220, 21);
    // Sorting makes an item's index depend on the other names, so a remote type is identified by
    // its text, as RemoteTypeName does.
    RmtCtrl.SetSorted(true);
    NewRmtCtrl.SetBounds(236, 17, 68, 25);
    COMName.SetBounds(8, 58, 247, 40);
    COMName.SetColumns(4);
    COMName.SetChoice(&ReceiverPortChoice);
    // Both labels lie inside the rectangle of COMName (192 to 252 within 8 to 255), so they start
    // hidden and disabled; ShowReceiverLabels shows them and sizes the port group to make room.
    for (ui::Label* l : {&Label1, &Label2}) {
        l->SetFontColor(ui::clMaroon);
        l->SetCursor(ui::Cursor::HandPoint);
        l->SetVisible(false);
        l->SetEnabled(false);
        l->SetShowHint(true);
    }
    Label1.SetBounds(192, 64, 60, 13);
    Label1.SetHint(L"Ser.No");
    Label2.SetBounds(192, 81, 60, 13);
    Label2.SetHint(L"Restart Receiver");
    TreeView.SetBounds(8, 104, 312, 338);
    // The selected node stays marked while the focus is in the editor, so the user sees which one
    // is being edited.
    TreeView.SetHideSelection(false);
    Button4.SetBounds(8, 448, 100, 25);
    ButtonLoad.SetBounds(114, 448, 100, 25);
    ButtonSave.SetBounds(220, 448, 100, 25);
    CheckBox1.SetBounds(8, 481, 312, 17);
    CheckBox2.SetBounds(8, 501, 312, 17);
    ShowFullWindow.SetBounds(8, 521, 312, 17);

    // between the halves
    ButtonAdd.SetBounds(326, 200, 28, 40);
    ButtonRemove.SetBounds(326, 250, 28, 40);

    // right half: the function editor
    RadioGroup1.SetBounds(360, 4, 293, 64);
    RadioGroup1.SetColumns(2);
    RadioGroup1.SetItems({L"Group Key", L"Command", L"Send key(s)", L"Win message"});
    StaticText1.SetBounds(360, 74, 200, 13);
    WinNameCombo.SetBounds(360, 90, 293, 21);
    // The paired buttons share the editor's width: 143 + 7 + 143 = 293.
    RunApplication.SetBounds(360, 116, 143, 25);
    ButtonSkins.SetBounds(510, 116, 143, 25);
    ButtonAllWindows.SetBounds(360, 145, 143, 25);
    BitBtn1.SetBounds(510, 145, 143, 25);
    StaticText2.SetBounds(360, 180, 200, 13);
    CommandName.SetBounds(360, 196, 293, 21);
    ButtonAudio.SetBounds(360, 222, 293, 25);
    StaticText3.SetBounds(360, 256, 200, 13);
    KeyName.SetBounds(360, 272, 205, 21);
    // The selection stays visible when a button or a side window takes the focus; the next key
    // inserted may replace it.
    KeyName.SetHideSelection(false);
    KeyName.SetPopupMenu(&PopupMenu1);
    BitBtn3.SetBounds(569, 271, 30, 23);
    CancelButton = &BitBtn3;  // Escape deletes in the key string
    Button5.SetBounds(603, 271, 50, 23);
    Button5.SetHint(L"Изтрива цялото поле");
    HotKeysEnable.SetBounds(360, 300, 150, 17);
    HotKeysEnable.SetChecked(true);
    HotKeysEnable.SetHint(L"Shift + Left mouse button");
    HotKeysEnable.SetShowHint(true);
    ButtonKeys.SetBounds(515, 297, 138, 25);
    ButtonKeyHelp.SetBounds(515, 326, 138, 25);
    MessName.SetBounds(360, 366, 130, 21);
    MessName.SetItems({L"WM_COMMAND", L"WM_CLOSE"});
    MessWParam.SetBounds(496, 366, 76, 21);
    MessLParam.SetBounds(577, 366, 76, 21);
    ScreenSaverOn.SetBounds(360, 404, 180, 17);
    // Has no caption of its own: the text of ScreenSaverOn, "On <- Screen Saver -> Off", stands
    // between the two buttons and names both. Moving one means moving the other.
    ScreenSaverOff.SetBounds(545, 404, 20, 17);
    ButtonTest.SetBounds(360, 448, 143, 30);
    BitBtn2.SetBounds(510, 448, 143, 30);
    // The bottom row steps by 75 (68 wide, 7 apart), from 360 to 653.
    Button6.SetBounds(360, 512, 68, 28);
    Button6.SetHint(L"English/Bulgarian");
    Button3.SetBounds(435, 512, 68, 28);
    Button3.SetHint(L"About");
    ButtonHelp.SetBounds(510, 512, 68, 28);
    ButtonHelp.SetHint(L"Help");
    Button2.SetBounds(585, 512, 68, 28);
    Button2.SetHint(L"Exit");
    for (ui::Control* c : {static_cast<ui::Control*>(&Button6), static_cast<ui::Control*>(&Button3),
                           static_cast<ui::Control*>(&ButtonHelp), static_cast<ui::Control*>(&Button2)})
        c->SetShowHint(true);
    CheckBox2.SetChecked(true);
}

// Closes through the form, so FormClose still runs and has its say through the close action.
void TForm1::Button2Click(ui::Object*) { Close(); }

void TForm1::Button3Click(ui::Object*)
{
    // Tested before capture is built, so without a box the remote input is not touched.
    if (!AboutBox) return;
    TCaptureOff capture(true);  // remote input is back on when the box closes, however it closes
    // Returns only once the box has closed, which keeps capture alive for as long as the box
    // shows.
    AboutBox->ShowModal();
}
