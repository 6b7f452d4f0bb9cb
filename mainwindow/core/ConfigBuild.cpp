/*
 * Fills a configuration tree with one label node per remote button and adds the marks that belong
 * under them. BuildConfigTree starts from an empty tree, NewConfiguration adds the selection, and
 * MakeGroupKey repeats the button loop beneath an existing node. Labels are numbered from 1 while
 * the vectors are indexed from 0.
 */
#include "mainwindow/core/ConfigBuild.h"

#include "mainwindow/core/NodeText.h"

bool IsLockedButton(const TRemoteButtonNames& Remote, std::wstring_view Name)
{
    // Steps by two to test only the earlier name of each pair; a last name without a partner
    // counts as well.
    for (std::size_t i = 0; i < Remote.LockButtons.size(); i += 2)
        if (Remote.LockButtons[i] == Name)
            return true;
    return false;
}

TNodeId BuildConfigTree(TConfigTree& Tree, std::wstring_view WindowComboText,
                        const TRemoteButtonNames& Remote)
{
    Tree.Clear();
    const TNodeId root =
        Tree.AddChild(NoNode, std::wstring(WindowComboText == L"none" ? NewGroupText : WindowComboText));
    for (std::size_t i = 0; i < Remote.Buttons.size(); ++i) {
        const TNodeId button =
            Tree.AddChild(root, ButtonLabel(static_cast<int>(i + 1), Remote.Buttons[i]));
        if (IsLockedButton(Remote, Remote.Buttons[i]))
            Tree.AddChild(button, std::wstring(LockUpText));
    }
    return root;
}

TNodeId NewConfiguration(TConfigTree& Tree, const TRemoteButtonNames& Remote)
{
    const TNodeId root = BuildConfigTree(Tree, L"none", Remote);
    Tree.Select(Tree.FirstNode());
    return root;
}

bool MakeGroupKey(TConfigTree& Tree, TNodeId Node, std::wstring_view Window,
                  std::wstring_view AppPath, const TRemoteButtonNames& Remote)
{
    if (!Tree.Contains(Node))
        return false;
    // Copied before SetText replaces it, because the loop needs the former label to find where the
    // leave-group mark belongs.
    const std::wstring original = Tree.Text(Node);
    Tree.SetText(Node, GroupKeyText(original, Window, AppPath));
    for (std::size_t i = 0; i < Remote.Buttons.size(); ++i) {
        const std::wstring label = ButtonLabel(static_cast<int>(i + 1), Remote.Buttons[i]);
        const TNodeId button = Tree.AddChild(Node, label);
        if (IsLockedButton(Remote, Remote.Buttons[i]))
            Tree.AddChild(button, std::wstring(LockUpText));
        if (label == original)
            Tree.AddChild(button, std::wstring(CloseGroupText));
    }
    return true;
}
