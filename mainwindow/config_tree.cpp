// The configuration tree of the main window: the model and the tree view that shows it, the
// bare tree of a remote, the reset to an empty configuration, and the decoding of a node into
// the editor controls.
#include <algorithm>

#include "common/core/KV_Str.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRUnit.h"
#include "receiver/core/RemoteData.h"

TNodeId RootNode = NoNode;

TRemoteButtonNames RemoteButtonNames(const TRemoteData& Data)
{
    // Entry 0 of each table is never used; a count beyond the table is cut to it.
    auto lastEntry = [](std::int32_t count) {
        return std::clamp<std::int32_t>(count, 1, ButtonTableSize) - 1;
    };
    TRemoteButtonNames names;
    for (int i = 1; i <= lastEntry(Data.ButtonCount); ++i)
        names.Buttons.push_back(GetText(Data.Buttons[i].Name));
    for (int j = 1; j <= lastEntry(Data.LockCount); ++j)
        names.LockButtons.push_back(GetText(Data.LockButtons[j].Name));
    return names;
}

// ---- the view follows the model ----

TNodeId TForm1::NodeOfItem(ui::TreeItem Item) const
{
    if (Item == nullptr) return NoNode;
    const auto node = static_cast<TNodeId>(TreeView.ItemData(Item));
    return ConfigTree.Contains(node) ? node : NoNode;
}

ui::TreeItem TForm1::ItemOfNode(TNodeId Node) const
{
    const auto it = treeItems_.find(Node);
    return it == treeItems_.end() ? nullptr : it->second;
}

void TForm1::ConfigTreeChange(TTreeChange Change, TNodeId Node)
{
    // what the editor shows is of the tree before this change
    selectionShown_ = false;
    // The view's own selection events while it is changed here are echoes of the model.
    const bool outer = mirroring_;
    mirroring_ = true;
    switch (Change) {
    case TTreeChange::Cleared:
        treeItems_.clear();
        TreeView.Clear();
        break;
    case TTreeChange::NodeAdded: {
        const ui::TreeItem item =
            TreeView.AddChild(ItemOfNode(ConfigTree.Parent(Node)), ConfigTree.Text(Node), static_cast<LPARAM>(Node));
        if (item) treeItems_[Node] = item;
        break;
    }
    case TTreeChange::TextChanged:
        if (ui::TreeItem item = ItemOfNode(Node)) TreeView.SetItemText(item, ConfigTree.Text(Node));
        break;
    case TTreeChange::ChildrenDeleting:
        for (TNodeId child : ConfigTree.Children(Node)) {
            // forget the whole subtree of the child, then let the view drop it at once
            std::vector<TNodeId> pending{child};
            while (!pending.empty()) {
                const TNodeId id = pending.back();
                pending.pop_back();
                const std::vector<TNodeId>& below = ConfigTree.Children(id);
                pending.insert(pending.end(), below.begin(), below.end());
                if (id != child) treeItems_.erase(id);
            }
            TreeView.Delete(ItemOfNode(child));
            treeItems_.erase(child);
        }
        break;
    case TTreeChange::SelectionChanged:
        TreeView.Select(ItemOfNode(Node));
        break;
    }
    mirroring_ = outer;
}

void TForm1::TreeViewChange(ui::Object*)
{
    if (mirroring_) return;
    ConfigTree.Select(NodeOfItem(TreeView.Selected()));
}

// ---- building and resetting ----

void TForm1::BuildConfigTree(ui::Object*)
{
    RootNode = ::BuildConfigTree(ConfigTree, WinNameCombo.Text(), RemoteButtonNames(RemoteData));
    TreeView.Expand(ItemOfNode(RootNode));
}

void TForm1::BindButtons(const std::wstring& Window, const std::vector<std::wstring>& Functions)
{
    const TRemoteButtonNames remote = RemoteButtonNames(RemoteData);
    ConfigTree.Clear();
    const TNodeId root = ConfigTree.AddChild(NoNode, RootNodeText(Window, L""));
    for (std::size_t i = 0; i < Functions.size() && i < remote.Buttons.size(); ++i) {
        const TNodeId label = ConfigTree.AddChild(root, ButtonLabel(static_cast<int>(i + 1), remote.Buttons[i]));
        ConfigTree.AddChild(label, Functions[i]);
    }
}

void TForm1::NewConfiguration(ui::Object*)
{
    ConfigTree.Clear();
    WinNameCombo.Clear();
    WinNameCombo.SetText(L"none");
    KeyName.SetText(L"");
    CommandName.SetItemIndex(0);
    FillCommandList();
    LoadSettings(3);
    RmtCtrlChange(this);
    if (ConfigTree.Count() > 0) ConfigTree.Select(ConfigTree.FirstNode());
}

// ---- the editor shows a node ----

void TForm1::DecodeNodeText(const std::wstring& NodeText, TFunctionRecord& Func)
{
    TEditorState state;
    state.Operation = RadioGroup1.ItemIndex();
    state.OperationEnabled = RadioGroup1.Enabled();
    state.CommandIndex = CommandName.ItemIndex();
    state.KeyNameEmpty = KeyName.Text().empty();
    state.AudioWindowShowing = FormAudio && FormAudio->Visible();
    state.KeysWindowShowing = FormKeys && FormKeys->Visible();
    state.Language = CurrentLanguage;

    // The steps run in order: setting KeyName or RadioGroup1 runs their handlers.
    for (const TEditorAction& step : ::DecodeNodeText(ConfigTree, NodeText, state, Func)) {
        switch (step.Kind) {
        case TEditorActionKind::SetWindowText: WinNameCombo.SetText(step.Text); break;
        case TEditorActionKind::AddWindowItem: {
            std::vector<std::wstring> items = WinNameCombo.Items();
            if (AddUniqueString(step.Text, items)) WinNameCombo.AddItem(step.Text);
            break;
        }
        case TEditorActionKind::SetApplicationPath: SetApplicationPath(step.Text); break;
        case TEditorActionKind::SetAppCaption: RunApplication.SetCaption(step.Text); break;
        case TEditorActionKind::ClearKeyName: KeyName.SetText(L""); break;
        case TEditorActionKind::SetOperation: RadioGroup1.SetItemIndex(step.Value); break;
        case TEditorActionKind::SetKeyName: KeyName.SetText(step.Text); break;
        case TEditorActionKind::SelectCommand: CommandName.SetItemIndex(step.Value); break;
        case TEditorActionKind::SelectMessage: MessName.SetItemIndex(step.Value); break;
        case TEditorActionKind::SetWParam: MessWParam.SetValue(step.Value); break;
        case TEditorActionKind::SetLParam: MessLParam.SetValue(step.Value); break;
        case TEditorActionKind::DisableButtonAdd: ButtonAdd.SetEnabled(false); break;
        case TEditorActionKind::UpdateAddRemoveButtons: UpdateAddRemoveButtons(this); break;
        }
    }
    selectionShown_ = true;
}
