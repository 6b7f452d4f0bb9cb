#pragma once
#include "receiver/core/CodeLines.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TForm3 : public ui::Form {
public:
    TForm3();

    // One code line decoded in the correction mode.
    void CorrectionStep(TCodeLineInfo Info);
    // The hold test of the correction reached its verdict: the record is brought up to date.
    void UpdateCorrectedRecord();

    ui::Memo Memo1{*this};  // the log of the correction
};

extern TForm3* Form3;
