// COM port names, probing and the choice of a port with a fallback.
#include <gtest/gtest.h>

#include "common/KV_COM.h"
#include "common/KV_Func.h"
#include "tests/win/support/Bed.h"

namespace {

TEST(ComPorts, NamesByNumberAndPlatform)
{
    PlatformIdSource = [] { return 2; };
    EXPECT_EQ(ComPortName(9), L"COM9");
    EXPECT_EQ(ComPortName(12), L"\\\\.\\COM12");
    PlatformIdSource = [] { return 1; };
    EXPECT_EQ(ComPortName(12), L"COM12");
    // The source is global, so the system's own is put back; otherwise tests that run later would
    // see platform 1.
    PlatformIdSource = SystemPlatformIdOfTheSystem;
}

TEST(ComPorts, ProbeTellsFreeBusyAndAbsentAndTheSearchesFollow)
{
    testbed::ResetPorts();
    testbed::PtyPair pty;
    testbed::LinkComPort(1, pty.PortPath());
    testbed::LinkComPort(2, "busy");
    // A probe packs two values into one number: the port in the low 16 bits and its state above
    // them, so a busy port 2 gives 2 | (cpBusy << 16).
    EXPECT_EQ(ProbeComPort(1), (1u | (cpFree << 16)));
    EXPECT_EQ(ProbeComPort(2), (2u | (cpBusy << 16)));
    EXPECT_EQ(ProbeComPort(3), (3u | (cpAbsent << 16)));
    // The argument is the highest port searched. With 2 busy and 3 and 4 absent, the searches from
    // both ends meet at port 1.
    EXPECT_EQ(FirstFreeComPort(4), 1);
    EXPECT_EQ(LastFreeComPort(4), 1);
    // An empty range finds nothing, and 0 stands for no port.
    EXPECT_EQ(FirstFreeComPort(0), 0);
    // A second free port makes the two searches differ: the last free one is now 3.
    testbed::LinkComPort(3, pty.PortPath());
    EXPECT_EQ(LastFreeComPort(4), 3);
    // Port 2 is still busy from above, so now all four ports exist and none is free.
    testbed::LinkComPort(1, "busy");
    testbed::LinkComPort(3, "busy");
    testbed::LinkComPort(4, "busy");
    EXPECT_EQ(FirstFreeComPort(4), 0);
    EXPECT_EQ(LastFreeComPort(4), 0);
    testbed::ResetPorts();
}

// A port group whose ports open or fail as the test says.
struct FakeGroup : TPortChoice {
    std::vector<int> opens;
    // Holds the attempts in order, failed ones included, so a test can check the order of the
    // fallback and not just its outcome.
    std::vector<int> tried;
    int selected = 0;
    // The attempt is noted before the throw, and the selection changes only on success, so a
    // failed choice keeps the port selected before.
    void SelectPort(int port) override
    {
        tried.push_back(port);
        if (std::find(opens.begin(), opens.end(), port) == opens.end()) throw std::runtime_error("cannot open");
        selected = port;
    }
    int SelectedPort() const override { return selected; }
};

// The wanted port is tried first, then the others upward from 1 without trying it again: wanted 3
// of 4 with only 4 opening gives 3, 1, 2, 4. A wanted port of 0 or above the maximum tries nothing
// and gives 0, even when that port would open, as with 5 of 4.
TEST(SelectComPort, FallsBackInOnePassAndCopiesToTheMirror)
{
    struct Case {
        uint8_t port, maxPort;
        std::vector<int> opens;
        uint8_t result;
        std::vector<int> tried;
    } cases[] = {
        {3, 4, {1, 3}, 3, {3}},
        {3, 4, {1}, 1, {3, 1}},
        {3, 4, {4}, 4, {3, 1, 2, 4}},
        {2, 4, {}, 0, {2, 1, 3, 4}},  // none opens: one pass, then 0
        {5, 4, {1, 5}, 0, {}},
        {0, 4, {1}, 0, {}},
        {1, 0, {1}, 0, {}},
    };
    for (const Case& c : cases) {
        FakeGroup group, mirror;
        group.opens = c.opens;
        // The mirror could open any port in range, so its selection shows what was copied to it;
        // it stays 0 when the group finds no port.
        mirror.opens = {1, 2, 3, 4};
        EXPECT_EQ(SelectComPort(group, &mirror, c.port, c.maxPort), c.result) << int(c.port);
        EXPECT_EQ(group.tried, c.tried) << int(c.port);
        EXPECT_EQ(mirror.selected, c.result) << int(c.port);
    }
}

}  // namespace

