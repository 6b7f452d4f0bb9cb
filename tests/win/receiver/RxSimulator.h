// The receiver simulator (the native tamrel-rxsim) started from a Windows test on the unix side
// of the bed, its pseudo-terminal linked as a COM port. Commands go to its prompt through a
// FIFO; its replies and its command log are read back while the test pumps messages, so that
// the program under test in this process keeps receiving meanwhile.
#pragma once
#include <string>
#include <vector>

namespace rxtest {

// One line of the simulator's command log.
struct LoggedCommand {
    double t = 0;      // ms since the simulator started
    std::string cmd;   // restart, stop, parameter, ..., open, close
    int value = -1;    // value byte, -1 when none
    std::string bytes; // hexadecimal
};

class RxSimulator {
public:
    // Options are the simulator's own (--model, --simple, --modem-dir ...).
    RxSimulator(int comPort, const std::vector<std::string>& options = {});
    ~RxSimulator();
    RxSimulator(const RxSimulator&) = delete;
    RxSimulator& operator=(const RxSimulator&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    const std::string& Dir() const { return dir_; }
    const std::string& Pts() const { return pts_; }  // /dev/pts/N of the port's end

    // Queues a command and returns at once; the reply is read by Reply().
    void Send(const std::string& command);
    // The next reply line, pumping messages while it is awaited ("" when none came in time).
    std::string Reply(int timeoutMs = 15000);
    // Send and Reply.
    std::string Tell(const std::string& command, int timeoutMs = 15000);

    // The command log; with `commandsOnly` the port's open and close are left out.
    std::vector<LoggedCommand> Log(bool commandsOnly = true) const;
    // The kinds of the logged commands from entry `from` on (open and close left out).
    std::vector<std::string> Kinds(std::size_t from = 0) const;
    // Pumps messages until `count` commands of the kind are logged (from entry `from`).
    bool WaitFor(const std::string& kind, int count = 1, int timeoutMs = 10000, std::size_t from = 0) const;

private:
    std::vector<std::string> OutputLines() const;

    int port_;
    void* in_ = nullptr;  // the write end of the simulator's FIFO, a HANDLE (null when not open)
    bool ready_ = false;
    std::string error_, dir_, pts_;
    std::size_t repliesRead_ = 0;
};

// The simulator program of the native tree.
std::string SimulatorProgram();

}  // namespace rxtest
