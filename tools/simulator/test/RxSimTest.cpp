// The receiver simulator seen from the host's end of its pseudo-terminal, as Tamrel sees it
// through a COM port: commands go out one byte at a time with 10 ms pauses.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The simulator and the test that watches its carrier time a signal: both run at a raised
// priority where the machine allows it (as root; the simulator, started from the test, takes
// the test's), and their files lie in memory where the machine has /dev/shm, so that a busy
// machine moves their edges less (a rename on a disk that other programs keep busy can wait).
void RaisePriority() { setpriority(PRIO_PROCESS, 0, -10); }

fs::path ScratchRoot()
{
    std::error_code error;
    return fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

class RxSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        RaisePriority();
        dir = ScratchRoot() / ("rxsim-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        link = (dir / "com").string();
        log = (dir / "commands.log").string();

        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<std::string> args = {"tamrel-rxsim", "--link", link, "--log", log};
            for (const std::string& a : ExtraArgs()) args.push_back(a);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            unsetenv("TAMREL_MODEM_DIR");
            execv(RXSIM_PROGRAM, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toSim = in[1];
        fromSim = out[0];
        const std::string ready = ReplyLine(5000);
        ASSERT_EQ(ready.rfind("ready " + link, 0), 0u) << ready;

        port = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(port, 0);
        termios t{};
        tcgetattr(port, &t);
        cfmakeraw(&t);
        tcsetattr(port, TCSANOW, &t);
        std::this_thread::sleep_for(50ms);  // the simulator sees the port open
    }

    void TearDown() override
    {
        if (port >= 0) close(port);
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_FALSE(fs::exists(fs::symlink_status(link)));  // the link goes with it
        }
        if (toSim >= 0) close(toSim);
        if (fromSim >= 0) close(fromSim);
        fs::remove_all(dir);
    }

    virtual std::vector<std::string> ExtraArgs() { return {}; }

    // A line that the simulator prints on its standard output.
    std::string ReplyLine(int timeoutMs)
    {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fromSim, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char c;
            if (read(fromSim, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    std::string Tell(const std::string& command)
    {
        const std::string line = command + "\n";
        EXPECT_EQ(write(toSim, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        return ReplyLine(5000);
    }

    void SendSlowly(const std::string& bytes, std::chrono::milliseconds gap = 10ms)
    {
        for (char b : bytes) {
            ASSERT_EQ(write(port, &b, 1), 1);
            std::this_thread::sleep_for(gap);
        }
    }

    // What the receiver sends until Expected is complete or the time is up, read by read.
    std::string Receive(std::size_t expected, int timeoutMs, std::vector<std::string>* reads = nullptr)
    {
        std::string all;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (all.size() < expected && std::chrono::steady_clock::now() < end) {
            pollfd p{port, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(port, buffer, sizeof buffer);
            if (n <= 0) continue;
            all.append(buffer, n);
            if (reads) reads->emplace_back(buffer, n);
        }
        return all;
    }

    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static std::string Field(const std::string& line, const std::string& name)
    {
        const std::size_t at = line.find(name + "=");
        if (at == std::string::npos) return "";
        const std::size_t from = at + name.size() + 1;
        return line.substr(from, line.find(' ', from) - from);
    }

    fs::path dir;
    std::string link, log;
    pid_t pid = -1;
    int toSim = -1, fromSim = -1, port = -1;
};

TEST_F(RxSim, RestartIsEchoedAndAnsweredWithTheIdentification)
{
    // Five bytes 30 ms apart span at least 120 ms; the simulator sees the first one late when
    // the machine is loaded, so only a span that shows the spread is asked for.
    SendSlowly("RX>Rt", 30ms);
    const std::string expected = "RX>Rt\r\nIR Receiver TQX1.0 ...Ok\r\n";
    EXPECT_EQ(Receive(expected.size(), 2000), expected);

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Field(lines[0], "cmd"), "open");
    EXPECT_EQ(Field(lines[1], "cmd"), "restart");
    EXPECT_EQ(Field(lines[1], "bytes"), "52583e5274");
    EXPECT_GE(std::stod(Field(lines[1], "span")), 35.0);
    EXPECT_GT(std::stod(Field(lines[1], "t")), 0.0);
}

TEST_F(RxSim, ParameterStopAndFrames)
{
    SendSlowly("RX>T<");
    std::string expected = "RX>T<\r\nNewRX-T,<\r\n";
    EXPECT_EQ(Receive(expected.size(), 2000), expected);
    EXPECT_EQ(Tell("press 01101"), "ok");
    expected = std::string("Z") + char(45) + char(95) + char(95) + char(45) + char(95) + "\r\n";
    EXPECT_EQ(Receive(expected.size(), 2000), expected);

    SendSlowly("RX>Sp");
    expected = "RX>Sp\r\nNewRX-S,p\r\n";
    EXPECT_EQ(Receive(expected.size(), 2000), expected);
    EXPECT_EQ(Tell("expect stop 1000"), "ok");
    EXPECT_EQ(Tell("status"), "ok open=1 started=0 T=60 model=TQX1.0 commands=2");
    EXPECT_EQ(Tell("press 01101"), "ok stopped");  // a stopped receiver sends no frames
    EXPECT_EQ(Tell("press 0120"), "error: a code needs at least 5 digits");
    EXPECT_EQ(Field(LogLines().back(), "value"), "-");
    EXPECT_EQ(Field(LogLines()[1], "value"), "60");
}

TEST_F(RxSim, LineSplitAcrossWrites)
{
    EXPECT_EQ(Tell("split on 200"), "ok");
    SendSlowly("RX>St");
    std::vector<std::string> reads;
    const std::string expected = "RX>St\r\nNewRX-S,t\r\n";
    EXPECT_EQ(Receive(expected.size(), 3000, &reads), expected);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0].find("\r\n"), std::string::npos) << reads[0];
}

TEST_F(RxSim, MutedReceiverRecordsButDoesNotAnswer)
{
    EXPECT_EQ(Tell("mute on"), "ok");
    SendSlowly("RX>Sp");
    EXPECT_EQ(Receive(1, 400), "");
    EXPECT_EQ(Tell("expect stop 1000"), "ok");
    EXPECT_EQ(Field(LogLines().back(), "cmd"), "stop");
}

// A stream of lines: whole lines in turn, at a baud rate no faster than it carries, or as fast
// as the port takes them; the reply says what went out.
TEST_F(RxSim, StreamsSendWholeLinesInTurnAtTheirRate)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = Tell("stream 400 19200 frames 2 40 50 60");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(reply.rfind("ok lines=", 0), 0u) << reply;
    const std::size_t bytes = std::stoul(Field(reply, "bytes"));
    const std::size_t lines = std::stoul(Field(reply, "lines"));
    EXPECT_EQ(bytes, lines * 4);
    EXPECT_GT(lines, 0u);
    // no more than 19200 baud carry in the time the command took (ten bits a byte)
    EXPECT_LE(bytes, 1920 * seconds + 4);
    const std::string got = Receive(bytes, 3000);
    ASSERT_EQ(got.size(), bytes);
    const std::string frames[3] = {"(2\r\n", "<(\r\n", "2<\r\n"};
    for (std::size_t i = 0; i < lines; ++i) ASSERT_EQ(got.substr(4 * i, 4), frames[i % 3]) << "line " << i;

    // as fast as the port takes them: read meanwhile
    std::string text;
    std::atomic<std::size_t> sent{SIZE_MAX};
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (text.size() < sent.load() && std::chrono::steady_clock::now() < end) text += Receive(1 << 20, 50);
    });
    const std::string flood = Tell("stream 100 0 lines \"Unknown Command\" RX>Zz");
    sent = flood.rfind("ok lines=", 0) == 0 ? std::stoul(Field(flood, "bytes")) : 0;
    reader.join();
    ASSERT_EQ(flood.rfind("ok lines=", 0), 0u) << flood;
    EXPECT_EQ(text.size(), sent);
    // whole lines, in turn, however the writes cut the stream
    std::size_t at = 0;
    for (std::size_t line = 0; at < text.size(); ++line) {
        const std::string expected = line % 2 ? "RX>Zz\r\n" : "Unknown Command\r\n";
        ASSERT_EQ(text.compare(at, expected.size(), expected), 0) << "line " << line;
        at += expected.size();
    }
    EXPECT_EQ(Tell("stream 100 0 frames 6 40"), "error: stream MS BAUD lines TEXT... | code CODE | frames N W...");
}

