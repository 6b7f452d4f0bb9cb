#include "mainwindow/core/GroupKeys.h"

#include <algorithm>

#include "common/core/KV_Str.h"

namespace {

// A button that had a user name before it became a group key: "3. POWER [TV] - [Group Key]...".
// Its head is the bare label, yet it is a group node.
bool IsUserNamedGroupKey(std::wstring_view text)
{
    return GroupKeyFieldIndex(text) == 3 && text.find(L" - ") != std::wstring_view::npos;
}

// The window of the group now current, as the hint shows it: "[" window "]" CR, or nothing.
std::wstring HintWindow(const TGroupContext& groups)
{
    if (groups.GroupLevel == 0)
        return {};
    const std::wstring window = NodeContext(groups.GroupNames[groups.GroupLevel]).Window;
    return window.empty() ? window : L"[" + window + L"]\r";
}

// One walk over the tree under the group context: the target of the context, the range of
// nodes to search, and the group steps.
class TWalk {
public:
    TWalk(const TConfigTree& tree, TGroupContext& groups) : tree_(tree), groups_(groups) {}

    // The root's target; inside a group the group's target and the range from the group's node
    // to its last child (the node alone when it has none); outside any group every node.
    // False for a depth that no walk can have made.
    bool ContextPass(std::wstring& window, std::wstring& appPath)
    {
        const TBracketFields root = ParseBracketFields(tree_.Text(tree_.NodeAt(0)), bmPairs);
        window = root[0];
        appPath = root[1];
        if (groups_.GroupLevel < 0 || groups_.GroupLevel >= GroupStackSize)
            return false;
        const int count = tree_.Count();
        from = 0;
        to = groups_.GroupLevel == 0 ? count - 1 : 0;
        if (groups_.GroupLevel == 0)
            return true;
        const std::wstring& current = groups_.GroupNames[groups_.GroupLevel];
        for (int k = 0; k < count; ++k) {
            const TNodeId node = tree_.NodeAt(k);
            const std::wstring& text = tree_.Text(node);
            if (text.empty() || text != current || tree_.Level(node) > groups_.GroupLevel)
                continue;
            const TNodeContext context = NodeContext(text);
            window = context.Window;
            appPath = context.AppPath;
            from = k;
            to = tree_.HasChildren(node) ? tree_.AbsoluteIndex(tree_.LastChild(node)) : k;
        }
        return true;
    }

    int BaseLevel() const { return groups_.GroupNodeLevels[groups_.GroupLevel]; }

    // A button node's candidate is its first child, a group node's its own text, each only at
    // the levels of the current context. False when node yields none.
    bool Candidate(TNodeId node, std::size_t labelLength, bool& buttonNode, std::wstring& candidate)
    {
        const std::wstring& text = tree_.Text(node);
        const int level = tree_.Level(node);
        buttonNode = ParseBracketFields(text, bmHead)[0].size() == labelLength &&
                     !IsUserNamedGroupKey(text);
        if (buttonNode) {
            if (!tree_.HasChildren(node) || level != BaseLevel() + 1)
                return false;
            candidate = tree_.Text(tree_.FirstChild(node));
            return true;
        }
        if (level != BaseLevel() + 1 && level != BaseLevel())
            return false;
        candidate = text;
        return true;
    }

    // Enters or leaves the group a group-key candidate names. False when a group would be
    // entered beyond the stack.
    bool GroupStep(TNodeId node, const std::wstring& candidate)
    {
        changed = leaving = false;
        if (GroupKeyFieldIndex(candidate) == 0)
            return true;
        if (candidate == groups_.GroupNames[groups_.GroupLevel]) {
            --groups_.GroupLevel;
            changed = leaving = true;
            return true;
        }
        if (groups_.GroupLevel + 1 >= GroupStackSize)
            return false;
        ++groups_.GroupLevel;
        groups_.GroupNodeLevels[groups_.GroupLevel] = tree_.Level(node);
        groups_.GroupNames[groups_.GroupLevel] = candidate;
        changed = true;
        return true;
    }

    bool InCurrentContext(TNodeId node) const { return tree_.Level(node) == BaseLevel() + 1; }

