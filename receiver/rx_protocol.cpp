// The receiving side of the TQX/TQY receivers' text protocol in the IR Learn window: received
// text is cut into lines, each line is recognised and acted on, and code lines go where the
// receiver mode sends them.
#include <windows.h>

#include "common/KV_Func.h"
#include "common/Timeline.h"
#include "receiver/IR_PIC.h"
#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/RemoteFiles.h"
#include "ui/Application.h"

namespace {

// Code strings and log texts of the wire are ASCII digits, blanks and widths in decimal.
std::wstring WideCode(const std::string& code) { return std::wstring(code.begin(), code.end()); }

uint64_t NowMs() { return GetTickCount64(); }

bool IsHoldMode(TReceiverMode mode) { return mode == rmHoldTest || mode == rmCorrectionHold; }

}  // namespace

void TMain::PICDataReceived(ui::Object*)
{
    const std::string chunk = PIC.ReadString();
    // The lines are taken out of the line buffer here: a nested delivery inside one of the
    // waits below only sees what came after them, and its lines are parsed after the ones
    // before them.
    const TReceivedText text = ReceiverLink.DataReceived(chunk, ReceiverMode, NowMs());
    if (!text.Lines.empty()) ProcessReceiverText(text);
}

void TMain::ProcessReceiverText(const TReceivedText& Text)
{
    if (Text.Lines.empty()) {
        EndReceiverText(TPendingText{Text});
        return;
    }
    PendingTexts.push_back(std::make_shared<TPendingText>(TPendingText{Text}));
    // Every wait inside the parsing comes after a line is parsed: a delivery inside it goes on
    // from the oldest line not taken yet, so the lines are parsed in the order they came.
    while (!PendingTexts.empty()) {
        const std::shared_ptr<TPendingText> text = PendingTexts.front();
        const std::size_t index = text->Taken++;
        if (text->Taken == text->Text.Lines.size()) PendingTexts.pop_front();
        ParseReceiverTextLine(*text, index);
        if (++text->Done == text->Text.Lines.size()) EndReceiverText(*text);
    }
}

void TMain::ParseReceiverTextLine(TPendingText& Text, std::size_t Index)
{
    const std::string& line = Text.Text.Lines[Index];
    // A hold test starts afresh when its first line comes.
    if (IsHoldMode(ReceiverMode) && LastLineMode != ReceiverMode) CodeLineState.ResetHoldTest();
    LastLineMode = ReceiverMode;
    const bool hold = IsHoldMode(ReceiverMode);
    if (hold) CodeLineState.PulseScale = PulseScaleFor(Text.Text.Length, line.size());
    std::string result;
    const TReceiverLineResult parsed = ParseReceiverLine(line, result);
    if (Index + 1 == Text.Text.Lines.size()) Text.LastResult = parsed.Result;

    if (IsFoundResult(result)) {
        TimelineStep(L"identification received");
        // A receiver not known yet is initialised, and so is the answer to a restart: the
        // restart's echo has already marked the receiver present when the identification
        // comes in a read of its own, and the restarted receiver has lost its parameter T.
        // Inside an initialisation the identification is only started again below: the
        // initialisation that waits sends the parameter itself.
        const bool first = !ReceiverPresent || IdentificationAwaited;
        IdentificationAwaited = false;
        if (first && InitRunning == 0) {
            ReceiverPresent = true;
            Text.Present = InitReceiver(ReceiverT);
            if (Text.Present && RemoteData.Version != RemoteDataVersion) AskOldDataCorrection();
            Delay(100);
        }
    }
    if (parsed.CodeHandled) ReceiverLink.Lockout.Start(NowMs());
    // The hold modes let messages flow between two lines. (Before the line is parsed, that
    // wait would parse a line that came later first: an echo after its own answer, say, which
    // took the receiver's status away from the command that waited for it.)
    if (hold) Delay(1);
}

void TMain::EndReceiverText(const TPendingText& Text)
{
    bool present = Text.Present;
    if (ReceiverPresent && IsFoundResult(Text.LastResult)) present = SendStartCommand(PIC);
    ShowReceiverState(present);
    ReceiverPresent = present;
}

