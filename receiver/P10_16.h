// The old-data correction dialog: a remote of the older format gets, from five presses and a
// hold of its first button, the receiver parameter, the time between two keys and the repeat
// pattern that a TQX/TQY receiver needs, and is written back as a record of the current format.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "receiver/core/CodeLines.h"
#include "receiver/core/RemoteData.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TForm3 : public ui::Form {
public:
    TForm3();

    void FormShow(ui::Object* Sender);
    // The caption and the button in the current language.
    void ApplyLanguage();
    void Button1Click(ui::Object* Sender);
    // One code line decoded in the correction mode.
    void CorrectionStep(TCodeLineInfo Info);
    // The hold test of the correction reached its verdict: the record is brought up to date.
    void UpdateCorrectedRecord();
    // The dialog takes the hold test's lines: from the fifth press until the verdict, a cancel
    // or a failed initialisation.
    bool InHoldStage() const { return Stage == TStage::Hold; }

    ui::Memo Memo1{*this};  // the log of the correction
    ui::Bevel Bevel1{*this};
    ui::Button Button1{*this, L"Cancel"};

    int32_t CorrectionSampleCount = 0;  // presses taken so far
    // The receiver sent lines faster than they were handled: the log says so once.
    void NoteDroppedLines();

private:
    void FormClose(ui::Object* Sender);
    // Puts back what the hold stage changed: the receiver's parameter, the record, the option.
    void UndoHoldStage();

    // What the correction started from, to give back on a cancel.
    std::unique_ptr<TRemoteData> OldRecord;
    uint8_t OldT = 32;
    std::optional<int> OldKeyTime;
    // Sampling: the five presses; Hold: the hold test; Over: completed, cancelled or failed, the
    // dialog takes no line any more.
    enum class TStage : uint8_t { Sampling, Hold, Over };
    TStage Stage = TStage::Over;
    bool DroppedLinesLogged = false;
};

extern TForm3* Form3;
