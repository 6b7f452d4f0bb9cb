// The floods of the receiver's port, under Wine with the bed up
// (tools/winebed/bed.sh build/win/winebed/main up):
//
// RandomBytesAndOverlongLinesForAMinute: for a minute (FLOOD_SECONDS) the receiver simulator
// floods the TQX port at full speed with random bytes (a kilobyte every millisecond, a short
// random line in every third) and, between the stretches of noise, lines far longer than any the
// receiver sends, while the receiver side and the main window run in this process. Another
// thread asks the main window for an answer (WM_NULL) every 20 ms and samples the process's
// memory. Afterwards the next real code must be recognised.
//   FLOOD_SECONDS=60 build/win/wine-run build/win/tools/bench/flood_bench.exe
//     --gtest_filter=Flood.RandomBytesAndOverlongLinesForAMinute   (one line)
// Prints the figures; an unanswered question, an answer slower than a second, memory growth
// beyond the bound below, a line buffer past its bound, or a lost code after the flood fails it.
//
// LinesInEachMode: receiver lines in each mode that takes them (normal, the hold test of
// learning, the correction dialog's sampling and hold stages), for FLOOD_LINE_SECONDS (5) a
// stream, as fast as the port takes them and at 19200 baud: lines that give no verdict, and the
// lines the mode works on (code lines in normal mode, repeat frames with no period in the hold
// stages). For each: the lines sent, parsed and dropped, the lines parsed a second, the longest
// time a window did not answer, and the peak of the private memory.
//   build/win/wine-run build/win/tools/bench/flood_bench.exe --gtest_filter=Flood.LinesInEachMode
// The goal: in every mode at least the lines 19200 baud carry are parsed a second, and no window
// waits longer than 250 ms for its turn; a stream at 19200 baud drops nothing.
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
#include "tests/win/receiver/RxFlood.h"
#include "tests/win/support/LearnFixture.h"

namespace rxtest {
namespace {

constexpr char kCode[] = "0110100101101001";
constexpr int kFloodStretchMs = 3000;   // noise between two overlong lines
constexpr int kOverlongLine = 200000;   // characters, CR LF after them
constexpr int kProbeEveryMs = 20;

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

class Flood : public ReceiverSide {
protected:
    // One stream of lines and its figures.
    struct TRun {
        std::string mode, lines;
        int baud = 0;
        std::uint64_t sent = 0, bytes = 0, parsed = 0, lockedOut = 0, dropped = 0;
        double seconds = 0, longest = 0;
        std::size_t peak = 0;
        // what a second of 19200 baud carries of these lines
        double LineRate19200() const { return sent ? 1920.0 * double(sent) / double(bytes) : 0; }
        // the lines taken a second: parsed, or dropped by the key lock-out after a code
        double TakenRate() const { return double(parsed + lockedOut) / seconds; }
    };

    // Streams the lines for the time, at the baud rate (0: as fast as the port takes them), and
    // measures until the last of them is parsed.
    TRun Stream(const std::string& mode, const std::string& name, const std::string& what, int seconds, int baud)
    {
        TRun run{mode, name, baud};
        std::vector<HWND> windows{Form1->Handle(), Main->Handle()};
        if (Form3->Visible()) windows.push_back(Form3->Handle());
        const std::uint64_t parsed = Main->ParsedLines(), lockedOut = ReceiverLink.LockedOutLines;
        const std::size_t dropped = DroppedLines();
        const double start = NowMilliseconds();
        Watch watch(windows);
        const std::string reply =
            sim->Tell("stream " + std::to_string(seconds * 1000) + " " + std::to_string(baud) + " " + what, 120000);
        EXPECT_EQ(reply.rfind("ok lines=", 0), 0u) << reply;
        std::sscanf(reply.c_str(), "ok lines=%llu bytes=%llu", reinterpret_cast<unsigned long long*>(&run.sent),
                    reinterpret_cast<unsigned long long*>(&run.bytes));
        EXPECT_TRUE(testbed::PumpUntil([] { return Main->Waiting().Lines() == 0; }, 60000));
        run.seconds = (NowMilliseconds() - start) / 1000.0;
        watch.Stop();
        run.parsed = Main->ParsedLines() - parsed;
        run.lockedOut = ReceiverLink.LockedOutLines - lockedOut;
        run.dropped = DroppedLines() - dropped;
        run.longest = watch.Longest();
        run.peak = watch.Peak();
        EXPECT_EQ(watch.Unanswered(), 0);
        EXPECT_TRUE(SettleAfterFlood(*sim));
        runs.push_back(run);
        return run;
    }

