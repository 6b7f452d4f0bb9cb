// What the flood tests and the flood benchmark share: the process's memory and CPU time, a
// watch of the windows' answers from another thread, the lines dropped, the calm after a flood,
// and the correction dialog driven from inside its own modal loop.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/ProgramState.h"
#include "tests/win/receiver/RxSimulator.h"
#include "tests/win/support/WinTest.h"
#include "ui/Timer.h"

namespace rxtest {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The process's private memory (Wine fills PagefileUsage, not PrivateUsage).
inline std::size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

inline double NowMilliseconds()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / frequency;
}

inline double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

// While it lives, another thread asks the windows for an answer every 20 ms (the longest answer
// is about the longest time a window did not answer) and samples the memory.
class Watch {
public:
    explicit Watch(std::vector<HWND> windows) : windows_(std::move(windows)), peak_(PrivateBytes())
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                for (HWND w : windows_) {
                    const double t0 = NowMilliseconds();
                    DWORD_PTR result = 0;
                    const bool answered = SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
                    std::lock_guard<std::mutex> lock(mu_);
                    if (!answered) ++unanswered_;
                    longest_ = std::max(longest_, NowMilliseconds() - t0);
                    ++asked_;
                }
                peak_ = std::max(peak_.load(), PrivateBytes());
                Sleep(20);
            }
            done_ = true;
        });
    }
    ~Watch() { Stop(); }
    // Ends the watch; the last question is answered while this thread pumps.
    void Stop()
    {
        if (!thread_.joinable()) return;
        stop_ = true;
        testbed::PumpUntil([this] { return done_.load(); }, 10000);
        thread_.join();
    }
    int Unanswered() const { return unanswered_; }
    int Asked() const { return asked_; }
    double Longest() const { return longest_; }  // milliseconds
    std::size_t Peak() const { return peak_; }

private:
    std::vector<HWND> windows_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, done_{false};
    std::atomic<std::size_t> peak_;
    std::mutex mu_;
    int unanswered_ = 0, asked_ = 0;
    double longest_ = 0;
};

// Lines dropped since the start because they came faster than they were handled.
inline std::size_t DroppedLines() { return ReceiverLink.LineBuffer.LostLines() + Main->Waiting().Dropped(); }

// After a flood: what waited is taken. Bytes the port dropped at the flood's end break the line
// the next bytes begin: a few lines more, so that what comes next begins with whole lines.
inline ::testing::AssertionResult SettleAfterFlood(RxSimulator& sim)
{
    if (!testbed::PumpUntil([] { return Main->Waiting().Lines() == 0; }, 10000))
        return ::testing::AssertionFailure() << Main->Waiting().Lines() << " lines still wait";
    testbed::PumpFor(300);
    const std::string reply = sim.Tell("stream 50 19200 lines RX>Zz", 5000);
    if (reply.rfind("ok lines=", 0) != 0) return ::testing::AssertionFailure() << "stream: " << reply;
    if (!testbed::PumpUntil([] { return Main->Waiting().Lines() == 0 && ReceiverLink.LineBuffer.Pending().empty(); }, 10000))
        return ::testing::AssertionFailure() << Main->Waiting().Lines() << " lines wait, "
                                             << ReceiverLink.LineBuffer.Pending().size() << " bytes pending";
    return ::testing::AssertionSuccess();
}

// Five presses of Code in the correction dialog's sampling stage: it reaches its hold stage.
inline bool ToTheCorrectionHoldStage(RxSimulator& sim, const std::string& code)
{
    SetKeyTime(1);
    for (int i = 1; i <= 5; ++i) {
        if (sim.Tell("press " + code) != "ok") return false;
        if (!testbed::PumpUntil([i] { return Form3->CorrectionSampleCount == i % 5; }, 5000)) return false;
    }
    return testbed::PumpUntil([] { return ReceiverMode == rmCorrectionHold && CaptureArmed; }, 10000);
}

// Runs steps inside the correction dialog's modal loop once it shows; a dialog still open
// afterwards, its work undone, is cancelled.
class InTheCorrectionDialog {
public:
    explicit InTheCorrectionDialog(std::function<void()> steps)
    {
        timer_.SetInterval(50);
        timer_.SetOnTimer([this, steps](ui::Object*) {
            if (!Form3 || !Form3->Visible()) return;
            timer_.SetEnabled(false);
            steps();
            ran_ = true;
            if (Form3->Visible() && Form3->ModalResult() == 0) Form3->Button1.Click();
        });
        timer_.SetEnabled(true);
    }
    bool Ran() const { return ran_; }

private:
    ui::Timer timer_;
    bool ran_ = false;
};

}  // namespace rxtest
