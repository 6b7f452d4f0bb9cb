/*
 * Turns edge stamps into pulse durations and, once a burst is over, into a code with a
 * destination. LineChanged and DataArrived both feed Take, which fills the buffer in
 * TPulseCapture. BeginBurst must come before DecodeCapturedBurst and EndBurst after it, because
 * decoding still needs the PulseCount that EndBurst zeroes. BurstRoute holds the differences
 * between modes as a table of flags, which DecodeCapturedBurst applies in a fixed order.
 */
#include "receiver/core/PulseCapture.h"

#include <algorithm>

#include "receiver/core/TickMath.h"

namespace {

// Ticks from one stamp to a later one (wrapping like the counter itself).
std::int64_t Elapsed(std::int64_t later, std::int64_t earlier)
{
    // The subtraction is unsigned because signed overflow would be undefined behaviour.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier));
}

constexpr int RepeatSampleSize = 20;

}  // namespace

TEdgeAction TPulseCapture::LineChanged(const TLineEdge& Edge, bool CaptureArmed, bool LearnStartEnabled,
                                       int ImpulseNumber)
{
    if (!Edge.ModemStatus || *Edge.ModemStatus == 0) return TEdgeAction::eaIgnored;
    return Take(Edge.Stamp, CaptureArmed, LearnStartEnabled, ImpulseNumber, true);
}

TEdgeAction TPulseCapture::DataArrived(std::int64_t Stamp, bool CaptureArmed, bool LearnStartEnabled,
                                       int ImpulseNumber)
{
    return Take(Stamp, CaptureArmed, LearnStartEnabled, ImpulseNumber, false);
}

TEdgeAction TPulseCapture::Take(std::int64_t stamp, bool captureArmed, bool learnStartEnabled, int impulseNumber,
                                bool dropGlitches)
{
    if (!captureArmed) {
        // The first edge after arming thus counts as an odd one. The buffer stays untouched here,
        // so edges arriving during decoding cannot alter it.
        EdgePhase = false;
        return learnStartEnabled ? TEdgeAction::eaStartLearning : TEdgeAction::eaDisarmed;
    }
    if (SkipNextEdge) {
        PulseCount = 0;
        SkipNextEdge = false;
        return TEdgeAction::eaRestarted;
    }
    // With at most 500 the highest entry written is 499.
    const std::int32_t limit = std::clamp(impulseNumber, 1, PulseBufferSize - 1);
    // Keeps the write below inside the buffer. PulseCount may still exceed a limit that was
    // lowered in mid-burst; the next store then restarts the count.
    if (PulseCount < 0 || PulseCount >= PulseBufferSize) PulseCount = 0;
    auto store = [&](std::int64_t duration) {
        // The duration is written before the filter decides, so a glitch of 1000 ticks stays in a
        // slot that the next pulse overwrites, while 1001 ticks is kept. The stamps move on either
        // way, so a dropped glitch is not added to its neighbours.
        Pulses[static_cast<std::size_t>(PulseCount)] = duration;
        if (!dropGlitches || duration > GlitchTicks) ++PulseCount;
        if (PulseCount < limit) return false;
        PulseCount = 0;
        EdgePhase = false;
        return true;
    };
    // Edges at 0, 5000 and 8000 ticks give Pulses[0] = 5000 here and Pulses[1] = 3000 in the odd
    // branch below.
    if (EdgePhase) {
        EdgePhase = false;
        EvenEdgeStamp = stamp;
        store(Elapsed(EvenEdgeStamp, OddEdgeStamp));
        return TEdgeAction::eaRecorded;
    }
    EdgePhase = true;
    // With an empty buffer there is no earlier even edge to measure from, so the idle time before
    // a burst is not recorded. If this store reaches the limit, EdgePhase is false again and the
    // next edge opens a new sequence.
    if (PulseCount > 0 && store(Elapsed(stamp, EvenEdgeStamp))) return TEdgeAction::eaRecorded;
    OddEdgeStamp = stamp;
    return TEdgeAction::eaRecorded;
}

bool TPulseCapture::BeginBurst(bool& CaptureArmed)
{
    if (!CaptureArmed || PulseCount == 0) return false;
    CaptureArmed = false;
    SkipNextEdge = true;
    return true;
}

