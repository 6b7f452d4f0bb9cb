// PLACEHOLDERS: the learning procedure is built later. Until then each step that the burst
// dispatch or the port group calls only writes what it received into the learning log
// (Memo1), so that the routing can be seen and tested. Replace these bodies, do not extend them.
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"

namespace {

std::wstring RepeatText(bool IsRepeat) { return IsRepeat ? L" repeat" : L""; }

}  // namespace

void TMain::ButtonStartLearnClick(ui::Object*) { Memo1.AddLine(L"[learning not built] ButtonStartLearnClick"); }

void TMain::RestartLearning() { Memo1.AddLine(L"[learning not built] RestartLearning"); }

void TMain::SignalLengthStep(const std::wstring& Code)
{
    Memo1.AddLine(L"[learning not built] SignalLengthStep " + Code);
}

void TMain::HoldTestStep(const std::wstring& Code) { Memo1.AddLine(L"[learning not built] HoldTestStep " + Code); }

void TMain::TrainButtonStep(const std::wstring& Code, bool IsRepeat)
{
    Memo1.AddLine(L"[learning not built] TrainButtonStep " + Code + RepeatText(IsRepeat));
}

void TMain::StartTraining() { Memo1.AddLine(L"[learning not built] StartTraining"); }

// The learn settings of the registry (button names, the simple receiver's port): nothing yet.
void TMain::LoadLearnSettings() {}

// PLACEHOLDERS of the old-data correction dialog, built with it.
void TForm3::CorrectionStep(TCodeLineInfo Info)
{
    if (Main)
        Main->LogLine(L"[correction not built] CorrectionStep " + std::wstring(Info.Code.begin(), Info.Code.end()) +
                            L" top " + std::to_wstring(Info.TopWidth));
}

void TForm3::UpdateCorrectedRecord()
{
    if (Main) Main->LogLine(L"[correction not built] UpdateCorrectedRecord");
}
