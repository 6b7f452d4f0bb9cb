/*
 * Turns what the user entered in the editor into node texts, or into a refusal that says why not.
 * EncodeAddition picks the rules by operation, checks the fields and passes the built text through
 * Produce, which applies the length limit. RenameNode does the same for the bracketed user name,
 * relying on HasNodeName, GetNodeName and GetBaseText to take a node's text apart. SpinValue
 * parses the numeric fields for both EncodeAddition and NormalSpinText. No tree or control is
 * changed here; the caller acts on the returned outcome.
 */
#include "mainwindow/core/ConfigEdit.h"

#include <algorithm>
#include <cstdint>

#include "common/core/Cp1251.h"
#include "mainwindow/core/NodeText.h"

namespace {

constexpr std::wstring_view GroupSeparator = L" - ";
constexpr std::wstring_view GroupPart = L" - [Group Key][";

// The first character of text that is in set or that the file's code page lacks; 0 when none.
char32_t FirstUnstorable(std::wstring_view text, std::wstring_view set)
{
    // Finds the first forbidden character, then searches only the text before it for one the code
    // page lacks, so the leftmost offender is reported whichever kind it is.
    const std::size_t at = text.find_first_of(set);
    const std::wstring_view before = at == std::wstring_view::npos ? text : text.substr(0, at);
    if (const char32_t lacking = FirstCharNotInCp1251(before)) return lacking;
    return at == std::wstring_view::npos ? 0 : static_cast<char32_t>(text[at]);
}

TAddition Refuse(TAddRefusal why, char32_t ch = 0) { return {TAddOutcome::Refused, {}, why, ch}; }

TAddition Produce(TAddOutcome outcome, std::wstring text)
{
    // Measured on the finished text, since the fixed parts around the fields count towards the
    // limit too.
    if (text.size() > MaxNodeTextLength)
        return Refuse(TAddRefusal::TooLong);
    return {outcome, std::move(text), TAddRefusal::None, 0};
}

}  // namespace

char32_t FieldBreakingChar(std::wstring_view Text) { return FirstUnstorable(Text, L"[]<>\t\r\n"); }

TAddition EncodeAddition(const TAddInput& in)
{
    switch (in.Operation) {
    case 0: {
        if (in.Window == L"none")
            return {};
        // Tested before the fields, so a button name with this separator is refused whatever the
        // window and path hold.
        if (in.NodeText.find(GroupSeparator) != std::wstring::npos)
            return Refuse(TAddRefusal::SeparatorInButton);
        for (const std::wstring* field : {&in.Window, &in.AppPath})
            if (const char32_t ch = FieldBreakingChar(*field))
                return Refuse(TAddRefusal::BadCharInField, ch);
        return Produce(TAddOutcome::MakeGroupKey, GroupKeyText(in.NodeText, in.Window, in.AppPath));
    }
    case 1:
        if (in.AudioWindowShowing) {
            if (in.AudioCommand.empty())
                return Refuse(TAddRefusal::AudioButtonNeeded);
            // A closing bracket would end the parameter early; "/" separates the parts.
            for (const std::wstring* part : {&in.AudioMixer, &in.AudioDestination, &in.AudioConnection})
                if (const char32_t ch = FirstUnstorable(*part, L"]/\t\r\n"))
                    return Refuse(TAddRefusal::BadCharInField, ch);
            // A command for no line could never be carried out.
            for (const std::wstring* part : {&in.AudioMixer, &in.AudioDestination, &in.AudioConnection})
                if (part->empty())
                    return Refuse(TAddRefusal::AudioLineNeeded);
            return Produce(TAddOutcome::AddChild,
                           AudioCommandNodeText(in.AudioMixer, in.AudioDestination, in.AudioConnection,
                                                in.AudioCommand));
        }
        // The first entry of CommandNames counts as no choice, just like an empty command.
        if (in.Command.empty() || in.Command == CommandNames[0])
            return {};
        return Produce(TAddOutcome::AddChild, CommandNodeText(in.Command));
    case 2:
        if (in.Keys.empty())
            return {};
        // Only line breaks and tabs are barred: brackets stay allowed in keys, unlike in the other
        // fields.
        if (in.Keys.find_first_of(L"\t\r\n") != std::wstring::npos)
            return Refuse(TAddRefusal::LineBreakInKeys);
        if (const char32_t ch = FirstCharNotInCp1251(in.Keys))
            return Refuse(TAddRefusal::BadCharInField, ch);
        return Produce(TAddOutcome::AddChild, SendKeyNodeText(in.Keys));
    case 3: {
        if (in.Message.empty())
            return {};
        const std::optional<std::int32_t> wParam = SpinValue(in.WParam), lParam = SpinValue(in.LParam);
        // WParam comes first, so when both texts are bad its text is the one reported.
        for (const auto& [value, text] : {std::pair{wParam, &in.WParam}, std::pair{lParam, &in.LParam}})
            if (!value) {
                TAddition refused = Refuse(TAddRefusal::BadNumber);
                refused.BadText = *text;
                return refused;
            }
        return Produce(TAddOutcome::AddChild, WinMessageNodeText(in.Message, *wParam, *lParam));
    }
    default:
        return {};
    }
}

