/*
 * Checks the arithmetic and text handling behind audio commands: splitting a command path into
 * mixer, destination, connection and command, storing such a path in a node's text, and working
 * out volume and balance values. The tests call free functions with literal strings and integers
 * and compare the results, so they share no state and can run in any order. Tables of cases cover
 * the functions with many edge cases, and a message built from the inputs tells which row failed.
 * Volumes run from 0 to 65535; a balance is negative to the left, positive to the right and 0 at
 * the centre.
 */
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/core/AudioCommand.h"
#include "mainwindow/core/NodeText.h"

// With fewer than three slashes the parts on the left come back empty: "Wave/Mute" fills
// connection and command only.
TEST(SplitAudioCommand, PartsFromTheLastThreeSlashes)
{
    struct Case {
        const wchar_t* text;
        // The expected parts are plain pointers, but the checks compare them with std::wstring, so
        // the characters count and not the addresses.
        const wchar_t *mixer, *destination, *connection, *command;
    };
    const Case cases[] = {
        {L"Mixer 0/Master Volume/Wave/Volume+", L"Mixer 0", L"Master Volume", L"Wave", L"Volume+"},
        {L"Mixer 0/Master Volume/Master Volume/Mute", L"Mixer 0", L"Master Volume", L"Master Volume", L"Mute"},
        // A "/" more belongs to the mixer: the line names and the command are found from the end.
        {L"a/b/c/d/Volume-", L"a/b", L"c", L"d", L"Volume-"},
        {L"Mixer 0//Wave/Mute", L"Mixer 0", L"", L"Wave", L"Mute"},
        {L"Master/Wave/Mute", L"", L"Master", L"Wave", L"Mute"},
        {L"Wave/Mute", L"", L"", L"Wave", L"Mute"},
        {L"Volume+", L"", L"", L"", L"Volume+"},
        {L"///", L"", L"", L"", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        // The outputs start as "x" so that a part which should be empty fails the check if the
        // function leaves it untouched.
        std::wstring mixer = L"x", destination = L"x", connection = L"x", command = L"x";
        SplitAudioCommand(c.text, mixer, destination, connection, command);
        const std::string at = testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(mixer, c.mixer) << at;
        EXPECT_EQ(destination, c.destination) << at;
        EXPECT_EQ(connection, c.connection) << at;
        EXPECT_EQ(command, c.command) << at;
    }
}

TEST(SplitAudioCommand, ReadsBackWhatTheNodeStoresForStorableNames)
{
    const std::wstring node = AudioCommandNodeText(L"Mixer 1", L"Лента", L"CD Audio", L"BalanceLeft");
    EXPECT_EQ(node, L"<AudioCommand>[Mixer 1/Лента/CD Audio/BalanceLeft]");
    std::wstring m, d, c, cmd;
    // The prefix "<AudioCommand>[" is 15 characters long; together with the closing bracket that
    // makes 16, so this cuts out just the path.
    SplitAudioCommand(node.substr(15, node.size() - 16), m, d, c, cmd);
    EXPECT_EQ(m, L"Mixer 1");
    EXPECT_EQ(d, L"Лента");
    EXPECT_EQ(c, L"CD Audio");
    EXPECT_EQ(cmd, L"BalanceLeft");

    // A slash inside a name would shift the parts found by the split, and square brackets enclose
    // the path in the node text. Names with any of these are refused, while a backslash, round
    // brackets, Cyrillic letters and the empty name pass.
    for (const wchar_t* name : {L"Line In/Mic", L"Wave [2]", L"x]", L"[", L"/"}) EXPECT_FALSE(AudioNameStorable(name)) << testing::PrintToString(std::wstring(name));
    for (const wchar_t* name : {L"Master Volume", L"", L"Микрофон (USB)", L"L\\R"}) EXPECT_TRUE(AudioNameStorable(name)) << testing::PrintToString(std::wstring(name));
}

TEST(RescaleBalance, FollowsTheVolumeAndSnapsToTheCentre)
{
    struct Case {
        int position, oldMax, volume;
        TBalanceBar bar;
    };
    // The new position is position * volume / oldMax, cut toward zero: -10000 * 30000 / 65535 is
    // -4577.7 and gives -4577. The 1 % is taken of the distance from the centre to one end, so at
    // 30000 the limit is 300.
    const Case cases[] = {
        // the same span: nothing moves
        {-10000, 30000, 30000, {-30000, 30000, -10000, -30000, 30000}},
        // from the widest span to 30000
        {-10000, 65535, 30000, {-30000, 30000, -4577, -30000, 30000}},
        // the volume halves: so does the balance
        {-10000, 30000, 15000, {-15000, 15000, -5000, -15000, 15000}},
        {12000, 30000, 15000, {-15000, 15000, 6000, -15000, 15000}},
        // within 1 % of the range the centre catches it; at 1 % it stays
        {299, 30000, 30000, {-30000, 30000, 0, -30000, 30000}},
        {-299, 30000, 30000, {-30000, 30000, 0, -30000, 30000}},
        {300, 30000, 30000, {-30000, 30000, 300, -30000, 30000}},
        // volume 0: widest range, centred, both ends 0
        {-10000, 30000, 0, {-65535, 65535, 0, 0, 0}},
        // nothing to carry over from a bar without range, and the product does not overflow
        {0, 0, 20000, {-20000, 20000, 0, -20000, 20000}},
        {500, 0, 20000, {-20000, 20000, 0, -20000, 20000}},
        {65535, 65535, 65535, {-65535, 65535, 65535, -65535, 65535}},
        {-65535, 65535, 1, {-1, 1, -1, -1, 1}},
    };
    for (const Case& c : cases) {
        const TBalanceBar bar = RescaleBalance(c.position, c.oldMax, c.volume);
        const std::string at = testing::PrintToString(c.position) + " " + testing::PrintToString(c.oldMax) + " -> " +
                               testing::PrintToString(c.volume);
        EXPECT_EQ(bar.Min, c.bar.Min) << at;
        EXPECT_EQ(bar.Max, c.bar.Max) << at;
        EXPECT_EQ(bar.Position, c.bar.Position) << at;
        EXPECT_EQ(bar.LeftEnd, c.bar.LeftEnd) << at;
        EXPECT_EQ(bar.RightEnd, c.bar.RightEnd) << at;
    }
}

// The sign picks the channel that is lowered: a negative balance takes its amount off the second
// value, a positive one off the first. The other channel keeps the full volume.
TEST(ChannelVolumes, TheBalanceLowersTheOtherChannel)
{
    EXPECT_EQ(ChannelVolumes(15000, -5000), (TChannelVolumes{15000, 10000}));
    EXPECT_EQ(ChannelVolumes(15000, 5000), (TChannelVolumes{10000, 15000}));
    EXPECT_EQ(ChannelVolumes(15000, 0), (TChannelVolumes{15000, 15000}));
    EXPECT_EQ(ChannelVolumes(0, 0), (TChannelVolumes{0, 0}));
    // A balance larger than the volume stops at 0: 100 - 200 must not go negative.
    EXPECT_EQ(ChannelVolumes(100, -200), (TChannelVolumes{100, 0}));
}

TEST(AudioSteps, VolumeStaysInItsRange)
{
    // a step of 10 % is 6553
    EXPECT_EQ(VolumeUp(60000, 10), 65535);
    // 58981 + 6553 ends one short of the top and 58982 + 6553 lands on it, so neither sum is
    // clamped.
    EXPECT_EQ(VolumeUp(58981, 10), 65534);
    EXPECT_EQ(VolumeUp(58982, 10), 65535);
    EXPECT_EQ(VolumeUp(0, 1), 655);
    EXPECT_EQ(VolumeDown(5000, 10), 0);
    EXPECT_EQ(VolumeDown(6553, 10), 0);
    // The step is a share of the full range, not of the current volume: 50 % is 32767, which
    // leaves 7233 here and would pass below 0 from 30000.
    EXPECT_EQ(VolumeDown(40000, 50), 7233);
    EXPECT_EQ(VolumeDown(30000, 50), 0);
}

TEST(AudioSteps, BalanceMovesByAPartOfItsEnd)
{
    struct Case {
        bool left;
        int position, leftEnd, rightEnd, step, expected;
    };
    // With ends at 30000 a step of 10 % is 3000. From 1000 to the left that would reach -2000, so
    // the move stops at 0; a move that starts at 0 is not held there and reaches -3000.
    const Case cases[] = {
        {true, 0, -30000, 30000, 10, -3000},
        {true, -3000, -30000, 30000, 10, -6000},
        {true, -28000, -30000, 30000, 10, -30000},   // never beyond the end
        {true, 1000, -30000, 30000, 10, 0},          // passes the centre: stops there
        {true, 9000, -30000, 30000, 10, 6000},
        {false, 0, -30000, 30000, 10, 3000},
        {false, 28000, -30000, 30000, 10, 30000},    // exactly to the end
        {false, 27000, -30000, 30000, 10, 30000},
        {false, -1000, -30000, 30000, 10, 0},
        {false, -9000, -30000, 30000, 10, -6000},
        {false, 0, 0, 0, 10, 0},                     // volume 0: the balance stays
        {true, 0, 0, 0, 50, 0},
    };
    for (const Case& c : cases) {
        const int p = c.left ? BalanceToLeft(c.position, c.leftEnd, c.rightEnd, c.step)
                             : BalanceToRight(c.position, c.leftEnd, c.rightEnd, c.step);
        EXPECT_EQ(p, c.expected) << (c.left ? "left from " : "right from ") << c.position;
    }
}
