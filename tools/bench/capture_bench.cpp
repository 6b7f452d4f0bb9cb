// Times the Windows side of capture per burst: every line change of a held button's burst
// through the IR Learn window's handler (the option read once a burst, the learning-start gate, the
// pulse buffer, the burst timer), then the end of the burst with decoding in normal mode.
// Prints microseconds per burst and per line change; the last line shows the same burst
// without the options dialog (its defaults), i.e. the cost of reading the options. Under Wine:
// build/win/wine-run build/win/tools/bench/capture_bench.exe
#include <windows.h>

#include <cstdio>
#include <memory>

#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "tests/core/SyntheticRemote.h"
#include "ui/Application.h"

namespace {

std::int64_t Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

void Measure(const char* name, const TSyntheticRemote& remote, const std::wstring& code, bool multiLevel)
{
    ClearRemoteData(RemoteData);
    RemoteData.HeaderPulse = remote.Header;
    RemoteData.FrameGap = remote.Gap;
    RemoteData.MaxPulse = remote.Levels[1];
    MultiLevelRemote = multiLevel ? 1 : 0;
    LevelCount = static_cast<uint8_t>(remote.Levels.size());
    const auto length = static_cast<int32_t>(remote.BodyDigits(code).size());
    MinCodeLength = length - 3;
    MaxCodeLength = length + 3;
    ReceiverMode = rmNormal;
    CaptureArmed = true;

    const std::wstring expected = remote.BodyDigits(code);
    std::size_t wrong = 0;
    Main->OnBurstDecoded = [&](const TBurstResult& r) {
        if (r.Code != expected) ++wrong;
    };
    const std::vector<std::int64_t> stamps = EdgeStamps(remote.Burst(code, 4), 0);
    std::int64_t edgeTicks = 0;
    auto burst = [&](std::int64_t offset) {
        const std::int64_t start = Now();
        for (std::int64_t s : stamps) Main->TakeLineChange(TLineEdge{s + offset, MS_RLSD_ON});
        edgeTicks += Now() - start;
        Main->ProcessBurst();
    };
    for (int i = 0; i < 50; ++i) burst(1000000000LL * i);
    edgeTicks = 0;
    constexpr int rounds = 2000;
    const std::int64_t start = Now();
    for (int i = 0; i < rounds; ++i) burst(1000000000LL * i);
    const std::int64_t elapsed = Now() - start;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const double us = 1e6 / static_cast<double>(f.QuadPart);
    std::printf("%s: %8.2f us per burst (%zu line changes, %.3f us each in the handler)\n", name,
                static_cast<double>(elapsed) * us / rounds, stamps.size(),
                static_cast<double>(edgeTicks) * us / rounds / static_cast<double>(stamps.size()));
    if (wrong != 0) std::printf("  warning: %zu bursts decoded to another code\n", wrong);
}

}  // namespace

int main()
{
    ui::Application.Initialize();
    Main = new TMain();
    Measure("two-level remote   ", TwoLevelRemote(), L"10110011100011010100110001110010", false);
    Measure("three-level remote ", ThreeLevelRemote(), L"2201201102012210021201", true);
    return 0;
}
