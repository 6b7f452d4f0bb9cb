/*
 * Checks how a press of a remote's button is resolved to a function and a hint, given the
 * configuration tree and the stack of groups entered so far. A press looks for the button under
 * the root or under the innermost entered group, and a group key changes the stack, so the result
 * depends on the presses before it. The fixture holds one tree and one context, and Press runs
 * ResolveFunction on both. Later tests cover contexts that no longer match the tree, the limit of
 * the stack, and ResolveTestRun, which starts from the selected node instead of a button number.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "mainwindow/core/ConfigBuild.h"
#include "mainwindow/core/GroupKeys.h"
#include "tests/core/TreeFixture.h"

namespace {

// Button numbers start at 1, so button n has the name at n - 1; the node texts join both, as in
// "3. VOL-".
const std::array<const wchar_t*, 5> Names = {L"POWER", L"MUTE", L"VOL-", L"VOL+", L"MENU"};

struct TResult {
    TFunctionRecord Func;
    std::wstring Hint;
};

// GoogleTest makes a new fixture for each test, so a context changed by one test does not reach
// the next.
class GroupKeys : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests address these nodes by depth-first position, so inserting a line shifts them: the
        // TV group is 1, the Inner group 9, the root's own VOL- 16. Some buttons appear at several
        // levels with different functions, which shows where a press was looked up.
        FillTree(tree, {
                           {0, L"[Notepad][C:\\np.exe]"},
                           {1, L"1. POWER - [Group Key][TV][C:\\tv.exe]"},
                           {2, L"1. POWER"},
                           {3, L"<Command>[Close Group]"},
                           {2, L"2. MUTE"},
                           {3, L"Lock Up"},
                           {2, L"3. VOL-"},
                           {3, L"<SendKey>[^{v}]"},
                           {2, L"4. VOL+"},
                           {2, L"5. MENU - [Group Key][Inner][]"},
                           {3, L"3. VOL-"},
                           {4, L"<SendKey>[i]"},
                           {3, L"5. MENU"},
                           {4, L"<Command>[Close Group]"},
                           {1, L"2. MUTE"},
                           {2, L"Lock Up"},
                           {1, L"3. VOL-"},
                           {2, L"<Command>[MouseUp]"},
                           {1, L"4. VOL+ [Louder]"},
                           {2, L"<SendKey>[x]"},
                           {1, L"5. MENU"},
                       });
    }

    TResult Press(int button)
    {
        // The outputs start with leftovers, so a test can tell a field that was written from one
        // left alone: a hint still reading "before" means that no hint was set.
        TResult result{{L"stale", L"stale", fkCommand, L"stale"}, L"before"};
        ResolveFunction(tree, groups, button, Names[button - 1], result.Hint, result.Func);
        return result;
    }

    TConfigTree tree;
    // Kept between presses, so the presses of a test form one sequence.
    TGroupContext groups;
};

}  // namespace

TEST_F(GroupKeys, ButtonsOutsideAnyGroup)
{
    TResult r = Press(3);
    EXPECT_EQ(r.Func, (TFunctionRecord{L"Notepad", L"C:\\np.exe", fkCommand, L"MouseUp"}));
    EXPECT_EQ(r.Hint, L"3. VOL-");

    r = Press(4);  // the user name is the hint
    EXPECT_EQ(r.Func.Kind, fkSendKeys);
    EXPECT_EQ(r.Func.Parameter, L"x");
    EXPECT_EQ(r.Hint, L"Louder");

    r = Press(2);  // "Lock Up": found, but no function
    EXPECT_EQ(r.Func.Kind, fkNone);
    EXPECT_EQ(r.Hint, L"2. MUTE");

    r = Press(5);  // no child at this level; the copies deeper down do not count
    EXPECT_EQ(r.Func.Kind, fkNone);
    EXPECT_EQ(r.Func.WindowTitle, L"Notepad");
    EXPECT_EQ(r.Hint, L"before");
    EXPECT_EQ(groups.GroupLevel, 0);
}

TEST_F(GroupKeys, GroupKeyPressedTwiceEntersAndLeaves)
{
    TResult r = Press(1);
    EXPECT_EQ(r.Func.Kind, fkGroupKey);
    EXPECT_EQ(r.Func.WindowTitle, L"Notepad");  // the context the key was pressed in
    EXPECT_EQ(r.Hint, L"On[F]\r[TV]\r1. POWER");
    EXPECT_EQ(groups.GroupLevel, 1);
    // Both arrays are indexed by group depth; the value here is the tree level of the group's
    // node, which is 1 for a child of the root.
    EXPECT_EQ(groups.GroupNodeLevels[1], 1);

    r = Press(1);
    EXPECT_EQ(r.Func.Kind, fkGroupKey);
    EXPECT_EQ(r.Func.WindowTitle, L"TV");  // the group left
    EXPECT_EQ(r.Hint, L"Off[F]\r1. POWER");
    EXPECT_EQ(groups.GroupLevel, 0);
}

TEST_F(GroupKeys, ButtonsInsideGroups)
{
    Press(1);
    TResult r = Press(3);
    EXPECT_EQ(r.Func, (TFunctionRecord{L"TV", L"C:\\tv.exe", fkSendKeys, L"^{v}"}));
    EXPECT_EQ(r.Hint, L"[F1]\r[TV]\r3. VOL-");

    r = Press(4);  // no child under the group, though the root's copy has a function
    EXPECT_EQ(r.Func.Kind, fkNone);
    EXPECT_EQ(r.Hint, L"before");

    r = Press(2);
    EXPECT_EQ(r.Func.Kind, fkNone);
    EXPECT_EQ(r.Hint, L"[F1]\r[TV]\r2. MUTE");

    r = Press(5);  // a nested group
    EXPECT_EQ(r.Func.Kind, fkGroupKey);
    EXPECT_EQ(r.Func.WindowTitle, L"TV");
    EXPECT_EQ(r.Hint, L"On[F]\r[Inner]\r5. MENU");
    EXPECT_EQ(groups.GroupLevel, 2);

    r = Press(3);
    EXPECT_EQ(r.Func, (TFunctionRecord{L"Inner", L"", fkSendKeys, L"i"}));
    EXPECT_EQ(r.Hint, L"[F2]\r[Inner]\r3. VOL-");

    r = Press(5);
    EXPECT_EQ(r.Func.Kind, fkGroupKey);
    EXPECT_EQ(r.Func.WindowTitle, L"Inner");
    // Leaving Inner names TV, the group returned to, while the function still carries the window
    // of the group left.
    EXPECT_EQ(r.Hint, L"Off[F]\r[TV]\r5. MENU");
    EXPECT_EQ(groups.GroupLevel, 1);
}

TEST_F(GroupKeys, TheSelectedNodeNeverChangesTheResult)
{
    Press(1);
    const TGroupContext inGroup = groups;
    const TResult unselected = Press(3);
    for (int i = 0; i < tree.Count(); ++i) {
        tree.Select(tree.NodeAt(i));
        // Each pass starts from the same context, so only the selection differs between presses.
        groups = inGroup;
        const TResult r = Press(3);
        EXPECT_EQ(r.Func, unselected.Func) << "selected " << i;
        EXPECT_EQ(r.Hint, unselected.Hint) << "selected " << i;
    }
    EXPECT_EQ(unselected.Func.WindowTitle, L"TV");
}

TEST_F(GroupKeys, GroupWithoutWindowHasNoBracketLine)
{
    tree.SetText(tree.NodeAt(1), L"1. POWER - [Group Key][][]");
    EXPECT_EQ(Press(1).Hint, L"On[F]\r1. POWER");
    const TResult r = Press(3);
    EXPECT_EQ(r.Hint, L"[F1]\r3. VOL-");
    // The title is the group's own empty one; the root's Notepad does not stand in for it.
    EXPECT_EQ(r.Func.WindowTitle, L"");
}

TEST_F(GroupKeys, ContextSurvivesLoadingAnotherConfigurationAsDeadState)
{
    Press(1);
    TRemoteButtonNames remote;
    for (const wchar_t* name : Names)
        remote.Buttons.push_back(name);
    // The context still names the TV group, which the rebuilt tree does not hold. Presses then
    // find nothing, rather than falling back to the root's buttons.
    BuildConfigTree(tree, L"none", remote);
    for (int button = 1; button <= 5; ++button) {
        const TResult r = Press(button);
        EXPECT_EQ(r.Func.Kind, fkNone) << button;
        EXPECT_EQ(r.Hint, L"before") << button;
    }
    EXPECT_EQ(groups.GroupLevel, 1);
}

TEST_F(GroupKeys, TheStandingDepthIsThatOfTheGroupsTheTreeStillHolds)
{
    EXPECT_EQ(StandingGroupDepth(tree, groups), 0);
    Press(1);
    Press(5);
    ASSERT_EQ(groups.GroupLevel, 2);
    // A group stands while the tree has a node with its stored text at its stored level; here that
    // is node 1 at level 1 and, inside it, node 9 at level 2.
    EXPECT_EQ(StandingGroupDepth(tree, groups), 2);
    // a node of the same text at another level is not the group
    groups.GroupNodeLevels[2] = 1;
    EXPECT_EQ(StandingGroupDepth(tree, groups), 1);
    groups.GroupNodeLevels[2] = 2;
    // the inner group gone, the outer one stands
    const TNodeId inner = tree.NodeAt(9);
    ASSERT_EQ(tree.Text(inner), L"5. MENU - [Group Key][Inner][]");
    tree.DeleteChildren(inner);
    tree.SetText(inner, L"5. MENU");
    EXPECT_EQ(StandingGroupDepth(tree, groups), 1);
    // the outer group gone, only the root stands
    tree.SetText(tree.NodeAt(1), L"1. POWER");
    EXPECT_EQ(StandingGroupDepth(tree, groups), 0);
    EXPECT_EQ(groups.GroupLevel, 2) << "the context itself is left to its owner";
}

TEST_F(GroupKeys, NoGroupIsEnteredBeyondTheStack)
{
    FillTree(tree, {
                       {0, L"[Notepad][]"},
                       {1, L"1. POWER - [Group Key][w][]"},
                       {2, L"2. MUTE - [Group Key][v][]"},
                   });
    // 99 is the deepest group level: from 98 the key still enters, from 99 it is refused and the
    // context stays as it was. Only the slot of the current depth is filled in, which is enough
    // for the lookup.
    for (int depth : {98, 99}) {
        groups = {};
        groups.GroupLevel = depth;
        groups.GroupNodeLevels[depth] = 1;
        groups.GroupNames[depth] = tree.Text(tree.NodeAt(1));
        const TResult r = Press(2);
        if (depth == 98) {
            EXPECT_EQ(r.Func.Kind, fkGroupKey);
            EXPECT_EQ(groups.GroupLevel, 99);
            EXPECT_EQ(groups.GroupNames[99], L"2. MUTE - [Group Key][v][]");
        } else {
            EXPECT_EQ(r.Func.Kind, fkNone);
            EXPECT_EQ(r.Hint, L"before");
            EXPECT_EQ(groups.GroupLevel, 99);
        }
    }
}

TEST_F(GroupKeys, LongGroupTextsStillMatch)
{
    // A group is found again by its whole node text, so a stored text cut short would make both
    // later presses fail.
    const std::wstring window(300, L'w');
    tree.SetText(tree.NodeAt(1), L"1. POWER - [Group Key][" + window + L"][C:\\tv.exe]");
    Press(1);
    TResult r = Press(3);
    EXPECT_EQ(r.Func.Kind, fkSendKeys);
    EXPECT_EQ(r.Func.WindowTitle, window);
    r = Press(1);
    EXPECT_EQ(r.Hint, L"Off[F]\r1. POWER");
    EXPECT_EQ(groups.GroupLevel, 0);
}

TEST_F(GroupKeys, GroupKeyOfAButtonWithUserName)
{
    FillTree(tree, {
                       {0, L"[Notepad][]"},
                       {1, L"2. MUTE [Quiet] - [Group Key][Player][C:\\p.exe]"},
                       {2, L"2. MUTE"},
                       {2, L"3. VOL-"},
                       {3, L"<SendKey>[q]"},
                   });
    TResult r = Press(2);
    EXPECT_EQ(r.Func.Kind, fkGroupKey);
    // Entering shows the button's number and name, while leaving shows the user name Quiet. The
    // group's own key leaves it here although its node inside the group has no function below it.
    EXPECT_EQ(r.Hint, L"On[F]\r[Player]\r2. MUTE");
    r = Press(3);
    EXPECT_EQ(r.Func, (TFunctionRecord{L"Player", L"C:\\p.exe", fkSendKeys, L"q"}));
    r = Press(2);
    EXPECT_EQ(r.Func.Kind, fkGroupKey);
    EXPECT_EQ(r.Hint, L"Off[F]\rQuiet");
    EXPECT_EQ(groups.GroupLevel, 0);
}

TEST_F(GroupKeys, EmptyTreeFindsNothing)
{
    tree.Clear();
    const TResult r = Press(1);
    // Title, path and kind are written even when nothing is found, but Parameter keeps its old
    // value, so it means nothing while Kind is fkNone.
    EXPECT_EQ(r.Func, (TFunctionRecord{L"", L"", fkNone, L"stale"}));
    EXPECT_EQ(r.Hint, L"before");
}

TEST_F(GroupKeys, TestRunFromTheTree)
{
    TFunctionRecord func;
    std::wstring hint;
    // No node has been selected yet, so there is nothing to run.
    EXPECT_FALSE(ResolveTestRun(tree, groups, hint, func));

    // A function node runs with its context's target; the walk finds no button for it.
    tree.Select(NodeWithText(tree, L"<Command>[MouseUp]"));
    ASSERT_TRUE(ResolveTestRun(tree, groups, hint, func));
    EXPECT_EQ(func, (TFunctionRecord{L"Notepad", L"C:\\np.exe", fkCommand, L"MouseUp"}));
    EXPECT_EQ(hint, L"");

    // A button node runs its first child's function.
    tree.Select(tree.NodeAt(16));
    ASSERT_EQ(tree.Text(tree.Selected()), L"3. VOL-");
    ASSERT_TRUE(ResolveTestRun(tree, groups, hint, func));
    EXPECT_EQ(func, (TFunctionRecord{L"Notepad", L"C:\\np.exe", fkCommand, L"MouseUp"}));
    EXPECT_EQ(hint, L"3. VOL-");

    // A group key enters its group, as the remote's key would.
    hint.clear();
    tree.Select(tree.NodeAt(1));
    ASSERT_TRUE(ResolveTestRun(tree, groups, hint, func));
    EXPECT_EQ(func.Kind, fkGroupKey);
    EXPECT_EQ(func.WindowTitle, L"Notepad");
    EXPECT_EQ(func.Parameter, L"TV");
    // Unlike a press, which gives "1. POWER" as the last line, the run from the tree shows the
    // whole node text, with its group part. The group's window is in Parameter, and WindowTitle
    // remains that of the context the key was run in.
    EXPECT_EQ(hint, L"On[F]\r[TV]\r" + tree.Text(tree.NodeAt(1)));
    EXPECT_EQ(groups.GroupLevel, 1);
}
