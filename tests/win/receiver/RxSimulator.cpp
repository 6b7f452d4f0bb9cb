/*
 * Runs the receiver simulator as a background unix process in a scratch directory and talks to it
 * through files there: commands go into the FIFO "in", replies are read from "out" and the command
 * log from "rx.log". Each look at a reply or the log reads the whole file afresh, so the only
 * reading position kept is the count of reply lines already handed out. Replies are matched to
 * commands by order alone, so a command sent without collecting its reply leaves that reply for
 * the next Tell.
 */
#include "tests/win/receiver/RxSimulator.h"

#include <windows.h>

#include <sstream>

#include "tests/win/support/PtyPair.h"
#include "tests/win/support/WinTest.h"

#ifndef TAMREL_NATIVE_BIN_DIR
#define TAMREL_NATIVE_BIN_DIR ""
#endif

namespace rxtest {

namespace {

std::string ReadFileText(const std::string& unixPath)
{
    // The simulator still has these files open for writing, hence the wide sharing. A file that
    // cannot be opened gives the same empty text as one with nothing in it yet.
    HANDLE file = CreateFileW(testbed::WindowsPath(unixPath).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// Splits into complete lines: "ok\nst" gives only "ok", and the rest is picked up by a later
// reading once its line feed is there.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // a last line without its line feed is still being written
    if (!text.empty() && text.back() != '\n' && !lines.empty()) lines.pop_back();
    return lines;
}

// In "t=12.5 cmd=stop value=-" the name cmd is found at 7, its value starts at 11 and ends before
// the space at 15: "stop". For the last field no space is found, and the length is then large
// enough to take the rest of the line. The first match counts, even inside a longer name.
std::string Field(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find(name + "=");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 1;
    return line.substr(from, line.find(' ', from) - from);
}

}  // namespace

std::string SimulatorProgram() { return std::string(TAMREL_NATIVE_BIN_DIR) + "/tamrel-rxsim"; }

// Failures are reported through error_, not thrown, and ready_ turns true only at the very end, so
// a test has to check Ready() first.
RxSimulator::RxSimulator(int comPort, const std::vector<std::string>& options) : port_(comPort)
{
    dir_ = testbed::NewScratchDir("rxsim");
    const std::string d = testbed::ShellQuote(dir_);
    std::string args;
    for (const std::string& o : options) args += " " + testbed::ShellQuote(o);
    // The simulator holds its FIFO open for writing too, so that it never reads an end of
    // input; it lives as long as this Wine process at most.
    const std::string script =
        "cd " + d + " || exit 1\n"
        "mkfifo in || exit 1\n"
        + testbed::TimeCriticalCommand() + "env -u LD_PRELOAD -u TAMREL_MODEM_DIR " + testbed::ShellQuote(SimulatorProgram()) +
        " --link " + d + "/com --log " + d + "/rx.log" + args + " 0<>in > out 2> err &\n"
        "sim=$!\n" +
        testbed::KeepHelper("sim", dir_ + "/pid") +
        "for i in $(seq 1 250); do grep -q '^ready' out 2>/dev/null && exit 0; kill -0 $sim 2>/dev/null || break; sleep 0.02; done\n"
        "cat err; kill -0 $sim 2>/dev/null || { wait $sim; echo \"the simulator ended with status $?\"; }; exit 1\n";
    std::string output;
    if (testbed::RunUnixScript(script, 20000, &output) != 0) {
        error_ = "the simulator did not start: " + output;
        return;
    }
    error_.clear();
    const std::vector<std::string> out = OutputLines();
    // The last word of the line is the terminal's path: "ready /dev/pts/3" would give
    // "/dev/pts/3".
    if (!out.empty()) pts_ = out[0].substr(out[0].rfind(' ') + 1);
    repliesRead_ = 1;  // the "ready" line
    if (!testbed::LinkComPort(port_, dir_ + "/com")) {
        error_ = "cannot link COM" + std::to_string(port_);
        return;
    }
    // Commands go straight into the FIFO: a shell started for each would fork this process just
    // as a carrier press begins, and a fork stalls the threads that time the line meanwhile.
    const HANDLE in = CreateFileW(testbed::WindowsPath(dir_ + "/in").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A FIFO that cannot be opened here is no failure: in_ stays null and Send goes through the
    // shell instead.
    if (in != INVALID_HANDLE_VALUE) in_ = in;
    ready_ = true;
}

RxSimulator::~RxSimulator()
{
    // Closing this end does not stop the simulator, which holds the FIFO open itself; EndHelper is
    // there for that. The directory goes last because the pid file lies in it.
    if (in_) CloseHandle(static_cast<HANDLE>(in_));
    testbed::LinkComPort(port_, "none");
    testbed::EndHelper(dir_ + "/pid");
    testbed::RemoveScratchDir(dir_);
}

void RxSimulator::Send(const std::string& command)
{
    // one write of a line: the simulator reads it whole
    const std::string line = command + "\n";
    DWORD written = 0;
    if (in_ && WriteFile(static_cast<HANDLE>(in_), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
        written > 0)
        return;
    testbed::RunUnixScript("printf '%s\\n' " + testbed::ShellQuote(command) + " > " +
                           testbed::ShellQuote(dir_ + "/in"));
}

std::vector<std::string> RxSimulator::OutputLines() const { return Lines(ReadFileText(dir_ + "/out")); }

std::string RxSimulator::Reply(int timeoutMs)
{
    std::string reply;
    testbed::PumpFor(0);  // what is due is handled first, also when the reply is there already
    testbed::PumpUntil(
        [&] {
            const std::vector<std::string> lines = OutputLines();
            // The count moves on only when a line is taken, so after a timeout a late reply is
            // returned by the next call.
            if (lines.size() <= repliesRead_) return false;
            reply = lines[repliesRead_++];
            return true;
        },
        timeoutMs);
    return reply;
}

std::string RxSimulator::Tell(const std::string& command, int timeoutMs)
{
    Send(command);
    return Reply(timeoutMs);
}

std::vector<LoggedCommand> RxSimulator::Log(bool commandsOnly) const
{
    std::vector<LoggedCommand> log;
    for (const std::string& line : Lines(ReadFileText(dir_ + "/rx.log"))) {
        LoggedCommand c;
        c.t = std::atof(Field(line, "t").c_str());
        c.cmd = Field(line, "cmd");
        const std::string value = Field(line, "value");
        // A "-" or an absent field becomes -1, which keeps it apart from a logged value of 0.
        c.value = value == "-" || value.empty() ? -1 : std::atoi(value.c_str());
        c.bytes = Field(line, "bytes");
        if (commandsOnly && (c.cmd == "open" || c.cmd == "close")) continue;
        log.push_back(c);
    }
    return log;
}

std::vector<std::string> RxSimulator::Kinds(std::size_t from) const
{
    std::vector<std::string> kinds;
    const std::vector<LoggedCommand> log = Log();
    // Positions are those of Log() without open and close, so the size of Log() taken earlier
    // serves as `from` for what came after it.
    for (std::size_t i = from; i < log.size(); ++i) kinds.push_back(log[i].cmd);
    return kinds;
}

bool RxSimulator::WaitFor(const std::string& kind, int count, int timeoutMs, std::size_t from) const
{
    return testbed::PumpUntil(
        [&] {
            int n = 0;
            for (const std::string& k : Kinds(from)) n += k == kind;
            // More than `count` also satisfies the wait; with restart, stop, parameter, start,
            // start logged, two "start" are found from 0 but only one from 4.
            return n >= count;
        },
        timeoutMs);
}

}  // namespace rxtest
