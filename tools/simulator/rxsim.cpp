// tamrel-rxsim: a TQX1.0 or TQY1.0 infrared receiver on a pseudo-terminal, so that Tamrel can be
// run and tested without the hardware. It answers the host's commands as the receiver does,
// sends the code lines of remote presses from a script or from commands on its standard input,
// records every command it receives, and misbehaves on request. See README.md.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RxModem.h"
#include "RxReceiver.h"
#include "RxScript.h"

namespace rxsim {

namespace {

// Filled by main from the arguments and copied into the Simulator, so the values stay fixed while
// it runs; the script and the prompt change Settings instead.
struct Options {
    std::string Link;
    std::string Log;
    std::string Script;
    std::string Model = "TQX1.0";
    std::string Serial;
    std::string ModemDir;  // the bed's modem emulation (default: $TAMREL_MODEM_DIR)
    bool Simple = false;   // play only the simple receiver: the text commands get no answer
    bool Prompt = false;
    bool NoStdin = false;
    bool Verbose = false;
};

const char* const Usage =
    "usage: tamrel-rxsim --link PATH [--model TQX1.0|TQY1.0] [--log FILE] [--script FILE]\n"
    "                    [--serial TEXT] [--modem-dir DIR] [--simple] [--prompt] [--no-stdin]\n"
    "                    [--verbose]\n";

// Base 0 takes decimal, 0x hexadecimal and leading-zero octal, so "0x10" gives 16 and "010" gives
// 8. The whole word must be a number: "12ms" fails as end stops at "m". The range is tested on the
// long, before the cast could cut it, and value is left as it was on failure.
bool ParseInt(const std::string& word, int low, int high, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 0);
    // An empty word needs its own test, since strtol then leaves end at the terminating zero as it
    // does after a good number.
    if (word.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

// Two lower-case digits a byte, so CR "A" gives "0d41". Empty input gives "-", which keeps the
// field in the log line from being blank.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s.empty() ? "-" : s;
}

}  // namespace

// Three threads work on one object: the reader takes in the host's bytes and queues the answers,
// the writer sends the queue as each write falls due, and the thread running CommandLoop carries
// out script and prompt lines. Mu guards what the receiver knows, OutMu what is still to be sent,
// and ModemMu the carrier line. Setup must succeed before Start, and Stop must come before the
// object goes away.
class Simulator {
public:
    // Members are built in the order they are declared, so S must stay above Rx and Assembler,
    // which are given it here.
    explicit Simulator(const Options& options) : Opt(options), Rx(S), Assembler(S)
    {
        S.Model = options.Model;
        // Without --serial the default in Settings stands.
        if (!options.Serial.empty()) S.Serial = options.Serial;
        // This is the same flag that the "mute" command sets, so "mute off" in a script ends the
        // effect of --simple.
        S.Mute = options.Simple;
    }

    ~Simulator()
    {
        if (Master >= 0) close(Master);
        if (Log) std::fclose(Log);
    }

    bool Setup(std::string& error);
    void Start();
    void Stop();
    void RemoveLink();
    void CommandLoop();
    int ExitCode() const { return Exit.load(); }

private:
    using Key = std::pair<Clock::time_point, uint64_t>;

    // Every reply starts with "ok" or "error"; CommandLoop goes by that prefix to stop a script.
    // Sets quit only for the "quit" command and otherwise leaves it alone.
    std::string Execute(const std::vector<std::string>& words, bool& quit);
    // One line of a script or of the prompt: "" for a blank line, else the reply.
    std::string RunLine(const std::string& line, bool& quit);
    void ReaderLoop();
    void WriterLoop();
    void WriteAll(const std::string& bytes);
    void Received(const Command& c);
    void LogLine(const std::string& kind, int value, const std::string& bytes, Clock::time_point at, double span);
    Clock::time_point Enqueue(Clock::time_point base, const std::vector<TimedWrite>& writes);
    void SendAndWait(const std::vector<TimedWrite>& writes);
    // Toggles the carrier-detect line at the start and after each duration.
    std::string PlayCarrier(const std::vector<int>& durations);
    // Lines streamed for a time, as fast as the port takes them or at a baud rate.
    std::string Stream(const std::vector<std::string>& words);
    double Since(Clock::time_point t) const
    {
        return std::chrono::duration<double, std::milli>(t - Begin).count();
    }

    Options Opt;
    Settings S;
    Receiver Rx;
    CommandAssembler Assembler;
    const Clock::time_point Begin = Clock::now();

    int Master = -1;
    std::string SlaveName;
    std::FILE* Log = nullptr;
    // Written by the reader when the hang-up state changes and read by the writer without a lock,
    // hence atomic.
    std::atomic<bool> Open{false};
    std::atomic<bool> Stopping{false};
    // 0 unless the script cannot be read (2) or one of its lines fails (3); main hands it to the
    // system at the end.
    std::atomic<int> Exit{0};

