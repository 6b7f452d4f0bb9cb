// The steps of learning and of the old-data correction that the receiver side hands codes to.
// They are built later with the learning procedure and the correction dialog; until then each
// one writes what reached it into the learning log, so that the routing can be followed.
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"

namespace {

void Trace(const std::wstring& step, const std::wstring& detail = L"")
{
    if (Main) Main->Memo1.AddLine(step + (detail.empty() ? L"" : L" " + detail));
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// Built later: the learn settings of the registry (button names, the simple receiver's port).
void TMain::LoadLearnSettings() {}

// Built later: the signal-length test begins again.
void TMain::RestartLearning() { Trace(L"RestartLearning"); }

// Built later: the training of the buttons after the hold test.
void TMain::StartTraining() { Trace(L"StartTraining"); }

// Built later: one press of the button being trained.
void TMain::TrainButtonStep(const std::wstring& Code, bool IsRepeat)
{
    Trace(L"TrainButtonStep", Code + (IsRepeat ? L" repeat" : L""));
}

// Built later: one press of the signal-length test.
void TMain::SignalLengthStep(const std::wstring& Code) { Trace(L"SignalLengthStep", Code); }

// Built later: the start of learning.
void TMain::ButtonStartLearnClick(ui::Object*) { Trace(L"ButtonStartLearnClick"); }

// Built later: one press of the correction dialog.
void TForm3::CorrectionStep(TCodeLineInfo Info)
{
    Trace(L"CorrectionStep", Wide(Info.Code) + L" top " + std::to_wstring(Info.TopWidth));
}

// Built later: the corrected record is written back.
void TForm3::UpdateCorrectedRecord() { Trace(L"UpdateCorrectedRecord"); }
