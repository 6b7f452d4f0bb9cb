// The configuration tree: a tree of text nodes, each node stating its role by its text alone.
// The main window's tree view mirrors this model (selection included) and listens to OnChange;
// the engine, the editor and the configuration files work on the model.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A node's identity: stable for the node's life, never reused by the same tree. 0 is no node.
using TNodeId = std::uint32_t;
constexpr TNodeId NoNode = 0;

enum class TTreeChange : std::uint8_t {
    Cleared,           // every node is gone (Node is NoNode)
    NodeAdded,         // Node was added as the last child of its parent
    TextChanged,       // Node's text changed
    ChildrenDeleting,  // Node's children (and their subtrees) are about to go
    SelectionChanged,  // Node is now selected (NoNode: nothing is)
};

class TConfigTree {
public:
    // Called after each change (ChildrenDeleting: before it).
    std::function<void(TTreeChange Change, TNodeId Node)> OnChange;

    void Clear();
    // Adds a node as the last child of Parent, or at the top level when Parent is NoNode.
    // Returns NoNode when Parent is not a node of this tree.
    TNodeId AddChild(TNodeId Parent, std::wstring Text);
    // Deletes the children of Node with their subtrees; a selected node among them passes the
    // selection to Node.
    void DeleteChildren(TNodeId Node);

    bool Contains(TNodeId Node) const;
    // The text of Node; empty for NoNode or a node not in the tree.
    const std::wstring& Text(TNodeId Node) const;
    void SetText(TNodeId Node, std::wstring Text);

    TNodeId Parent(TNodeId Node) const;  // NoNode at the top level
    int Level(TNodeId Node) const;       // 0 at the top level; -1 for no node
    bool HasChildren(TNodeId Node) const;
    const std::vector<TNodeId>& Children(TNodeId Node) const;  // in order
    const std::vector<TNodeId>& TopLevel() const;
    TNodeId FirstChild(TNodeId Node) const;
    TNodeId LastChild(TNodeId Node) const;
    TNodeId NextSibling(TNodeId Node) const;

    // Depth-first pre-order over the whole tree: the first node is the root.
    int Count() const;
    TNodeId FirstNode() const;
    TNodeId NextNode(TNodeId Node) const;  // NoNode after the last node
    int AbsoluteIndex(TNodeId Node) const;  // -1 for no node
    TNodeId NodeAt(int Index) const;        // NoNode outside 0 .. Count() - 1

    TNodeId Selected() const { return selected_; }
    // Selects Node (NoNode clears the selection); a node not in the tree selects nothing.
    void Select(TNodeId Node);

private:
    struct TNode {
        std::wstring Text;
        TNodeId Parent = NoNode;
        int Level = 0;
        std::vector<TNodeId> Children;
    };

    const TNode* Find(TNodeId node) const;
    void Notify(TTreeChange change, TNodeId node) const;
    void Invalidate() { orderValid_ = false; }
    void BuildOrder() const;
    void EraseSubtree(TNodeId node);

    std::unordered_map<TNodeId, TNode> nodes_;
    std::vector<TNodeId> top_;
    TNodeId nextId_ = 1;
    TNodeId selected_ = NoNode;

    mutable bool orderValid_ = true;
    mutable std::vector<TNodeId> order_;
    mutable std::unordered_map<TNodeId, int> index_;
};