    std::mutex Mu;  // settings, receiver state, counts, log (taken before OutMu, never after)
    std::condition_variable CommandSeen;
    // Seen counts the commands received of each kind, Expected how many of them "expect" has
    // already used up. Both are guarded by Mu.
    std::map<std::string, int> Seen, Expected;
    int Commands = 0;

    ModemLines Modem;
    std::mutex ModemMu;  // one carrier train at a time

    // Guards Queue, Seq and Writing. It is released while bytes go out, so a slow port does not
    // hold up the threads that add to the queue.
    std::mutex OutMu;
    std::condition_variable OutWork, OutDone;
    // Sorted by due time, then by Seq, so the first entry is the next to send.
    std::map<Key, std::string> Queue;
    // Gives each write its own key. Without it, the second of two writes due at the same moment
    // would be dropped by emplace; with it they go out in the order they were queued.
    uint64_t Seq = 0;
    // The write taken off the queue and not finished yet: its due time.
    std::optional<Clock::time_point> Writing;

    std::thread Reader, Writer;
};

// The "ready" line comes last, once the link, the modem lines and the log are in place, so whoever
// starts the simulator can wait for it before opening the port. A failure may leave the link
// behind; main removes it.
bool Simulator::Setup(std::string& error)
{
    // Non-blocking, so that a full port makes write return EAGAIN and WriteAll can give up after a
    // time instead of hanging.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (ptsname_r(Master, name, sizeof name) != 0) {
        error = "cannot name the pseudo-terminal";
        return false;
    }
    SlaveName = name;
    // Raw line at 19200 baud. Opening and closing the slave once makes the master report a
    // hang-up until a program opens the port, so the simulator knows when it is open.
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        return false;
    }
    termios t{};
    tcgetattr(slave, &t);
    // Raw mode turns off echo and the translation of CR and LF. With echo on, text sent to the
    // host would come back to the master and be read as commands.
    cfmakeraw(&t);
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    t.c_cflag |= CLOCAL | CREAD;
    tcsetattr(slave, TCSANOW, &t);
    close(slave);

    struct stat st{};
    // lstat looks at the link itself, so a link left by an earlier run is accepted even if its
    // target is gone, while a real file or directory at that path is never replaced.
    if (lstat(Opt.Link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = Opt.Link + " exists and is no symbolic link";
        return false;
    }
    // The link is made under a temporary name and renamed over the old one. Rename swaps it in one
    // step, so a program opening the path finds the old link or the new one, never a gap. The
    // process id keeps two simulators from using the same temporary name.
    const std::string temp = Opt.Link + ".rxsim-" + std::to_string(getpid());
    unlink(temp.c_str());
    if (symlink(name, temp.c_str()) != 0 || rename(temp.c_str(), Opt.Link.c_str()) != 0) {
        error = "cannot link " + Opt.Link + ": " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (!Opt.ModemDir.empty()) {
        // The receiver is powered from the port: DSR and CTS are on, the carrier off.
        const int pts = std::atoi(SlaveName.c_str() + std::strlen("/dev/pts/"));
        // Set gives no reason of its own when it fails, so an empty error is filled in below.
        if (!Modem.Setup(Opt.ModemDir, pts, error) || !Modem.Set(LineDsr | LineCts, true)) {
            if (error.empty()) error = "cannot write the modem state of " + SlaveName;
            return false;
        }
    }
    if (!Opt.Log.empty()) {
        Log = std::fopen(Opt.Log.c_str(), "w");
        if (!Log) {
            error = "cannot write " + Opt.Log + ": " + std::strerror(errno);
            return false;
        }
    }
    std::printf("ready %s %s\n", Opt.Link.c_str(), SlaveName.c_str());
    // Standard output into a pipe is buffered in full; without the flush a waiting parent process
    // would not see the line.
    std::fflush(stdout);
    return true;
}

// Removes the link only while it still points to this simulator's own terminal, as another one
// started on the same path may have taken it over. It can also be called after a failed Setup:
// with SlaveName still empty no target matches.
void Simulator::RemoveLink()
{
    char target[256];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure gives -1 and is caught by n > 0.
    const ssize_t n = readlink(Opt.Link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, n) == SlaveName) unlink(Opt.Link.c_str());
}

void Simulator::Start()
{
    Reader = std::thread([this] { ReaderLoop(); });
    Writer = std::thread([this] { WriterLoop(); });
}

// Ends the reader and the writer and waits for them. The reader needs no wake-up, as its poll
// returns after 20 ms at the latest. The command thread is not joined, since it may be stuck
// reading standard input.
void Simulator::Stop()
{
    Stopping = true;
    OutWork.notify_all();
    OutDone.notify_all();
    CommandSeen.notify_all();
    if (Reader.joinable()) Reader.join();
    if (Writer.joinable()) Writer.join();
}

