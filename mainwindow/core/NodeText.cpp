/*
 * Builds the texts of configuration tree nodes and reads such texts back into function records and
 * editor actions. The builders and the readers share one notation: a leading digit marks a button,
 * " - " its group part, two bracket pairs the root, and a tag in angle brackets a function. A
 * change to a builder must therefore be matched in the readers, and texts already stored still
 * have to be read. DecodeNodeFunction looks at one text alone. DecodeNodeText also uses the nodes
 * above the selected one and returns its actions in order, where a later action of a kind can
 * replace an earlier one.
 */
#include "mainwindow/core/NodeText.h"

#include "common/core/AsciiText.h"
#include "common/core/KV_Func.h"
#include "common/core/KV_Str.h"

// The position in this list is the command index that the editor actions carry, so the order
// matters. Names are matched in full, including the two blanks in "On/Off  Screen Saver".
const std::array<std::wstring_view, 15> CommandNames = {
    L"none",
    L"Turn Off Computer",
    L"Reboot Computer",
    L"Run/Close Application",
    L"On/Off  Screen Saver",
    L"MouseLeft",
    L"MouseRight",
    L"MouseUp",
    L"MouseDown",
    L"MouseLeftClick",
    L"MouseRightClick",
    L"MouseLeftMotion",
    L"MouseRightMotion",
    L"MouseUpMotion",
    L"MouseDownMotion",
};

int FindCommandIndex(std::wstring_view Name)
{
    for (std::size_t i = 0; i < CommandNames.size(); ++i)
        if (SameTextAscii(CommandNames[i], Name))
            return static_cast<int>(i);
    // An unknown name shares index 0 with "none", so callers cannot tell the two apart.
    return 0;
}

std::wstring ButtonLabel(int Number, std::wstring_view Name)
{
    // The number comes first because IsButtonText knows a button by its leading digit.
    return std::to_wstring(Number) + L". " + std::wstring(Name);
}

std::wstring RootNodeText(std::wstring_view Window, std::wstring_view AppPath)
{
    // Two bracket pairs and no angle brackets are what ReadShape takes for the root.
    return L"[" + std::wstring(Window) + L"][" + std::wstring(AppPath) + L"]";
}

std::wstring UserNamedText(std::wstring_view Label, std::wstring_view UserName)
{
    return std::wstring(Label) + L" [" + std::wstring(UserName) + L"]";
}

std::wstring GroupKeyText(std::wstring_view ButtonText, std::wstring_view Window,
                          std::wstring_view AppPath)
{
    // ReadGroupKey and DecodeButton look for this " - ", and the first bracket must hold the text
    // of GroupKeyMark. "3. Play" with window W and program C:\a.exe gives "3. Play - [Group
    // Key][W][C:\a.exe]".
    return std::wstring(ButtonText) + L" - [Group Key][" + std::wstring(Window) + L"][" +
           std::wstring(AppPath) + L"]";
}

std::wstring CommandNodeText(std::wstring_view Command)
{
    return L"<Command>[" + std::wstring(Command) + L"]";
}

std::wstring AudioCommandNodeText(std::wstring_view Mixer, std::wstring_view Destination,
                                  std::wstring_view Connection, std::wstring_view Command)
{
    return L"<AudioCommand>[" + std::wstring(Mixer) + L"/" + std::wstring(Destination) + L"/" +
           std::wstring(Connection) + L"/" + std::wstring(Command) + L"]";
}

std::wstring SendKeyNodeText(std::wstring_view Keys)
{
    return L"<SendKey>[" + std::wstring(Keys) + L"]";
}

std::wstring WinMessageNodeText(std::wstring_view Message, std::int32_t WParam,
                                std::int32_t LParam)
{
    return L"<WM_>[" + std::wstring(Message) + L"," + std::to_wstring(WParam) + L"," +
           std::to_wstring(LParam) + L"]";
}

std::wstring RemoteTypeNodeText(std::wstring_view RemoteType)
{
    return std::wstring(RemoteTypeTag) + L" - " + std::wstring(RemoteType);
}

