/*
 * Keeps the simulator's input lines in a small text file that it shares with the program under
 * test. Setup chooses the file names and makes the first write; while State is empty, as it is
 * before Setup, Set refuses to work. Each Set reads, merges and replaces the file under a lock, so
 * bits owned by the program survive.
 */
#include "RxModem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rxsim {

namespace {

constexpr uint32_t InputLines = LineCts | LineCd | LineRi | LineDsr;

uint32_t ReadBits(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    return end == text ? 0 : static_cast<uint32_t>(v);
}

}  // namespace

bool ModemLines::Setup(const std::string& Dir, int Pts, std::string& Error)
{
    if (Dir.empty() || Pts < 0) {
        Error = "no modem folder";
        return false;
    }
    mkdir(Dir.c_str(), 0777);
    struct stat st{};
    if (stat(Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Error = "cannot use the modem folder " + Dir;
        return false;
    }
    State = Dir + "/pts-" + std::to_string(Pts);
    Lock = State + ".lock";
    // Adding no lines still writes the file: this tests the folder and, on a new object, clears
    // input bits left by an earlier run.
    if (!Set(0, true)) {
        Error = "cannot write " + State + ": " + std::strerror(errno);
        State.clear();
        return false;
    }
    return true;
}

bool ModemLines::Set(uint32_t Lines, bool On)
{
    if (State.empty()) return false;
    Mine = On ? (Mine | Lines) : (Mine & ~Lines);
    Mine &= InputLines;
    // The lock has its own file because rename swaps State for a new file, and a lock on the
    // replaced one would not keep others out.
    const int lock = open(Lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0) return false;
    flock(lock, LOCK_EX);
    // With 6 in the file and only carrier detect (64) in Mine, this gives 6 | 64 = 70.
    const uint32_t bits = (ReadBits(State) & ~InputLines) | Mine;
    const std::string temp = State + ".tmp." + std::to_string(getpid());
    bool ok = false;
    if (FILE* f = std::fopen(temp.c_str(), "w")) {
        ok = std::fprintf(f, "%u\n", bits) > 0;
        ok = std::fclose(f) == 0 && ok;
        ok = ok && rename(temp.c_str(), State.c_str()) == 0;
        if (!ok) unlink(temp.c_str());
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok;
}

}  // namespace rxsim
