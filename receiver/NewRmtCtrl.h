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
#include "receiver/core/RemoteData.h"

// State of the receiver side (the program's globals of this module).
extern bool CaptureArmed;     // remote input is taken only while set
extern bool ReceiverPresent;  // a TQX/TQY receiver answers on the port
extern bool StartupInitDone;  // start-up found and initialised a receiver
extern TReceiverMode ReceiverMode;  // where decoded codes go
extern uint8_t MaxComPort;    // highest port that the receiver search tries
extern std::wstring LastRemoteFile;  // the last remote file written by WriteRemoteFile
// The decoder's bounds and level count, set from the current remote by CheckRemoteData.
extern TDecodeSettings DecodeSettings;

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