int GroupKeyFieldIndex(std::wstring_view Text)
{
    const TBracketFields f = ParseBracketFields(Text, bmPairs);
    // The result is the index of the program path, with the window one before it. A user name in
    // brackets ahead of the group part pushes the mark to field 1 and the path to field 3; without
    // a user name they are fields 0 and 2. As a path index is never 0, 0 can stand for no group
    // key.
    if (f[1] == GroupKeyMark)
        return 3;
    if (f[0] == GroupKeyMark)
        return 2;
    return 0;
}

TNodeContext NodeContext(std::wstring_view Text)
{
    const TBracketFields f = ParseBracketFields(Text, bmPairs);
    const int index = f[1] == GroupKeyMark ? 3 : f[0] == GroupKeyMark ? 2 : 0;
    // Without a mark the text is read like the root's: window first, then program.
    if (index == 0)
        return {f[0], f[1], false};
    return {f[index - 1], f[index], true};
}

std::wstring FileNamePart(std::wstring_view Path)
{
    // The colon counts as a separator too, so "C:a.exe" gives "a.exe". A path ending in a
    // separator gives an empty name.
    const std::size_t at = Path.find_last_of(L"\\:");
    return std::wstring(at == std::wstring_view::npos ? Path : Path.substr(at + 1));
}

std::wstring ApplicationCaption(std::wstring_view AppPath, std::uint8_t Language)
{
    std::wstring name = FileNamePart(AppPath);
    if (!name.empty())
        return name;
    // Reached when the path is empty or names no file; a general word then stands in. For other
    // languages the result is empty, which SetCaption takes as leaving the caption alone.
    if (Language == 0)
        return L"Application";
    if (Language == 1)
        return L"Приложение";
    return {};
}

namespace {

// A program path is kept only when it starts with a drive ("C:\").
std::wstring DriveTest(std::wstring path)
{
    // The length is tested first so that both indexes exist. A relative path, or a network path
    // starting with two backslashes, is cleared as well.
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\')
        path.clear();
    return path;
}

bool IsButtonText(std::wstring_view text)
{
    // A text starting with "0" is not a button: numbering begins at 1 and is written without
    // leading zeros.
    return !text.empty() && text[0] >= L'1' && text[0] <= L'9';
}

// The group part of a button node's text.
struct TGroupKeyParts {
    std::wstring Window;     // before the drive test decides between the first two fields
    std::wstring Window0;    // used instead when the path is no drive path and has no pair
    bool UseWindow0WhenNoPath = false;
    std::wstring AppPath;    // raw, before the drive test
    std::wstring CaptionPath;  // the last bracket pair: the caption's source
};

bool ReadGroupKey(std::wstring_view text, TGroupKeyParts& parts)
{
    const std::size_t sep = text.find(L" - ");
    if (sep == std::wstring_view::npos)
        return false;
    const TBracketFields f = ParseBracketFields(text, bmPairs);
    parts.CaptionPath = ParseBracketFields(text, bmLast)[0];

    // Opening brackets after the separator; closing ones from the beginning of the text.
    std::size_t o[3];
    std::size_t c[3];
    // Character positions here count from 1 and 0 means not found. sep counts from 0, so sep + 3
    // is the position of the separator's last character and the search begins right after it.
    o[0] = FindCharAfter(text, L'[', sep + 3);
    c[0] = FindCharAfter(text, L']', 0);
    for (int k = 1; k < 3; ++k) {
        o[k] = o[k - 1] ? FindCharAfter(text, L'[', o[k - 1]) : 0;
        c[k] = c[k - 1] ? FindCharAfter(text, L']', c[k - 1]) : 0;
    }
    // This holds only when no bracket comes before the group part, for then the first "]" of the
    // text closes the mark. In "3. Play [My] - [Group Key][W][P]" the first "]" closes the user
    // name, so the test fails and the fields below decide.
    if (TextBetween(text, o[0], c[0]) == GroupKeyMark) {
        parts.AppPath = TextBetween(text, o[2], c[2]);
        parts.Window = f[1];
        parts.Window0 = f[0];
        parts.UseWindow0WhenNoPath = c[2] == 0;
        return true;
    }
    // A button that had a user name before it became a group key: its name's bracket comes
    // before the group part.
    if (f[1] == GroupKeyMark) {
        parts.AppPath = f[3];
        parts.Window = f[2];
        return true;
    }
    return false;
}

struct TFunctionShape {
    std::wstring Tag;
    std::wstring Arg;   // the first bracket pair
    std::wstring Keys;  // everything the pair after ">" encloses, inner brackets included
};

enum class TShape { Other, Root, Function };

TShape ReadShape(std::wstring_view text, TFunctionShape& fn)
{
    const std::size_t lt = FindCharAfter(text, L'<', 0);
    const std::size_t gt = FindCharAfter(text, L'>', lt);
    const std::size_t o1 = FindCharAfter(text, L'[', 0);
    const std::size_t c1 = FindCharAfter(text, L']', 0);
    const std::size_t o2 = o1 ? FindCharAfter(text, L'[', o1) : 0;
    const std::size_t c2 = c1 ? FindCharAfter(text, L']', c1) : 0;
    // A root must hold neither angle bracket and a function needs both, so a text with just one of
    // them is neither. A single bracket pair is not enough for a root.
    if (o1 && c1 && o2 && c2 && lt == 0 && gt == 0)
        return TShape::Root;
    if (o1 && c1 && lt && gt) {
        fn.Tag = TextBetween(text, lt, gt);
        // This stops at the first "]". For "<SendKey>[^{[f5]}]" it holds "^{[f5", which is why
        // Keys is cut separately below and gives "^{[f5]}".
        fn.Arg = TextBetween(text, o1, c1);
        // From the character after "[" to the last but one: a text that does not end with "]"
        // loses its last character.
        if (text.size() > gt + 2)
            fn.Keys = std::wstring(text.substr(gt + 1, text.size() - gt - 2));
        return TShape::Function;
    }
    return TShape::Other;
}

// Kind and Parameter of a function shape; false for an unknown tag.
bool FunctionKind(const TFunctionShape& fn, TFunctionKind& kind, std::wstring& parameter)
{
    // Tags are compared exactly, letter case included. For an unknown tag kind and parameter are
    // left unset, so callers must not read them after false.
    if (fn.Tag == L"Command")
        kind = fkCommand, parameter = fn.Arg;
    else if (fn.Tag == L"AudioCommand")
        kind = fkAudioCommand, parameter = fn.Arg;
    else if (fn.Tag == L"SendKey")
        kind = fkSendKeys, parameter = fn.Keys;
    else if (fn.Tag == L"WM_")
        kind = fkWinMessage, parameter = fn.Arg;
    else
        return false;
    return true;
}

std::wstring GroupWindow(const TGroupKeyParts& parts)
{
    if (parts.UseWindow0WhenNoPath && DriveTest(parts.AppPath).empty())
        return parts.Window0;
    return parts.Window;
}

}  // namespace