// The simple receiver through the bed's modem emulation: the state file of the pty's number.
class RxSimCarrier : public RxSim {
protected:
    std::vector<std::string> ExtraArgs() override { return {"--modem-dir", (dir / "modem").string(), "--simple"}; }

    std::string StateFile()
    {
        char target[256] = {};
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        const std::string pts(target, n > 0 ? n : 0);
        return (dir / "modem" / ("pts-" + pts.substr(pts.rfind('/') + 1))).string();
    }

    static int Read(const std::string& file)
    {
        std::ifstream in(file);
        int v = -1;
        in >> v;
        return v;
    }

    struct Level {
        int bits;
        double ms;  // when it was first seen, from the first change
    };

    // The states of the file while Command runs (polled every 0.2 ms).
    std::vector<Level> Watch(const std::string& command, int expectedChanges)
    {
        const std::string file = StateFile();
        std::vector<Level> seen{{Read(file), 0}};
        const std::string line = command + "\n";
        EXPECT_EQ(write(toSim, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        const auto end = std::chrono::steady_clock::now() + 5s;
        std::chrono::steady_clock::time_point first{};
        while (static_cast<int>(seen.size()) <= expectedChanges && std::chrono::steady_clock::now() < end) {
            const int bits = Read(file);
            const auto now = std::chrono::steady_clock::now();
            if (bits != seen.back().bits) {
                if (seen.size() == 1) first = now;
                seen.push_back({bits, std::chrono::duration<double, std::milli>(now - first).count()});
            }
            std::this_thread::sleep_for(200us);
        }
        EXPECT_EQ(ReplyLine(5000), "ok");
        return seen;
    }
};

TEST_F(RxSimCarrier, APressDrivesTheCarrierWithTheSlowedDurationsAndKeepsTheProgramsLines)
{
    const std::string file = StateFile();
    EXPECT_EQ(Read(file), 0x100 | 0x20);  // DSR and CTS on: the receiver is powered
    // the program's DTR and RTS in the same file stay as they are
    {
        std::ofstream out(file + ".tmp");
        out << (0x100 | 0x20 | 0x2 | 0x4) << "\n";
    }
    fs::rename(file + ".tmp", file);

    EXPECT_EQ(Tell("carrier-header 120"), "ok");
    EXPECT_EQ(Tell("carrier-levels 50 100"), "ok");
    // header, then one level per digit: six changes of the carrier, each on time within a fifth
    // of the shorter level (an edge seen one wake-up late on a busy machine), which still tells
    // every level and every misplaced edge apart
    const std::vector<double> expected = {0, 120, 170, 270, 370, 420};
    const std::vector<Level> seen = Watch("carrier-press 01101", 6);
    ASSERT_EQ(seen.size(), 7u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].bits & 0x40, i % 2 ? 0x40 : 0) << "change " << i;
        EXPECT_EQ(seen[i].bits & ~0x40, 0x100 | 0x20 | 0x2 | 0x4) << "change " << i;
        EXPECT_NEAR(seen[i].ms, expected[i - 1], 20.0) << "change " << i;
    }
    // the lines of the log file are commands only: a carrier train is none
    EXPECT_EQ(LogLines().size(), 1u);  // the port's opening
}

