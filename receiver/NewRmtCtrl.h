// The IR Learn window. It owns the serial port and is the receiver driver of the whole
// program: receiver search and start-up, capture and decoding, the RX protocol, learning.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "serial/AfComPort.h"
#include "serial/AfDataDispatcher.h"
#include "serial/AfPortRadioGroup.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

#include "receiver/core/CodeLines.h"
#include "receiver/core/PulseCapture.h"
#include "receiver/core/ReceiverLines.h"
#include "receiver/core/ReceiverMode.h"

// State of the receiver side (the program's globals of this module).
extern bool CaptureArmed;     // remote input is taken only while set
extern bool ReceiverPresent;  // a TQX/TQY receiver answers on the port
extern bool StartupInitDone;  // start-up found and initialised a receiver
extern TReceiverMode ReceiverMode;  // where decoded codes go
extern uint8_t MaxComPort;    // highest port that the receiver search tries
extern std::wstring LastRemoteFile;
extern std::string& ReceiverVersion;   // the receiver's 18-character identification
extern std::optional<int32_t> SavedKeyTime;  // "Time between two keys" to restore after learning
extern uint8_t CodeTopWidth;          // highest width level of the last code line taken for a test
extern uint8_t FailureCount;          // rejections in a row while learning
extern int32_t HoldSampleIndex;       // ring index of the hold-test samples of the simple receiver

// The processor clock in MHz, measured for about 500 ms (a seam: tests give their own).
extern double (*ReceiverCpuSpeed)();

class TMain : public ui::Form {
public:
    TMain();
    void FormCreate(ui::Object* Sender);

    // The remote folder beside the program ("VIZidUvir"); empty when the program file is unknown.
    static std::wstring GetRemoteFolder();
    // The texts of the window in a language (0 English, 1 Bulgarian).
    void ApplyLanguage(uint8_t Lang);
    // The language of the serial port's opening errors.
    void SetPortLanguage(uint8_t Lang);
    // Empties the two grids and writes their header rows.
    void InitGrids();

    // ---- the receivers' text protocol (rx_protocol.cpp) ----
    void PICDataReceived(ui::Object* Sender);
    // Complete lines of received text, one after another.
    void ProcessReceiverText(const TReceivedText& Text);
    // One line without its CR LF; Result is its result text. Returns what the line was.
    TReceiverLineResult ParseReceiverLine(const std::string& Line, std::string& Result);
    void AddCalibrationLine(const std::string& Line);
    void SendRecalibration();
    // Shows Text in the feedback hint window at the bottom right of the screen.
    void ShowReceiverHint(const std::wstring& Text);
    void TimeKeyTimer(ui::Object* Sender);
    void AfComPortDataRecived(ui::Object* Sender);
    // Observer of every code handed to the main window (Code, IsRepeat), before it is handed.
    std::function<void(const std::wstring&, bool)> OnCodeToMainWindow;

    // ---- receiver search, start-up and restart (receiver_startup.cpp) ----
    bool SearchReceiver(uint8_t& Port);
    bool InitReceiver(uint8_t T);
    void ShowReceiverState(bool Present);
    void Label9Click(ui::Object* Sender);
    void Label1Click(ui::Object* Sender);
    void Label1MouseEnter(ui::Object* Sender);
    void Label1MouseLeave(ui::Object* Sender);
    void Label9MouseEnter(ui::Object* Sender);
    void Label9MouseLeave(ui::Object* Sender);
    void AfComPortPortOpen(ui::Object* Sender);
    void FormActivate(ui::Object* Sender);
    void Button3Click(ui::Object* Sender);
    void Timer2Timer(ui::Object* Sender);

    // ---- steps of learning (learning_steps.cpp) ----
    void LoadLearnSettings();
    void RestartLearning();
    void StartTraining();
    void TrainButtonStep(const std::wstring& Code, bool IsRepeat);
    void SignalLengthStep(const std::wstring& Code);
    void ButtonStartLearnClick(ui::Object* Sender);

    // The capture of the simple receiver, also fed by the arrivals of the TQX/TQY receivers.
    TPulseCapture Capture;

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
    // Connects the handlers of the receiver side to the port, the timers and the labels.
    void BindReceiverEvents();
    // The hint text in the hint window, sized and placed at the bottom right of the screen.
    void PlaceHint(const std::wstring& Text);
    // The hold-test outcome of one line: its log, and the time between two keys on a verdict.
    void ReceiverHoldOutcome(const THoldTestOutcome& Outcome, ui::Memo* Log);
    // The question whether to correct a remote of the older format, and the correction.
    void AskOldDataCorrection();
    // Selects the port in both port groups; an opening error is shown. True when it opened.
    bool SelectPortInGroups(int Port);
    void Log(const std::wstring& Line);

    int InitRunning = 0;                    // initialisations in progress (they may nest)
    TReceiverMode LastLineMode = rmNormal;  // mode of the line parsed before
};

extern TMain* Main;

// A receiver label under the mouse is blue and bold, else maroon and regular.
void HighlightReceiverLabel(ui::Label& Label, bool On);
