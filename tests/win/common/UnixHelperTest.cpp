// The unix helpers that tests start beside their Wine process (a pty pair, the receiver
// simulator): they are ended by who they are, never by a process id that a later process got.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/win/support/Bed.h"
#include "tests/win/support/MessagePump.h"

namespace {

bool Runs(const std::string& pid) { return testbed::RunUnixScript("kill -0 " + pid + " 2>/dev/null") == 0; }

TEST(UnixHelpers, AHelperIsEndedOnlyWhileItsIdStillNamesIt)
{
    const std::string dir = testbed::NewScratchDir("helper");
    const std::string record = dir + "/sleep.pid";
    ASSERT_EQ(testbed::RunUnixScript("sleep 60 < /dev/null > /dev/null 2>&1 &\nh=$!\n" + testbed::KeepHelper("h", record)), 0);
    std::string text;
    ASSERT_EQ(testbed::RunUnixScript("cat " + testbed::ShellQuote(record), 20000, &text), 0);
    std::istringstream fields(text);
    std::string pid, start;
    fields >> pid >> start;
    ASSERT_FALSE(pid.empty());
    ASSERT_FALSE(start.empty()) << "the record holds the helper's start time: " << text;
    ASSERT_TRUE(Runs(pid));

    // the same id with another start time: a later process that was given the helper's id
    const std::string other = dir + "/other.pid";
    ASSERT_EQ(testbed::RunUnixScript("echo " + pid + " 1" + start + " > " + testbed::ShellQuote(other)), 0);
    testbed::EndHelper(other);
    EXPECT_TRUE(Runs(pid)) << "a process that only has the recorded id is left alone";

    testbed::EndHelper(record);
    EXPECT_TRUE(testbed::PumpUntil([&] { return !Runs(pid); }, 5000)) << "the recorded helper is ended";
    testbed::RemoveScratchDir(dir);
}

}  // namespace