// Call with Mu held, which keeps lines from two threads from mixing. A negative value is written
// as "-", so an opened port gives "t=12.3 cmd=open value=- bytes=- span=0.0".
void Simulator::LogLine(const std::string& kind, int value, const std::string& bytes, Clock::time_point at, double span)
{
    if (!Log && !Opt.Verbose) return;
    char line[512];
    std::snprintf(line, sizeof line, "t=%.1f cmd=%s value=%s bytes=%s span=%.1f\n", Since(at), kind.c_str(),
                  value < 0 ? "-" : std::to_string(value).c_str(), Hex(bytes).c_str(), span);
    if (Log) {
        std::fputs(line, Log);
        // Each line is flushed so that a test can read the log while the simulator runs, and
        // because main ends with _exit, which flushes no stdio buffers.
        std::fflush(Log);
    }
    if (Opt.Verbose) std::fputs(line, stderr);
}

// ---- the line ----

void Simulator::ReaderLoop()
{
    while (!Stopping) {
        pollfd p{Master, POLLIN, 0};
        // The timeout sets how soon Stopping is noticed and how often Assembler.Idle gets to run
        // on a silent line.
        const int r = poll(&p, 1, 20);
        if (r < 0) continue;
        // One time stamp serves all bytes of this pass and the Idle call after them.
        const Clock::time_point now = Clock::now();
        const bool hangUp = r > 0 && (p.revents & POLLHUP);
        // Equal values mean a change. At the start Open is false and the unopened port reports a
        // hang-up, so they differ; when a program opens it, hangUp turns false, equals Open, and
        // "open" is logged. A poll that times out counts as open, as a hung-up port would have
        // reported at once.
        if (hangUp == Open.load()) {
            Open = !hangUp;
            std::lock_guard<std::mutex> lock(Mu);
            LogLine(hangUp ? "close" : "open", -1, "", now, 0);
        }
        std::vector<Command> done;
        if (r > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            // A failed read returns -1, and the loop below then feeds nothing.
            const ssize_t n = read(Master, buffer, sizeof buffer);
            std::lock_guard<std::mutex> lock(Mu);
            for (ssize_t i = 0; i < n; ++i)
                for (Command& c : Assembler.Feed(buffer[i], now)) done.push_back(c);
        }
        {
            // Done on every pass, with or without input, so that a command Idle hands back does
            // not have to wait for another byte.
            std::lock_guard<std::mutex> lock(Mu);
            for (Command& c : Assembler.Idle(now)) done.push_back(c);
        }
        // Received locks Mu itself and a std::mutex cannot be locked twice by one thread, so the
        // commands are collected first and passed on once the locks above are released.
        for (const Command& c : done) Received(c);
        if (hangUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a hang-up polls at once
    }
}

// Logs, counts and answers a command under one lock, so that a settings change from the command
// thread falls wholly before or after it.
void Simulator::Received(const Command& c)
{
    std::vector<TimedWrite> answer;
    {
        std::lock_guard<std::mutex> lock(Mu);
        LogLine(c.Kind, c.Value, c.Bytes, c.Last, std::chrono::duration<double, std::milli>(c.Last - c.First).count());
        ++Seen[c.Kind];
        ++Commands;
        answer = Rx.Answer(c);
    }
    CommandSeen.notify_all();
    // Delays count from the command's last byte, not from now, so the time spent finding its end
    // and working out the answer is not added to them.
    Enqueue(c.Last, answer);
}

// Delays are milliseconds after base. With delays 0, 5 and 5 the last two share a due time and
// keep their order through Seq, and the result is base + 5 ms. An empty list returns base itself.
Clock::time_point Simulator::Enqueue(Clock::time_point base, const std::vector<TimedWrite>& writes)
{
    Clock::time_point last = base;
    {
        std::lock_guard<std::mutex> lock(OutMu);
        for (const TimedWrite& w : writes) {
            const Clock::time_point due = base + std::chrono::milliseconds(w.Delay);
            Queue.emplace(Key{due, Seq++}, w.Bytes);
            last = std::max(last, due);
        }
    }
    // The writer may be asleep until a later write is due; it has to wake and look at the front of
    // the queue again in case a new write comes first.
    OutWork.notify_all();
    return last;
}

// Also waits for writes of others, such as answers, that are due no later than its own last one.
// Returning does not mean that the host got the bytes, since WriteAll drops them when the port is
// closed. Call it without Mu, or the reader cannot take commands while it waits.
void Simulator::SendAndWait(const std::vector<TimedWrite>& writes)
{
    const Clock::time_point last = Enqueue(Clock::now(), writes);
    std::unique_lock<std::mutex> lock(OutMu);
    // Done once nothing due by the last write is queued or being written.
    OutDone.wait(lock, [&] {
        // The queue is sorted, so its first key is enough. Writing is needed as well, because the
        // writer removes an entry before its bytes have gone out.
        return Stopping || ((Queue.empty() || Queue.begin()->first.first > last) && !(Writing && *Writing <= last));
    });
}

void Simulator::WriterLoop()
{
    std::unique_lock<std::mutex> lock(OutMu);
    while (!Stopping) {
        if (Queue.empty()) {
            OutWork.wait(lock);
            continue;
        }
        const Clock::time_point due = Queue.begin()->first.first;
        if (Clock::now() < due) {
            // Ends early when something is queued; the loop then picks the first entry afresh
            // instead of trusting the due time it had.
            OutWork.wait_until(lock, due);
            continue;
        }
        const std::string bytes = Queue.begin()->second;
        // Writing is set and the entry erased under the same lock, so SendAndWait cannot see a
        // moment at which the write is in neither place.
        Writing = due;
        Queue.erase(Queue.begin());
        lock.unlock();
        WriteAll(bytes);
        lock.lock();
        Writing.reset();
        OutDone.notify_all();
    }
}

void Simulator::WriteAll(const std::string& bytes)
{
    // Nothing reaches a port that no program has open: the bytes are lost, as on a real line.
    if (!Open) {
        if (Opt.Verbose) std::fprintf(stderr, "rxsim: port closed, %zu bytes not sent\n", bytes.size());
        return;
    }
    // A write may take only part of the bytes, so the loop carries on from done.
    std::size_t done = 0;
    while (done < bytes.size() && !Stopping) {
        const ssize_t n = write(Master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{Master, POLLOUT, 0};
            // The port is full because the host does not read. It gets up to a second to make
            // room, counted afresh whenever some bytes were taken; after that, or on a hang-up,
            // the rest is dropped so that later writes are not held up for good.
            if (poll(&p, 1, 1000) > 0 && !(p.revents & POLLHUP)) continue;
        }
        std::fprintf(stderr, "rxsim: the port takes no more text; %zu bytes not sent\n", bytes.size() - done);
        return;
    }
}

// ---- commands of the script and the prompt ----

std::string Simulator::Execute(const std::vector<std::string>& w, bool& quit)
{
    const std::string& cmd = w[0];
    const std::size_t args = w.size() - 1;
    // Receives the number parsed in the tests below. A command whose arguments do not fit its test
    // falls through to the error at the end: "first 300" is out of range and ends there.
    int n = 0;
    auto onOff = [&](bool& flag) -> bool {
        if (args < 1 || (w[1] != "on" && w[1] != "off")) return false;
        flag = w[1] == "on";
        return true;
    };
    // The check of args comes first and keeps w[i] within the list. Words after the i-th are not
    // looked at.
    auto number = [&](std::size_t i, int low, int high, int& value) { return args >= i && ParseInt(w[i], low, high, value); };
    // Stops at the first bad word with out partly filled, so callers parse into a local list and
    // assign it to the settings only on success.
    auto widths = [&](std::size_t from, std::vector<uint8_t>& out) {
        out.clear();
        for (std::size_t i = from; i < w.size(); ++i) {
            int v = 0;
            if (!ParseInt(w[i], 0, 255, v)) return false;
            out.push_back(static_cast<uint8_t>(v));
        }
        return true;
    };

    // Settings.
    if (cmd == "model" && args == 1) {
        std::lock_guard<std::mutex> lock(Mu);
        S.Model = w[1];
        return "ok";
    }
    if (cmd == "serial" && args == 1) {
        std::lock_guard<std::mutex> lock(Mu);
        S.Serial = w[1];
        return "ok";
    }
    if (cmd == "first" && number(1, 0, 255, n)) {
        std::lock_guard<std::mutex> lock(Mu);
        S.First = static_cast<uint8_t>(n);
        return "ok";
    }
    if (cmd == "levels" && args >= 1 && args <= 10) {
        std::vector<uint8_t> levels;
        if (!widths(1, levels)) return "error: levels are widths 0..255";
        std::lock_guard<std::mutex> lock(Mu);
        S.Levels = levels;
        return "ok";
    }
    if (cmd == "repeat" && args >= 1 && args <= 5) {
        std::vector<uint8_t> frame;
        // "none" leaves the list empty, and that is what gets stored.
        if (!(args == 1 && w[1] == "none") && !widths(1, frame)) return "error: repeat takes 1 to 5 widths or none";
        std::lock_guard<std::mutex> lock(Mu);
        S.Repeat = frame;
        return "ok";
    }
    struct Timing {
        const char* name;
        int Settings::*field;
    };
    // These commands differ only in the field they set, so a table of member pointers serves them
    // all; a new one needs just a row.
    static const Timing timings[] = {{"gap", &Settings::HoldGap},
                                     {"restart-delay", &Settings::RestartDelay},
                                     {"answer-delay", &Settings::AnswerDelay},
                                     {"late", &Settings::Late}};
    for (const Timing& t : timings)
        if (cmd == t.name) {
            if (!number(1, 0, 600000, n)) return "error: " + cmd + " takes milliseconds";
            std::lock_guard<std::mutex> lock(Mu);
            S.*t.field = n;
            return "ok";
        }

    // Misbehaviour.
    if (cmd == "mute" || cmd == "merge") {
        // Locked before the argument is parsed, as onOff writes straight into the settings.
        std::lock_guard<std::mutex> lock(Mu);
        if (!onOff(cmd == "mute" ? S.Mute : S.Merge)) return "error: " + cmd + " on|off";
        return "ok";
    }
    if (cmd == "split") {
        std::lock_guard<std::mutex> lock(Mu);
        if (!onOff(S.Split)) return "error: split on|off [MS]";
        // Without MS the gap set earlier stays in force.
        if (args >= 2 && !number(2, 0, 600000, S.SplitGap)) return "error: split on|off [MS]";
        return "ok";
    }

    // The simple receiver: settings of the carrier train and its frames.
    auto durations = [&](std::size_t from, std::vector<int>& out) {
        out.clear();
        for (std::size_t i = from; i < w.size(); ++i) {
            int v = 0;
            if (!ParseInt(w[i], 1, 600000, v)) return false;
            out.push_back(v);
        }
        return true;
    };
    struct CarrierTiming {
        const char* name;
        int Settings::*field;
        int low;
    };
    // low is the smallest value allowed: 1 for all but the hold gap. CarrierFrames goes through
    // the same range check, which is why the message asks for a number and not for milliseconds.
    static const CarrierTiming carrierTimings[] = {{"carrier-header", &Settings::CarrierHeader, 1},
                                                   {"carrier-gap", &Settings::CarrierGap, 1},
                                                   {"carrier-frames", &Settings::CarrierFrames, 1},
                                                   {"carrier-hold-gap", &Settings::CarrierHoldGap, 0}};
    for (const CarrierTiming& t : carrierTimings)
        if (cmd == t.name) {
            if (!number(1, t.low, 600000, n)) return "error: " + cmd + " takes a number";
            std::lock_guard<std::mutex> lock(Mu);
            S.*t.field = n;
            return "ok";
        }
    if (cmd == "carrier-levels" && args >= 1 && args <= 10) {
        std::vector<int> levels;
        if (!durations(1, levels)) return "error: carrier-levels are milliseconds";
        std::lock_guard<std::mutex> lock(Mu);
        S.CarrierLevels = levels;
        return "ok";
    }
    if (cmd == "carrier-repeat" && args >= 1 && args <= 20) {
        std::vector<int> burst;
        if (!(args == 1 && w[1] == "none") && !durations(1, burst)) return "error: carrier-repeat MS ... | none";
        std::lock_guard<std::mutex> lock(Mu);
        S.CarrierRepeat = burst;
        return "ok";
    }
    if (cmd == "carrier" && args == 1 && (w[1] == "on" || w[1] == "off")) {
        std::lock_guard<std::mutex> lock(ModemMu);
        if (!Modem.Ready()) return "error: no modem emulation (--modem-dir or TAMREL_MODEM_DIR)";
        return Modem.Set(LineCd, w[1] == "on") ? "ok" : "error: the modem state cannot be written";
    }
    if (cmd == "carrier-pulses" && args >= 1) {
        std::vector<int> train;
        if (!durations(1, train)) return "error: carrier-pulses are milliseconds";
        return PlayCarrier(train);
    }
    if (cmd == "carrier-press" || cmd == "carrier-hold") {
        int bursts = 0;
        if (args < 1 || (cmd == "carrier-hold" && !number(2, 0, 100000, bursts)))
            return "error: carrier-press CODE | carrier-hold CODE N";
        std::string error;
        std::vector<int> first, repeat;
        int holdGap = 0;
        {
            // The burst and the settings are copied under the lock and played without it, as a
            // long train would otherwise keep the reader from taking commands.
            std::lock_guard<std::mutex> lock(Mu);
            first = Rx.CarrierBurst(w[1], error);
            // An empty CarrierRepeat, as "carrier-repeat none" leaves it, means that the first
            // burst itself is repeated.
            repeat = S.CarrierRepeat.empty() ? first : S.CarrierRepeat;
            holdGap = S.CarrierHoldGap;
        }
        if (!error.empty()) return "error: " + error;
        // One train: the bursts of a held button are joined by the quiet time between them.
        std::vector<int> train = first;
        // carrier-press leaves bursts at 0 and plays first alone. PlayCarrier toggles at each
        // duration, so the hold gap falls with the carrier off only if first and repeat each have
        // an odd number of durations.
        for (int k = 0; k < bursts; ++k) {
            train.push_back(holdGap);
            train.insert(train.end(), repeat.begin(), repeat.end());
        }
        return PlayCarrier(train);
    }

    if (cmd == "stream") return Stream(w);

    // Lines to the host.
    std::vector<TimedWrite> writes;
    if (cmd == "press" || cmd == "hold") {
        int frames = 0;
        if (args < 1 || (cmd == "hold" && !number(2, 0, 100000, frames))) return "error: press CODE | hold CODE N";
        std::string error;
        {
            std::lock_guard<std::mutex> lock(Mu);
            const std::string code = Rx.CodeLine(w[1], error);
            if (!error.empty()) return "error: " + error;
            // A stopped receiver sends nothing for a press. The reply still starts with "ok", so a
            // script goes on.
            if (!Rx.Started) return "ok stopped";
            writes = Rx.Schedule({code}, 0);
            const std::string frame = Rx.RepeatFrame().empty() ? code : Rx.RepeatFrame();
            // Frame k starts k hold gaps after the code line: with a gap of 100, "hold CODE 2"
            // schedules at 0, 100 and 200 ms.
            for (int k = 1; k <= frames; ++k)
                for (const TimedWrite& x : Rx.Schedule({frame}, k * S.HoldGap)) writes.push_back(x);
        }
        SendAndWait(writes);
        return "ok";
    }
    if (cmd == "line" && args >= 1) {
        std::string text;
        // "line A B" gives one text, A CR LF B, so the lines are scheduled together and not one by
        // one.
        for (std::size_t i = 1; i < w.size(); ++i) text += (i > 1 ? "\r\n" : "") + w[i];
        std::lock_guard<std::mutex> lock(Mu);
        writes = Rx.Schedule({text}, 0);
    } else if (cmd == "raw" && args == 1) {
        // Goes round Rx.Schedule: the bytes are sent at once just as given, with no line end
        // added.
        writes = {{0, w[1]}};
    } else if (cmd == "identify" && args == 0) {
        std::lock_guard<std::mutex> lock(Mu);
        writes = Rx.Schedule({Rx.Identification()}, 0);
    } else if (cmd == "error" && (args == 0 || number(1, 0, 1000, n))) {
        std::lock_guard<std::mutex> lock(Mu);
        writes = Rx.Schedule(Rx.ErrorBurst(args == 0 ? 3 : n), 0);
    } else if (cmd == "overlong" && number(1, 1, 10000000, n)) {
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
        std::lock_guard<std::mutex> lock(Mu);
        writes = Rx.Schedule({text}, 0);
    } else if (cmd == "flood" && number(1, 1, 600000, n)) {
        // Every millisecond a kilobyte of noise: random bytes (mostly lines far too long to be
        // taken, as CR LF seldom meet) and now and then a short random line.
        std::uint32_t seed = 2463534242u + static_cast<std::uint32_t>(n);
        // A xorshift generator. The seed depends only on n, so the same command gives the same
        // noise each time. It must never start at 0, where it would stay; the largest n does not
        // make the sum above wrap, so it cannot.
        auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return seed;
        };
        for (int t = 0; t < n; ++t) {
            std::string chunk(1024, '\0');
            for (char& c : chunk) c = static_cast<char>(next() & 0xFF);
            if (t % 3 == 0) {
                // The leading CR LF ends the noise before it, so that the short line of 0 to 39
                // printable characters stands by itself.
                std::string line = "\r\n";
                const std::uint32_t len = next() % 40;
                for (std::uint32_t i = 0; i < len; ++i) line += static_cast<char>(32 + next() % 95);
                chunk += line + "\r\n";
            }
            writes.push_back({t, chunk});
        }
    } else if (cmd == "endless" && number(1, 1, 100000000, n)) {
        // Letters with no line end at all, in chunks of 64 every 5 ms: n = 150 gives 64, 64 and 22
        // bytes at 0, 5 and 10 ms.
        std::string chunk;
        for (int i = 0; i < n; ++i) {
            chunk += static_cast<char>('A' + i % 26);
            if (chunk.size() == 64 || i == n - 1) {
                writes.push_back({static_cast<int>(writes.size()) * 5, chunk});
                chunk.clear();
            }
        }
    }
    // The branches above have released Mu by now, so commands are still received and answered
    // during a long send.
    if (!writes.empty()) {
        SendAndWait(writes);
        return "ok";
    }

    // Flow.
    if (cmd == "wait" && number(1, 0, 86400000, n)) {
        // Only the command thread sleeps, and it holds no lock, so the host is served meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(n));
        return "ok";
    }
    if (cmd == "expect" && args >= 1 && (args == 1 || number(2, 0, 86400000, n))) {
        const int timeout = args == 1 ? 5000 : n;
        std::unique_lock<std::mutex> lock(Mu);
        // The reference stays good during the wait, as a map does not move its elements when
        // others are added.
        int& used = Expected[w[1]];
        // A command that came before the "expect" counts too. With two seen and one used it
        // returns at once and uses the second; the next "expect" of that kind waits for a third.
        const bool got = CommandSeen.wait_for(lock, std::chrono::milliseconds(timeout),
                                              [&] { return Stopping || Seen[w[1]] > used; });
        // The wait also ends when the simulator stops, so got alone does not prove that a command
        // came.
        if (!got || Stopping) return "error: no " + w[1] + " command within " + std::to_string(timeout) + " ms";
        ++used;
        return "ok";
    }
    if (cmd == "forget" && args == 0) {
        std::lock_guard<std::mutex> lock(Mu);
        // Marks everything received so far as used, so the next "expect" waits for a new command.
        Expected = Seen;
        return "ok";
    }
    if (cmd == "status" && args == 0) {
        std::lock_guard<std::mutex> lock(Mu);
        return "ok open=" + std::to_string(Open.load()) + " started=" + std::to_string(Rx.Started) +
               " T=" + std::to_string(Rx.T) + " model=" + S.Model + " commands=" + std::to_string(Commands);
    }
    if (cmd == "quit" && args == 0) {
        // Only sets the flag; CommandLoop then ends the process.
        quit = true;
        return "ok";
    }
    return "error: unknown command or wrong arguments: " + cmd;
}

