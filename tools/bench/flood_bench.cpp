// The flood: for a minute (FLOOD_SECONDS) the receiver simulator floods the TQX port at full
// speed with random bytes (a kilobyte every millisecond, a short random line in every third) and,
// between the stretches of noise, lines far longer than any the receiver sends, while the
// receiver side and the main window run in this process. Another thread asks the main window
// for an answer (WM_NULL) every 20 ms and samples the process's memory. Afterwards the next real
// code must be recognised.
//
// Under Wine, with the bed up (tools/winebed/bed.sh build/win/winebed/main up):
//   FLOOD_SECONDS=60 build/win/wine-run build/win/tools/bench/flood_bench.exe
// Prints the figures; an unanswered question, an answer slower than a second, memory growth
// beyond the bound below, a line buffer past its bound, or a lost code after the flood fails it.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "receiver/core/ReceiverLines.h"
#include "tests/win/receiver/RxFixture.h"

namespace rxtest {
namespace {

constexpr char kCode[] = "0110100101101001";
constexpr int kFloodStretchMs = 3000;   // noise between two overlong lines
constexpr int kOverlongLine = 200000;   // characters, CR LF after them
constexpr int kProbeEveryMs = 20;
constexpr std::size_t kMiB = std::size_t{1} << 20;

struct TMemory {
    std::size_t commit = 0;      // PagefileUsage: the private memory (Wine leaves PrivateUsage at 0)
    std::size_t workingSet = 0;  // WorkingSetSize
};

TMemory Memory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {counters.PagefileUsage, counters.WorkingSetSize};
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / frequency;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

class Flood : public ReceiverSide {};

TEST_F(Flood, RandomBytesAndOverlongLinesForAMinute)
{
    const char* env = std::getenv("FLOOD_SECONDS");
    const int seconds = env ? std::atoi(env) : 60;
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms();
    ASSERT_TRUE(ReceiverPresent);
    ASSERT_TRUE(testbed::WaitUntilIdle());

    // One press first: the road works before the figures are taken.
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return !codes.empty(); }, 5000));
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy && !ReceiverLink.Lockout.Running(); }, 5000));
    testbed::PumpFor(500);
    const TMemory before = Memory();
    ASSERT_GT(before.commit, 0u);

    // The prober: the main window's answer time and the memory through the flood, a line of
    // memory figures every ten seconds.
    std::atomic<bool> flooding{true}, probed{false};
    std::mutex mu;
    std::vector<double> answers;
    std::vector<TMemory> trend;
    int unanswered = 0;
    TMemory peak = before;
    const HWND window = Form1->Handle();
    std::thread prober([&] {
        const DWORD start = GetTickCount();
        DWORD nextTrend = start;
        while (flooding) {
            LARGE_INTEGER t0, t1;
            QueryPerformanceCounter(&t0);
            DWORD_PTR result = 0;
            const bool answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
            QueryPerformanceCounter(&t1);
            const TMemory now = Memory();
            {
                std::lock_guard<std::mutex> lock(mu);
                if (answered) answers.push_back(Milliseconds(t0, t1));
                else ++unanswered;
                peak.commit = std::max(peak.commit, now.commit);
                peak.workingSet = std::max(peak.workingSet, now.workingSet);
                if (GetTickCount() >= nextTrend) {
                    trend.push_back(now);
                    nextTrend += 10000;
                }
            }
            Sleep(kProbeEveryMs);
        }
        probed = true;
    });

    // The line buffer, looked at every 10 ms on this thread (the simulator's commands pump
    // while they wait, so the timer runs between the port's reads).
    static std::size_t pendingPeak = 0;
    const UINT_PTR lineTimer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        pendingPeak = std::max(pendingPeak, ReceiverLink.LineBuffer.Pending().size());
    });
    ASSERT_NE(lineTimer, 0u);

    // The flood, from this thread: the simulator's commands pump the window while they wait.
    const DWORD start = GetTickCount();
    std::size_t bytes = 0;
    int overlong = 0;
    double noiseMs = 0;
    while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        const DWORD t = GetTickCount();
        ASSERT_EQ(sim->Tell("flood " + std::to_string(kFloodStretchMs), 120000), "ok");
        noiseMs += GetTickCount() - t;
        // about a kilobyte a millisecond, a short line of up to 43 bytes in every third
        bytes += std::size_t{kFloodStretchMs} * 1024 + kFloodStretchMs / 3 * 24;
        ASSERT_EQ(sim->Tell("overlong " + std::to_string(kOverlongLine), 120000), "ok");
        bytes += kOverlongLine + 2;
        ++overlong;
    }
    const double wall = (GetTickCount() - start) / 1000.0;
    KillTimer(nullptr, lineTimer);
    flooding = false;
    // The prober's last question is answered here, not while this thread waits for it.
    ASSERT_TRUE(testbed::PumpUntil([&] { return probed.load(); }, 10000));
    prober.join();
    const std::size_t handed = codes.size();

    // The noise is over: once the lock-out of its last line has run out, the next real press is
    // recognised.
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy && !ReceiverLink.Lockout.Running(); }, 10000));
    testbed::PumpFor(1000);
    const TMemory after = Memory();
    codes.clear();
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    const bool recognised = testbed::PumpUntil([&] { return !codes.empty(); }, 3000);

    std::printf("flood: %.1f s, about %.1f MiB sent (%.2f MiB/s; the noise ran %.0f ms late over %.0f ms), %d overlong "
                "lines of %d characters\n",
                wall, bytes / double(kMiB), bytes / double(kMiB) / wall,
                noiseMs - double(kFloodStretchMs) * overlong, noiseMs, overlong, kOverlongLine);
    std::printf("flood: %zu codes handed to the main window from the noise; line buffer peak %zu (bound %zu)\n", handed,
                pendingPeak, TReceiverLineBuffer::MaxLength);
    std::printf("flood: window answers %zu, unanswered %d; answer time median %.2f ms, 99th %.2f ms, max %.2f ms\n",
                answers.size(), unanswered, Percentile(answers, 0.5), Percentile(answers, 0.99),
                Percentile(answers, 1.0));
    std::printf("flood: private memory %.1f MiB before, %.1f MiB peak, %.1f MiB after\n", before.commit / double(kMiB),
                peak.commit / double(kMiB), after.commit / double(kMiB));
    std::printf("flood: working set %.1f MiB before, %.1f MiB peak, %.1f MiB after\n", before.workingSet / double(kMiB),
                peak.workingSet / double(kMiB), after.workingSet / double(kMiB));
    std::printf("flood: private memory every 10 s:");
    for (const TMemory& m : trend) std::printf(" %.1f", m.commit / double(kMiB));
    std::printf(" MiB\n");
    std::printf("flood: the next real code %s\n",
                recognised ? (codes.front().code == L"0110100101101001" ? "was recognised" : "came wrong")
                           : "was not handed on");

    EXPECT_EQ(unanswered, 0);
    EXPECT_GT(answers.size(), 0u);
    EXPECT_LT(Percentile(answers, 1.0), 1000.0);
    EXPECT_LE(pendingPeak, TReceiverLineBuffer::MaxLength + 1);
    EXPECT_LT(peak.commit, before.commit + 64 * kMiB);
    EXPECT_LT(after.commit, before.commit + 8 * kMiB);
    ASSERT_TRUE(recognised);
    EXPECT_EQ(codes.front().code, L"0110100101101001");
    EXPECT_TRUE(ReceiverPresent);
}

}  // namespace
}  // namespace rxtest