// Only Kind and Parameter are ever set. A plain button, an unknown tag or an unrecognised text
// leaves Func as it was, so the caller has to preset what it wants to see in those cases.
void DecodeNodeFunction(std::wstring_view NodeText, TFunctionRecord& Func)
{
    if (IsButtonText(NodeText)) {
        TGroupKeyParts parts;
        if (ReadGroupKey(NodeText, parts)) {
            Func.Kind = fkGroupKey;
            Func.Parameter = GroupWindow(parts);
        }
        return;
    }
    TFunctionShape fn;
    switch (ReadShape(NodeText, fn)) {
    case TShape::Root:
        Func.Kind = fkGroupKey;
        // The root is treated like a group key, with its window as the parameter.
        Func.Parameter = NodeContext(NodeText).Window;
        break;
    case TShape::Function: {
        TFunctionKind kind;
        std::wstring parameter;
        if (FunctionKind(fn, kind, parameter)) {
            Func.Kind = kind;
            Func.Parameter = std::move(parameter);
        }
        break;
    }
    case TShape::Other:
        break;
    }
}

namespace {

// Good for one Decode call: the action list is moved out at the end, and path_ carries the current
// program path from step to step. The tree, the state and the record are held by reference and
// must outlive the object.
class TEditorDecoder {
public:
    TEditorDecoder(const TConfigTree& tree, const TEditorState& state, TFunctionRecord& func)
        : tree_(tree), state_(state), func_(func)
    {
    }