// stream MS BAUD lines TEXT... | code CODE | frames N W...: for MS milliseconds, lines one after
// another, each whole in the write it goes out in: as fast as the port takes them (BAUD 0), or
// no faster than BAUD bits a second carry (ten bits a byte). The lines: the TEXTs in turn; the
// code line of CODE; frames of N widths, the Ws taken in turn across the frames.
std::string Simulator::Stream(const std::vector<std::string>& w)
{
    const char* usage = "error: stream MS BAUD lines TEXT... | code CODE | frames N W...";
    int ms = 0, baud = 0, frameLength = 0;
    // At least five words, so w[3] and w[4] can be used below without further checks.
    if (w.size() < 5 || !ParseInt(w[1], 1, 3600000, ms) || !ParseInt(w[2], 0, 10000000, baud)) return usage;
    const std::string& kind = w[3];
    std::vector<std::string> texts;
    if (kind == "lines") {
        texts.assign(w.begin() + 4, w.end());
    } else if (kind == "code" && w.size() == 5) {
        std::string error;
        std::lock_guard<std::mutex> lock(Mu);
        texts.push_back(Rx.CodeLine(w[4], error));
        if (!error.empty()) return "error: " + error;
    } else if (kind == "frames" && w.size() >= 6 && ParseInt(w[4], 1, 5, frameLength)) {
        std::vector<char> widths;
        for (std::size_t i = 5; i < w.size(); ++i) {
            int v = 0;
            // A CR or LF inside a frame would be taken for a line end and break it in two.
            if (!ParseInt(w[i], 1, 255, v) || v == '\r' || v == '\n') return "error: frame widths are 1..255, no CR or LF";
            widths.push_back(static_cast<char>(v));
        }
        // as many frames as it takes for the widths to come round to the first again at a
        // frame's start
        std::size_t frames = widths.size();
        while (frames * static_cast<std::size_t>(frameLength) % widths.size() != 0) ++frames;
        // The widths run on across frame borders: 1 2 3 in frames of 2 give (1,2), (3,1), (2,3),
        // after which the first frame comes round again.
        for (std::size_t f = 0, at = 0; f < frames; ++f) {
            std::string frame;
            for (int k = 0; k < frameLength; ++k) frame += widths[at++ % widths.size()];
            texts.push_back(frame);
        }
    } else {
        return usage;
    }
    for (const std::string& text : texts)
        if (text.empty()) return "error: a stream line must not be empty";

    const Clock::time_point start = Clock::now(), end = start + std::chrono::milliseconds(ms);
    std::uint64_t lines = 0, bytes = 0;
    std::size_t next = 0;
    // Adds one whole line with its CR LF and moves on to the next text, back to the first after
    // the last.
    auto take = [&](std::string& chunk) {
        chunk += texts[next];
        chunk += "\r\n";
        next = (next + 1) % texts.size();
        ++lines;
    };
    while (!Stopping && Clock::now() < end) {
        std::string chunk;
        if (baud == 0) {
            while (chunk.size() < 4096) take(chunk);
        } else {
            // what the line has carried since the start, less what went out
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // At 9600 baud, half a second carries 4800 bits or 480 bytes, room for 40 lines of 12
            // bytes with their CR LF. As it counts from the start, time lost in a slow write is
            // made up afterwards.
            const std::uint64_t carried = static_cast<std::uint64_t>(seconds * baud / 10.0);
            while (bytes + chunk.size() + texts[next].size() + 2 <= carried) take(chunk);
            if (chunk.empty()) {
                // Not even one whole line fits yet, and a part of one is never sent.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
        }
        bytes += chunk.size();
        // Waiting for each chunk keeps the queue from growing; at BAUD 0 this wait is what sets
        // the pace.
        SendAndWait({{0, chunk}});
    }
    return "ok lines=" + std::to_string(lines) + " bytes=" + std::to_string(bytes);
}

std::string Simulator::PlayCarrier(const std::vector<int>& durations)
{
    std::lock_guard<std::mutex> lock(ModemMu);
    if (!Modem.Ready()) return "error: no modem emulation (--modem-dir or TAMREL_MODEM_DIR)";
    // Edges at fixed times from the first one, so that the time a write takes is not added up.
    Clock::time_point at = Clock::now();
    // Starts from the line's present state, so the first edge turns off a carrier that "carrier
    // on" left on.
    bool carrier = (Modem.Current() & LineCd) != 0;
    // One more edge than there are durations, as the last one needs an end. With the carrier off,
    // 9 4 1 turns it on at 0, off at 9, on at 13 and off at 14 ms. An even number of durations
    // leaves it the other way round.
    for (std::size_t i = 0; i <= durations.size() && !Stopping; ++i) {
        std::this_thread::sleep_until(at);
        carrier = !carrier;
        if (!Modem.Set(LineCd, carrier)) return "error: the modem state cannot be written";
        if (i < durations.size()) at += std::chrono::milliseconds(durations[i]);
    }
    return "ok";
}

std::string Simulator::RunLine(const std::string& line, bool& quit)
{
    std::vector<std::string> words;
    std::string error;
    if (!SplitWords(line, words, error)) return "error: " + error;
    if (words.empty()) return "";
    return Execute(words, quit);
}

// Runs the script first and then, unless it quit or failed, reads standard input.
void Simulator::CommandLoop()
{
    bool quit = false;
    std::string line;
    if (!Opt.Script.empty()) {
        std::ifstream in(Opt.Script);
        if (!in) {
            std::fprintf(stderr, "rxsim: cannot read %s\n", Opt.Script.c_str());
            // Set before the signal is sent, as main reads it after waking.
            Exit = 2;
            // All threads have SIGTERM blocked, so it does not kill the process but ends the
            // sigwait in main, which then shuts down in order.
            kill(getpid(), SIGTERM);
            return;
        }
        for (int number = 1; std::getline(in, line) && !Stopping && !quit; ++number) {
            const std::string reply = RunLine(line, quit);
            // The first failing line ends the script and the simulator. At the prompt below an
            // error is only printed, and neither ends the run nor changes the exit code.
            if (reply.rfind("error", 0) == 0) {
                std::fprintf(stderr, "rxsim: %s:%d: %s\n", Opt.Script.c_str(), number, reply.c_str());
                Exit = 3;
                quit = true;
            }
        }
    }
    const bool prompt = Opt.Prompt || isatty(0);
    while (!quit && !Opt.NoStdin) {
        if (prompt) {
            std::fputs("rxsim> ", stdout);
            std::fflush(stdout);
        }
        if (!std::getline(std::cin, line) || Stopping) return;  // end of input: go on serving
        const std::string reply = RunLine(line, quit);
        // A blank or comment line gets no reply, so a program driving the prompt must not wait for
        // one.
        if (reply.empty()) continue;
        std::printf("%s\n", reply.c_str());
        std::fflush(stdout);
    }
    if (quit) kill(getpid(), SIGTERM);
}

}  // namespace rxsim

