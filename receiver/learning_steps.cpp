// PLACEHOLDERS: the learning procedure is built later. Until then each step that the burst
// dispatch or the port group calls only writes what it received into the learning log
// (Memo1), so that the routing can be seen and tested. Replace these bodies, do not extend them.
#include "receiver/NewRmtCtrl.h"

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