TEST_F(RxSimCarrier, HeldButtonRepeatsItsBurstAndTextCommandsGetNoAnswer)
{
    EXPECT_EQ(Tell("carrier-frames 2"), "ok");
    EXPECT_EQ(Tell("carrier-gap 40"), "ok");
    EXPECT_EQ(Tell("carrier-repeat 90 30"), "ok");
    EXPECT_EQ(Tell("carrier-hold-gap 100"), "ok");
    // two frames of header and 2 digits with their gap, the hold gap, then the repeat burst:
    // 10 durations, 11 changes
    const double whole = 75 + 50 + 25 + 40 + 75 + 50 + 25 + 100 + 90 + 30;
    const std::vector<Level> seen = Watch("carrier-hold 10 1", 11);
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_NEAR(seen.back().ms, whole, 20.0);  // less than a level of 25 ms: none is missing or extra
    EXPECT_EQ(Tell("carrier-press 2"), "error: digit 2 has no carrier level (levels: 2)");
    SendSlowly("RX>Rt");
    EXPECT_EQ(Receive(1, 400), "");  // a simple receiver speaks no protocol
}

TEST(RxSimNoModem, CarrierCommandsNeedTheEmulation)
{
    const fs::path dir = fs::temp_directory_path() / ("rxsim-nomodem-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string link = (dir / "com").string();
    const std::string script = (dir / "script").string();
    std::ofstream(script) << "carrier-press 0101\n";
    const std::string command = "env -u TAMREL_MODEM_DIR " RXSIM_PROGRAM " --no-stdin --link " + link +
                                " --script " + script + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);  // the script command failed
    fs::remove_all(dir);
}

}  // namespace
