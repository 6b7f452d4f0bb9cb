// A crash of Tamrel ends the whole process: the receiver's port and the single-instance mutex
// are free for the next start, and a line beside the program says what happened. The crashing
// Tamrel (tests/win/crash/program) is the program's own main block with its crash guard; a test
// tells it when to crash, once its receiver runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/core/ProgramNames.h"
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/MessagePump.h"

namespace {

const char kCode[] = "0110100101101001";

std::wstring CrashingExe() { return testbed::BinDir() + L"\\TamrelCrashing.exe"; }
// the crash guard's log: the program's file name with ".log", beside it
std::wstring CrashLog() { return testbed::BinDir() + L"\\TamrelCrashing.log"; }

std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    HANDLE file = CreateFileW(CrashLog().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    CloseHandle(file);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The threads the system still lists for a process id.
int ThreadsOf(DWORD pid)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) ++count;
    CloseHandle(snapshot);
    return count;
}

bool MutexExists()
{
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, RunningMutexName);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

// The settings of a first start, the receiver simulator on COM3.
class TamrelCrash : public rxtest::ReceiverSide {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        DeleteFileW(CrashLog().c_str());
        ASSERT_NO_FATAL_FAILURE(StartSimulator());
    }

    // The simulator's port is open (or closed) by the program on the far side.
    bool PortOpen(bool open)
    {
        const std::string state = open ? "ok open=1" : "ok open=0";
        return testbed::PumpUntil([&] { return sim->Tell("status").rfind(state, 0) == 0; }, 15000);
    }

    // Starts the program and waits until its receiver runs and its main window shows.
    void StartAndWait(testbed::Process& tamrel, std::size_t& logged)
    {
        ASSERT_TRUE(tamrel.Pid()) << "the program did not start";
        ASSERT_TRUE(sim->WaitFor("start", 2, testbed::kTamrelStartMs, logged)) << "the receiver was not started";
        ASSERT_TRUE(tamrel.WaitVisibleMainWindow()) << "no main window";
        ASSERT_TRUE(PortOpen(true));
        logged = sim->Log().size();
    }

};

TEST_F(TamrelCrash, AStackOverflowOfTheMainThreadAndAFaultOfThePortsWorkerEndTheWholeProcessWithTheirCode)
{
    struct Case {
        const wchar_t* mode;
        DWORD code;
        const char* what;  // in the log line after the program's name
        bool mainThread;
    } cases[] = {
        {L"stack", 0xC00000FD, "unhandled exception 0xC00000FD (stack overflow) at 0x", true},
        {L"worker", 0xC0000005, "unhandled exception 0xC0000005 (access violation, writing to 0x0000000000000000) at 0x",
         false},
    };
    std::size_t logged = 0;
    std::size_t lines = 0;
    // each crash twice: the second start is the start after a crash
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "round " << round + 1 << ", " << std::string(c.mode, c.mode + wcslen(c.mode)));
            ASSERT_FALSE(MutexExists()) << "the mutex of the last start is left";
            const std::wstring event = L"TamrelCrashTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(round) + c.mode;
            testbed::Process tamrel(CrashingExe(), {{L"TAMREL_CRASH", c.mode}, {L"TAMREL_CRASH_EVENT", event}});
            ASSERT_NO_FATAL_FAILURE(StartAndWait(tamrel, logged));

            const HANDLE crash = OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str());
            ASSERT_TRUE(crash) << "the program has no crash event";
            SetEvent(crash);
            CloseHandle(crash);
            // the port's reader takes the code's bytes
            if (!c.mainThread) {
                ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
            }

            EXPECT_EQ(tamrel.WaitExit(30000), c.code) << "the process did not end with the exception's code";
            EXPECT_EQ(ThreadsOf(tamrel.Pid()), 0) << "a thread of the crashed process stayed";
            EXPECT_FALSE(MutexExists()) << "the crashed process's mutex stayed";
            EXPECT_TRUE(PortOpen(false)) << "the port of the crashed process stayed open";

            const std::vector<std::string> log = LogLines();
            ASSERT_EQ(log.size(), ++lines) << "one line per crash in " << testing::PrintToString(log);
            const std::string& line = log.back();
            // "2024-05-01 12:00:00 TamrelCrashing.exe: unhandled exception ..."
            ASSERT_GT(line.size(), 20u);
            EXPECT_EQ(line.substr(19, 21), " TamrelCrashing.exe: ") << line;
            EXPECT_NE(line.find(c.what), std::string::npos) << line;
            EXPECT_NE(line.find("(TamrelCrashing.exe+0x"), std::string::npos) << "the address names the module: " << line;
            EXPECT_EQ(line.find("(the main thread)") != std::string::npos, c.mainThread) << line;
            char end[64];
            std::snprintf(end, sizeof end, "; the process ends with exit code 0x%08lX.", static_cast<unsigned long>(c.code));
            EXPECT_NE(line.find(end), std::string::npos) << line;
        }
    }

    // Tamrel itself starts as the first instance (no question whether to go on) and takes the port.
    testbed::Process tamrel(testbed::TamrelExe());
    ASSERT_NO_FATAL_FAILURE(StartAndWait(tamrel, logged));
    EXPECT_FALSE(tamrel.Window(L"Warning", L"#32770")) << "the start asked whether to go on";
    PostMessageW(tamrel.WaitVisibleMainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(tamrel.WaitExit(30000), 0u);
}

// Ended from outside, or closed as usual, the program writes nothing: that is no crash. A log
// that has grown past its bound is cut to its last lines at the start.
TEST_F(TamrelCrash, AProgramEndedFromOutsideOrClosedWritesNoLineAndAGrownLogIsCutAtTheStart)
{
    std::string grown;
    for (int i = 0; i < 1500; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "2024-05-01 12:00:00 TamrelCrashing.exe: an earlier line, number %04d\r\n", i);
        grown += line;
    }
    ASSERT_GT(grown.size(), 64u * 1024);
    {
        HANDLE file = CreateFileW(CrashLog().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, grown.data(), static_cast<DWORD>(grown.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, grown.size());
    }

    std::size_t logged = 0;
    for (int round = 0; round < 2; ++round) {
        testbed::Process tamrel(CrashingExe());
        ASSERT_NO_FATAL_FAILURE(StartAndWait(tamrel, logged));
        ASSERT_TRUE(TerminateProcess(tamrel.Handle(), 99));
        EXPECT_EQ(tamrel.WaitExit(30000), 99u);
        EXPECT_TRUE(PortOpen(false));
    }
    testbed::Process tamrel(CrashingExe());
    ASSERT_NO_FATAL_FAILURE(StartAndWait(tamrel, logged));
    PostMessageW(tamrel.WaitVisibleMainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(tamrel.WaitExit(30000), 0u);

    // the last whole lines of the grown log, within 32 KiB, and nothing more
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_LT(log.size(), 1500u);
    EXPECT_LE(log.size() * 70, 32u * 1024) << "the log kept more than its bound";
    EXPECT_EQ(log.back(), "2024-05-01 12:00:00 TamrelCrashing.exe: an earlier line, number 1499");
    const std::size_t first = std::stoul(log.front().substr(log.front().size() - 4));
    for (std::size_t i = 0; i < log.size(); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "2024-05-01 12:00:00 TamrelCrashing.exe: an earlier line, number %04zu", first + i);
        ASSERT_EQ(log[i], line) << "line " << i << " of the log as it was cut";
    }
}

}  // namespace