void TPulseCapture::EndBurst()
{
    PulseCount = 0;
    SkipNextEdge = false;
}

void TakeRepeatSample(const TPulseBuffer& Pulses, std::int32_t PulseCount, TRepeatCode& Sample)
{
    const std::int32_t n = std::clamp(PulseCount, 0, RepeatSampleSize);
    Sample.PulseCount = n;
    std::fill(std::begin(Sample.Pulses), std::end(Sample.Pulses), 0);
    std::copy_n(Pulses.begin(), n, Sample.Pulses);
}

bool IsRepeatBurst(const TRepeatCode& RepeatCode, const TPulseBuffer& Pulses, std::int32_t PulseCount,
                   std::int32_t& LastButton)
{
    const std::int32_t n = RepeatCode.PulseCount;
    // A pattern of 20 or more pulses cannot be told from a sample cut off at 20, so it is not
    // compared.
    if (n <= 0 || n >= RepeatSampleSize) return false;
    TRepeatCode sample{};
    TakeRepeatSample(Pulses, PulseCount, sample);
    const std::int32_t m = sample.PulseCount;
    if (m == RepeatSampleSize) LastButton = -1;
    // Slide the whole pattern along the sample, then ever shorter leading parts of it. The
    // tolerance is relative to the captured pulse; S[i + k] never passes entry m (at most 20).
    const std::int64_t* s = sample.Pulses;
    const std::int64_t* pattern = RepeatCode.Pulses;
    bool match = false;
    std::int32_t length = n;
    std::int32_t k = 0;
    do {
        match = true;
        // The bound is inclusive: length n also compares the entry after the pattern, and the last
        // round, length 1, still compares two pulses. A pattern pulse of 1000 accepts captured
        // ones from about 770 to 1428.
        for (std::int32_t i = 0; i <= length && match; ++i)
            match = !(tick::Percent(s[i + k], 70) > pattern[i] || tick::Percent(s[i + k], 130) < pattern[i]);
        if (!match) ++k;
        if (n + k > m) {
            k = 0;
            --length;
        }
    } while (!match && length >= 1);
    return match;
}

TBurstRoute BurstRoute(TReceiverMode Mode)
{
    switch (Mode) {
    case rmNormal: return {false, false, false, false, TBurstStep::bsIRCodeReceived, true};
    case rmTraining: return {true, false, false, true, TBurstStep::bsTrainButtonStep, true};
    case rmLengthTest: return {false, false, true, false, TBurstStep::bsSignalLengthStep, false};
    case rmHoldTest: return {false, true, false, false, TBurstStep::bsHoldTestStep, false};
    case rmCorrection: return {false, false, false, false, TBurstStep::bsDropCode, false};
    case rmCorrectionHold: return {false, false, false, false, TBurstStep::bsHoldTestStep, false};
    }
    // A value outside the cases above is still decoded, but its code goes nowhere.
    return {false, false, false, false, TBurstStep::bsDropCode, false};
}

namespace {

void ClearPrefix(TBurstContext& c)
{
    SetText(c.Data.CodePrefix, L"");
    c.Data.PrefixLength = 0;
    c.Settings.MultiLevelRemote = 0;
}

}  // namespace

TBurstResult DecodeCapturedBurst(TReceiverMode Mode, const TPulseCapture& Capture, TBurstContext& Context)
{
    const TBurstRoute route = BurstRoute(Mode);
    if (route.SetMultiLevel) Context.Settings.MultiLevelRemote = 1;
    if (route.ClearPrefixBefore) ClearPrefix(Context);
    TBurstResult result{route.Step, {}, false};
    if (route.Analyse)
        result.Code = AnalyseSignal(Capture.Pulses, Capture.PulseCount, Context.Data, Context.Options, Context.Runs,
                                    Context.TestRun);
    else
        result.Code = DecodeBurst(Capture.Pulses, Capture.PulseCount, Context.Data, Context.Settings, Context.Options);
    if (route.ClearPrefixAfter) ClearPrefix(Context);
    // The test can change LastButton, so it runs only for steps that use its result.
    if (route.TakesRepeat)
        result.IsRepeat = IsRepeatBurst(Context.Data.RepeatCode, Capture.Pulses, Capture.PulseCount, Context.LastButton);
    return result;
}
