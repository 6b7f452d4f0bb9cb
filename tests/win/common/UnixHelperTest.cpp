// The unix helpers that tests start beside their Wine process (a pty pair, the receiver
// simulator): they are ended by who they are, never by a process id that a later process got.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/win/support/Bed.h"
#include "tests/win/support/MessagePump.h"

namespace {

// A shell function: whether process $1 runs (a zombie, ended and not yet reaped, does not).
const char kRunsFunction[] =
    "runs() { tb_state=$(sed 's/^.*) //' \"/proc/$1/stat\" 2>/dev/null | cut -d' ' -f1); "
    "[ -n \"$tb_state\" ] && [ \"$tb_state\" != Z ]; }\n";

bool Runs(const std::string& pid) { return testbed::RunUnixScript(std::string(kRunsFunction) + "runs " + pid) == 0; }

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
// a test program of another bed, say. That process is never taken for the helper. The test runs
// in a process-id namespace of its own, where it hands out the ids itself (as root): the
// machine's other processes keep theirs.
TEST(UnixHelpers, AProcessGivenTheIdOfAnEndedHelperOutlivesTheTestProgram)
{
    const std::string inside = std::string(kRunsFunction) +
        // waits up to 20 s for the condition "$@"
        "until_true() { n=0; until \"$@\"; do n=$((n + 1)); [ $n -lt 400 ] || return 1; sleep 0.05; done; }\n"
        "sleep 100 < /dev/null > /dev/null 2>&1 &\n"
        "TESTBED_WINE_PID=$!\n"  // stands for the test program
        "sleep 100 < /dev/null > /dev/null 2>&1 &\n"
        "h=$!\n" +
        testbed::EndWithThisProcess("h") +
        "w=$!\n"
        // the watcher knows both once it waits in its loop (a sleep of its own)
        "until_true pgrep -P $w sleep > /dev/null || exit 2\n"
        // the helper ends; while the watcher is held, nothing else here takes an id, and the
        // next one is the helper's
        "kill -STOP $w\n"
        "kill $h; wait $h\n"
        "echo $((h - 1)) > /proc/sys/kernel/ns_last_pid\n"
        "sleep 100 < /dev/null > /dev/null 2>&1 &\n"
        "v=$!\n"
        "kill -CONT $w\n"
        "[ \"$v\" = \"$h\" ] || exit 3\n"
        // the test program ends, and the watcher ends after it
        "kill $TESTBED_WINE_PID; wait $TESTBED_WINE_PID\n"
        "until_true eval '! runs $w' || exit 4\n"
        "runs $v || exit 1\n"
        "kill $v\n";
    const std::string script =
        "[ -w /proc/sys/kernel/ns_last_pid ] && unshare --pid --fork --mount-proc true 2>/dev/null || exit 77\n"
        "exec unshare --pid --fork --mount-proc /bin/sh -c " + testbed::ShellQuote(inside) + "\n";
    std::string output;
    const int code = testbed::RunUnixScript(script, 60000, &output);
    if (code == 77) GTEST_SKIP() << "a process-id namespace whose ids this test hands out needs root";
    EXPECT_NE(code, 2) << "the helper's watcher did not start\n" << output;
    EXPECT_NE(code, 3) << "the namespace gave the helper's id to another process\n" << output;
    EXPECT_NE(code, 4) << "the helper's watcher did not end with the test program\n" << output;
    EXPECT_EQ(code, 0) << "the process with the ended helper's id was killed with the test program\n" << output;
}

// The prefix of a time-critical command asks only for what the user may have: a user without
// the right to the real-time class or to a lower nice value is given none (nice would only warn
// on every command and run it as it is).
TEST(UnixHelpers, ATimeCriticalCommandAsksOnlyForWhatTheUserMayHave)
{
    const std::string show = "echo \"[" + testbed::TimeCriticalCommand() + "]\"";
    std::string asNobody;
    const int code = testbed::RunUnixScript(
        "[ \"$(id -u)\" = 0 ] && command -v setpriv > /dev/null || exit 77\n"
        // the bed's preloaded library may lie in a folder only root can read
        "exec env -u LD_PRELOAD setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c " + testbed::ShellQuote(show),
        20000, &asNobody);
    if (code == 77) GTEST_SKIP() << "another user's commands are started as root, with setpriv";
    EXPECT_EQ(code, 0) << asNobody;
    EXPECT_EQ(asNobody, "[ ]\n") << "a user without the right is given no prefix";
}

}  // namespace
