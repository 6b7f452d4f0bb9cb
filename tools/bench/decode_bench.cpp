// Times capture plus decoding of one burst (four frames of a held button): every line change
// through the pulse buffer, then the end of the burst in normal mode. Prints microseconds per
// burst for a two-level and a three-level remote.
#include <chrono>
#include <cstdio>
#include <memory>

#include "receiver/core/PulseCapture.h"
#include "tests/core/SyntheticRemote.h"

namespace {

// Returns the mean time of one burst and sets pulses to the number of durations in it. Each result
// is compared with the expected digits inside the timed loop, so that comparison is part of the
// figure.
double MicrosecondsPerBurst(const TSyntheticRemote& remote, const std::wstring& code, bool multiLevel,
                            std::size_t& pulses)
{
    auto data = std::make_unique<TRemoteData>();
    data->HeaderPulse = remote.Header;
    data->FrameGap = remote.Gap;
    data->MaxPulse = remote.Levels[1];
    TDecodeSettings settings;
    settings.MultiLevelRemote = multiLevel ? 1 : 0;
    settings.LevelCount = static_cast<std::uint8_t>(remote.Levels.size());
    const auto length = static_cast<std::int32_t>(remote.BodyDigits(code).size());
    // The accepted length is three digits either side of the body's own: a body of 32 digits gives
    // 29 to 35.
    settings.MinCodeLength = length - 3;
    settings.MaxCodeLength = length + 3;
    TDecodeOptions options;
    TRunValues runs;
    std::int32_t lastButton = 0;
    TBurstContext context{*data, settings, options, runs, 1, lastButton};

    const std::vector<std::int64_t> durations = remote.Burst(code, 4);
    pulses = durations.size();
    const std::vector<std::int64_t> stamps = EdgeStamps(durations, 0);
    TPulseCapture capture;
    const std::wstring expected = remote.BodyDigits(code);
    std::size_t wrong = 0;
    auto burst = [&](std::int64_t offset) {
        for (std::int64_t s : stamps) capture.LineChanged(TLineEdge{s + offset, 1u}, true, false, 500);
        // Set anew for each burst, so nothing BeginBurst does to the flag reaches the next one.
        bool armed = true;
        capture.BeginBurst(armed);
        if (DecodeCapturedBurst(rmNormal, capture, context).Code != expected) ++wrong;
        capture.EndBurst();
    };
    // Untimed warm-up. The LL keeps the offset in 64 bits: as a 32-bit int the product would
    // overflow from i = 3.
    for (int i = 0; i < 200; ++i) burst(1000000000LL * i);
    constexpr int rounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) burst(1000000000LL * i);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The count takes in the warm-up too, and a mismatch only prints: the time is still returned.
    if (wrong != 0) std::printf("  warning: %zu bursts decoded to another code\n", wrong);
    return std::chrono::duration<double, std::micro>(elapsed).count() / rounds;
}

}  // namespace

int main()
{
    std::size_t pulses = 0;
    // The call stands apart from the printf because argument evaluation order is unspecified, and
    // pulses must be set before it is read.
    const double two = MicrosecondsPerBurst(TwoLevelRemote(), L"10110011100011010100110001110010", false, pulses);
    std::printf("two-level remote:   %8.2f us per burst (%zu pulses)\n", two, pulses);
    const double three = MicrosecondsPerBurst(ThreeLevelRemote(), L"2201201102012210021201", true, pulses);
    std::printf("three-level remote: %8.2f us per burst (%zu pulses)\n", three, pulses);
    return 0;
}