    std::vector<TEditorAction> Decode(std::wstring_view text)
    {
        const TNodeId selected = tree_.Selected();
        const TNodeId parent = selected != NoNode ? tree_.Parent(selected) : NoNode;
        if (IsButtonText(text))
            DecodeButton(text, parent);
        else
            DecodeOther(text, parent);
        return std::move(actions_);
    }

private:
    void Add(TEditorActionKind kind, std::wstring text = {}, std::int32_t value = 0)
    {
        actions_.push_back({kind, std::move(text), value});
    }

    void ShowWindow(const std::wstring& window)
    {
        Add(TEditorActionKind::SetWindowText, window);
        // The window goes into both fields; for a function node DecodeFunction later puts its own
        // parameter in place of the first.
        func_.Parameter = window;
        func_.WindowTitle = window;
    }

    void SetPath(std::wstring path)
    {
        // Kept as well as sent, because ContextWalk decides from it whether to climb further.
        path_ = std::move(path);
        Add(TEditorActionKind::SetApplicationPath, path_);
    }

    void SetCaption(std::wstring_view path)
    {
        std::wstring caption = ApplicationCaption(path, state_.Language);
        // With no caption to show, no action is added and the one on display stays.
        if (!caption.empty())
            Add(TEditorActionKind::SetAppCaption, std::move(caption));
    }

    // Takes the context of a node: shows its window, keeps its drive path, sets the caption.
    void ShowContext(const TNodeContext& context)
    {
        ShowWindow(context.Window);
        // The path must be set before the caption, which is made from path_ after the drive test.
        SetPath(DriveTest(context.AppPath));
        SetCaption(path_);
    }

    void DecodeButton(std::wstring_view text, TNodeId parent)
    {
        // These checks are for a button without a group part. Command index 0 is "none", so with
        // operation 1 there is nothing chosen to add.
        if (text.find(L" - ") == std::wstring_view::npos) {
            if (state_.Operation == 1) {
                if (state_.CommandIndex == 0)
                    Add(TEditorActionKind::DisableButtonAdd);
                if (state_.AudioWindowShowing)
                    Add(TEditorActionKind::UpdateAddRemoveButtons);
            } else if (state_.Operation == 2) {
                if (state_.KeyNameEmpty)
                    Add(TEditorActionKind::DisableButtonAdd);
                if (state_.KeysWindowShowing)
                    Add(TEditorActionKind::UpdateAddRemoveButtons);
            }
        }
        if (!state_.OperationEnabled)
            Add(TEditorActionKind::DisableButtonAdd);
        // The parent's context goes first; for a group key the button's own window and path
        // replace it further down.
        if (parent != NoNode)
            ShowContext(NodeContext(tree_.Text(parent)));

        TGroupKeyParts parts;
        if (!ReadGroupKey(text, parts))
            return;  // a plain button: nothing more
        func_.Kind = fkGroupKey;
        Add(TEditorActionKind::ClearKeyName);
        Add(TEditorActionKind::SetOperation, {}, 0);
        // The caption uses the path as written, before the drive test. A group whose program is
        // just "player.exe" still shows that name, although the path itself is cleared on the next
        // line.
        SetCaption(parts.CaptionPath);
        SetPath(DriveTest(parts.AppPath));
        const std::wstring window = GroupWindow(parts);
        Add(TEditorActionKind::SetWindowText, window);
        Add(TEditorActionKind::AddWindowItem, window);
        // Overwrites the parent's window that ShowContext stored above.
        func_.Parameter = window;
        func_.WindowTitle = window;
        Add(TEditorActionKind::SelectCommand, {}, 0);
        Add(TEditorActionKind::DisableButtonAdd);
    }

    // The selected node's context: a node under a group key takes the group's program; any
    // other node walks up until a group key, a drive path or the top gives its target.
    void ContextWalk(TNodeId parent)
    {
        TNodeId p = parent;
        const TNodeContext first = NodeContext(tree_.Text(p));
        if (first.FromGroupKey) {
            SetPath(first.AppPath);
            return;
        }
        SetPath(first.AppPath);
        // For a function under "3. Play" under "[W][C:\a.exe]", the walk starts at the button,
        // which has no path, then reads the root's window and path. The drive path is kept, so it
        // stops there. Each round either moves p one level up or finds no parent, so the loop ends
        // at the top at the latest.
        for (;;) {
            const TNodeId up = tree_.Parent(p);
            bool fromGroupKey = false;
            if (up != NoNode) {
                const TNodeContext context = NodeContext(tree_.Text(up));
                SetPath(context.AppPath);
                ShowWindow(context.Window);
                fromGroupKey = context.FromGroupKey;
            }
            // A path that is no drive path becomes empty here and so does not stop the climb.
            SetPath(DriveTest(path_));
            SetCaption(path_);
            if (up != NoNode)
                p = up;
            // A group key ends the walk even when it has no usable path, so its window is not
            // replaced by that of a node further out.
            if (fromGroupKey || !path_.empty() || tree_.Parent(p) == NoNode)
                return;
        }
    }

