// The modem lines of the simulator's pseudo-terminal, as the Wine test bed emulates them: a
// state file $DIR/pts-N holding the TIOCM_* bits in decimal, which the bed's preload library
// answers the program's modem calls from. The simulator owns the input lines (carrier detect,
// CTS, DSR, ring); DTR and RTS belong to the program and are kept as they are.
#pragma once
#include <cstdint>
#include <string>

namespace rxsim {

constexpr uint32_t LineCts = 0x020;  // TIOCM_CTS
constexpr uint32_t LineCd = 0x040;   // TIOCM_CD: the demodulator's output
constexpr uint32_t LineRi = 0x080;   // TIOCM_RI
constexpr uint32_t LineDsr = 0x100;  // TIOCM_DSR

class ModemLines {
public:
    // Dir: the folder of the emulation; Pts: the number N of /dev/pts/N.
    bool Setup(const std::string& Dir, int Pts, std::string& Error);
    bool Ready() const { return !State.empty(); }
    // Switches the given input lines on or off; the other bits stay. Written atomically under
    // the lock of the state file. False when the file could not be written.
    bool Set(uint32_t Lines, bool On);
    uint32_t Current() const { return Mine; }

private:
    std::string State, Lock;
    uint32_t Mine = 0;  // the input lines as last written
};

}  // namespace rxsim