    std::wstring Hint(const std::wstring& label, const std::wstring& display) const
    {
        const std::wstring window = HintWindow(groups_);
        if (leaving)
            return L"Off[F]\r" + window + label;
        if (changed)
            return L"On[F]\r" + window + label;
        if (groups_.GroupLevel > 0)
            return L"[F" + std::to_wstring(groups_.GroupLevel) + L"]\r" + window + label;
        return display;
    }

    int from = 0;
    int to = -1;
    bool changed = false;
    bool leaving = false;

private:
    const TConfigTree& tree_;
    TGroupContext& groups_;
};

}  // namespace

int StandingGroupDepth(const TConfigTree& Tree, const TGroupContext& Groups)
{
    const int level = std::clamp(Groups.GroupLevel, 0, GroupStackSize - 1);
    for (int depth = 1; depth <= level; ++depth) {
        bool stands = false;
        for (int k = 0; k < Tree.Count() && !stands; ++k) {
            const TNodeId node = Tree.NodeAt(k);
            stands = Tree.Level(node) == Groups.GroupNodeLevels[depth] && Tree.Text(node) == Groups.GroupNames[depth];
        }
        if (!stands)
            return depth - 1;
    }
    return level;
}

void ResolveFunction(const TConfigTree& Tree, TGroupContext& Groups, int ButtonIndex,
                     std::wstring_view ButtonName, std::wstring& HintText,
                     TFunctionRecord& Func)
{
    Func.Kind = fkNone;
    TWalk walk(Tree, Groups);
    if (!walk.ContextPass(Func.WindowTitle, Func.AppPath))
        return;

    std::wstring label = ButtonLabel(ButtonIndex, ButtonName);
    const std::size_t labelLength = label.size();
    std::wstring display;
    TNodeId found = NoNode;
    std::wstring candidate;
    for (int k = walk.from; k <= walk.to && found == NoNode; ++k) {
        const TNodeId node = Tree.NodeAt(k);
        const std::wstring& text = Tree.Text(node);
        if (text.compare(0, labelLength, label) != 0)
            continue;
        bool buttonNode = false;
        const bool yields = walk.Candidate(node, labelLength, buttonNode, candidate);
        if (buttonNode) {
            display = ParseBracketFields(text, bmLast)[0];
            if (display.empty())
                display = label;
        }
        if (yields)
            found = node;
    }
    if (found == NoNode || !walk.GroupStep(found, candidate))
        return;

    const bool inCurrentContext = walk.InCurrentContext(found);
    if (inCurrentContext) {
        // The button's user name, when it has one, stands for its label.
        const std::wstring& text = Tree.Text(found);
        const TBracketFields fields = ParseBracketFields(text, bmPairs);
        if (IsUserNamedGroupKey(text))
            display = fields[0];
        else if (fields[0] != GroupKeyMark)
            display = ParseBracketFields(text, bmLast)[0];
        if (!display.empty())
            label = display;
        else
            display = label;
    }
    HintText = walk.Hint(label, display);
    if (inCurrentContext && !walk.leaving)
        DecodeNodeFunction(candidate, Func);
    else
        Func.Kind = fkGroupKey;
}

bool ResolveTestRun(const TConfigTree& Tree, TGroupContext& Groups, std::wstring& HintText,
                    TFunctionRecord& Func)
{
    const TNodeId selected = Tree.Selected();
    if (selected == NoNode)
        return false;
    Func = {};
    Func.Kind = fkGroupKey;
    std::wstring window;
    std::wstring appPath;
    TWalk walk(Tree, Groups);
    if (walk.ContextPass(window, appPath)) {
        // Every node of the range is examined; a node that yields nothing hands on the
        // candidate of an earlier one, which is then handled once more.
        const std::wstring label = Tree.Text(selected);
        std::wstring candidate;
        for (int k = walk.from; k <= walk.to; ++k) {
            const TNodeId node = Tree.NodeAt(k);
            if (Tree.Text(node).compare(0, label.size(), label) != 0)
                continue;
            bool buttonNode = false;
            walk.Candidate(node, label.size(), buttonNode, candidate);
            if (candidate.empty() || !walk.GroupStep(node, candidate))
                continue;
            HintText = walk.Hint(label, label);
            if (walk.InCurrentContext(node) && !walk.leaving)
                DecodeNodeFunction(candidate, Func);
        }
    }
    DecodeNodeFunction(Tree.Text(selected), Func);
    Func.WindowTitle = window;
    Func.AppPath = appPath;
    return true;
}
