// The IR Learn window. It owns the serial port and is the receiver driver of the whole
// program: receiver search and start-up, capture and decoding, the RX protocol, learning.
#pragma once
#include <cstdint>
#include <string>

#include "serial/AfComPort.h"
#include "serial/AfDataDispatcher.h"
#include "serial/AfPortRadioGroup.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

#include "receiver/core/ReceiverMode.h"

// State of the receiver side (the program's globals of this module).
extern bool CaptureArmed;     // remote input is taken only while set
extern bool ReceiverPresent;  // a TQX/TQY receiver answers on the port
extern bool StartupInitDone;  // start-up found and initialised a receiver
extern TReceiverMode ReceiverMode;  // where decoded codes go
extern uint8_t MaxComPort;    // highest port that the receiver search tries
extern std::wstring LastRemoteFile;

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
};

extern TMain* Main;
