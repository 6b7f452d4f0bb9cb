/*
 * Keeps the nodes in a map from id to node, with sibling order held as id lists in each parent and
 * in a separate top-level list. Adding or removing nodes marks a cached pre-order stale, and the
 * next walk or index lookup rebuilds it whole. Listeners are told once the new state is in place,
 * except for child deletion, which is announced while the children can still be read. Queries
 * about an unknown id give a neutral result such as NoNode, -1 or an empty text.
 */
#include "mainwindow/core/ConfigTree.h"

#include <algorithm>

namespace {
// Text and Children return references, so their results for an unknown node need an object that
// outlives the call.
const std::wstring EmptyText;
const std::vector<TNodeId> NoChildren;
}  // namespace

const TConfigTree::TNode* TConfigTree::Find(TNodeId node) const
{
    const auto it = nodes_.find(node);
    return it == nodes_.end() ? nullptr : &it->second;
}

void TConfigTree::Notify(TTreeChange change, TNodeId node) const
{
    if (OnChange)
        OnChange(change, node);
}

// The id counter is not reset, so an id kept from before the clear cannot match a node added
// later. The lost selection gets no SelectionChanged of its own.
void TConfigTree::Clear()
{
    nodes_.clear();
    top_.clear();
    selected_ = NoNode;
    Invalidate();
    Notify(TTreeChange::Cleared, NoNode);
}

TNodeId TConfigTree::AddChild(TNodeId Parent, std::wstring Text)
{
    int level = 0;
    if (Parent != NoNode) {
        const TNode* parent = Find(Parent);
        if (parent == nullptr)
            return NoNode;
        level = parent->Level + 1;
    }
    const TNodeId id = nextId_++;
    nodes_.emplace(id, TNode{std::move(Text), Parent, level, {}});
    (Parent == NoNode ? top_ : nodes_.at(Parent).Children).push_back(id);
    Invalidate();
    Notify(TTreeChange::NodeAdded, id);
    return id;
}

void TConfigTree::EraseSubtree(TNodeId node)
{
    // Iterative: a tree read from a file may nest deeper than the stack allows.
    std::vector<TNodeId> pending{node};
    while (!pending.empty()) {
        const TNodeId id = pending.back();
        pending.pop_back();
        const auto it = nodes_.find(id);
        if (it == nodes_.end())
            continue;
        // The child ids must be copied out before the erase below destroys the list that holds
        // them.
        pending.insert(pending.end(), it->second.Children.begin(), it->second.Children.end());
        if (selected_ == id)
            selected_ = NoNode;
        nodes_.erase(it);
    }
}

void TConfigTree::DeleteChildren(TNodeId Node)
{
    const auto it = nodes_.find(Node);
    if (it == nodes_.end() || it->second.Children.empty())
        return;
    // The iterator found above is used again after this call, so a listener must not add or delete
    // nodes here.
    Notify(TTreeChange::ChildrenDeleting, Node);
    const TNodeId selectedBefore = selected_;
    std::vector<TNodeId> children;
    // Emptying the list first leaves Node without ids of erased children.
    children.swap(it->second.Children);
    for (TNodeId child : children)
        EraseSubtree(child);
    Invalidate();
    // The selection can only have become NoNode here because EraseSubtree met the selected node.
    if (selectedBefore != NoNode && selected_ == NoNode) {
        selected_ = Node;
        Notify(TTreeChange::SelectionChanged, Node);
    }
}

bool TConfigTree::Contains(TNodeId Node) const
{
    return Find(Node) != nullptr;
}

const std::wstring& TConfigTree::Text(TNodeId Node) const
{
    const TNode* node = Find(Node);
    return node ? node->Text : EmptyText;
}

// The cached order stays valid, since it depends on structure and not on texts.
void TConfigTree::SetText(TNodeId Node, std::wstring Text)
{
    const auto it = nodes_.find(Node);
    if (it == nodes_.end())
        return;
    it->second.Text = std::move(Text);
    Notify(TTreeChange::TextChanged, Node);
}

TNodeId TConfigTree::Parent(TNodeId Node) const
{
    const TNode* node = Find(Node);
    return node ? node->Parent : NoNode;
}

int TConfigTree::Level(TNodeId Node) const
{
    const TNode* node = Find(Node);
    return node ? node->Level : -1;
}

bool TConfigTree::HasChildren(TNodeId Node) const
{
    return !Children(Node).empty();
}

const std::vector<TNodeId>& TConfigTree::Children(TNodeId Node) const
{
    const TNode* node = Find(Node);
    return node ? node->Children : NoChildren;
}

const std::vector<TNodeId>& TConfigTree::TopLevel() const
{
    return top_;
}

TNodeId TConfigTree::FirstChild(TNodeId Node) const
{
    const std::vector<TNodeId>& children = Children(Node);
    return children.empty() ? NoNode : children.front();
}

TNodeId TConfigTree::LastChild(TNodeId Node) const
{
    const std::vector<TNodeId>& children = Children(Node);
    return children.empty() ? NoNode : children.back();
}

TNodeId TConfigTree::NextSibling(TNodeId Node) const
{
    const TNode* node = Find(Node);
    if (node == nullptr)
        return NoNode;
    // Top-level nodes have no parent entry in the map, so their siblings come from the top-level
    // list.
    const std::vector<TNodeId>& siblings = node->Parent == NoNode ? top_ : Children(node->Parent);
    const auto it = std::find(siblings.begin(), siblings.end(), Node);
    return it == siblings.end() || it + 1 == siblings.end() ? NoNode : *(it + 1);
}

void TConfigTree::BuildOrder() const
{
    if (orderValid_)
        return;
    order_.clear();
    index_.clear();
    order_.reserve(nodes_.size());
    // Iterative pre-order: deep group nesting must not exhaust the stack.
    std::vector<TNodeId> pending(top_.rbegin(), top_.rend());
    while (!pending.empty()) {
        const TNodeId id = pending.back();
        pending.pop_back();
        index_[id] = static_cast<int>(order_.size());
        order_.push_back(id);
        const std::vector<TNodeId>& children = nodes_.at(id).Children;
        // Children are pushed in reverse because the last one pushed is popped first: for A with
        // children B and C, C then B go in, giving A 0, B 1, C 2, with B's subtree before C.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    orderValid_ = true;
}

int TConfigTree::Count() const
{
    return static_cast<int>(nodes_.size());
}

TNodeId TConfigTree::FirstNode() const
{
    return top_.empty() ? NoNode : top_.front();
}

TNodeId TConfigTree::NextNode(TNodeId Node) const
{
    const int index = AbsoluteIndex(Node);
    // For the last node, index + 1 equals the count, and NodeAt turns that into NoNode.
    return index < 0 ? NoNode : NodeAt(index + 1);
}

int TConfigTree::AbsoluteIndex(TNodeId Node) const
{
    BuildOrder();
    const auto it = index_.find(Node);
    return it == index_.end() ? -1 : it->second;
}

TNodeId TConfigTree::NodeAt(int Index) const
{
    BuildOrder();
    return Index < 0 || Index >= static_cast<int>(order_.size()) ? NoNode : order_[Index];
}

void TConfigTree::Select(TNodeId Node)
{
    const TNodeId node = Contains(Node) ? Node : NoNode;
    // Selecting the current node again notifies nobody, so a listener that echoes the selection
    // back causes no loop.
    if (node == selected_)
        return;
    selected_ = node;
    Notify(TTreeChange::SelectionChanged, node);
}
