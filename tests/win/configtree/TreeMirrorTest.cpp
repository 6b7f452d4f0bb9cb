// The tree view of the main window shows the configuration model: nodes, texts, order and the
// selection, whichever side changes it.
#include "tests/win/configtree/MainWindowFixture.h"

namespace {

// Every node of the model has one item of the view with its text, under the item of its
// parent, in the same order; and the view has no other items.
void ExpectViewMirrorsModel()
{
    const TConfigTree& tree = Form1->ConfigTree;
    ui::TreeView& view = Form1->TreeView;
    ASSERT_EQ(view.Count(), tree.Count());
    std::vector<std::pair<ui::TreeItem, const std::vector<TNodeId>*>> pending{{nullptr, &tree.TopLevel()}};
    while (!pending.empty()) {
        auto [parentItem, children] = pending.back();
        pending.pop_back();
        ui::TreeItem item = parentItem ? view.FirstChild(parentItem) : view.FirstRoot();
        for (TNodeId node : *children) {
            ASSERT_NE(item, nullptr) << "the view lacks a child";
            EXPECT_EQ(item, Form1->ItemOfNode(node));
            EXPECT_EQ(Form1->NodeOfItem(item), node);
            EXPECT_EQ(view.ItemText(item), tree.Text(node));
            pending.push_back({item, &tree.Children(node)});
            item = view.NextSibling(item);
        }
        EXPECT_EQ(item, nullptr) << "the view has an extra child";
    }
    EXPECT_EQ(view.Selected(), Form1->ItemOfNode(tree.Selected()));
}

TEST_F(MainWindow, BareTreeOfARemoteInTheView)
{
    SetRemote({L"POWER", L"MUTE", L"VOL-", L"VOL+", L"ПРОГРАМА"}, {L"MUTE", L"VOL-"});
    Form1->WinNameCombo.SetText(L"none");
    Form1->BuildConfigTree(Form1);

    const TConfigTree& tree = Form1->ConfigTree;
    ExpectViewMirrorsModel();
    ui::TreeView& view = Form1->TreeView;
    ui::TreeItem root = view.FirstRoot();
    EXPECT_EQ(Form1->NodeOfItem(root), RootNode);
    EXPECT_EQ(view.ItemText(root), L"New group");
    std::vector<std::wstring> labels;
    for (ui::TreeItem i = view.FirstChild(root); i; i = view.NextSibling(i)) labels.push_back(view.ItemText(i));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"1. POWER", L"2. MUTE", L"3. VOL-", L"4. VOL+", L"5. ПРОГРАМА"}));
    // only the earlier button of the pair carries the mark
    for (int i = 0; i < tree.Count(); ++i) {
        const TNodeId node = tree.NodeAt(i);
        EXPECT_EQ(tree.Text(node) == L"Lock Up", tree.Text(tree.Parent(node)) == L"2. MUTE") << i;
    }
    EXPECT_EQ(tree.Selected(), NoNode);
    EXPECT_EQ(view.Selected(), nullptr);

    // a chosen window names the root
    Form1->WinNameCombo.SetText(L"Notepad");
    Form1->BuildConfigTree(Form1);
    EXPECT_EQ(view.ItemText(view.FirstRoot()), L"Notepad");
    ExpectViewMirrorsModel();
}

TEST_F(MainWindow, ButtonCountsBeyondTheTablesAreCut)
{
    SetRemote({L"A"}, {});
    for (std::int32_t count : {-5, 0, 1}) {
        RemoteData.ButtonCount = count;
        Form1->BuildConfigTree(Form1);
        EXPECT_EQ(Form1->ConfigTree.Count(), 1) << count;
    }
    RemoteData.ButtonCount = 1000;
    RemoteData.LockCount = 1000;
    Form1->BuildConfigTree(Form1);
    EXPECT_EQ(Form1->ConfigTree.Children(RootNode).size(), static_cast<std::size_t>(ButtonTableSize - 1));
    ExpectViewMirrorsModel();
}

TEST_F(MainWindow, SelectionFollowsBothWays)
{
    SetRemote({L"POWER", L"MUTE", L"VOL-"}, {L"MUTE", L"VOL-"});
    Form1->BuildConfigTree(Form1);
    TConfigTree& tree = Form1->ConfigTree;
    ui::TreeView& view = Form1->TreeView;
    Form1->TreeView.FullExpand();

    // the model selects: the view shows it
    tree.Select(Node(L"3. VOL-"));
    EXPECT_EQ(view.Selected(), Form1->ItemOfNode(Node(L"3. VOL-")));
    tree.Select(NoNode);
    EXPECT_EQ(view.Selected(), nullptr);

    // the view selects: the model follows
    view.Select(Form1->ItemOfNode(Node(L"Lock Up")));
    EXPECT_EQ(tree.Selected(), Node(L"Lock Up"));

    // a user's click selects in the model, and the editor shows the clicked node at once
    tree.SetText(RootNode, L"[Notepad][C:\\Windows\\notepad.exe]");
    tree.AddChild(Node(L"1. POWER"), L"<Command>[MouseUp]");
    Form1->TreeView.FullExpand();
    const POINT p = NodePoint(Node(L"<Command>[MouseUp]"));
    testbed::ClickAt(p.x, p.y);
    ASSERT_TRUE(testbed::PumpUntil([&] { return tree.Selected() == Node(L"<Command>[MouseUp]"); }));
    EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 1);
    EXPECT_EQ(Form1->CommandName.Text(), L"MouseUp");
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Notepad");
    ExpectViewMirrorsModel();
}

TEST_F(MainWindow, EditsOfTheModelReachTheView)
{
    SetRemote({L"POWER", L"MUTE", L"VOL-"}, {L"MUTE", L"VOL-"});
    Form1->BuildConfigTree(Form1);
    TConfigTree& tree = Form1->ConfigTree;

    // a group key with its copy of every button; a text beyond 255 characters is kept whole
    const std::wstring window(300, L'w');
    const TNodeId power = Node(L"1. POWER");
    ASSERT_TRUE(MakeGroupKey(tree, power, window, L"C:\\tv.exe", RemoteButtonNames(RemoteData)));
    ExpectViewMirrorsModel();
    EXPECT_EQ(Form1->TreeView.ItemText(Form1->ItemOfNode(power)), L"1. POWER - [Group Key][" + window + L"][C:\\tv.exe]");

    // the selection inside a subtree that goes passes to its top, in the view as well
    tree.Select(Node(L"Lock Up"));  // the mark of the group's copy of MUTE
    tree.DeleteChildren(power);
    tree.SetText(power, L"1. POWER");
    EXPECT_EQ(tree.Selected(), power);
    ExpectViewMirrorsModel();

    tree.Clear();
    EXPECT_EQ(Form1->TreeView.Count(), 0);
    EXPECT_EQ(Form1->ItemOfNode(power), nullptr);
    ExpectViewMirrorsModel();
}

}  // namespace
