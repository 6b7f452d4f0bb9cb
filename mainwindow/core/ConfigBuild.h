// Building configuration trees from a remote's buttons: the bare tree of a remote, the reset to
// an empty configuration and the button nodes under a new group key.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/core/ConfigTree.h"

// The names a tree is built from, taken from the remote record.
struct TRemoteButtonNames {
    // The names of the button entries 1, 2, ... in order: Buttons[0] is entry 1, whose label
    // number is 1.
    std::vector<std::wstring> Buttons;
    // The names of the lock-up entries 1, 2, ...: each pair is (entry 1, entry 2), (entry 3,
    // entry 4), ...; the earlier button of a pair (LockButtons[0], [2], ...) is marked "Lock Up".
    std::vector<std::wstring> LockButtons;
};

// Whether a button with this name is the earlier button of a lock-up pair (exact comparison).
bool IsLockedButton(const TRemoteButtonNames& Remote, std::wstring_view Name);

// TForm1.BuildConfigTree: clears the tree, adds the root (WindowComboText, or "New group" when
// that is "none") and under it one label per button, with "Lock Up" under each earlier button
// of a lock-up pair. Nothing is selected. Returns the root (RootNode).
TNodeId BuildConfigTree(TConfigTree& Tree, std::wstring_view WindowComboText,
                        const TRemoteButtonNames& Remote);

// TForm1.NewConfiguration on the tree: the bare tree of the remote with the root "New group",
// its first node selected. Returns the root.
TNodeId NewConfiguration(TConfigTree& Tree, const TRemoteButtonNames& Remote);

// The "Group key" operation on a button node: its text becomes the group-key text and it gets
// one label per button of the remote (with "Lock Up" marks), the label equal to its former text
// getting the leave-group mark "<Command>[Close Group]". False (nothing changed) when Node is
// not in the tree.
bool MakeGroupKey(TConfigTree& Tree, TNodeId Node, std::wstring_view Window,
                  std::wstring_view AppPath, const TRemoteButtonNames& Remote);