    void DecodeOther(std::wstring_view text, TNodeId parent)
    {
        // The context comes before the node's own content, because the root and function cases
        // below overwrite parts of what it stored.
        if (parent != NoNode)
            ContextWalk(parent);
        TFunctionShape fn;
        switch (ReadShape(text, fn)) {
        case TShape::Root:
            func_.Kind = fkGroupKey;
            ShowContext(NodeContext(text));
            Add(TEditorActionKind::SetOperation, {}, 0);
            break;
        case TShape::Function:
            DecodeFunction(fn);
            break;
        case TShape::Other:
            break;
        }
    }

    void DecodeFunction(const TFunctionShape& fn)
    {
        TFunctionKind kind;
        std::wstring parameter;
        // For an unknown tag the context actions already listed stay, and Kind is not touched.
        if (!FunctionKind(fn, kind, parameter))
            return;
        func_.Kind = kind;
        switch (kind) {
        case fkCommand:
            Add(TEditorActionKind::ClearKeyName);
            Add(TEditorActionKind::SetOperation, {}, 1);
            Add(TEditorActionKind::SelectCommand, {}, FindCommandIndex(fn.Arg));
            // Closing a group is stored as a command but shown under operation 0; this second
            // action follows the first and replaces it.
            if (fn.Arg == CloseGroupCommand)
                Add(TEditorActionKind::SetOperation, {}, 0);
            break;
        case fkAudioCommand:
            Add(TEditorActionKind::ClearKeyName);
            Add(TEditorActionKind::SetOperation, {}, 1);
            // Audio commands share operation 1 with plain commands, so the plain command list is
            // put back to "none".
            Add(TEditorActionKind::SelectCommand, {}, 0);
            break;
        case fkSendKeys:
            Add(TEditorActionKind::SetOperation, {}, 2);
            // The full key text is used, since Arg would end at the first inner "]".
            Add(TEditorActionKind::SetKeyName, fn.Keys);
            Add(TEditorActionKind::SelectCommand, {}, 0);
            break;
        case fkWinMessage: {
            Add(TEditorActionKind::ClearKeyName);
            Add(TEditorActionKind::SetOperation, {}, 3);
            std::int32_t msg, wParam, lParam;
            // The three numbers have no value until the parse succeeds, so they are read only
            // inside this branch. If it fails, the operation still changes but no message or
            // number is sent.
            if (ParseMessageCommand(fn.Arg, msg, wParam, lParam)) {
                // The choice has two entries: WM_COMMAND is 0, and any other message selects 1.
                Add(TEditorActionKind::SelectMessage, {}, msg == WM_COMMAND_CODE ? 0 : 1);
                Add(TEditorActionKind::SetWParam, {}, wParam);
                Add(TEditorActionKind::SetLParam, {}, lParam);
            }
            Add(TEditorActionKind::SelectCommand, {}, 0);
            break;
        }
        default:
            break;
        }
        // Replaces the window that the context walk left in Parameter; WindowTitle keeps that
        // window as the function's target.
        func_.Parameter = std::move(parameter);
    }

    const TConfigTree& tree_;
    const TEditorState& state_;
    TFunctionRecord& func_;
    std::wstring path_;
    std::vector<TEditorAction> actions_;
};

}  // namespace

std::vector<TEditorAction> DecodeNodeText(const TConfigTree& Tree, std::wstring_view NodeText,
                                          const TEditorState& State, TFunctionRecord& Func)
{
    // The decoder takes the parent from the tree's selection, not from NodeText, so the text
    // should be that of the selected node. With nothing selected no context is read and only the
    // text itself is decoded.
    return TEditorDecoder(Tree, State, Func).Decode(NodeText);
}
