// The tree view of the main window shows the configuration model: nodes, texts, order and the
// selection, whichever side changes it.
#include "tests/win/configtree/MainWindowFixture.h"
#include "tests/win/support/KeyInput.h"

namespace {

// Whether the item shows the button of an item with children.
bool ShowsButton(ui::TreeItem item)
{
    TVITEMW it{};
    it.mask = TVIF_CHILDREN;
    it.hItem = item;
    SendMessageW(Form1->TreeView.Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.cChildren != 0;
}

// The view shows the model as far as it is opened: every node at the top level, and every child
// of a node whose children it shows, has one item with its text, under the item of its parent,
// in the same order; a node whose children it does not show yet has none under its item, which
// shows its button when the node has children. The view has no other items.
void ExpectViewMirrorsModel()
{
    const TConfigTree& tree = Form1->ConfigTree;
    ui::TreeView& view = Form1->TreeView;
    int items = 0;
    std::vector<std::pair<ui::TreeItem, TNodeId>> pending{{nullptr, NoNode}};
    while (!pending.empty()) {
        auto [parentItem, parent] = pending.back();
        pending.pop_back();
        ui::TreeItem item = parentItem ? view.FirstChild(parentItem) : view.FirstRoot();
        const std::vector<TNodeId>& children = parent == NoNode ? tree.TopLevel() : tree.Children(parent);
        if (!Form1->ChildrenShown(parent)) {
            EXPECT_EQ(item, nullptr) << "items under a node whose children are not shown";
            EXPECT_EQ(ShowsButton(parentItem), !children.empty()) << tree.Text(parent);
            for (TNodeId below : children) EXPECT_EQ(Form1->ItemOfNode(below), nullptr);
            continue;
        }
        for (TNodeId node : children) {
            ASSERT_NE(item, nullptr) << "the view lacks a child";
            ++items;
            EXPECT_EQ(item, Form1->ItemOfNode(node));
            EXPECT_EQ(Form1->NodeOfItem(item), node);
            EXPECT_EQ(view.ItemText(item), tree.Text(node));
            pending.push_back({item, node});
            item = view.NextSibling(item);
        }
        EXPECT_EQ(item, nullptr) << "the view has an extra child";
    }
    EXPECT_EQ(view.Count(), items);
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

// A configuration of some 19,000 nodes: the view holds items only for what is opened. The user
// opens a node with the keyboard, the model's selection opens the way to a deep node, the engine
// resolves a button deep in a group that was never opened, and edits reach opened and unopened
// nodes alike. Built twice: what the first left behind does not mislead the second.
TEST_F(MainWindow, ALargeConfigurationIsShownAsFarAsItIsOpened)
{
    SetRemote({L"POWER", L"MUTE", L"TV"}, {});
    TConfigTree& tree = Form1->ConfigTree;
    ui::TreeView& view = Form1->TreeView;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tree.Clear();
        const TNodeId root = tree.AddChild(NoNode, L"[Notepad][C:\\Windows\\notepad.exe]");
        for (int a = 1; a <= 98; ++a) {
            const TNodeId group = tree.AddChild(root, std::to_wstring(a) + L". TV - [Group Key][Window " + std::to_wstring(a) + L"][]");
            for (int b = 1; b <= 98; ++b) {
                const TNodeId button = tree.AddChild(group, std::to_wstring(b) + L". POWER");
                tree.AddChild(button, L"<SendKey>[^{" + std::wstring(1, static_cast<wchar_t>(L'a' + b % 26)) + L"}]");
            }
        }
        RootNode = root;
        view.Expand(Form1->ItemOfNode(root));
        ASSERT_EQ(tree.Count(), 1 + 98 + 98 * 98 * 2);
        ExpectViewMirrorsModel();
        EXPECT_EQ(view.Count(), 1 + 98) << "the root and its children";

        // the user opens the fifth group: its buttons show, theirs not yet
        const TNodeId fifth = tree.Children(root)[4];
        view.Select(Form1->ItemOfNode(fifth));
        SetForegroundWindow(Form1->Handle());
        view.SetFocus();
        Press(VK_RIGHT);
        ASSERT_TRUE(testbed::PumpUntil([&] { return Form1->ChildrenShown(fifth); }));
        ExpectViewMirrorsModel();
        EXPECT_EQ(view.Count(), 1 + 98 + 98);
        EXPECT_TRUE(TreeView_GetItemState(view.Handle(), Form1->ItemOfNode(fifth), TVIS_EXPANDED) & TVIS_EXPANDED);

        // the model selects a node deep in another group: the way to it opens
        const TNodeId deep = tree.Children(tree.Children(tree.Children(root)[60])[6])[0];
        tree.Select(deep);
        ASSERT_NE(Form1->ItemOfNode(deep), nullptr);
        EXPECT_EQ(view.Selected(), Form1->ItemOfNode(deep));
        EXPECT_EQ(view.ItemText(view.Selected()), L"<SendKey>[^{h}]");
        ExpectViewMirrorsModel();

        // the engine resolves into a group never opened
        TFunctionRecord func;
        std::wstring hint;
        GroupContext = {};
        Form1->ResolveFunction(90, L"TV", hint, func);
        ASSERT_EQ(GroupContext.GroupLevel, 1);
        func = {};
        Form1->ResolveFunction(3, L"POWER", hint, func);
        EXPECT_EQ(func.Kind, fkSendKeys);
        EXPECT_EQ(func.WindowTitle, L"Window 90");
        EXPECT_EQ(func.Parameter, L"^{d}");
        EXPECT_FALSE(Form1->ChildrenShown(tree.Children(root)[89]));

        // edits: an opened node loses its children, an unopened leaf gets its first one
        tree.DeleteChildren(fifth);
        const TNodeId leaf = tree.Children(tree.Children(tree.Children(root)[30])[0])[0];
        tree.AddChild(leaf, L"<Command>[MouseUp]");
        ExpectViewMirrorsModel();
        view.Expand(Form1->ShowNode(leaf));
        EXPECT_EQ(view.ItemText(view.FirstChild(Form1->ItemOfNode(leaf))), L"<Command>[MouseUp]");
        tree.AddChild(fifth, L"1. POWER");
        ExpectViewMirrorsModel();
    }
}

}  // namespace
