// The node-text grammar of the configuration tree: the texts the editor writes, the
// configuration file stores and the engine reads; the function record they decode to.
//
//   root                "New group", or "[" window "][" application path "]"
//   button              label: number ". " name, optionally + " [" user name "]"
//   group key           button text + " - [Group Key][" window "][" application path "]"
//   lock-up mark        "Lock Up"
//   leave-group mark    "<Command>[Close Group]"
//   command             "<Command>[" command name "]"
//   audio command       "<AudioCommand>[" mixer "/" destination "/" connection "/" command "]"
//   key sequence        "<SendKey>[" key sequence "]"
//   window message      "<WM_>[" "WM_COMMAND" or "WM_CLOSE" "," wParam "," lParam "]"
//   remote type         "<Remoute Control Type> - " remote type
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/core/ConfigTree.h"

enum TFunctionKind : std::uint8_t {
    fkGroupKey = 0,      // enter or leave a group; at run time it only sets the target window
    fkCommand = 1,       // a command of CommandNames
    fkSendKeys = 2,      // a key sequence
    fkWinMessage = 3,    // a window message
    fkAudioCommand = 4,  // an audio-mixer command
    fkNone = 255,        // the button has no function
};

// One function as the engine carries it out. Texts are kept whole.
struct TFunctionRecord {
    std::wstring WindowTitle;
    std::wstring AppPath;
    TFunctionKind Kind = fkNone;
    std::wstring Parameter;  // command name, key sequence, message text, audio command;
                             // for a group key its window title

    bool operator==(const TFunctionRecord&) const = default;
};

// The fifteen command texts, "none" first (index 0 means no command).
extern const std::array<std::wstring_view, 15> CommandNames;
// The index of the command named Name without regard to ASCII case; 0 when there is none.
int FindCommandIndex(std::wstring_view Name);

inline constexpr std::wstring_view NewGroupText = L"New group";
inline constexpr std::wstring_view LockUpText = L"Lock Up";
inline constexpr std::wstring_view GroupKeyMark = L"Group Key";
inline constexpr std::wstring_view CloseGroupCommand = L"Close Group";
inline constexpr std::wstring_view CloseGroupText = L"<Command>[Close Group]";
inline constexpr std::wstring_view RemoteTypeTag = L"<Remoute Control Type>";

// Writing node texts.
std::wstring ButtonLabel(int Number, std::wstring_view Name);
std::wstring RootNodeText(std::wstring_view Window, std::wstring_view AppPath);
std::wstring UserNamedText(std::wstring_view Label, std::wstring_view UserName);
std::wstring GroupKeyText(std::wstring_view ButtonText, std::wstring_view Window,
                          std::wstring_view AppPath);
std::wstring CommandNodeText(std::wstring_view Command);
std::wstring AudioCommandNodeText(std::wstring_view Mixer, std::wstring_view Destination,
                                  std::wstring_view Connection, std::wstring_view Command);
std::wstring SendKeyNodeText(std::wstring_view Keys);
std::wstring WinMessageNodeText(std::wstring_view Message, std::int32_t WParam,
                                std::int32_t LParam);
std::wstring RemoteTypeNodeText(std::wstring_view RemoteType);

// A group-key text: field 0 or field 1 of its bracket pairs is "Group Key". The field index is
// 3 when field 1 holds it (a user-name bracket comes first), 2 when field 0 does, 0 for any
// other text. The group's window is field (index - 1), its application path field (index).
int GroupKeyFieldIndex(std::wstring_view Text);

// The window and program a node stands for: those of a group key, or else its first two
// bracket fields (the root's window and path).
struct TNodeContext {
    std::wstring Window;
    std::wstring AppPath;
    bool FromGroupKey = false;
};
TNodeContext NodeContext(std::wstring_view Text);

// The part of a path after its last "\" or ":".
std::wstring FileNamePart(std::wstring_view Path);

// Decoding for the engine: Kind and Parameter of a function, a group key or the root; other
// texts (a plain button, "Lock Up", the remote-type node) leave Func as it was. Never touches
// WindowTitle or AppPath: the target comes from the context the engine resolved.
void DecodeNodeFunction(std::wstring_view NodeText, TFunctionRecord& Func);

// Decoding for the editor: what the main window's editor controls must show for a node text,
// the window and program being taken from the context of the tree's selected node.

// The editor's state that the decoding reads.
struct TEditorState {
    int Operation = 0;              // RadioGroup1.ItemIndex
    bool OperationEnabled = true;   // RadioGroup1.Enabled
    int CommandIndex = 0;           // CommandName.ItemIndex
    bool KeyNameEmpty = true;       // KeyName.Text is empty
    bool AudioWindowShowing = false;
    bool KeysWindowShowing = false;
    std::uint8_t Language = 0;      // CurrentLanguage
};

// One step for the editor, to be applied in order (the order matters: setting KeyName or
// RadioGroup1 runs their handlers).
enum class TEditorActionKind : std::uint8_t {
    SetWindowText,           // WinNameCombo.Text := Text
    AddWindowItem,           // AddUniqueString(Text, WinNameCombo's items)
    SetApplicationPath,      // ApplicationPath := Text
    SetAppCaption,           // RunApplication.Caption := Text
    ClearKeyName,            // KeyName.Text := ""
    SetOperation,            // RadioGroup1.ItemIndex := Value
    SetKeyName,              // KeyName.Text := Text
    SelectCommand,           // CommandName.ItemIndex := Value
    SelectMessage,           // MessName.ItemIndex := Value (0 "WM_COMMAND", 1 "WM_CLOSE")
    SetWParam,               // MessWParam.Value := Value
    SetLParam,               // MessLParam.Value := Value
    DisableButtonAdd,        // ButtonAdd.Enabled := false
    UpdateAddRemoveButtons,  // TForm1.UpdateAddRemoveButtons
};

struct TEditorAction {
    TEditorActionKind Kind;
    std::wstring Text;
    std::int32_t Value = 0;

    bool operator==(const TEditorAction&) const = default;
};

// TForm1.DecodeNodeText: writes Func where the grammar says (Kind, Parameter, and the window of
// the selected node's context into WindowTitle; never AppPath) and returns what the editor
// controls must do.
std::vector<TEditorAction> DecodeNodeText(const TConfigTree& Tree, std::wstring_view NodeText,
                                          const TEditorState& State, TFunctionRecord& Func);

// The caption of the "Application" button for a program path: its file name, or
// "Application" / "Приложение" when there is none (empty for another language: no change).
std::wstring ApplicationCaption(std::wstring_view AppPath, std::uint8_t Language);
