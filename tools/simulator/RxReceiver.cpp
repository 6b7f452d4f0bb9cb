/*
 * Turns single received bytes into commands, commands into timed answers, and digit strings into
 * the lines or level durations of a remote's frames. The caller passes bytes to Feed and calls
 * Idle between them, then gives each resulting Command to Answer, which updates Started and T and
 * lets Schedule set the times. Both classes hold a reference to the Settings, so these must
 * outlive them, and a changed setting counts from the next call. Nothing here waits or sends:
 * delays are only numbers in the returned writes.
 */
#include "RxReceiver.h"

#include <algorithm>

namespace rxsim {

namespace {

constexpr std::size_t CommandLength = 5;

// Whether text could be the start of prefix (or goes beyond it).
bool Begins(const std::string& text, const char* prefix)
{
    const std::string p(prefix);
    const std::size_t n = std::min(text.size(), p.size());
    return text.compare(0, n, p, 0, n) == 0;
}

int Ms(Clock::duration d) { return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

}  // namespace

// ---- commands ----

void CommandAssembler::FlushJunk(std::vector<Command>& out)
{
    if (Junk.empty()) return;
    out.push_back({"junk", Junk, -1, JunkFirst, JunkLast});
    Junk.clear();
}

// Takes one byte and returns what it completed or ended, often nothing. The timeout is checked
// before the byte is added, so a late byte starts afresh instead of finishing an old command. The
// gap must exceed CommandTimeout in whole milliseconds: at 1000, a gap of exactly 1000 ms still
// continues the command.
std::vector<Command> CommandAssembler::Feed(char byte, Clock::time_point at)
{
    std::vector<Command> out;
    if (!Pending.empty() && Ms(at - PendingLast) > S.CommandTimeout) {
        out.push_back({"partial", Pending, -1, PendingFirst, PendingLast});
        Pending.clear();
    }
    if (Pending.empty()) PendingFirst = at;
    Pending += byte;
    PendingLast = at;

    // Bytes that start no command are junk; the receiver looks for a command after them.
    while (!Pending.empty() && !Begins(Pending, "RX>") && !Begins(Pending, "TQX")) {
        // After "TQ", an "R" makes "TQR", which fits neither prefix: "T" and "Q" move to Junk and
        // "R" stays as a possible start.
        if (Junk.empty()) JunkFirst = PendingFirst;
        Junk += Pending[0];
        JunkLast = PendingLast;
        Pending.erase(0, 1);
        // Neither prefix repeats its first letter or contains the other's, so whatever remains is
        // the byte that just arrived, and its time is the right start.
        PendingFirst = at;
    }
    // Junk is held back until a command may be starting, so a run of stray bytes is reported once,
    // and before that command.
    if (!Pending.empty()) FlushJunk(out);
    if (Pending.size() < CommandLength) return out;

    Command c{"unknown", Pending, -1, PendingFirst, PendingLast};
    // The cast keeps bytes above 127 positive (0xC8 gives 200, not -56), leaving -1 free to mean
    // no value.
    const uint8_t value = static_cast<uint8_t>(Pending[4]);
    if (Begins(Pending, "RX>")) {
        const std::string name = Pending.substr(3, 2);
        if (name == "Rt") c.Kind = "restart";
        else if (name == "No") c.Kind = "serial";
        else if (name == "Sp") c.Kind = "stop";
        else if (name == "St") c.Kind = "start";
        else if (name == "V0") c.Kind = "version";
        else if (Pending[3] == 'T') c.Kind = "parameter";
        else if (Pending[3] == 'D') c.Kind = "delay-up";
        else if (Pending[3] == 'd') c.Kind = "delay-down";
        if (c.Kind == "parameter" || c.Kind == "delay-up" || c.Kind == "delay-down") c.Value = value;
    } else if (Pending[4] == 'X') {
        // Here the bytes begin with "TQX": "TQX2X" gives the value 50, the code of '2'. Any other
        // fifth byte leaves the kind "unknown".
        c.Kind = "recalibration";
        c.Value = static_cast<uint8_t>(Pending[3]);
    }
    out.push_back(c);
    Pending.clear();
    return out;
}

// Feed notices a timeout only when another byte comes, so this reports what a silent line left
// behind. Junk waits for 100 ms of silence, to keep a run together.
std::vector<Command> CommandAssembler::Idle(Clock::time_point now)
{
    std::vector<Command> out;
    if (!Pending.empty() && Ms(now - PendingLast) > S.CommandTimeout) {
        out.push_back({"partial", Pending, -1, PendingFirst, PendingLast});
        Pending.clear();
    }
    if (!Junk.empty() && Ms(now - JunkLast) > 100) FlushJunk(out);
    return out;
}

// ---- answers ----

std::vector<TimedWrite> Receiver::Schedule(const std::vector<std::string>& lines, int delay) const
{
    std::vector<TimedWrite> writes;
    // All delays count from the same moment, so the time runs on from write to write. Three lines
    // with delay 2 and LineGap 1 go out at 2, 3 and 4 ms; with a SplitGap of 50 the halves go out
    // at 2 and 52, 53 and 103, 104 and 154.
    int at = delay;
    auto put = [&](const std::string& text) {
        if (S.Split && text.size() >= 2) {
            const std::size_t half = text.size() / 2;
            writes.push_back({at, text.substr(0, half)});
            at += S.SplitGap;
            writes.push_back({at, text.substr(half)});
        } else {
            writes.push_back({at, text});
        }
        at += S.LineGap;
    };
    if (S.Merge) {
        std::string all;
        for (const std::string& line : lines) all += line + "\r\n";
        // With Split also set, the merged text is cut in two as a whole, wherever its middle
        // falls.
        if (!all.empty()) put(all);
    } else {
        for (const std::string& line : lines) put(line + "\r\n");
    }
    return writes;
}

std::vector<TimedWrite> Receiver::Answer(const Command& c)
{
    // The state follows the command even when no answer goes out.
    if (c.Kind == "restart") {
        Started = true;
        T = 32;
    } else if (c.Kind == "stop") Started = false;
    else if (c.Kind == "start") Started = true;
    else if (c.Kind == "parameter") T = static_cast<uint8_t>(c.Value);
    if (S.Mute || c.Kind == "junk" || c.Kind == "partial") return {};

    const int delay = S.AnswerDelay + S.Late;
    const std::string echo = c.Bytes;
    std::vector<std::string> lines;
    if (c.Kind == "restart") {
        // The identification is scheduled apart from the echo, so Merge cannot join them.
        // RestartDelay counts from the echo's first write: by default the echo goes out at 2 ms
        // and the identification at 102.
        std::vector<TimedWrite> writes = Schedule({echo}, delay);
        for (TimedWrite& w : Schedule({Identification()}, delay + S.RestartDelay)) writes.push_back(w);
        return writes;
    }
    // Commands that begin with "RX>" are echoed before their result; those that begin with "TQX"
    // get the result line alone.
    if (c.Kind == "serial") lines = {echo, "NewRX-N,o", "Ser.No:" + S.Serial};
    else if (c.Kind == "parameter") lines = {echo, std::string("NewRX-T,") + static_cast<char>(c.Value)};
    else if (c.Kind == "stop") lines = {echo, "NewRX-S,p"};
    else if (c.Kind == "start") lines = {echo, "NewRX-S,t"};
    else if (c.Kind == "version") lines = {echo, "NewRX-V,0", "IR Receiver " + S.Model};
    else if (c.Kind == "delay-up") lines = {echo, std::string("NewRX-D,") + static_cast<char>(c.Value)};
    else if (c.Kind == "delay-down") lines = {echo, std::string("NewRX-d,") + static_cast<char>(c.Value)};
    else if (c.Kind == "recalibration") lines = {"New-Ok"};
    else if (Begins(c.Bytes, "RX>")) lines = {echo, "Unknown Command"};
    else lines = {"Unknown Command"};
    return Schedule(lines, delay);
}

// ---- frames ----

std::string Receiver::CodeLine(const std::string& digits, std::string& error) const
{
    if (digits.size() < 5) {
        error = "a code needs at least 5 digits";
        return {};
    }
    // With First 90 and levels 45 and 95, "01011" becomes "Z-_-__": each width is sent as the
    // character with that code.
    std::string line(1, static_cast<char>(S.First));
    for (char d : digits) {
        const int level = d - '0';
        // Characters below '0' give a negative level and letters a large one, so this check also
        // rejects non-digits before the index is used.
        if (level < 0 || level >= static_cast<int>(S.Levels.size())) {
            error = std::string("digit ") + d + " has no level (levels: " + std::to_string(S.Levels.size()) + ")";
            return {};
        }
        line += static_cast<char>(S.Levels[level]);
    }
    return line;
}

std::vector<int> Receiver::CarrierBurst(const std::string& digits, std::string& error) const
{
    if (digits.empty()) {
        error = "a code needs at least 1 digit";
        return {};
    }
    std::vector<int> frame{S.CarrierHeader};
    for (char d : digits) {
        const int level = d - '0';
        if (level < 0 || level >= static_cast<int>(S.CarrierLevels.size())) {
            error = std::string("digit ") + d + " has no carrier level (levels: " +
                    std::to_string(S.CarrierLevels.size()) + ")";
            return {};
        }
        frame.push_back(S.CarrierLevels[level]);
    }
    std::vector<int> burst;
    // At least one frame is built even for a count of 0 or less, and gaps stand only between
    // frames. By default "01" gives 75, 25, 50; with two frames, 75, 25, 50, 150, 75, 25, 50.
    for (int f = 0; f < std::max(S.CarrierFrames, 1); ++f) {
        if (f > 0) burst.push_back(S.CarrierGap);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    return burst;
}

std::string Receiver::RepeatFrame() const { return std::string(S.Repeat.begin(), S.Repeat.end()); }

std::vector<std::string> Receiver::ErrorBurst(int lines) const
{
    // Widths as a code line would carry them, short and long in turn.
    const char low = static_cast<char>(S.Levels.empty() ? 45 : S.Levels.front());
    const char high = static_cast<char>(S.Levels.empty() ? 95 : S.Levels.back());
    std::vector<std::string> burst = {"ERROR"};
    for (int i = 0; i < lines; ++i) {
        std::string line(1, static_cast<char>(S.First));
        // Every third width is high, and the pattern shifts by one place with each line: high
        // falls on k = 0, 3, 6, 9 in the first line and on 2, 5, 8, 11 in the second.
        for (int k = 0; k < 12; ++k) line += (k + i) % 3 ? low : high;
        burst.push_back(line);
    }
    burst.push_back("T=" + std::to_string(T));
    return burst;
}

}  // namespace rxsim
