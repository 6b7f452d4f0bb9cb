// The IR Learn window. It owns the serial port and is the receiver driver of the whole
// program: receiver search and start-up, capture and decoding, the RX protocol, learning.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "serial/AfComPort.h"
#include "serial/AfDataDispatcher.h"
#include "serial/AfPortRadioGroup.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

#include "receiver/ProgramState.h"
#include "receiver/core/CodeLines.h"
#include "receiver/core/Learning.h"
#include "receiver/core/PulseCapture.h"
#include "receiver/core/ReceiverLines.h"
#include "receiver/core/ReceiverMode.h"
#include "receiver/core/RemoteData.h"

// State of the receiver side (the program's globals of this module).
extern bool StartupInitDone;  // start-up found and initialised a receiver
extern TReceiverMode ReceiverMode;  // where decoded codes go
extern uint8_t MaxComPort;    // highest port that the receiver search tries
extern std::wstring LastRemoteFile;  // the last remote file written by WriteRemoteFile
// Capture of the simple receiver: the pulse buffer (Pulses, PulseCount), the edge phase and
// stamps, SkipNextEdge. The TQX/TQY data path fills the same buffer (DataArrived).
extern TPulseCapture Capture;
extern uint8_t TestRun;         // run counter of the current learning stage
extern TRunValues SignalRuns;   // RunHeaders and RunGaps of the signal-length test
extern std::string& ReceiverVersion;   // the receiver's 18-character identification
extern std::optional<int32_t> SavedKeyTime;  // "Time between two keys" to restore after learning
extern uint8_t CodeTopWidth;          // highest width level of the last code line taken for a test
extern uint8_t FailureCount;          // rejections in a row while learning
extern int32_t HoldSampleIndex;       // ring index of the hold-test samples of the simple receiver
// Learning (learning_steps.cpp).
extern TRunLengths RunLengths;        // code length of each run of the signal-length test
extern int32_t NominalLength;         // the nominal code length the signal-length test found
extern THoldRing HoldSamples;         // the hold-test samples of the simple receiver
extern TTrainingState Training;       // the button in hand and the counters of training
extern bool RemoteSaved;              // the learned remote was saved since learning last started
extern uint32_t LearnGeneration;      // grows when learning restarts or the window closes

// The decoder's settings as the main window's globals hold them (MultiLevelRemote,
// LevelCount, MinCodeLength, MaxCodeLength, LengthSpread), and back into those globals.
TDecodeSettings DecodeSettings();
void SetDecodeSettings(const TDecodeSettings& Settings);
// The error-correction options of the options dialog, read live (defaults without it).
TDecodeOptions DecodeOptions();
// The log line, in the current language, of a receiver parameter that was kept within 32..125.
std::wstring ReceiverTOutsideLine(const TReceiverTChoice& Choice);

// The characters the learning logs keep (the IR Learn window's and the correction dialog's).
constexpr std::size_t LearningLogLength = 65536;

class TMain : public ui::Form {
public:
    TMain();
    ~TMain() override;
    void FormCreate(ui::Object* Sender);
    // The burst of the simple receiver ends this long after its first change.
    void SetBurstLength(int Ms);

    // The remote folder beside the program ("VIZidUvir"); empty when the program file is unknown.
    static std::wstring GetRemoteFolder();
    // The texts of the window in a language (0 English, 1 Bulgarian).
    void ApplyLanguage(uint8_t Lang);
    // The header row of both grids in a language; the rows below stay.
    void SetGridHeaders(uint8_t Lang);
    // The language of the serial port's opening errors.
    void SetPortLanguage(uint8_t Lang);
    // Empties the two grids and writes their header rows.
    void InitGrids();

