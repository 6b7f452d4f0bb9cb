/*
 * Builds the learning window and holds receiver state that other units read and change, such as
 * ReceiverMode, which the correction dialog moves along with its own stages. The constructor ties
 * the dispatcher and both port groups to one serial port, lays out the controls, then connects
 * timers and events. A language change goes through ApplyLanguage, which relabels the controls and
 * ends in SetGridHeaders; InitGrids ends there too, after emptying the grids. The destructor takes
 * back the key-time callback and the port pointer, since both reach into the window.
 */
#include "receiver/NewRmtCtrl.h"

#include <windows.h>

#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "ui/Application.h"

bool ReceiverPresent = false;
bool StartupInitDone = false;
TReceiverMode ReceiverMode = rmNormal;
uint8_t MaxComPort = 0;
std::wstring LastRemoteFile;

// May be null: the correction dialog tests it before it asks the window to initialise the
// receiver.
TMain* Main = nullptr;

TMain::TMain()
{
    SetCaption(L"IR Learn");
    SetBorderStyle(ui::BorderStyle::Single);
    SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
    SetClientSize(738, 485);
    SetPosition(ui::Position::MainFormCenter);
    SetHelp(L"Модул за обучение", L"Tamrel.chm");
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);

    // errors that escape a handler of the port's events go to the application's error box
    TAfComPort::SetExceptionHandler([](std::exception_ptr e) {
        // Rethrowing is how an exception_ptr gives back its typed exception. Anything not derived
        // from std::exception is swallowed here, so it does not leave the handler.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            ui::Application.HandleException(x);
        } catch (...) {
        }
    });
    AfComPort.SetInBufSize(4096);
    AfComPort.SetOutBufSize(2048);
    PIC.SetComPort(&AfComPort);
    PIC.SetBufferSize(16384);
    COMName.SetBounds(8, 4, 175, 58);
    COMName.SetColumns(2);
    COMName.SetChoice(&ReceiverPortChoice);
    ReceiverPortChoice.SetComPort(&AfComPort);
    for (ui::Label* l : {&Label1, &Label9}) {
        l->SetFontColor(ui::clMaroon);
        l->SetCursor(ui::Cursor::HandPoint);
        l->SetVisible(false);
        l->SetEnabled(false);
        l->SetShowHint(true);
    }
    Label1.SetHint(L"Ser.No");
    Label9.SetHint(L"Restart Receiver");
    Label1.SetBounds(192, 12, 60, 13);
    Label9.SetBounds(192, 32, 60, 13);
    Memo1.SetBounds(488, 8, 242, 240);
    Memo1.SetReadOnly(true);
    Memo1.SetScrollBars(true, false);
    // the learning log keeps its newest lines: a receiver that floods it does not grow it
    Memo1.SetKeptLength(LearningLogLength);
    Label2.SetBounds(8, 72, 100, 13);
    ButtonName.SetBounds(8, 88, 450, 21);
    // A copy of Label3's font, so both markers differ from it only in height, weight and colour.
    ui::FontSpec marker = Label3.Font();
    marker.Height = 24;
    marker.Bold = true;
    marker.Color = ui::clRed;
    for (ui::Label* l : {&Label3, &LabelCheck}) {
        l->SetFont(marker);
        l->SetVisible(false);
    }
    Label3.SetBounds(464, 90, 14, 24);
    // Sizing follows SetFont, so the label is fitted to the large bold character and not to the
    // default font.
    Label3.AdjustSize();
    ui::Label* numbers[] = {&Label4, &Label5, &Label6, &Label7, &Label8};
    ui::Edit* samples[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    // Rows are 20 pixels apart: for i = 4 the edit starts at 117 + 80 = 197 and ends at 216, just
    // above the buttons at 222.
    for (int i = 0; i < 5; ++i) {
        numbers[i]->SetBounds(8, 120 + i * 20, 16, 13);
        samples[i]->SetBounds(28, 117 + i * 20, 430, 19);
        samples[i]->SetReadOnly(true);
    }
    LabelCheck.SetBounds(462, 112, 14, 24);
    LabelCheck.AdjustSize();
    Button2.SetBounds(8, 222, 180, 27);
    ButtonOk.SetBounds(194, 222, 120, 27);
    SG.SetBounds(8, 262, 380, 182);
    SG.SetColCount(7);
    SG.SetRowCount(2);
    SG.SetDefaultColWidth(53);
    GroupBox1.SetBounds(394, 256, 336, 188);
    SGError.SetBounds(6, 16, 324, 166);
    SGError.SetColCount(7);
    SGError.SetRowCount(2);
    SGError.SetDefaultColWidth(52);
    ButtonStartLearn.SetBounds(8, 452, 150, 27);
    ButtonOptions.SetBounds(164, 452, 100, 27);
    Button3.SetBounds(270, 452, 110, 27);
    ButtonHelp.SetBounds(560, 452, 80, 27);
    ButtonExit.SetBounds(646, 452, 84, 27);
    ButtonHelp.SetHint(L"Help");
    ButtonExit.SetHint(L"Exit");
    ButtonHelp.SetShowHint(true);
    ButtonExit.SetShowHint(true);
    // Both grids need their seven columns by now, because cells 0 to 6 are written.
    InitGrids();
    for (ui::Timer* t : {&Timer1, &Timer2, &Timer3, &TimeKey}) t->SetEnabled(false);
    Timer1.SetInterval(250);
    // Set before the SetKeyTime call below, so that the callback is already in place for the first
    // key time.
    OnKeyTimeChanged = [this](uint32_t ms) { TimeKey.SetInterval(ms); };
    SetKeyTime(5);  // the lock-out timer's interval of the design, until a remote sets its own
    Timer2.SetInterval(500);
    Timer1.SetOnTimer([this](ui::Object* s) { Timer1Timer(s); });
    Timer2.SetOnTimer([this](ui::Object* s) { Timer2Timer(s); });
    AfComPort.OnRLSDChanged = [this](ui::Object* s) { AfComPortRLSDChanged(s); };
    COMName.OnClick = [this](ui::Object* s) { COMNameClick(s); };

    BindReceiverEvents();
    BindLearningEvents();
    OnCreate = [this](ui::Object* s) { FormCreate(s); };
}

