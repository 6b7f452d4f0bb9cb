// The receiver simulator seen from the host's end of its pseudo-terminal, as Tamrel sees it
// through a COM port: commands go out one byte at a time with 10 ms pauses.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class RxSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("rxsim-test-" + std::to_string(getpid()) + "-" +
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
            execl(RXSIM_PROGRAM, "tamrel-rxsim", "--link", link.c_str(), "--log", log.c_str(), nullptr);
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

    void SendSlowly(const std::string& bytes)
    {
        for (char b : bytes) {
            ASSERT_EQ(write(port, &b, 1), 1);
            std::this_thread::sleep_for(10ms);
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
    SendSlowly("RX>Rt");
    const std::string expected = "RX>Rt\r\nIR Receiver TQX1.0 ...Ok\r\n";
    EXPECT_EQ(Receive(expected.size(), 2000), expected);

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Field(lines[0], "cmd"), "open");
    EXPECT_EQ(Field(lines[1], "cmd"), "restart");
    EXPECT_EQ(Field(lines[1], "bytes"), "52583e5274");
    EXPECT_GE(std::stod(Field(lines[1], "span")), 35.0);  // five bytes, 10 ms apart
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

}  // namespace
