// The start-up timeline: only the switch turns it on, and each step is one whole line on the
// standard error with a time that grows from the process start.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/Timeline.h"

namespace {

// What the steps write while the standard error is a pipe of the test's own.
std::string StepsWritten(const wchar_t* commandLine, const std::vector<const wchar_t*>& steps)
{
    HANDLE read = nullptr, write = nullptr;
    // The steps are written and read on the same thread, so their output has to fit in the pipe:
    // the 65536 bytes asked for here leave ample room, while a full pipe would block the writer
    // before the reading starts.
    if (!CreatePipe(&read, &write, nullptr, 1 << 16)) return "no pipe";
    HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, write);
    TimelineInit(commandLine);
    for (const wchar_t* step : steps) TimelineStep(step);
    SetStdHandle(STD_ERROR_HANDLE, saved);
    TimelineInit(nullptr);
    // The write end has to be closed before the loop: ReadFile ends with a failure only once no
    // writer is left, and would otherwise wait forever after the last byte.
    CloseHandle(write);
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    CloseHandle(read);
    return out;
}

TEST(Timeline, OnlyTheSwitchTurnsItOn)
{
    struct Case {
        const wchar_t* commandLine;
        bool on;
    };
    // The switch has to be a whole argument in either case, led by a slash or by one or two
    // dashes. Quotes around it are dropped, but "a /timeline" in quotes is a single argument and
    // does not count.
    for (const Case& c : {Case{L"/timeline", true}, Case{L"--TimeLine", true}, Case{L"x -timeline y", true},
                          Case{L"\"/timeline\"", true}, Case{L"", false}, Case{L"/timelines", false},
                          Case{L"\"a /timeline\"", false}, Case{L"timeline", false}}) {
        SCOPED_TRACE(testing::Message() << "command line '" << std::string(c.commandLine, c.commandLine + wcslen(c.commandLine)) << "'");
        const std::string out = StepsWritten(c.commandLine, {L"step"});
        EXPECT_EQ(!out.empty(), c.on) << out;
    }
}

TEST(Timeline, EachStepIsOneLineWithAGrowingTimeSinceTheProcessStarted)
{
    const std::string out = StepsWritten(L"/timeline", {L"first", L"Настройки", L"third"});
    std::vector<std::string> names;
    double last = 0;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find("\r\n", at);
        // This has to stop the test: going on with npos would wrap end + 2 round to 1 and read the
        // same text again.
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF: " << out;
        const std::string line = out.substr(at, end - at);
        at = end + 2;
        double ms = -1;
        char name[64] = {};
        // Both fields must convert, hence the 2. The width 63 leaves room for the terminating zero
        // in name, and the set up to CR takes in spaces too.
        ASSERT_EQ(std::sscanf(line.c_str(), "timeline %lf ms  %63[^\r]", &ms, name), 2) << line;
        EXPECT_GT(ms, 0.0) << "the process started before this line: " << line;
        // Equal times are allowed, as two steps can fall within one tick of the clock.
        EXPECT_GE(ms, last) << line;
        EXPECT_LT(ms, 3600e3) << line;
        last = ms;
        names.emplace_back(name);
    }
    // The nine Cyrillic letters of the second step arrive as 18 bytes, two for each letter.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "\xd0\x9d\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba\xd0\xb8", "third"}))
        << "UTF-8 on the standard error";
}

}  // namespace
