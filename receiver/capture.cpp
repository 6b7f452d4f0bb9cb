// Capture of the simple receiver in the IR Learn window: every change of the carrier-detect
// line, stamped by the port's worker thread, goes into the pulse buffer; the burst timer ends
// the burst, which is decoded (or analysed while the signal length is tested) and handed to
// the main window or to the learning step of the receiver mode.
#include <windows.h>

#include <algorithm>

#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"

TPulseCapture Capture;
uint8_t TestRun = 0;
TRunValues SignalRuns;

namespace {

// "ImpulseNumber" of the burst in progress: the option changes only in the options dialog,
// which stops capture, and a burst keeps the value it started with.
int BurstImpulseNumber = PulseBufferSize - 1;

}  // namespace

TDecodeSettings DecodeSettings()
{
    TDecodeSettings s;
    s.MultiLevelRemote = MultiLevelRemote;
    s.LevelCount = LevelCount;
    s.MinCodeLength = MinCodeLength;
    s.MaxCodeLength = MaxCodeLength;
    s.LengthSpread = LengthSpread;
    return s;
}

void SetDecodeSettings(const TDecodeSettings& Settings)
{
    MultiLevelRemote = Settings.MultiLevelRemote;
    LevelCount = Settings.LevelCount;
    MinCodeLength = Settings.MinCodeLength;
    MaxCodeLength = Settings.MaxCodeLength;
    LengthSpread = Settings.LengthSpread;
}

TDecodeOptions DecodeOptions()
{
    TDecodeOptions o;
    o.MaxValueError = ProgramOptions.MaxValueError;
    o.StartError = ProgramOptions.StartError;
    o.DifferentImp = ProgramOptions.DifferentImp;
    return o;
}

int TMain::ImpulseNumber() const
{
    return std::clamp(ProgramOptions.ImpulseNumber, 100, PulseBufferSize - 1);
}

void TMain::AfComPortRLSDChanged(ui::Object*)
{
    // A status word that could not be read is 0 here: the change is ignored.
    TakeLineChange(TLineEdge{AfComPort.EventStamp(), AfComPort.EventModemStatus()});
}

bool TMain::PrepareEdge()
{
    if (CaptureArmed && !Timer1.Enabled()) BurstImpulseNumber = ImpulseNumber();
    return !CaptureArmed && Showing() && ButtonStartLearn.Enabled();
}

void TMain::TakeLineChange(const TLineEdge& Edge)
{
    const bool learnStart = PrepareEdge();
    TakeEdgeAction(Capture.LineChanged(Edge, CaptureArmed, learnStart, BurstImpulseNumber));
}

void TMain::TakeDataArrival(std::int64_t Stamp)
{
    const bool learnStart = PrepareEdge();
    TakeEdgeAction(Capture.DataArrived(Stamp, CaptureArmed, learnStart, BurstImpulseNumber));
}

void TMain::TakeEdgeAction(TEdgeAction Action)
{
    switch (Action) {
    case TEdgeAction::eaStartLearning:
        // a press of any remote button acts as a click on Start Learn
        ButtonStartLearnClick(&ButtonStartLearn);
        break;
    case TEdgeAction::eaRecorded:
        // a running timer keeps its start: the burst ends SignalLength after its first change
        Timer1.SetEnabled(true);
        break;
    default:
        break;
    }
}

void TMain::Timer1Timer(ui::Object*) { ProcessBurst(); }

void TMain::Timer2Timer(ui::Object*)
{
    Timer2.SetEnabled(false);
    CaptureArmed = true;
}

void TMain::ProcessBurst()
{
    Timer1.SetEnabled(false);
    if (!Capture.BeginBurst(CaptureArmed)) return;

    // The steps below pump messages: changes that arrive meanwhile find capture disarmed, or,
    // when a step armed it again, SkipNextEdge restarts the buffer with the first of them.
    auto finish = [this] {
        Capture.EndBurst();
        if (!Timer2.Enabled()) CaptureArmed = true;
    };
    try {
        TDecodeSettings settings = DecodeSettings();
        const TDecodeOptions options = DecodeOptions();
        TBurstContext context{RemoteData, settings, options, SignalRuns, TestRun, LastButton};
        const TBurstResult result = DecodeCapturedBurst(ReceiverMode, Capture, context);
        SetDecodeSettings(settings);
        if (OnBurstDecoded) OnBurstDecoded(result);
        switch (result.Step) {
        case TBurstStep::bsIRCodeReceived:
            if (MainWindowLink) MainWindowLink->CodeReceived(result.Code, result.IsRepeat);
            break;
        case TBurstStep::bsTrainButtonStep: TrainButtonStep(result.Code, result.IsRepeat); break;
        case TBurstStep::bsSignalLengthStep: SignalLengthStep(result.Code); break;
        case TBurstStep::bsHoldTestStep: HoldTestStep(result.Code); break;
        case TBurstStep::bsDropCode: break;
        }
    } catch (...) {
        // the error reaches the application's box; the capture must not stay stuck
        finish();
        throw;
    }
    finish();
}

bool TMain::IsRepeatBurst() { return ::IsRepeatBurst(RemoteData.RepeatCode, Capture.Pulses, Capture.PulseCount, LastButton); }

void TMain::TakeRepeatSample(TRepeatCode& Sample) { ::TakeRepeatSample(Capture.Pulses, Capture.PulseCount, Sample); }

void TMain::DecodeBurst(const TPulseBuffer& Pulses, int32_t PulseCount, std::wstring& Code)
{
    const TDecodeSettings settings = DecodeSettings();
    Code = ::DecodeBurst(Pulses, PulseCount, RemoteData, settings, DecodeOptions());
}

void TMain::AnalyseSignal(const TPulseBuffer& Pulses, int32_t PulseCount, std::wstring& Code)
{
    Code = ::AnalyseSignal(Pulses, PulseCount, RemoteData, DecodeOptions(), SignalRuns, TestRun);
}

void TMain::COMNameClick(ui::Object*)
{
    CaptureArmed = false;
    Timer3.SetEnabled(false);
    Label3.SetVisible(false);
    if (CurrentLanguage <= 1)
        ButtonStartLearn.SetCaption(InLanguage({L"Start Learn", L"Започни обучението"}, CurrentLanguage));
    ButtonStartLearn.SetEnabled(true);
    SaveDataPending = false;
    Capture.SkipNextEdge = false;
    // Only a learning in the window starts again: the port is also chosen while the window is
    // closed, when RemoteData is the remote in use and must stay as it is.
    if (Visible()) RestartLearning();
    Memo1.Clear();
    Button3.SetEnabled(false);
}
