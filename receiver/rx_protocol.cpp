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
    const TAfDataDispatcher::TReceived read = PIC.Read();
    // The lines are taken out of the line buffer here: a delivery inside one of the waits of
    // the parsing only sees what came after them, and its lines are parsed after the ones
    // before them.
    const TReceivedText text = ReceiverLink.DataReceived(read.Bytes, ReceiverMode, NowMs(), read.LostAt);
    if (!text.Lines.empty()) ProcessReceiverText(text);
    NoteDroppedLines();
}

void TMain::ProcessReceiverText(const TReceivedText& Text)
{
    if (Text.Lines.empty()) {
        EndReceiverText(TPendingText{Text});
        return;
    }
    auto pending = std::make_shared<TPendingText>(TPendingText{Text});
    // Text that came while remote input was off stays off when it is parsed later.
    pending->Armed = CaptureArmed;
    WaitingLines.Admit(pending->Text);
    NoteDroppedLines();
    if (pending->Text.Lines.empty()) return;
    PendingTexts.push_back(pending);

    // No parsing nests once per input: a frame that parses already takes these lines after the
    // one it is on. Only a wait for the receiver's answer inside it (a sender's wait, an
    // initialisation, the correction dialog) parses them at once, in a frame of its own; those
    // waits nest only so deep.
    if (FrameDepth > 0 && (ReceiverAnswerWaits <= FrameAnswerLevel || FrameDepth >= MaxParseFrames)) return;
    struct TFrame {
        TMain& Main;
        int Level;
        TFrame(TMain& m) : Main(m), Level(m.FrameAnswerLevel)
        {
            Main.FrameAnswerLevel = ReceiverAnswerWaits;
            ++Main.FrameDepth;
        }
        ~TFrame()
        {
            Main.FrameAnswerLevel = Level;
            --Main.FrameDepth;
        }
    } frame(*this);

    // Every wait inside the parsing comes after a line is parsed: a delivery inside it goes on
    // from the oldest line not taken yet, so the lines are parsed in the order they came.
    LastPumpMs = NowMs();
    while (!PendingTexts.empty()) {
        const std::shared_ptr<TPendingText> text = PendingTexts.front();
        const std::size_t index = text->Taken++;
        if (text->Taken == text->Text.Lines.size()) PendingTexts.pop_front();
        WaitingLines.Taken(text->Text.Lines[index].size());
        ParseReceiverTextLine(*text, index);
        if (++text->Done == text->Text.Lines.size()) EndReceiverText(*text);
        // However many lines wait, the windows get their turn.
        if (NowMs() - LastPumpMs >= ParseTurnMs) LetMessagesFlow();
    }
}

void TMain::LetMessagesFlow()
{
    ui::Application.ProcessMessages();
    LastPumpMs = NowMs();
}

void TMain::ParseReceiverTextLine(TPendingText& Text, std::size_t Index)
{
    const std::string& line = Text.Text.Lines[Index];
    ++LinesParsed;
    // A hold test starts afresh when its first line comes.
    if (IsHoldMode(ReceiverMode) && LastLineMode != ReceiverMode) CodeLineState.ResetHoldTest();
    LastLineMode = ReceiverMode;
    const bool hold = IsHoldMode(ReceiverMode);
    if (hold) CodeLineState.PulseScale = PulseScaleFor(Text.Text.Length, line.size());
    std::string result;
    const TReceiverLineResult parsed = ParseReceiverLine(line, result, Text.Armed);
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
    // took the receiver's status away from the command that waited for it.) With lines
    // waiting already, the next one is not held back: the frame gives the windows their turns.
    if (hold && WaitingLines.Lines() == 0) {
        Delay(1);
        LastPumpMs = NowMs();
    }
}

void TMain::EndReceiverText(const TPendingText& Text)
{
    bool present = Text.Present;
    // An identification is answered with a start, unless a start answering one waits already
    // (a receiver that identifies itself over and over gets one start at a time).
    if (ReceiverPresent && IsFoundResult(Text.LastResult) && !StartingIdentified) {
        StartingIdentified = true;
        struct TEnd {
            bool& Flag;
            ~TEnd() { Flag = false; }
        } end{StartingIdentified};
        present = SendStartCommand(PIC);
    }
    ShowReceiverState(present);
    ReceiverPresent = present;
}

void TMain::NoteDroppedLines()
{
    const std::size_t dropped = ReceiverLink.LineBuffer.LostLines() + WaitingLines.Dropped();
    if (dropped == DroppedLinesSeen) return;
    DroppedLinesSeen = dropped;
    // The log of the step that runs says so, once.
    const bool correction = ReceiverMode == rmCorrection || ReceiverMode == rmCorrectionHold;
    if (correction && Form3 && Form3->Visible()) {
        Form3->NoteDroppedLines();
    } else if (ReceiverMode != rmNormal && Visible() && !DroppedLinesLogged) {
        DroppedLinesLogged = true;
        Memo1.AddLine(DroppedLinesText(CurrentLanguage));
    }
}

TReceiverLineResult TMain::ParseReceiverLine(const std::string& Line, std::string& Result, bool Armed)
{
    TLineContext context;
    context.Mode = ReceiverMode;
    context.CaptureArmed = CaptureArmed && Armed;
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
    // Only the last line of the log changes, and lines are added after it: a long log costs
    // nothing more per line.
    const bool any = Log && Log->HasText();
    std::vector<std::wstring> tail;
    if (any) tail.push_back(Log->LastLine());
    AddHoldProgress(tail, Outcome.Info.Text);
    if (Outcome.Info.Verdict != hvNone) {
        SetKeyTime(static_cast<int32_t>(Outcome.KeyInterval), ktOption);
        SaveProgramOptions();
        tail.insert(tail.end(), Outcome.VerdictLog.begin(), Outcome.VerdictLog.end());
    }
    if (!Log) return;
    std::size_t next = 0;
    if (any) Log->SetLastLine(tail[next++]);
    for (; next < tail.size(); ++next) Log->AddLine(tail[next]);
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
    // what the receiver sent inside the time between two keys, but waits for its turn behind
    // this timer, still falls under the lock-out
    AfComPort.DeliverLate();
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
        // the dialog takes the receiver's lines while it is open
        const TAnswerWait answer;
        if (Form3) Form3->ShowModal();
    }
    ReceiverMode = mode;
}