    // ---- the remote record and its files ----
    // Writes Data as the whole content of FileName: into a temporary file beside it that then
    // replaces the old file. A failure is reported to the user, leaves the old file as it was
    // and gives false; LastRemoteFile becomes FileName only on success.
    static bool WriteRemoteFile(const std::wstring& FileName, const TRemoteData& Data);
    // Saves the remote just learned: the record assembled from the grids SG and SGError, the
    // save dialog's producer and model, the learning results given here, the key time of
    // TimeKey and the timing fields of RemoteData. False when the user keeps an existing file
    // or the file could not be written (each reported), true when it was written.
    bool SaveLearnedRemote(std::int32_t NominalLength, const TRepeatCode& HoldTestRepeatCode,
                           std::uint8_t ReceiverT);
    // Sets DecodeSettings from the samples of Data; true for a multi-level remote.
    static bool CheckRemoteData(const TRemoteData& Data);
    // Length of the common leading part of the first samples of the learned buttons.
    static std::int32_t CommonPrefixLength(const TRemoteData& Data);

    // ---- capture of the simple receiver and the end of a burst ----
    // The port's line-change event: the stamp and modem status the port took at the change.
    void AfComPortRLSDChanged(ui::Object* Sender);
    // One line change (the handler's work, for callers that hold the stamp themselves).
    void TakeLineChange(const TLineEdge& Edge);
    // An arrival of data from a TQX/TQY receiver, stamped when it came: the same steps
    // without the glitch filter.
    void TakeDataArrival(std::int64_t Stamp);
    // What an edge asks for, on both input paths: the learning start or the burst timer.
    void TakeEdgeAction(TEdgeAction Action);
    // The option "ImpulseNumber" (100..500).
    int ImpulseNumber() const;
    void Timer1Timer(ui::Object* Sender);  // the burst is over
    void Timer2Timer(ui::Object* Sender);  // re-arms the capture
    // Decodes the captured burst and hands the code to the step of ReceiverMode.
    void ProcessBurst();
    // Whether the captured burst is the remote's special repeat code; may clear LastButton.
    bool IsRepeatBurst();
    // The port group was clicked (the group switches the port after this handler).
    void COMNameClick(ui::Object* Sender);
    // The decoder and the signal analysis over a buffer, with the current globals.
    void DecodeBurst(const TPulseBuffer& Pulses, int32_t PulseCount, std::wstring& Code);
    void AnalyseSignal(const TPulseBuffer& Pulses, int32_t PulseCount, std::wstring& Code);
    // Observer of every decoded burst, called just before the code is handed on.
    std::function<void(const TBurstResult& Result)> OnBurstDecoded;

    // ---- the receivers' text protocol (rx_protocol.cpp) ----
    void PICDataReceived(ui::Object* Sender);
    // Complete lines of received text, one after another.
    void ProcessReceiverText(const TReceivedText& Text);
    // One line without its CR LF; Result is its result text. Returns what the line was. A
    // line that came while remote input was off (Armed false) is parsed as such.
    TReceiverLineResult ParseReceiverLine(const std::string& Line, std::string& Result, bool Armed = true);
    // The received lines waiting to be parsed (bounded: what does not fit is dropped).
    const TWaitingLines& Waiting() const { return WaitingLines; }
    // The received lines parsed since the start.
    std::uint64_t ParsedLines() const { return LinesParsed; }
    // The question whether to correct a remote of the older format, and the correction (asked
    // when a receiver first identifies itself).
    void AskOldDataCorrection();
    void AddCalibrationLine(const std::string& Line);
    void SendRecalibration();
    // Shows Text in the feedback hint window at the bottom right of the screen.
    void ShowReceiverHint(const std::wstring& Text);
    void TimeKeyTimer(ui::Object* Sender);
    // The port's data arrival: its time feeds the capture while a TQX/TQY receiver is present.
    void AfComPortDataRecived(ui::Object* Sender);
    // Observer of every code handed to the main window (Code, IsRepeat), before it is handed.
    std::function<void(const std::wstring&, bool)> OnCodeToMainWindow;

