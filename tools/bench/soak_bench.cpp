// The soak: for ten minutes (SOAK_SECONDS) the receiver simulator presses and holds random
// buttons of a learned remote on the TQX port while the receiver side and the main window run
// each button's function, a WM_COMMAND of its own, against the probe window. Afterwards every
// press must have run its function exactly once (none lost, none doubled), and the process's
// handle count, private memory and idle CPU must be as they were before the soak.
//
// Under Wine, with the bed up (tools/winebed/bed.sh build/win/winebed/main up):
//   SOAK_SECONDS=600 build/win/wine-run build/win/tools/bench/soak_bench.exe
// Prints the figures; a lost or doubled key, or growth beyond the bounds below, fails it.
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/Probe.h"

namespace rxtest {
namespace {

constexpr const wchar_t* kWindow = L"Probe Soak";
constexpr int kButtons = 8;
constexpr int kFirstCommand = 41000;
constexpr int kKeyTimeMs = 300;

// Eight codes of sixteen digits, at least five digits apart from each other.
const char* const kCodes[kButtons] = {"0110100101101001", "1001011010010110", "1111000011110000",
                                      "0000111100001111", "1100110000110011", "0011001111001100",
                                      "1010101001010101", "0101010110101010"};

struct TSample {
    long handles = 0;
    std::size_t privateBytes = 0;
};

// The handles this process holds, from the system's handle table (Wine's GetProcessHandleCount
// answers 0 whatever is open).
// Whether Handle is a file handle on a unix shell: Wine keeps one open for every unix program
// that the simulator's commands start (a leak of the bench's own harness, not of the program).
bool IsShellImage(HANDLE handle)
{
    using QueryObject = LONG(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    if (!query) return false;
    alignas(8) char buffer[4096];
    ULONG length = 0;
    if (query(handle, 1 /* ObjectNameInformation */, buffer, sizeof buffer, &length) != 0) return false;
    const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
    if (!name->Buffer) return false;
    const std::wstring text(name->Buffer, name->Length / 2);
    return text.ends_with(L"\\bin\\dash") || text.ends_with(L"\\bin\\sh") || text.ends_with(L"\\bin\\bash");
}

// The handles this process holds, from the system's handle table (Wine's GetProcessHandleCount
// answers 0 whatever is open), those of IsShellImage left out.
long HandleCount()
{
    struct Entry {
        ULONG OwnerPid;
        BYTE ObjectType;
        BYTE HandleFlags;
        USHORT HandleValue;
        PVOID Object;
        ULONG Access;
    };
    using Query = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<char> buffer(1 << 20);
    ULONG length = 0;
    LONG status;
    while ((status = query(16 /* SystemHandleInformation */, buffer.data(), static_cast<ULONG>(buffer.size()), &length)) ==
           static_cast<LONG>(0xC0000004 /* STATUS_INFO_LENGTH_MISMATCH */))
        buffer.resize(buffer.size() * 2);
    if (status != 0) return -1;
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(void*));
    long mine = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].OwnerPid == GetCurrentProcessId() &&
            !IsShellImage(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(entries[i].HandleValue))))
            ++mine;
    return mine;
}

TSample Sample()
{
    TSample s;
    s.handles = HandleCount();
    // The commit charge: the process's private memory (Wine leaves PrivateUsage at 0).
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    s.privateBytes = counters.PagefileUsage;
    return s;
}

std::int64_t CpuTime100ns()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto v = [](FILETIME f) { return static_cast<std::int64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime; };
    return v(kernel) + v(user);
}

// The process's share of one core while nothing comes in, over Seconds of pumping.
double IdleCpuPercent(int seconds)
{
    const std::int64_t cpu = CpuTime100ns();
    const DWORD start = GetTickCount();
    testbed::PumpFor(seconds * 1000);
    const double wall = (GetTickCount() - start) * 10000.0;
    return 100.0 * static_cast<double>(CpuTime100ns() - cpu) / wall;
}

class Soak : public ReceiverSide {};

