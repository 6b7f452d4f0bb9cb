// The simulated TQX/TQY receiver: it assembles the host's commands from the bytes that arrive
// one at a time and answers them as the receiver does, and it builds the lines a receiver sends
// for the infrared frames of a remote. No I/O here: the answers come back as timed writes.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rxsim {

using Clock = std::chrono::steady_clock;

// What the receiver is like and how it (mis)behaves. Times in milliseconds.
struct Settings {
    std::string Model = "TQX1.0";     // six characters of model and version
    std::string Serial = "00000001";  // sent after "Ser.No:"
    int RestartDelay = 100;           // from the echo of a restart to the identification
    int AnswerDelay = 2;              // from the end of a command to its answer
    int LineGap = 1;                  // between the lines of one answer
    int CommandTimeout = 1000;        // a command whose bytes stop coming for this long is dropped

    bool Mute = false;      // commands are recorded but never answered
    int Late = 0;           // every answer comes this much later
    bool Split = false;     // every line goes out in two writes ...
    int SplitGap = 50;      // ... this far apart
    bool Merge = false;     // all lines of one answer (or one error burst) in one write

    uint8_t First = 90;                       // first character of a code line (no width)
    std::vector<uint8_t> Levels = {45, 95};   // width of the digits 0, 1, ... of a code
    std::vector<uint8_t> Repeat = {80, 40};   // widths of the repeat frame; empty: none
    int HoldGap = 108;                        // between the frames of a held button

    // The simple receiver: how long each level of the demodulator's output lasts, in ms of a
    // slowed time scale (Wine sees a level of 20 ms and more reliably).
    int CarrierHeader = 75;                   // opens every frame
    std::vector<int> CarrierLevels = {25, 50};  // the durations of the digits 0, 1, ...
    int CarrierGap = 150;                     // between the frames of one burst
    int CarrierFrames = 1;                    // frames per burst
    std::vector<int> CarrierRepeat;           // the repeat burst of a held button; empty: the code again
    int CarrierHoldGap = 300;                 // from the end of one burst of a held button to the next
};

// One write to the line, Delay ms after the moment it was asked for.
struct TimedWrite {
    int Delay = 0;
    std::string Bytes;
};

// A command as it arrived.
struct Command {
    std::string Kind;   // restart, serial, parameter, stop, start, version, delay-up, delay-down,
                        // recalibration, unknown; junk (bytes that start no command) and
                        // partial (a command whose bytes stopped coming)
    std::string Bytes;
    int Value = -1;     // the value byte of parameter, delay and recalibration commands
    Clock::time_point First;
    Clock::time_point Last;
};

// Cuts the received bytes into commands: "RX>" and two more bytes, or "TQX", a byte and "X".
class CommandAssembler {
public:
    explicit CommandAssembler(const Settings& settings) : S(settings) {}
    std::vector<Command> Feed(char byte, Clock::time_point at);
    // A partial command whose bytes stopped coming; call it now and then.
    std::vector<Command> Idle(Clock::time_point now);

private:
    void FlushJunk(std::vector<Command>& out);
    const Settings& S;
    std::string Pending;
    Clock::time_point PendingFirst, PendingLast;
    std::string Junk;
    Clock::time_point JunkFirst, JunkLast;
};

class Receiver {
public:
    explicit Receiver(Settings& settings) : S(settings) {}

    // The writes that answer a command (none when muted or for junk); changes the state.
    std::vector<TimedWrite> Answer(const Command& command);

    // The lines of frames; empty when the receiver is stopped.
    std::string CodeLine(const std::string& digits, std::string& error) const;
    std::string RepeatFrame() const;
    std::vector<std::string> ErrorBurst(int lines) const;
    // The durations of a burst of the simple receiver for a code (one duration per digit after
    // each frame's header); empty with Error set when a digit has no level.
    std::vector<int> CarrierBurst(const std::string& digits, std::string& error) const;
    std::string Identification() const { return "IR Receiver " + S.Model + " ...Ok"; }

    // How lines go out: one write each, split, or merged, as the settings say.
    std::vector<TimedWrite> Schedule(const std::vector<std::string>& lines, int delay) const;

    bool Started = true;
    uint8_t T = 32;

private:
    Settings& S;
};

}  // namespace rxsim
