// State that the receiver side and the main window both read, each value with one owner and
// one way to change it: the options, the time between two keys in force, the receiver's port
// choice and whether remote input is taken.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "common/core/Texts.h"
#include "receiver/core/Options.h"
#include "serial/AfPortChoice.h"

extern uint8_t CurrentLanguage;  // 0 English, 1 Bulgarian

// The current remote: its file (empty for none) and the decoder's references taken from it
// when it is loaded or learned.
extern std::wstring RemoteFileName;
extern uint8_t MultiLevelRemote;
extern uint8_t LevelCount;    // levels searched below the longest one (3 at start)
extern int32_t LengthSpread;  // allowed deviation of the code length (3 at start)
extern int32_t MinCodeLength; // accepted body length of a frame, inclusive
extern int32_t MaxCodeLength;
extern int32_t LastButton;    // button of the last button-table match; -1 none

// The options in force. The options dialog edits a copy and writes it back on OK.
extern TOptions ProgramOptions;
// Reads every option from the registry (each on its own: a missing or unreadable value keeps
// its default, a stored one is kept within its range), and writes them all back.
void LoadProgramOptions();
void SaveProgramOptions();

// The time between two keys in force: the lock-out of a TQX/TQY receiver, never below 1 ms.
uint32_t KeyTime();
// What SetKeyTime updates besides the lock-out: the option "KeysDelay" of ProgramOptions (not
// stored by this), and the time of the current remote's record.
enum TKeyTimeAlso : unsigned { ktLockoutOnly = 0, ktOption = 1, ktRecord = 2 };
// The one setter of the key time: the lock-out of the link, its timer (OnKeyTimeChanged) and
// what Also names take the value.
void SetKeyTime(int32_t Ms, unsigned Also = ktLockoutOnly);
// The view of the key time: the IR Learn window's lock-out timer.
extern std::function<void(uint32_t Ms)> OnKeyTimeChanged;

// The receiver's port: every port group of the program is a view of this choice.
extern TAfPortChoice ReceiverPortChoice;

// The question whether a remote of the older format is to be corrected is asked once per run
// for each remote type: true the first time for RemoteType (which is then marked as asked),
// false afterwards, whichever of the two places asks.
bool OldDataQuestionDue(const std::wstring& RemoteType);
extern std::set<std::wstring> OldDataQuestionsAsked;

// Remote input is taken only while set.
extern bool CaptureArmed;
// A TQX/TQY receiver answers on the port.
extern bool ReceiverPresent;

// Switches capture off for a scope and gives it back as it was, however the scope ends (or,
// given After, as After says: recognition and the options dialog take input again when they
// end, whatever the state before).
class TCaptureOff {
public:
    TCaptureOff() : armed_(CaptureArmed) { CaptureArmed = false; }
    explicit TCaptureOff(bool After) : armed_(After) { CaptureArmed = false; }
    ~TCaptureOff() { CaptureArmed = armed_; }
    TCaptureOff(const TCaptureOff&) = delete;
    TCaptureOff& operator=(const TCaptureOff&) = delete;

private:
    bool armed_;
};