TEST_F(Soak, RandomPressesAndHoldsForTenMinutes)
{
    const char* env = std::getenv("SOAK_SECONDS");
    const int seconds = env ? std::atoi(env) : 600;
    testbed::ProbeWindow probe(kWindow);
    ASSERT_TRUE(probe.Handle());
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms(40, kKeyTimeMs);
    ASSERT_TRUE(ReceiverPresent);
    ProgramOptions.ShowHint = false;

    // The learned remote and its configuration: button i sends WM_COMMAND kFirstCommand + i.
    RemoteData.ButtonCount = kButtons + 1;
    std::vector<std::wstring> functions;
    for (int i = 1; i <= kButtons; ++i) {
        TRemoteButton& button = RemoteData.Buttons[i];
        button.Number = i;
        const std::wstring name = L"B" + std::to_wstring(i);
        SetText(button.Name, name);
        const std::string code = kCodes[i - 1];
        for (auto& sample : button.Codes) SetText(sample, std::wstring(code.begin(), code.end()));
        functions.push_back(WinMessageNodeText(L"WM_COMMAND", kFirstCommand + i, 0));
    }
    Form1->BindButtons(kWindow, functions);
    ASSERT_EQ(sim->Tell("repeat none"), "ok");
    ASSERT_EQ(sim->Tell("gap 60"), "ok");
    testbed::PumpFor(500);

    // One press first: the road works before the figures are taken.
    ASSERT_EQ(sim->Tell(std::string("press ") + kCodes[0]), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return !probe.LinesStartingWith(L"COMMAND").empty(); }, 5000));
    std::map<int, int> expected{{kFirstCommand + 1, 1}};

    const double idleBefore = IdleCpuPercent(20);
    const TSample before = Sample();
    ASSERT_GT(before.handles, 0);
    ASSERT_GT(before.privateBytes, 0u);
    TSample peak = before;

    std::mt19937 random(20261216);
    const DWORD start = GetTickCount();
    int presses = 0, holds = 0, frames = 0;
    std::size_t sent = 1;
    while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        const int i = static_cast<int>(random() % kButtons) + 1;
        const int extra = static_cast<int>(random() % 4);  // 0: a press; else held for that many more frames
        const std::string reply = extra == 0 ? sim->Tell(std::string("press ") + kCodes[i - 1])
                                             : sim->Tell(std::string("hold ") + kCodes[i - 1] + " " + std::to_string(extra));
        ASSERT_EQ(reply, "ok");
        ++expected[kFirstCommand + i];
        ++(extra == 0 ? presses : holds);
        frames += 1 + extra;
        ++sent;
        // Each key runs its function once: wait for it, and report a key that ran none.
        if (!testbed::PumpUntil([&] { return probe.LinesStartingWith(L"COMMAND ").size() >= sent; }, 3000))
            std::printf("soak: key %zu (B%d, %d more frames) ran no function; %zu codes handed: %ls\n", sent, i, extra,
                        codes.size(), codes.empty() ? L"" : codes.back().code.c_str());
        // The next key after the lock-out of this one, at a random distance.
        ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy && !ReceiverLink.Lockout.Running(); }, 5000));
        testbed::PumpFor(60 + static_cast<int>(random() % 240));
        const TSample now = Sample();
        peak.handles = std::max(peak.handles, now.handles);
        peak.privateBytes = std::max(peak.privateBytes, now.privateBytes);
        codes.clear();
    }
    testbed::PumpFor(1000);
    const TSample after = Sample();
    const double idleAfter = IdleCpuPercent(20);

    std::map<int, int> seen;
    for (const std::wstring& line : probe.LinesStartingWith(L"COMMAND ")) ++seen[std::stoi(line.substr(8))];
    int lost = 0, doubled = 0, total = 0;
    for (const auto& [command, count] : expected) {
        total += count;
        const int got = seen.count(command) ? seen[command] : 0;
        if (got < count) lost += count - got;
        if (got > count) doubled += got - count;
    }
    for (const auto& [command, count] : seen)
        if (!expected.count(command)) doubled += count;

    std::printf("soak: %d s, %d keys (%d presses, %d holds, %d frames), %d lost, %d doubled\n", seconds, total,
                presses, holds, frames, lost, doubled);
    std::printf("soak: handles %ld before, %ld peak, %ld after\n", before.handles, peak.handles, after.handles);
    std::printf("soak: private memory %.1f MiB before, %.1f MiB peak, %.1f MiB after\n", before.privateBytes / 1048576.0,
                peak.privateBytes / 1048576.0, after.privateBytes / 1048576.0);
    std::printf("soak: idle CPU %.2f %% of a core before, %.2f %% after\n", idleBefore, idleAfter);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_LE(after.handles, before.handles + 10);
    EXPECT_LT(after.privateBytes, before.privateBytes + (std::size_t{8} << 20));
    EXPECT_LT(idleAfter, idleBefore + 1.0);
}

}  // namespace
}  // namespace rxtest
