// Builds a configuration tree from (level, text) rows in depth-first order, as a configuration
// file lists them.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/core/ConfigTree.h"

inline void FillTree(TConfigTree& tree, std::initializer_list<std::pair<int, std::wstring>> rows)
{
    tree.Clear();
    std::vector<TNodeId> last;  // the last node added at each level
    for (const auto& [level, text] : rows) {
        last.resize(level + 1);
        last[level] = tree.AddChild(level == 0 ? NoNode : last[level - 1], text);
    }
}

// The node whose text is Text (the first in depth-first order).
inline TNodeId NodeWithText(const TConfigTree& tree, const std::wstring& text)
{
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.Text(tree.NodeAt(i)) == text)
            return tree.NodeAt(i);
    return NoNode;
}