TMain::~TMain()
{
    // The callback captures this window and writes to TimeKey, so it must be gone before the
    // members are destroyed.
    OnKeyTimeChanged = nullptr;
    // The port is a member and still exists while this body runs. The group is detached only if it
    // still uses this port; one given another port since then keeps it.
    if (ReceiverPortChoice.ComPort() == &AfComPort) ReceiverPortChoice.SetComPort(nullptr);
}

// Ms must not be negative: the cast to unsigned would turn it into a huge interval.
void TMain::SetBurstLength(int Ms) { Timer1.SetInterval(static_cast<UINT>(Ms)); }

void TMain::ApplyLanguage(uint8_t Lang)
{
    // An unknown language leaves every text as it is, including the grid headers.
    if (Lang > 1) return;
    struct Item {
        ui::Control* control;
        bool hint;  // the text is the control's hint, not its caption
        TText text;
    };
    // Built anew on each call, because the Start Learn caption depends on SaveDataPending at that
    // moment; a static table would freeze the first state.
    const Item texts[] = {
        {&Label1, false, {L"Receiver", L"Приемник"}},
        {&Label9, true, {L"Restart Receiver", L"Рестартиране на приемника"}},
        {&Button3, false, {L"Clear All", L"Изчисти всичко"}},
        {&ButtonExit, true, {L"Exit", L"Изход"}},
        {&ButtonHelp, true, {L"Help", L"Помощ"}},
        {&Label2, false, {L"Button name:", L"Бутон-име:"}},
        {&ButtonStartLearn, false,
         SaveDataPending ? TText{L"Save data", L"Запиши данните"} : TText{L"Start Learn", L"Започни обучението"}},
        {&Button2, false, {L"Clear button", L"Изтрий данните за този бутон"}},
        {&ButtonOk, false, {L"Remember", L"Запомни"}},
        {&GroupBox1, false, {L"Lock up", L"Заключени"}},
        {&ButtonOptions, false, {L"Options", L"Настройки"}},
        // the words that stand in for the pictures of the help and exit buttons
        {&ButtonHelp, false, {L"Help", L"Помощ"}},
        {&ButtonExit, false, {L"Exit", L"Изход"}},
    };
    for (const Item& t : texts) {
        if (t.hint)
            t.control->SetHint(InLanguage(t.text, Lang));
        else
            t.control->SetCaption(InLanguage(t.text, Lang));
    }
    // the learned buttons below the headers stay
    SetGridHeaders(Lang);
}

void TMain::SetPortLanguage(uint8_t Lang) { AfComPort.SetLanguage(Lang); }

void TMain::SetGridHeaders(uint8_t Lang)
{
    static const TText headers[] = {{L"Key №", L"Бутон-№"},     {L"Name", L"Име"},         {L"Data[1]", L"Данни[1]"},
                                    {L"Data[2]", L"Данни[2]"}, {L"Data[3]", L"Данни[3]"}, {L"Data[4]", L"Данни[4]"},
                                    {L"Data[5]", L"Данни[5]"}};
    // any language other than Bulgarian shows the English headers
    const uint8_t lang = Lang == 1 ? 1 : 0;
    // Only row 0 is written, so this can run while learned buttons fill the rows below.
    for (ui::StringGrid* g : {&SG, &SGError})
        for (int c = 0; c < 7; ++c) g->SetCell(c, 0, InLanguage(headers[c], lang));
}

void TMain::InitGrids()
{
    for (ui::StringGrid* g : {&SG, &SGError}) {
        // Two rows are the header and one data row. Row 1 is within the new count, so its cells
        // are blanked separately.
        g->SetRowCount(2);
        for (int c = 0; c < 7; ++c) g->SetCell(c, 1, L"");
    }
    SetGridHeaders(CurrentLanguage);
}

std::wstring TMain::GetRemoteFolder()
{
    const std::wstring folder = ProgramFolder();
    // No separator is added here, so the two parts must supply it themselves. Without the empty
    // check, an unknown program folder would yield the bare data folder name as a path.
    return folder.empty() ? std::wstring() : folder + DataFolderName;
}