#include "serial/AfPortRadioGroup.h"
#include "tests/win/support/WinTest.h"
#include "ui/Form.h"

namespace {

TEST(PortRadioGroup, ChoosingAPortOpensItAndSelectComPortFallsBackToOneThatOpens)
{
    testbed::EnsureApplication();
    testbed::ResetPorts();
    testbed::PtyPair pty;
    testbed::LinkComPort(1, pty.PortPath());
    testbed::LinkComPort(3, "busy");
    ui::Form form;
    TAfComPort port;
    TAfPortRadioGroup group(form), mirror(form);
    // Both groups drive the same port object, so the mirror is asked for a port that the first
    // group has already opened.
    group.SetComPort(&port);
    mirror.SetComPort(&port);
    EXPECT_TRUE(group.ItemButton(0)->Enabled());
    EXPECT_TRUE(group.ItemButton(2)->Enabled()) << "a busy port exists";
    EXPECT_FALSE(group.ItemButton(1)->Enabled()) << "COM2 does not exist";

    int clicksBeforeSwitch = 0;
    // The port starts closed, so a click that finds it inactive came before the switch. The count
    // is checked as at least 1, which leaves open whether the failed try of port 3 clicks as well.
    group.OnClick = [&](ui::Object*) {
        if (!port.Active()) ++clicksBeforeSwitch;
    };
    // Port 3 is busy, so the choice falls back to 1. Items count from 0, which puts port 1 at
    // index 0.
    EXPECT_EQ(SelectComPort(group, &mirror, 3, 4), 1);
    EXPECT_TRUE(port.Active());
    EXPECT_EQ(port.ComNumber(), 1);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(mirror.ItemIndex(), 0) << "the mirror shows the port too";
    EXPECT_GE(clicksBeforeSwitch, 1) << "the click runs before the port switches";
    EXPECT_THROW(group.SelectPort(3), std::exception);
    EXPECT_EQ(group.ItemIndex(), 0) << "a failed choice keeps the selection";
    port.Close();
    testbed::ResetPorts();
}

TEST(PortRadioGroup, GroupsOfOneChoiceShowTheSamePortWhicheverIsClicked)
{
    testbed::EnsureApplication();
    testbed::ResetPorts();
    testbed::PtyPair pty;
    testbed::LinkComPort(1, pty.PortPath());
    testbed::LinkComPort(2, pty.PortPath());
    testbed::LinkComPort(3, "busy");
    ui::Form form;
    form.SetBounds(100, 100, 400, 200);
    // The port and the choice are declared outside the inner block so that they outlive the
    // groups; the end of the test uses the choice without them.
    TAfComPort port;
    TAfPortChoice choice;
    choice.SetComPort(&port);
    {
        TAfPortRadioGroup first(form), second(form);
        // The groups lie side by side, x 8 to 188 and 200 to 380, so a click on one cannot land on
        // the other.
        first.SetBounds(8, 8, 180, 60);
        second.SetBounds(200, 8, 180, 60);
        first.SetChoice(&choice);
        second.SetChoice(&choice);
        form.Show();
        int secondClicks = 0;
        second.OnClick = [&](ui::Object*) { ++secondClicks; };

        testbed::ClickCenterOf(first.ItemButton(1)->Handle());
        // The click takes effect through the message loop, so messages are pumped until the port
        // is open as COM2.
        ASSERT_TRUE(testbed::PumpUntil([&] { return port.Active() && port.ComNumber() == 2; }));
        EXPECT_EQ(choice.SelectedPort(), 2);
        EXPECT_EQ(second.ItemIndex(), 1) << "the other group mirrors a click";
        EXPECT_EQ(secondClicks, 1) << "and runs its own click once";

        choice.Clear();
        EXPECT_EQ(first.ItemIndex(), -1);
        EXPECT_EQ(second.ItemIndex(), -1);
        EXPECT_TRUE(port.Active()) << "no choice leaves the port as it is";

        choice.SelectPort(1);
        EXPECT_EQ(first.ItemIndex(), 0);
        EXPECT_EQ(second.ItemIndex(), 0);
        // The failing choice goes through the second group, yet both must stay on port 1, since
        // they share one choice.
        EXPECT_THROW(second.SelectPort(3), std::exception);
        EXPECT_EQ(first.ItemIndex(), 0) << "a failed choice keeps both groups on the port chosen before";
        EXPECT_EQ(second.ItemIndex(), 0);
    }
    choice.SelectPort(2);  // the groups are gone: nothing mirrors into them any more
    EXPECT_EQ(port.ComNumber(), 2);
    port.Close();
    testbed::ResetPorts();
}

}  // namespace