    // ---- receiver search, start-up and restart (receiver_startup.cpp) ----
    bool SearchReceiver(uint8_t& Port);
    bool InitReceiver(uint8_t T);
    void ShowReceiverState(bool Present);
    // The receiver state in both windows, the port group locked while a receiver holds it.
    void ShowReceiverPresence(bool Present);
    // "RX>Sp" to the receiver, as the program closes.
    void StopReceiver();
    // The button name, "Remember" and the check marker are off until training reaches them.
    void DisableButtonEntry()
    {
        ButtonName.SetEnabled(false);
        ButtonOk.SetEnabled(false);
        LabelCheck.SetVisible(false);
    }
    // Capture is armed again Ms from now (the re-arm timer).
    void RearmCaptureAfter(UINT Ms)
    {
        Timer2.SetInterval(Ms);
        Timer2.SetEnabled(true);
    }
    // One line of the learning log.
    void LogLine(const std::wstring& Line) { Memo1.AddLine(Line); }
    void Label9Click(ui::Object* Sender);
    void Label1Click(ui::Object* Sender);
    void Label1MouseEnter(ui::Object* Sender);
    void Label1MouseLeave(ui::Object* Sender);
    void Label9MouseEnter(ui::Object* Sender);
    void Label9MouseLeave(ui::Object* Sender);
    void AfComPortPortOpen(ui::Object* Sender);
    void FormActivate(ui::Object* Sender);
    void Button3Click(ui::Object* Sender);

    // ---- learning (learning_steps.cpp) ----
    // The name history and, with ChoosePort and no TQX/TQY receiver, the kept port.
    void LoadLearnSettings(bool ChoosePort = true);
    // Called by the main window before it shows the window for a new remote.
    void PrepareLearning(ui::Object* Sender);
    void StartTraining();
    // Start Learn, or "Save data" while learning.
    void ButtonStartLearnClick(ui::Object* Sender);
    void RestartLearning();
    void StartSignalLengthTest();
    void SignalLengthStep(const std::wstring& Code);
    void HoldTestStep(const std::wstring& Code);
    void TrainButtonStep(const std::wstring& Code, bool IsRepeat);
    void ButtonOkClick(ui::Object* Sender);  // "Remember"
    void Button2Click(ui::Object* Sender);   // "Clear button"
    void Edit5Change(ui::Object* Sender);
    void Timer3Timer(ui::Object* Sender);
    void FormClose(ui::Object* Sender);
    // The learn settings under LearnKey: the port and the history of button names.
    void SavePortSetting(ui::Object* Sender);
    void SaveLearnSettings();
    void ButtonNameKeyPress(ui::Object* Sender, wchar_t& Key);
    void ButtonNameChange(ui::Object* Sender);
    void ButtonNameExit(ui::Object* Sender);
    void ButtonOptionsClick(ui::Object* Sender);
    // Leaving the port group: the main window's group takes this window's port, which is stored.
    void COMNameExit(ui::Object* Sender);
    // Learning runs the lock-out between two keys at 1 ms; the user's key time is taken once
    // per opening and put back on every way out (closing, a fatal error).
    void BeginLearningKeyTime();
    void RestoreUserKeyTime();
    // The Start Learn button reads "Save data".
    bool SaveDataPending = false;
    // The first captured pulses (at most 20) as a sample.
    void TakeRepeatSample(TRepeatCode& Sample);