int main(int argc, char** argv)
{
    rxsim::Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument whatever it looks like and steps i past it. False when there is
        // none, which is then reported as a bad argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--link") ok = value(opt.Link);
        else if (a == "--log") ok = value(opt.Log);
        else if (a == "--script") ok = value(opt.Script);
        else if (a == "--model") ok = value(opt.Model);
        else if (a == "--serial") ok = value(opt.Serial);
        else if (a == "--modem-dir") ok = value(opt.ModemDir);
        else if (a == "--simple") opt.Simple = true;
        else if (a == "--prompt") opt.Prompt = true;
        else if (a == "--no-stdin") opt.NoStdin = true;
        else if (a == "--verbose") opt.Verbose = true;
        else if (a == "--help" || a == "-h") {
            std::fputs(rxsim::Usage, stdout);
            return 0;
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "tamrel-rxsim: bad argument %s\n%s", a.c_str(), rxsim::Usage);
            return 2;
        }
    }
    // The environment is asked only when --modem-dir was not given, so the option wins.
    if (opt.ModemDir.empty())
        if (const char* dir = std::getenv("TAMREL_MODEM_DIR")) opt.ModemDir = dir;
    if (opt.Link.empty()) {
        std::fputs(rxsim::Usage, stderr);
        return 2;
    }

    // The main thread waits for the end; every other thread leaves these signals to it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Must come before the first thread is started, since a thread inherits the mask of the one
    // that creates it; sigwait also needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // If the reader of standard output goes away, a write then fails instead of killing the
    // process before the link is removed.
    signal(SIGPIPE, SIG_IGN);

    rxsim::Simulator sim(opt);
    std::string error;
    if (!sim.Setup(error)) {
        std::fprintf(stderr, "tamrel-rxsim: %s\n", error.c_str());
        // Setup may have failed after making the link, for example when the log could not be
        // opened.
        sim.RemoveLink();
        return 1;
    }
    sim.Start();
    std::thread commands([&sim] { sim.CommandLoop(); });
    commands.detach();  // it may sit in a read of standard input until the process ends

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    // The threads are stopped first, then the link goes, so no new program finds the path once
    // nobody serves it.
    sim.Stop();
    sim.RemoveLink();
    std::fflush(stdout);
    // The detached command thread may still be using sim or standard input. Returning from main
    // would destroy them under it, so the process ends without running destructors; that also
    // skips the stdio buffers, hence the flush just before.
    _exit(sim.ExitCode());
}