std::wstring TextWithoutGroup(std::wstring_view Text)
{
    // The group part is the one the editor appended; a " - " inside a button name stays.
    const std::size_t at = Text.find(GroupPart);
    // "Play - [Group Key][Notepad]" gives "Play". A text that begins with the group part is
    // returned whole, as cutting it would leave nothing.
    return std::wstring(at == std::wstring_view::npos || at == 0 ? Text : Text.substr(0, at));
}

bool HasNodeName(std::wstring_view Text)
{
    const std::size_t at = Text.find(L'[');
    // GetBaseText drops the bracket and the character before it, so at least 2 must precede it for
    // a base to remain. The last condition keeps the length computed in GetNodeName from going
    // below 0. "AB [x]" splits into "AB" and "x".
    return at != std::wstring_view::npos && at >= 2 && at + 1 < Text.size();
}

std::wstring GetNodeName(std::wstring_view Text)
{
    if (!HasNodeName(Text))
        return {};
    const std::size_t at = Text.find(L'[');
    return std::wstring(Text.substr(at + 1, Text.size() - at - 2));
}

std::wstring GetBaseText(std::wstring_view Text)
{
    if (!HasNodeName(Text))
        return std::wstring(Text);
    return std::wstring(Text.substr(0, Text.find(L'[') - 1));
}

std::wstring NewNamePrompt(std::uint8_t Language)
{
    if (Language == 0)
        return L"Enter new name here";
    if (Language == 1)
        return L"Въведете новото име тук";
    return {};
}

TRename RenameNode(std::wstring_view NodeText, std::wstring_view Name)
{
    // Both prompts are compared, whatever the current language, so an untouched prompt never
    // becomes a name.
    if (Name == NewNamePrompt(0) || Name == NewNamePrompt(1))
        return {};
    if (const char32_t ch = FirstUnstorable(Name, L"[]<>{}\t\r\n"))
        return {TRenameOutcome::Refused, {}, ch};
    std::wstring text;
    // An empty name removes the present one and leaves the base text.
    if (Name.empty())
        text = GetBaseText(NodeText);
    else
        text = UserNamedText(HasNodeName(NodeText) ? GetBaseText(NodeText) : std::wstring(NodeText), Name);
    // The character 0 marks a length refusal, which EditorRefusalText turns into its text about
    // length.
    if (Name.size() > MaxUserNameLength || text.size() > MaxNodeTextLength)
        return {TRenameOutcome::Refused, {}, 0};
    return {TRenameOutcome::Renamed, std::move(text), 0};
}

std::optional<std::int32_t> SpinValue(std::wstring_view Text)
{
    const std::size_t first = Text.find_first_not_of(L' ');
    const std::size_t last = Text.find_last_not_of(L' ');
    // An empty or blank field counts as 0 and not as an error, while a sign without digits is
    // refused below.
    if (first == std::wstring_view::npos)
        return 0;
    std::wstring_view t = Text.substr(first, last - first + 1);
    const bool negative = t.front() == L'-';
    if (negative || t.front() == L'+')
        t.remove_prefix(1);
    if (t.empty() || t.find_first_not_of(L"0123456789") != std::wstring_view::npos)
        return std::nullopt;
    std::int64_t value = 0;
    for (wchar_t ch : t) {
        value = value * 10 + (ch - L'0');
        // The bound is one above INT32_MAX so that the digits of -2147483648 get through; the
        // range test after the loop then refuses a positive 2147483648. Leaving here also keeps a
        // long row of digits from overflowing value.
        if (value > std::int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::wstring NormalSpinText(std::wstring_view Text)
{
    const std::optional<std::int32_t> value = SpinValue(Text);
    // " +007" becomes "7" and an empty text "0"; what cannot be parsed comes back unchanged, so
    // the user's typing is not lost.
    return value ? std::to_wstring(*value) : std::wstring(Text);
}
