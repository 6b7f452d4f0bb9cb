/*
 * Checks how a tree is built from a remote's button lists and how a button becomes a group key
 * with its own set of buttons. The tests compare nodes as level and text in walking order, so
 * wording, depth and order are covered together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/core/ConfigBuild.h"
#include "mainwindow/core/NodeText.h"
#include "tests/core/TreeFixture.h"

namespace {

// Level and text of every node, in depth-first order.
std::vector<std::pair<int, std::wstring>> Rows(const TConfigTree& tree)
{
    std::vector<std::pair<int, std::wstring>> rows;
    for (TNodeId n = tree.FirstNode(); n != NoNode; n = tree.NextNode(n))
        rows.push_back({tree.Level(n), tree.Text(n)});
    return rows;
}

// "Earlier" means first within the pair, not in the button list: VOL+ is button 4 and POWER button
// 1, yet VOL+ gets the mark.
const TRemoteButtonNames Remote = {
    {L"POWER", L"MUTE", L"VOL-", L"VOL+"},
    // Pairs (MUTE, VOL-) and (VOL+, POWER): the earlier button of each is marked.
    {L"MUTE", L"VOL-", L"VOL+", L"POWER"},
};

}  // namespace

TEST(ConfigBuild, BareTreeMarksEarlierButtonOfEachLockUpPair)
{
    TConfigTree tree;
    // This leftover node must vanish, since building replaces whatever the tree held.
    tree.AddChild(NoNode, L"old");
    const TNodeId root = BuildConfigTree(tree, L"none", Remote);
    EXPECT_EQ(root, tree.FirstNode());
    EXPECT_EQ(Rows(tree), (std::vector<std::pair<int, std::wstring>>{
                              {0, L"New group"},
                              {1, L"1. POWER"},
                              {1, L"2. MUTE"},
                              {2, L"Lock Up"},
                              {1, L"3. VOL-"},
                              {1, L"4. VOL+"},
                              {2, L"Lock Up"},
                          }));
    EXPECT_EQ(tree.Selected(), NoNode);

    // A second build on the same tree starts afresh. A window text other than "none" becomes the
    // root text as given, and without pairs no button is marked.
    BuildConfigTree(tree, L"[Notepad][]", {{L"A"}, {}});
    EXPECT_EQ(Rows(tree), (std::vector<std::pair<int, std::wstring>>{{0, L"[Notepad][]"}, {1, L"1. A"}}));
}

TEST(ConfigBuild, NewConfigurationOfARemoteWithoutButtons)
{
    TConfigTree tree;
    FillTree(tree, {{0, L"[TV][]"}, {1, L"1. X"}});
    NewConfiguration(tree, {});
    EXPECT_EQ(Rows(tree), (std::vector<std::pair<int, std::wstring>>{{0, L"New group"}}));
    // Unlike BuildConfigTree, which leaves nothing selected, this selects the new root.
    EXPECT_EQ(tree.Selected(), tree.FirstNode());
}

TEST(ConfigBuild, GroupKeyGetsTheRemotesButtonsAndOneLeaveMark)
{
    TConfigTree tree;
    BuildConfigTree(tree, L"none", Remote);
    ASSERT_TRUE(MakeGroupKey(tree, NodeWithText(tree, L"3. VOL-"), L"Notepad", L"", Remote));
    const TNodeId group = NodeWithText(tree, L"3. VOL- - [Group Key][Notepad][]");
    ASSERT_NE(group, NoNode);
    std::vector<std::wstring> below;
    // Stops at the next node of level 1 or above, so only the group's own subtree is collected.
    for (TNodeId n = tree.NextNode(group); n != NoNode && tree.Level(n) > 1; n = tree.NextNode(n))
        below.push_back(std::to_wstring(tree.Level(n)) + L" " + tree.Text(n));
    EXPECT_EQ(below, (std::vector<std::wstring>{L"2 1. POWER", L"2 2. MUTE", L"3 Lock Up", L"2 3. VOL-",
                                                L"3 <Command>[Close Group]", L"2 4. VOL+", L"3 Lock Up"}));

    // A button with a user name: no child equals its text, so none gets the leave mark.
    const TNodeId named = NodeWithText(tree, L"1. POWER");
    tree.SetText(named, UserNamedText(L"1. POWER", L"TV"));
    MakeGroupKey(tree, named, L"TV", L"C:\\tv.exe", Remote);
    EXPECT_EQ(tree.Text(named), L"1. POWER [TV] - [Group Key][TV][C:\\tv.exe]");
    for (TNodeId child : tree.Children(named))
        for (TNodeId mark : tree.Children(child))
            EXPECT_EQ(tree.Text(mark), LockUpText);
    // An id that belongs to no node yields false.
    EXPECT_FALSE(MakeGroupKey(tree, 123456, L"x", L"", Remote));
}
