/*
 * Exercises TConfigTree, whose nodes are texts reached by ids. Each test builds a tree, from level
 * and text pairs in depth-first order or by AddChild, and checks what navigation, counting and
 * deletion report. Absolute positions follow the depth-first order, so a deletion shifts the
 * positions behind it while the surviving nodes keep their ids. Selection and change notices are
 * checked through the same ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/core/ConfigTree.h"
#include "tests/core/TreeFixture.h"

TEST(ConfigTree, NavigationAndDepthFirstOrder)
{
    TConfigTree tree;
    FillTree(tree, {{0, L"root"}, {1, L"a"}, {2, L"a1"}, {2, L"a2"}, {3, L"a2x"}, {1, L"b"}, {0, L"type"}});
    const TNodeId root = tree.FirstNode();
    const TNodeId a = NodeWithText(tree, L"a");
    const TNodeId a2 = NodeWithText(tree, L"a2");
    const TNodeId b = NodeWithText(tree, L"b");

    EXPECT_EQ(tree.Count(), 7);
    std::vector<std::wstring> order;
    for (TNodeId n = tree.FirstNode(); n != NoNode; n = tree.NextNode(n))
        order.push_back(tree.Text(n));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"root", L"a", L"a1", L"a2", L"a2x", L"b", L"type"}));
    // Counted from zero: root 0, a 1, a1 2, a2 3, a2x 4, b 5. NodeAt is the inverse, and with
    // seven nodes 7 is the first position past the end.
    EXPECT_EQ(tree.AbsoluteIndex(b), 5);
    EXPECT_EQ(tree.NodeAt(5), b);
    EXPECT_EQ(tree.NodeAt(7), NoNode);
    EXPECT_EQ(tree.NodeAt(-1), NoNode);

    EXPECT_EQ(tree.Level(root), 0);
    EXPECT_EQ(tree.Level(NodeWithText(tree, L"a2x")), 3);
    EXPECT_EQ(tree.Parent(a2), a);
    EXPECT_EQ(tree.Parent(root), NoNode);
    EXPECT_EQ(tree.FirstChild(root), a);
    EXPECT_EQ(tree.LastChild(root), b);
    EXPECT_EQ(tree.NextSibling(a), b);
    EXPECT_EQ(tree.NextSibling(b), NoNode);
    EXPECT_EQ(tree.NextSibling(root), NodeWithText(tree, L"type"));
    EXPECT_TRUE(tree.HasChildren(a));
    EXPECT_FALSE(tree.HasChildren(b));
    EXPECT_EQ(tree.AddChild(9999, L"orphan"), NoNode);
}

TEST(ConfigTree, DeletingChildrenKeepsIdentityAndMovesSelection)
{
    TConfigTree tree;
    FillTree(tree, {{0, L"root"}, {1, L"a"}, {2, L"a1"}, {3, L"a1x"}, {1, L"b"}});
    const TNodeId a = NodeWithText(tree, L"a");
    const TNodeId a1x = NodeWithText(tree, L"a1x");
    const TNodeId b = NodeWithText(tree, L"b");
    std::vector<std::pair<TTreeChange, TNodeId>> changes;
    tree.OnChange = [&](TTreeChange change, TNodeId node) { changes.push_back({change, node}); };

    tree.Select(a1x);
    tree.DeleteChildren(a);
    EXPECT_FALSE(tree.Contains(a1x));
    EXPECT_EQ(tree.Selected(), a);
    EXPECT_EQ(tree.Count(), 3);
    // b stood at 4; with a1 and a1x gone it is at 2, under the same id.
    EXPECT_EQ(tree.AbsoluteIndex(b), 2);
    // The notice of the deletion comes before that of the selection it moves from a1x up to a.
    EXPECT_EQ(changes, (std::vector<std::pair<TTreeChange, TNodeId>>{
                           {TTreeChange::SelectionChanged, a1x},
                           {TTreeChange::ChildrenDeleting, a},
                           {TTreeChange::SelectionChanged, a}}));

    tree.SetText(b, L"b2");
    EXPECT_EQ(tree.Text(b), L"b2");
    EXPECT_EQ(changes.back(), std::make_pair(TTreeChange::TextChanged, b));

    // Ids are never reused, so a stale id names no node of a rebuilt tree.
    tree.Clear();
    EXPECT_EQ(tree.Selected(), NoNode);
    const TNodeId fresh = tree.AddChild(NoNode, L"new");
    EXPECT_FALSE(tree.Contains(b));
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, a);
    EXPECT_EQ(tree.Text(b), L"");
    tree.Select(b);
    EXPECT_EQ(tree.Selected(), NoNode);
}

TEST(ConfigTree, DeepNestingIsHandledWithoutRecursion)
{
    TConfigTree tree;
    TNodeId node = tree.AddChild(NoNode, L"root");
    const TNodeId root = node;
    for (int i = 0; i < 200000; ++i)
        node = tree.AddChild(node, L"n");
    // Each node is the only child of the one before, so level and position both equal the number
    // of steps.
    EXPECT_EQ(tree.Level(node), 200000);
    EXPECT_EQ(tree.AbsoluteIndex(node), 200000);
    tree.DeleteChildren(root);
    EXPECT_EQ(tree.Count(), 1);
}