    TAfComPort AfComPort;
    TAfDataDispatcher PIC;
    TAfPortRadioGroup COMName{*this};
    ui::Label Label1{*this, L"Receiver"};
    ui::Label Label9{*this, L"TQX1.0."};
    ui::Memo Memo1{*this};
    ui::Label Label2{*this, L"Button name:"};
    ui::ComboBox ButtonName{*this, ui::ComboStyle::DropDown};
    ui::Label Label3{*this, L">"};
    ui::Label Label4{*this, L"1."};
    ui::Label Label5{*this, L"2."};
    ui::Label Label6{*this, L"3."};
    ui::Label Label7{*this, L"4."};
    ui::Label Label8{*this, L"5."};
    ui::Edit Edit1{*this};
    ui::Edit Edit2{*this};
    ui::Edit Edit3{*this};
    ui::Edit Edit4{*this};
    ui::Edit Edit5{*this};
    ui::Label LabelCheck{*this, L">"};
    ui::Button Button2{*this, L"Clear button"};
    ui::Button ButtonOk{*this, L"Remember"};
    ui::StringGrid SG{*this};
    ui::GroupBox GroupBox1{*this, L"Lock up"};
    ui::StringGrid SGError{GroupBox1};
    ui::Button ButtonStartLearn{*this, L"Start Learn"};
    ui::Button ButtonOptions{*this, L"Options"};
    ui::Button Button3{*this, L"Clear All"};
    ui::Button ButtonHelp{*this, L"Help"};
    ui::Button ButtonExit{*this, L"Exit"};
    ui::Timer Timer1;   // end of a burst of carrier-detect edges
    ui::Timer Timer2;   // re-arming of the capture
    ui::Timer Timer3;   // the blinking marker
    ui::Timer TimeKey;  // lock-out between two keys of a TQX/TQY receiver

private:
    // Before an edge of either path: the option of the burst; whether learning can start.
    bool PrepareEdge();
    // Connects the handlers of the receiver side to the port, the timers and the labels.
    void BindReceiverEvents();
    // The hint text in the hint window, sized and placed at the bottom right of the screen.
    void PlaceHint(const std::wstring& Text);
    // The hold-test outcome of one line: its log, and the time between two keys on a verdict.
    void ReceiverHoldOutcome(const THoldTestOutcome& Outcome, ui::Memo* Log);
    // Selects the receiver's port; an opening error is shown. True when it opened.
    bool SelectPortInGroups(int Port);
    void Log(const std::wstring& Line);
    void Log(std::initializer_list<std::wstring> Lines);
    void BindLearningEvents();
    // The sample edit of a slot 1..5, the marker beside it, the blinking name prompt.
    ui::Edit& SampleEdit(int Slot);
    void PlaceSampleMarker(int Slot);
    void ShowNamePrompt();
    bool ButtonNameCaretAtStart() const;

    int InitRunning = 0;                    // initialisations in progress (they may nest)
    TReceiverMode LastLineMode = rmNormal;  // mode of the line parsed before

    // Received texts whose lines are not all parsed yet, oldest first. Lines are parsed in the
    // order they came: a delivery inside a wait of the parsing goes on with the lines that came
    // before its own.
    struct TPendingText {
        TReceivedText Text;
        std::size_t Taken = 0;   // lines handed out for parsing
        std::size_t Done = 0;    // lines parsed and handled
        bool Present = true;     // no initialisation or start of this text failed
        bool Armed = true;       // remote input was on when it came
        std::string LastResult;  // the result of its last line
    };
    std::deque<std::shared_ptr<TPendingText>> PendingTexts;
    TWaitingLines WaitingLines;
    std::uint64_t LinesParsed = 0;
    void ParseReceiverTextLine(TPendingText& Text, std::size_t Index);
    void EndReceiverText(const TPendingText& Text);
    // Parsing frames: how many run, one inside the other, and the count of answer waits when the
    // innermost one began (a delivery parses in a frame of its own only inside a later one).
    static constexpr int MaxParseFrames = 4;
    int FrameDepth = 0;
    int FrameAnswerLevel = -1;
    // A frame lets messages flow at least this often, however many lines wait.
    static constexpr uint64_t ParseTurnMs = 20;
    uint64_t LastPumpMs = 0;
    void LetMessagesFlow();
    bool StartingIdentified = false;  // a start answers an identification
    // Lines dropped because they came faster than they were handled: seen so far, and whether
    // the learning log has said so since it began.
    std::size_t DroppedLinesSeen = 0;
    bool DroppedLinesLogged = false;
    void NoteDroppedLines();
};

extern TMain* Main;

// The cells of a learn grid, row by row.
TGridRows GridRows(const ui::StringGrid& Grid);

// A receiver label under the mouse is blue and bold, else maroon and regular.
void HighlightReceiverLabel(ui::Label& Label, bool On);