TReceiverLineResult TMain::ParseReceiverLine(const std::string& Line, std::string& Result)
{
    TLineContext context;
    context.Mode = ReceiverMode;
    context.CaptureArmed = CaptureArmed;
    context.Language = CurrentLanguage;
    context.ComPort = AfComPort.ComNumber();
    TReceiverLineResult r = ReceiverLink.ParseReceiverLine(Line, context, RemoteData.RepeatCode);
    Result = r.Result;

    if (r.BurstTimerOff) Timer1.SetEnabled(false);
    if (r.RearmTimerOff) Timer2.SetEnabled(false);
    if (r.CloseHint && HintLink && HintLink->Showing()) HintLink->HideHint();
    if (r.ShowHint) ShowReceiverHint(r.Hint);
    if (!r.Recalibration.empty()) {
        if (r.BurstTimerOn) Timer1.SetEnabled(true);
        WriteReceiverCommand(r.Recalibration, ReceiverIo(PIC));
    }
    if (r.Kind != lkCode) return r;

    if (r.StartLearning) {
        Capture.EdgePhase = false;
        if (Visible() && ButtonStartLearn.Enabled() && !SaveDataPending) ButtonStartLearnClick(this);
        return r;
    }
    if (r.SetsCodeTopWidth) CodeTopWidth = r.Info.TopWidth;
    const std::wstring code = WideCode(r.Info.Code);
    switch (context.Mode) {
    case rmNormal:
        if (OnCodeToMainWindow) OnCodeToMainWindow(code, r.Info.IsRepeat);
        if (MainWindowLink) MainWindowLink->CodeReceived(code, r.Info.IsRepeat);
        break;
    case rmTraining:
        TrainButtonStep(code, r.Info.IsRepeat);
        break;
    case rmLengthTest:
        SignalLengthStep(code);
        break;
    case rmHoldTest:
        ReceiverHoldOutcome(r.Hold, &Memo1);
        if (r.Hold.Info.Verdict != hvNone) StartTraining();
        break;
    case rmCorrection:
        // Only the correction dialog takes these; without it they go nowhere.
        if (Form3 && Form3->Visible()) Form3->CorrectionStep(r.Info);
        break;
    case rmCorrectionHold:
        // Only a correction in its hold stage takes the hold test's lines (not one that is
        // being cancelled).
        if (!Form3 || !Form3->InHoldStage()) break;
        ReceiverHoldOutcome(r.Hold, &Form3->Memo1);
        if (r.Hold.Info.Verdict != hvNone) Form3->UpdateCorrectedRecord();
        break;
    }
    return r;
}

void TMain::ReceiverHoldOutcome(const THoldTestOutcome& Outcome, ui::Memo* Log)
{
    std::vector<std::wstring> lines = Log ? Log->Lines() : std::vector<std::wstring>();
    AddHoldProgress(lines, Outcome.Info.Text);
    if (Outcome.Info.Verdict != hvNone) {
        SetKeyTime(static_cast<int32_t>(Outcome.KeyInterval), ktOption);
        SaveProgramOptions();
        lines.insert(lines.end(), Outcome.VerdictLog.begin(), Outcome.VerdictLog.end());
    }
    if (Log) Log->SetLines(lines);
}

void TMain::AddCalibrationLine(const std::string& Line) { ReceiverLink.AddCalibrationLine(Line); }

void TMain::SendRecalibration()
{
    WriteReceiverCommand(ReceiverLink.SendRecalibration().Bytes, ReceiverIo(PIC));
}

void TMain::PlaceHint(const std::wstring& Text)
{
    if (HintLink) HintLink->PlaceText(Text);
}

void TMain::ShowReceiverHint(const std::wstring& Text)
{
    if (!HintLink) return;
    if (MainWindowLink) MainWindowLink->StopHintTimer();
    PlaceHint(Text);
    HintLink->ShowInFront();
    if (MainWindowLink) MainWindowLink->RestartHintTimer();
}

void TMain::TimeKeyTimer(ui::Object*)
{
    TimeKey.SetEnabled(false);
    ReceiverLink.Lockout.TimeKeyTimer();
}

void TMain::AfComPortDataRecived(ui::Object*)
{
    if (!ReceiverPresent) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    TakeDataArrival(now.QuadPart);
}

void TMain::AskOldDataCorrection()
{
    // Only the record read from the remote's file can be corrected and written back over it
    // (not an empty record, nor the working record of a learning).
    if (!FileHoldsRecord(RemoteFileName, RemoteData)) return;
    const TReceiverMode mode = ReceiverMode;
    const std::wstring type = MainWindowLink ? MainWindowLink->RemoteTypeName() : std::wstring();
    if (!OldDataQuestionDue(type)) return;  // answered already in this run
    if (ShowMessageBox(Handle(), CurrentLanguage, OldDataQuestion(type, CurrentLanguage, TOldDataAsker::oaReceiverFound), mkWarning, MB_OKCANCEL) ==
        IDOK) {
        ReceiverMode = rmCorrection;
        CaptureArmed = true;
        if (Form3) Form3->ShowModal();
    }
    ReceiverMode = mode;
}
