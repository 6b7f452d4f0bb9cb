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

// A helper that ends before the test program does (the pty pair or simulator of a test that
// is over) leaves its id free, and a busy machine may give it to the next process at once: to
// a test program of another bed, say. That process is never taken for the helper.
TEST(UnixHelpers, AProcessGivenTheIdOfAnEndedHelperOutlivesTheTestProgram)
{
    // The kernel gives the next process id after the one written to ns_last_pid (as root).
    const std::string script =
        "[ -w /proc/sys/kernel/ns_last_pid ] || exit 77\n"
        "sleep 3 < /dev/null > /dev/null 2>&1 &\n"
        "TESTBED_WINE_PID=$!\n"  // stands for the test program, which ends in 3 s
        "sleep 100 < /dev/null > /dev/null 2>&1 &\n"
        "h=$!\n" +
        testbed::EndWithThisProcess("h") +
        "sleep 0.3; kill $h; wait $h\n"
        "for try in $(seq 1 50); do\n"
        "  echo $((h - 1)) > /proc/sys/kernel/ns_last_pid\n"
        "  sleep 100 < /dev/null > /dev/null 2>&1 &\n"
        "  v=$!\n"
        "  [ \"$v\" = \"$h\" ] && break\n"
        "  kill $v; wait $v\n"
        "done\n"
        "[ \"$v\" = \"$h\" ] || exit 78\n"
        "sleep 5\n"  // the test program has ended, and the helper's watcher woke up after it
        "kill -0 $v 2>/dev/null || exit 1\n"
        "kill $v\n";
    std::string output;
    const int code = testbed::RunUnixScript(script, 30000, &output);
    if (code == 77) GTEST_SKIP() << "process ids can only be given out in order as root";
    if (code == 78) GTEST_SKIP() << "the machine gave the helper's id to other processes first";
    EXPECT_EQ(code, 0) << "the process with the ended helper's id was killed with the test program\n" << output;
}

}  // namespace
