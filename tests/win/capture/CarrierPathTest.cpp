// A remote's burst on the real carrier-detect line: the bed's modem emulation (TAMREL_MODEM_DIR)
// toggles the carrier bit of the pseudo-terminal behind COM1 at a slowed time scale, the port's
// worker thread stamps each change, and the IR Learn window decodes the burst into the code that
// the main window receives.
#include <sstream>
#include <thread>

#include "tests/win/capture/CaptureForms.h"

namespace {

constexpr int kDsr = 256;  // TIOCM_DSR: the receiver's constant line, so that no status word is 0

// A script that toggles the carrier of the pty behind `link` once, then after each of the
// durations (milliseconds) once more, holding the state file's lock throughout. One process
// writes every edge at its time counted from the first one: no program is started per edge and
// no delay adds up, so that a loaded machine moves an edge by one wake-up at most.
std::string CarrierScript(const std::string& dir, const std::string& link, const std::vector<int>& ms)
{
    std::ostringstream s;
    s << "exec " << testbed::TimeCriticalCommand() << "python3 - " << testbed::ShellQuote(dir) << " " << testbed::ShellQuote(link);
    for (int d : ms) s << " " << d;
    s << " <<'EOF'\n"
         "import fcntl, os, sys, time\n"
         "folder, link, durations = sys.argv[1], sys.argv[2], [int(a) for a in sys.argv[3:]]\n"
         "path = os.path.join(folder, 'pts-' + os.path.basename(os.path.realpath(link)))\n"
         "lock = open(path + '.lock', 'a')\n"
         "fcntl.flock(lock, fcntl.LOCK_EX)\n"
         "try:\n"
         "    with open(path) as f:\n"
         "        state = int(f.read().strip() or 0)\n"
         "except (OSError, ValueError):\n"
         "    state = 0\n"
         "temp = '%s.tmp.%d' % (path, os.getpid())\n"
         "def edge():\n"
         "    global state\n"
         "    state ^= 64\n"
         "    with open(temp, 'w') as f:\n"
         "        f.write('%d\\n' % state)\n"
         "    os.replace(temp, path)\n"
         "at = time.monotonic()\n"
         "edge()\n"
         "for d in durations:\n"
         "    at += d / 1000.0\n"
         "    time.sleep(max(0.0, at - time.monotonic()))\n"
         "    edge()\n"
         "EOF\n";
    return s.str();
}

}  // namespace

TEST(CarrierPath, ARemoteButtonOnTheCarrierLineReachesTheMainWindow)
{
    const std::string dir = testbed::ModemDirOrRerun();
    if (dir.empty()) return;
    CaptureForms forms;
    forms.Start([&](const std::string& ptyPath) {
        // the carrier off and DSR on before the port opens
        ASSERT_TRUE(testbed::ModemCommand(dir, ptyPath, "set " + std::to_string(kDsr)));
    });
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(Main->AfComPort.LineEventsAvailable());

    // A two-level remote at a slowed time scale: levels of 120 and 360 ms, a 480 ms header and a
    // 1 s gap between two frames. Every duration has about 100 ms of room on either side, far
    // more than an edge written at its time and seen late by one wake-up can take.
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    const std::int64_t perMs = frequency.QuadPart / 1000;
    const std::vector<int> levelsMs = {120, 360};
    const int headerMs = 480, gapMs = 1000;
    TSyntheticRemote remote{headerMs * perMs, {levelsMs[0] * perMs, levelsMs[1] * perMs}, 1, 0, gapMs * perMs};
    const std::wstring code = L"1011";
    CaptureForms::UseRemote(remote, code, false);
    std::vector<int> ms;
    for (std::int64_t d : remote.Burst(code, 2)) ms.push_back(static_cast<int>(d / perMs));
    int total = 0;
    for (int d : ms) total += d;
    Main->Timer1.SetInterval(static_cast<UINT>(total + 2500));  // the burst timer at the same time scale

    int rc = -2;
    std::thread carrier([&] { rc = testbed::RunUnixScript(CarrierScript(dir, forms.pty->PortPath(), ms), 60000); });
    const bool decoded = forms.WaitBursts(1, total + 20000);
    carrier.join();
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(forms.delivered, static_cast<int>(ms.size()) + 1) << "one line change per carrier edge";
    EXPECT_EQ(forms.burstPulses[0], static_cast<int32_t>(ms.size()));
    EXPECT_EQ(forms.bursts[0].Step, TBurstStep::bsIRCodeReceived);
    EXPECT_EQ(forms.bursts[0].Code, remote.BodyDigits(code));
    EXPECT_FALSE(forms.bursts[0].IsRepeat);
    forms.Stop();
}
