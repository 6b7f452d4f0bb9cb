// Function resolution under the group-key context: which function a recognised button has in
// the configuration tree, entering and leaving groups, and the feedback text.
//
// The engine reads only the tree's texts and structure, never its selection or the editor: the
// target window and program of a function are those of the resolved context (the group now
// current, or the root).
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/NodeText.h"

constexpr int GroupStackSize = 100;  // depths 1 to 99; entry 0 stands for the root

// The group stack. It lives for the whole process: loading a configuration does not reset it.
// When another configuration no longer holds the current group's node, no button is found
// until the program restarts; the editor's ">>" that removes a group takes the context out of
// it (StandingGroupDepth).
struct TGroupContext {
    int GroupLevel = 0;                                    // current depth; 0 outside any group
    std::array<int, GroupStackSize> GroupNodeLevels{};     // tree level of the group at each depth
    std::array<std::wstring, GroupStackSize> GroupNames;   // its node text (whole)
};

// How many of the context's groups, from the outermost, the tree still holds, each as a node of
// its text at its level: the depth the context can stand at (0: the root).
int StandingGroupDepth(const TConfigTree& Tree, const TGroupContext& Groups);

// TForm1.ResolveFunction: the function of button ButtonIndex (its name ButtonName, as in the
// remote record) in the current context. Func gets the context's window and program and the
// function's Kind and Parameter (Kind fkNone when the button has none there); HintText gets the
// feedback text, and is left as it was when no node of the button was found. A group key at
// depth 99 is not entered: the button then gives fkNone.
void ResolveFunction(const TConfigTree& Tree, TGroupContext& Groups, int ButtonIndex,
                     std::wstring_view ButtonName, std::wstring& HintText,
                     TFunctionRecord& Func);

// The walk of TForm1.TreeViewDblClick (a test run of the selected node): Func gets the function
// a double-click on the selected node carries out, with the target of the context; HintText the
// feedback text of the group steps the walk made (left as it was when it made none). Every node
// of the button's range is examined, so the walk moves the group context like the remote does.
// The selection is only read for its text: the editor is not touched (decode the selected node
// with DecodeNodeText to show it). False, with nothing changed, when no node is selected.
bool ResolveTestRun(const TConfigTree& Tree, TGroupContext& Groups, std::wstring& HintText,
                    TFunctionRecord& Func);