    // Both speeds.
    void Streams(const std::string& mode, const std::string& name, const std::string& what, int seconds)
    {
        Stream(mode, name, what, seconds, 0);
        Stream(mode, name, what, seconds, 19200);
    }

    std::vector<TRun> runs;
};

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

TEST_F(Flood, LinesInEachMode)
{
    const char* env = std::getenv("FLOOD_LINE_SECONDS");
    const int seconds = env ? std::max(1, std::atoi(env)) : 5;
    const std::string noVerdict = "lines \"Unknown Command\" RX>Zz RX>Qq";
    const std::string codeLines = std::string("code ") + kCode;
    const std::string aperiodicFrames = "frames 1 40 50 60 70 80 90 100";
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay", 200);
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms();
    ASSERT_TRUE(ReceiverPresent);
    ASSERT_TRUE(testbed::WaitUntilIdle());
    const std::size_t before = PrivateBytes();

    // normal mode
    Streams("normal", "no verdict", noVerdict, seconds);
    Streams("normal", "code lines", codeLines, seconds);

    // the hold test of learning
    learntest::OpenLearnWindow();
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    auto holdTest = [] {
        ReceiverMode = rmHoldTest;
        CaptureArmed = true;
    };
    holdTest();
    Streams("hold test", "no verdict", noVerdict, seconds);
    Streams("hold test", "frames", aperiodicFrames, seconds);
    const bool heldOn = ReceiverMode == rmHoldTest;
    learntest::CloseLearnWindow();
    ReceiverMode = rmNormal;

    // the correction dialog: its sampling stage, then its hold stage
    InTheCorrectionDialog dialog([&] {
        Streams("correction", "no verdict", noVerdict, seconds);
        ASSERT_TRUE(ToTheCorrectionHoldStage(*sim, kCode));
        Streams("correction hold", "no verdict", noVerdict, seconds);
        Streams("correction hold", "frames", aperiodicFrames, seconds);
    });
    ReceiverMode = rmCorrection;
    CaptureArmed = true;
    Form3->ShowModal();
    ReceiverMode = rmNormal;
    ASSERT_TRUE(dialog.Ran());
    testbed::PumpFor(1000);
    const std::size_t after = PrivateBytes();

    std::printf("%-16s %-11s %6s %9s %9s %9s %9s %9s %10s %11s %9s\n", "mode", "lines", "baud", "sent", "parsed",
                "locked", "dropped", "taken/s", "19200 l/s", "longest ms", "peak MiB");
    for (const TRun& r : runs)
        std::printf("%-16s %-11s %6s %9llu %9llu %9llu %9llu %9.0f %10.0f %11.1f %9.1f\n", r.mode.c_str(), r.lines.c_str(),
                    r.baud ? std::to_string(r.baud).c_str() : "full", static_cast<unsigned long long>(r.sent),
                    static_cast<unsigned long long>(r.parsed), static_cast<unsigned long long>(r.lockedOut),
                    static_cast<unsigned long long>(r.dropped), r.TakenRate(), r.LineRate19200(), r.longest,
                    r.peak / double(kMiB));
    std::printf("private memory %.1f MiB before, %.1f MiB after; the hold test %s the frames\n", before / double(kMiB),
                after / double(kMiB), heldOn ? "gave no verdict on" : "ended on");

    for (const TRun& r : runs) {
        SCOPED_TRACE(r.mode + ", " + r.lines + (r.baud ? " at 19200 baud" : " at full speed"));
        if (r.baud) {
            EXPECT_EQ(r.dropped, 0u);
        }
        EXPECT_GE(r.TakenRate(), 0.95 * r.LineRate19200());
        EXPECT_LT(r.longest, 1000.0);
    }
    EXPECT_LT(after, before + 8 * kMiB);
}

}  // namespace
}  // namespace rxtest
