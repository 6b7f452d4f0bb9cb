#include "mainwindow/core/GroupKeys.h"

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

}  // namespace

void ResolveFunction(const TConfigTree& Tree, TGroupContext& Groups, int ButtonIndex,
                     std::wstring_view ButtonName, std::wstring& HintText,
                     TFunctionRecord& Func)
{
    Func.Kind = fkNone;
    const TBracketFields root = ParseBracketFields(Tree.Text(Tree.NodeAt(0)), bmPairs);
    Func.WindowTitle = root[0];
    Func.AppPath = root[1];
    if (Groups.GroupLevel < 0 || Groups.GroupLevel >= GroupStackSize)
        return;  // a context no resolution can have made

    std::wstring label = ButtonLabel(ButtonIndex, ButtonName);
    const std::size_t labelLength = label.size();
    const int count = Tree.Count();

    // Outside any group every node is searched; inside one only the group's node and what
    // follows it up to its last child, once the context pass finds that node.
    int from = 0;
    int to = Groups.GroupLevel == 0 ? count - 1 : 0;
    const std::wstring& current = Groups.GroupNames[Groups.GroupLevel];
    if (Groups.GroupLevel > 0) {
        for (int k = 0; k < count; ++k) {
            const TNodeId node = Tree.NodeAt(k);
            const std::wstring& text = Tree.Text(node);
            if (text.empty() || text != current || Tree.Level(node) > Groups.GroupLevel)
                continue;
            const TNodeContext context = NodeContext(text);
            Func.WindowTitle = context.Window;
            Func.AppPath = context.AppPath;
            from = k;
            to = Tree.HasChildren(node) ? Tree.AbsoluteIndex(Tree.LastChild(node)) : k;
        }
    }

    // The first node of the button that yields a candidate: a button's first child, or a group
    // node itself.
    const int baseLevel = Groups.GroupNodeLevels[Groups.GroupLevel];
    std::wstring display;
    TNodeId found = NoNode;
    std::wstring candidate;
    for (int k = from; k <= to && found == NoNode; ++k) {
        const TNodeId node = Tree.NodeAt(k);
        const std::wstring& text = Tree.Text(node);
        if (text.compare(0, labelLength, label) != 0)
            continue;
        const int level = Tree.Level(node);
        const bool buttonNode = ParseBracketFields(text, bmHead)[0].size() == labelLength &&
                                !IsUserNamedGroupKey(text);
        if (buttonNode) {
            display = ParseBracketFields(text, bmLast)[0];
            if (display.empty())
                display = label;
            if (Tree.HasChildren(node) && level == baseLevel + 1) {
                found = node;
                candidate = Tree.Text(Tree.FirstChild(node));
            }
        } else if (level == baseLevel + 1 || level == baseLevel) {
            found = node;
            candidate = text;
        }
    }
    if (found == NoNode)
        return;

    bool changed = false;
    bool leaving = false;
    if (GroupKeyFieldIndex(candidate) != 0) {
        if (candidate == Groups.GroupNames[Groups.GroupLevel]) {
            --Groups.GroupLevel;
            changed = leaving = true;
        } else {
            if (Groups.GroupLevel + 1 >= GroupStackSize)
                return;  // no room for a deeper group: the button does nothing
            ++Groups.GroupLevel;
            Groups.GroupNodeLevels[Groups.GroupLevel] = Tree.Level(found);
            Groups.GroupNames[Groups.GroupLevel] = candidate;
            changed = true;
        }
    }

    const std::wstring window = HintWindow(Groups);
    const bool inCurrentContext =
        Tree.Level(found) == Groups.GroupNodeLevels[Groups.GroupLevel] + 1;
    if (inCurrentContext) {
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

    if (leaving)
        HintText = L"Off[F]\r" + window + label;
    else if (changed)
        HintText = L"On[F]\r" + window + label;
    else if (Groups.GroupLevel > 0)
        HintText = L"[F" + std::to_wstring(Groups.GroupLevel) + L"]\r" + window + label;
    else
        HintText = display;

    if (inCurrentContext && !leaving)
        DecodeNodeFunction(candidate, Func);
    else
        Func.Kind = fkGroupKey;
}
