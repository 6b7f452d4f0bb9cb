// The decisions of learning a remote: the nominal code length and the agreed header and gap of
// the signal-length test, the repeat pattern found among the hold-test samples, the refusal of
// codes, the five sample slots of the button in hand and "Remember" with its lock-up pair.
// The IR Learn window keeps this state and applies what the steps return (log lines, prompts,
// the sample marker, the buttons to enable).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "receiver/core/RemoteData.h"

// ---- Signal-length test --------------------------------------------------------------------

// Code lengths of the five runs: entries 1..5 (entry 0 unused).
using TRunLengths = std::array<std::int32_t, 6>;

// The length that occurs most often among runs 1..5; among equally frequent ones, the one of the
// earliest run.
std::int32_t MostFrequentLength(const TRunLengths& RunLengths);

// The header (or gap) that the runs agree on: for reference runs 1, 2, 3 in turn, the runs m of
// 2..5 whose value lies strictly within 70..130 % of it are counted, stopping at the first
// reference with all four; the value of the last reference tried when at least three agree,
// else -1.
std::int64_t AgreedRunValue(const std::array<std::int64_t, 6>& Values);

// The receiver parameter after the signal-length test: the top width + 10, computed wide and
// kept within the 32..125 that the receiver takes; Outside tells the caller to report it.
struct TReceiverTChoice {
    std::uint8_t T = 32;
    bool Outside = false;
    std::int32_t Computed = 0;  // the value before it was kept in range
};
TReceiverTChoice ReceiverTFromTopWidth(std::int32_t TopWidth);

// ---- Hold test of the simple receiver --------------------------------------------------------

constexpr int HoldSampleCount = 11;
using THoldSamples = std::array<TRepeatCode, HoldSampleCount>;

// The ring of hold-test samples. Every hold test starts with an empty ring.
struct THoldRing {
    THoldSamples Samples{};
    std::int32_t Index = 0;  // HoldSampleIndex: the entry the next sample fills

    void Clear();
    // Stores Sample (with its SampleIndex) at Index and moves on, from 10 back to 0.
    void Add(const TRepeatCode& Sample);
};

// The special repeat pattern among samples 0..9, MaxValueError the tolerance in percent. A
// sample whose period search ends on an empty range gives a candidate without pulses; it counts
// like any other (so samples without a period do not start the pairwise search of short frames),
// and a verdict on such an empty pattern is "no special repeat code".
TRepeatCode FindRepeatCode(const THoldSamples& Samples, int MaxValueError);

// ---- Refusals --------------------------------------------------------------------------------

// IsCodeRejected: Code is taken when it has at least MinLength characters and differs from
// Previous. FailureCount counts the non-empty refusals in a row (back to 0 after the fourth);
// ShowMessage is set at the third.
struct TRejection {
    bool Rejected = false;
    bool ShowMessage = false;
};
TRejection IsCodeRejected(const std::wstring& Code, std::int32_t MinLength, const std::wstring& Previous,
                          std::uint8_t& FailureCount);

// The rejection message ("<< ... >>") in a language; empty for a language other than 0 and 1.
std::wstring RejectionMessage(std::uint8_t Language);

// ---- Training of one button ------------------------------------------------------------------

// The button in hand and the counters of training.
struct TTrainingState {
    std::int32_t LearnedCount = 0;      // buttons remembered; the one in hand is LearnedCount + 1
    std::int32_t CurrentSample = 1;     // the slot 1..5 the next accepted code fills
    std::int32_t TestRun = 1;           // accepted codes of the button in hand + 1
    std::uint8_t LengthFailures = 0;    // codes of the wrong length (Bulgarian detailed report)
    std::array<std::wstring, 6> Slots;  // Edit1..Edit5 as entries 1..5
    std::array<std::wstring, 6> Taken;  // the codes as taken, slot by slot (for a held button)

    // A new button: empty slots, sample 1, run 1.
    void ClearButton();
};

// What TrainButtonStep reads besides the state.
struct TTrainContext {
    std::int32_t NominalLength = 0;
    std::int32_t LengthSpread = 3;  // the option "ImpulseDiv", 0..5
    bool ReceiverPresent = false;   // TQX/TQY: a code of the wrong length is dropped silently
    std::uint8_t Language = 0;
};

// What the window does after one code.
struct TTrainStepResult {
    std::vector<std::wstring> Log;  // lines for the memo
    bool Rejected = false;          // refused (empty, wrong length) or only prompted again
    bool NamePrompt = false;        // blink the marker beside the name box and focus it
    std::int32_t MarkerSlot = 0;    // 1..5: move the sample marker beside that edit; 0: leave it
    std::optional<bool> ButtonsEnabled;  // "Remember" and "Clear button" (Edit1 is not empty)
};

// One code in training. FailureCount is the counter of IsCodeRejected.
TTrainStepResult TrainButtonStep(TTrainingState& State, std::wstring Code, bool IsRepeat, const TTrainContext& Context,
                                 std::uint8_t& FailureCount);

// The log of "Clear button"; the state starts the same button again.
std::vector<std::wstring> ClearButtonData(TTrainingState& State, std::uint8_t Language);

// The memo lines after the fifth accepted code: the request to name the button.
std::wstring NameRequest(std::uint8_t Language);

// ---- Remember --------------------------------------------------------------------------------

// The grid of learned buttons as "Remember" reads it: row 0 headers, rows 1.. the buttons, the
// empty last row (cells: number, name, five samples).
using TLearnGrid = TGridRows;

enum class TRememberError : std::uint8_t {
    reOk,
    reNameEmpty,
    reNameLeadingBlank,
    reNameExists,
    reNameUnstorable,  // a character the remote file's code page lacks
    reButtonsFull,  // 98 buttons: the record holds no more
    rePairsFull,    // a pair is needed and 49 are stored
};

struct TRememberResult {
    TRememberError Error = TRememberError::reOk;
    std::wstring Message;            // the message box text for an error
    std::wstring Name;               // the stored name: cut to 64 characters, Latin letters upper case
    std::vector<std::wstring> Row;   // the new row of SG: number, name, five samples
    std::int32_t PairRow = 0;        // the row of SG that is the earlier button of a lock-up pair; 0: none
    std::vector<std::wstring> Log;   // memo lines
};

// "Remember" of the button in hand named Name, against SG and with LockPairs pairs stored. The
// name loses the characters < > [ ] { } and is cut to 64 characters first. On an error nothing
// of State changes; on success State is ready for the next button.
TRememberResult RememberButton(TTrainingState& State, const std::wstring& Name, const TLearnGrid& SG,
                               std::int32_t LockPairs, std::uint8_t Language);

// Button names are cut to this many characters before they are compared.
constexpr std::size_t MaxButtonName = 64;
