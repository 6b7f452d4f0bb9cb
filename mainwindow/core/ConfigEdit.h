// What the configuration editor writes into the tree: the node text that "<<" adds for each
// operation, the text ">>" leaves, the user name of the rename popup, and the checks that keep
// the texts readable (a bracket, an angle bracket or a line break in a title, a path or a name
// would shift the fields of the node or break the lines of the configuration file).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest node text: the texts of a function record hold 255 characters.
constexpr std::size_t MaxNodeTextLength = 255;
// The longest user name the rename popup takes.
constexpr std::size_t MaxUserNameLength = 100;

// The first character of Text that a bracketed field of a node text may not hold: "[", "]",
// "<", ">", TAB, CR, LF, which would shift the fields or break the file's lines, and any
// character the configuration file's code page lacks (it could not be stored as it is);
// 0 when there is none.
char32_t FieldBreakingChar(std::wstring_view Text);

// The editor's input that "<<" encodes.
struct TAddInput {
    int Operation = 0;             // 0 group key, 1 command, 2 send key(s), 3 window message
    std::wstring NodeText;         // the selected button node's text
    std::wstring Window;           // WinNameCombo.Text
    std::wstring AppPath;          // ApplicationPath
    std::wstring Command;          // CommandName.Text
    bool AudioWindowShowing = false;
    std::wstring AudioMixer, AudioDestination, AudioConnection;
    std::wstring AudioCommand;     // the audio window's last command; empty when none
    std::wstring Keys;             // KeyName.Text
    std::wstring Message;          // MessName.Text
    std::wstring WParam;           // MessWParam.Text
    std::wstring LParam;           // MessLParam.Text
};

enum class TAddOutcome : std::uint8_t {
    Nothing,      // no input for the operation: nothing changes, no message
    MakeGroupKey, // the node becomes a group key (Text: its new text) with the remote's buttons
    AddChild,     // Text is added as the last child of the node
    Refused,      // nothing changes; Refusal says why
};

enum class TAddRefusal : std::uint8_t {
    None,
    AudioButtonNeeded,    // the audio window shows but none of its buttons was pressed
    AudioLineNeeded,      // the audio window shows no mixer, destination or line
    SeparatorInButton,    // the button text holds " - ", which separates a group key
    BadCharInField,       // a title, path, audio name or key string holds a character that
                          // would shift its fields or that the file cannot store
    LineBreakInKeys,      // the key string holds a TAB, CR or LF
    TooLong,              // the node text would pass MaxNodeTextLength
    BadNumber,            // a message parameter is no whole number within its range
};

struct TAddition {
    TAddOutcome Outcome = TAddOutcome::Nothing;
    std::wstring Text;
    TAddRefusal Refusal = TAddRefusal::None;
    char32_t BadChar = 0;  // BadCharInField: the character
    std::wstring BadText;  // BadNumber: the parameter's text
};

// TForm1.ButtonAddClick's encoding. The key string is checked by TForm1.ValidateKeyString
// before an AddChild of the "Send key(s)" operation is applied.
TAddition EncodeAddition(const TAddInput& Input);

// The text a button node keeps when ">>" takes its function or group away: a group key
// becomes its button text again (user name included); any other text stays.
std::wstring TextWithoutGroup(std::wstring_view Text);

// ---- the rename popup ----

// A node's user name: the text after its first "[" up to its last character, when that "["
// stands at the third position or later and is not the last character.
bool HasNodeName(std::wstring_view Text);
std::wstring GetNodeName(std::wstring_view Text);
// The text before the user name (without the blank before its "["); the whole text without one.
std::wstring GetBaseText(std::wstring_view Text);

enum class TRenameOutcome : std::uint8_t {
    Unchanged,  // the prompt was applied: nothing changes
    Renamed,    // Text is the node's new text
    Refused,    // the name holds BadChar, or the text would be too long (BadChar 0)
};

struct TRename {
    TRenameOutcome Outcome = TRenameOutcome::Unchanged;
    std::wstring Text;
    char32_t BadChar = 0;
};

// Applying the popup's edit text to a node text: an empty name removes the user name, a prompt
// ("Enter new name here" or its Bulgarian form) changes nothing.
TRename RenameNode(std::wstring_view NodeText, std::wstring_view Name);

// The popup's prompt in a language (empty for another language).
std::wstring NewNamePrompt(std::uint8_t Language);

// The value of a message parameter's text: a signed 32-bit decimal, blanks around it and a sign
// allowed; empty or blank text is 0. Nothing for any other text, a number beyond the range
// included.
std::optional<std::int32_t> SpinValue(std::wstring_view Text);

// The text a message-parameter spin edit shows once it is left: "0" for an empty edit, a number
// written plainly; any other text stays as typed, for "<<" to refuse.
std::wstring NormalSpinText(std::wstring_view Text);
