/*
 * Exercises the text side of editing: dialog input is encoded into node text, decoded again as the
 * engine reads it, stripped of a group or given a user name, and spin edits are normalised. Most
 * tests are tables of input and expected result. The encoding table starts each case from one
 * neutral input and changes only the fields that matter to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/core/ConfigEdit.h"
#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/NodeText.h"
#include "tests/core/TreeFixture.h"

namespace {

// One row of the encoding table. The text stays empty when nothing is to be added or the input is
// refused, and the refusal stays None in the other outcomes.
struct AddCase {
    const char* name;
    TAddInput input;
    TAddOutcome outcome;
    std::wstring text;
    TAddRefusal refusal = TAddRefusal::None;
    char32_t badChar = 0;  // checked when not 0
};

// Neutral input for one operation: 0 is a group key, 1 a command or audio command, 2 a key string,
// 3 a window message. "none" counts as no choice, so this input encodes to Nothing for each of the
// four until a case changes it.
TAddInput Input(int operation)
{
    TAddInput in;
    in.Operation = operation;
    in.NodeText = L"3. POWER";
    in.Window = L"none";
    in.Command = L"none";
    return in;
}

std::vector<AddCase> AddCases()
{
    std::vector<AddCase> cases;
    // Each case gets a fresh input, so a change made for one can't leak into the next.
    auto with = [](int op, auto change) {
        TAddInput in = Input(op);
        change(in);
        return in;
    };
    // For a group key the text is the button's complete new text, not that of a child. An empty
    // path still leaves its pair of brackets.
    cases.push_back({"group key", with(0, [](TAddInput& i) { i.Window = L"Notepad"; }), TAddOutcome::MakeGroupKey,
                     L"3. POWER - [Group Key][Notepad][]"});
    cases.push_back({"group key of a named button",
                     with(0, [](TAddInput& i) { i.NodeText = L"3. POWER [TV]"; i.Window = L"TV"; i.AppPath = L"C:\\tv.exe"; }),
                     TAddOutcome::MakeGroupKey, L"3. POWER [TV] - [Group Key][TV][C:\\tv.exe]"});
    cases.push_back({"group key without a window", Input(0), TAddOutcome::Nothing, L""});
    // The group part is joined on with " - ", so a button label that already holds it is refused.
    cases.push_back({"group key of a label with the separator",
                     with(0, [](TAddInput& i) { i.NodeText = L"3. CH - UP"; i.Window = L"TV"; }), TAddOutcome::Refused, L"",
                     TAddRefusal::SeparatorInButton});
    // Fields stand between brackets, and the file uses tabs for levels and line breaks between
    // nodes, so a title with such characters could not be read back unambiguously.
    for (const wchar_t* title : {L"A]B", L"A[B", L"A<B", L"A>B", L"A\tB", L"A\r\nB"})
        cases.push_back({"group key with a bracket or break in the title", with(0, [&](TAddInput& i) { i.Window = title; }),
                         TAddOutcome::Refused, L"", TAddRefusal::BadCharInField});
    // the file's code page has no "é": the title would be stored as another one
    cases.push_back({"group key with a character the code page lacks",
                     with(0, [](TAddInput& i) { i.Window = L"Caf\u00E9 - \u00DCbersicht"; }), TAddOutcome::Refused, L"",
                     TAddRefusal::BadCharInField, U'\u00E9'});
    // The Cyrillic title can be stored, so the refusal must come from the path, and the reported
    // character is the one in it.
    cases.push_back({"group key with a path the code page lacks a character of",
                     with(0, [](TAddInput& i) { i.Window = L"\u041A\u0430\u0444\u0435"; i.AppPath = L"C:\\Apps\\caf\u00E9.exe"; }),
                     TAddOutcome::Refused, L"", TAddRefusal::BadCharInField, U'\u00E9'});
    cases.push_back({"group key with a bracket in the path",
                     with(0, [](TAddInput& i) { i.Window = L"TV"; i.AppPath = L"C:\\[x]\\tv.exe"; }), TAddOutcome::Refused, L"",
                     TAddRefusal::BadCharInField});
    // The limit applies to the whole node text: 240 characters of title make 266 with the button,
    // the group tag and the brackets.
    cases.push_back({"group key text too long", with(0, [](TAddInput& i) { i.Window = std::wstring(240, L'w'); }),
                     TAddOutcome::Refused, L"", TAddRefusal::TooLong});
    cases.push_back({"command", with(1, [](TAddInput& i) { i.Command = L"MouseLeftClick"; }), TAddOutcome::AddChild,
                     L"<Command>[MouseLeftClick]"});
    cases.push_back({"command none", Input(1), TAddOutcome::Nothing, L""});
    // While the audio window shows, operation 1 takes the audio fields and ignores the chosen
    // command, so MouseUp does not help here.
    cases.push_back({"audio window without a pressed button",
                     with(1, [](TAddInput& i) { i.Command = L"MouseUp"; i.AudioWindowShowing = true; }), TAddOutcome::Refused, L"",
                     TAddRefusal::AudioButtonNeeded});
    // The four names are joined with "/" in the order mixer, destination, connection, command.
    // Command is still "none", which does not matter in this mode.
    cases.push_back({"audio command", with(1, [](TAddInput& i) {
                         i.AudioWindowShowing = true;
                         i.AudioMixer = L"Out: default";
                         i.AudioDestination = L"Master Volume";
                         i.AudioConnection = L"Wave";
                         i.AudioCommand = L"Volume+";
                     }),
                     TAddOutcome::AddChild, L"<AudioCommand>[Out: default/Master Volume/Wave/Volume+]"});
    // No destination or connection is set either, so this also fixes the order of the checks: the
    // bad character is reported before the missing line.
    cases.push_back({"audio name with a closing bracket", with(1, [](TAddInput& i) {
                         i.AudioWindowShowing = true;
                         i.AudioMixer = L"Card [1]";
                         i.AudioCommand = L"Mute";
                     }),
                     TAddOutcome::Refused, L"", TAddRefusal::BadCharInField});
    cases.push_back({"audio command with no mixer line chosen", with(1, [](TAddInput& i) {
                         i.AudioWindowShowing = true;
                         i.AudioCommand = L"Volume+";
                     }),
                     TAddOutcome::Refused, L"", TAddRefusal::AudioLineNeeded});
    // A mixer and a destination are not enough; the connection must be chosen too.
    cases.push_back({"audio command of a mixer with no line chosen", with(1, [](TAddInput& i) {
                         i.AudioWindowShowing = true;
                         i.AudioMixer = L"Mixer 0";
                         i.AudioDestination = L"Master Volume";
                         i.AudioCommand = L"Mute";
                     }),
                     TAddOutcome::Refused, L"", TAddRefusal::AudioLineNeeded});
    cases.push_back({"audio name the code page lacks a character of", with(1, [](TAddInput& i) {
                         i.AudioWindowShowing = true;
                         i.AudioMixer = L"Lautsprecher (\u00DC)";
                         i.AudioDestination = L"Master Volume";
                         i.AudioConnection = L"Wave";
                         i.AudioCommand = L"Mute";
                     }),
                     TAddOutcome::Refused, L"", TAddRefusal::BadCharInField, U'\u00DC'});
    // Brackets and braces are part of the key syntax, so they are allowed here, unlike in titles,
    // and are stored unchanged inside the outer brackets.
    cases.push_back({"key string", with(2, [](TAddInput& i) { i.Keys = L"^{s}[return]"; }), TAddOutcome::AddChild,
                     L"<SendKey>[^{s}[return]]"});
    cases.push_back({"empty key string", Input(2), TAddOutcome::Nothing, L""});
    cases.push_back({"key string with a line break", with(2, [](TAddInput& i) { i.Keys = L"a\r\nb"; }), TAddOutcome::Refused,
                     L"", TAddRefusal::LineBreakInKeys});
    cases.push_back({"key string the code page lacks a character of", with(2, [](TAddInput& i) { i.Keys = L"caf\u00E9"; }),
                     TAddOutcome::Refused, L"", TAddRefusal::BadCharInField, U'\u00E9'});
    // The tag and brackets add 11 characters, so 245 keys make a text of 256, which is already too
    // long.
    cases.push_back({"key string too long", with(2, [](TAddInput& i) { i.Keys = std::wstring(245, L'a'); }),
                     TAddOutcome::Refused, L"", TAddRefusal::TooLong});
    // Numbers are parsed and written anew, which drops the blanks around -1.
    cases.push_back({"window message", with(3, [](TAddInput& i) { i.Message = L"WM_COMMAND"; i.WParam = L"40001"; i.LParam = L" -1 "; }),
                     TAddOutcome::AddChild, L"<WM_>[WM_COMMAND,40001,-1]"});
    // Both ends of the signed 32-bit range are accepted, and a leading plus is not kept.
    cases.push_back({"window message extremes",
                     with(3, [](TAddInput& i) { i.Message = L"WM_CLOSE"; i.WParam = L"-2147483648"; i.LParam = L"+2147483647"; }),
                     TAddOutcome::AddChild, L"<WM_>[WM_CLOSE,-2147483648,2147483647]"});
    // The first two lie one past either end of the range. The others have trailing letters, far
    // too many digits, no digit at all, or an exponent; the whole text must be a plain integer.
    for (const wchar_t* bad : {L"2147483648", L"-2147483649", L"12x", L"99999999999", L"-", L"1e3"})
        for (const bool wParam : {true, false})
            cases.push_back({"window message number out of range",
                             with(3, [bad, wParam](TAddInput& i) {
                                 // Only one of the two numbers is bad at a time, so each is shown
                                 // to be checked on its own.
                                 i.Message = L"WM_COMMAND";
                                 (wParam ? i.WParam : i.LParam) = bad;
                             }),
                             TAddOutcome::Refused, L"", TAddRefusal::BadNumber});
    cases.push_back({"window message without a name", Input(3), TAddOutcome::Nothing, L""});
    return cases;
}

TEST(ConfigEditor, EncodesEachOperation)
{
    for (const AddCase& c : AddCases()) {
        // Text and refusal are compared for every outcome, so a refused input must not leave a
        // half-built text behind.
        const TAddition a = EncodeAddition(c.input);
        EXPECT_EQ(a.Outcome, c.outcome) << c.name;
        EXPECT_EQ(a.Text, c.text) << c.name;
        EXPECT_EQ(a.Refusal, c.refusal) << c.name;
        if (c.badChar != 0) {
            EXPECT_EQ(a.BadChar, c.badChar) << c.name;
        }
    }
}

// What the editor writes, the engine reads back as the same function.
TEST(ConfigEditor, EncodedTextsDecodeToTheirFunction)
{
    struct Case {
        TAddInput input;
        TFunctionKind kind;
        std::wstring parameter;
    };
    TAddInput command = Input(1), keys = Input(2), message = Input(3), group = Input(0);
    command.Command = L"Reboot Computer";
    // Nested braces and a closing bracket at the end test that decoding removes only the outermost
    // pair of brackets.
    keys.Keys = L"^{&{!{x}}}[f4]";
    message.Message = L"WM_COMMAND";
    message.WParam = L"-7";
    group.Window = L"Notepad";
    // The unset LParam comes back as 0, and a group key's parameter is the window title alone,
    // without the brackets of the path.
    for (const Case& c : {Case{command, fkCommand, L"Reboot Computer"}, Case{keys, fkSendKeys, L"^{&{!{x}}}[f4]"},
                          Case{message, fkWinMessage, L"WM_COMMAND,-7,0"}, Case{group, fkGroupKey, L"Notepad"}}) {
        TFunctionRecord func;
        DecodeNodeFunction(EncodeAddition(c.input).Text, func);
        EXPECT_EQ(func.Kind, c.kind);
        EXPECT_EQ(func.Parameter, c.parameter);
    }
}

TEST(ConfigEditor, RemovalRestoresTheButtonText)
{
    EXPECT_EQ(TextWithoutGroup(L"3. POWER - [Group Key][Notepad][]"), L"3. POWER");
    EXPECT_EQ(TextWithoutGroup(L"3. POWER [TV] - [Group Key][TV][C:\\tv.exe]"), L"3. POWER [TV]");
    // a " - " of the button's own name is not the group's
    EXPECT_EQ(TextWithoutGroup(L"3. CH - UP"), L"3. CH - UP");
    // A " - " inside the user name is kept as well, so finding the separator alone is not enough
    // to cut the text.
    EXPECT_EQ(TextWithoutGroup(L"3. CH - UP [a - b]"), L"3. CH - UP [a - b]");
}

TEST(RenamePopup, UserNameParts)
{
    EXPECT_TRUE(HasNodeName(L"3. POWER [TV]"));
    EXPECT_EQ(GetNodeName(L"3. POWER [TV]"), L"TV");
    // The blank before the bracket goes together with the name.
    EXPECT_EQ(GetBaseText(L"3. POWER [TV]"), L"3. POWER");
    EXPECT_FALSE(HasNodeName(L"3. POWER"));
    EXPECT_EQ(GetBaseText(L"3. POWER"), L"3. POWER");
    EXPECT_FALSE(HasNodeName(L"3. POWER ["));  // "[" the last character
    EXPECT_FALSE(HasNodeName(L"[x]"));         // "[" before the third position
}

TEST(RenamePopup, Apply)
{
    struct Case {
        std::wstring node, name;
        TRenameOutcome outcome;
        std::wstring text;
    };
    // An empty name removes the present one, while the prompt text in either language means the
    // edit was left untouched. The last case is about the total: 203 characters of button and 60
    // of name make 266 with the blank and brackets.
    const std::vector<Case> cases = {
        {L"3. POWER", L"TV", TRenameOutcome::Renamed, L"3. POWER [TV]"},
        {L"3. POWER [TV]", L"Телевизор", TRenameOutcome::Renamed, L"3. POWER [Телевизор]"},
        {L"3. POWER [TV]", L"", TRenameOutcome::Renamed, L"3. POWER"},
        {L"3. POWER [TV]", L"Enter new name here", TRenameOutcome::Unchanged, L""},
        {L"3. POWER", L"Въведете новото име тук", TRenameOutcome::Unchanged, L""},
        {L"3. POWER", L"[x]", TRenameOutcome::Refused, L""},
        {L"3. POWER", L"a{b", TRenameOutcome::Refused, L""},
        {L"3. POWER", L"a\r\nb", TRenameOutcome::Refused, L""},
        {L"3. POWER", L"Caf\u00E9", TRenameOutcome::Refused, L""},  // the file's code page has no "é"
        {L"3. POWER", std::wstring(MaxUserNameLength + 1, L'n'), TRenameOutcome::Refused, L""},
        {L"3. " + std::wstring(200, L'X'), std::wstring(60, L'n'), TRenameOutcome::Refused, L""},
    };
    for (const Case& c : cases) {
        const TRename r = RenameNode(c.node, c.name);
        EXPECT_EQ(r.Outcome, c.outcome) << c.name.size();
        EXPECT_EQ(r.Text, c.text);
    }
    // a renamed node is still a button of the file
    TConfigTree tree;
    // The Cyrillic name is in the file's code page, so no node may be reported as unstorable.
    FillTree(tree, {{0, L"[A][]"}, {1, RenameNode(L"1. X", L"Радио 1").Text}});
    EXPECT_EQ(UnstorableNode(tree).Node, NoNode);
}

// An emptied edit reads as 0 and a number is written plainly; anything else is left as typed
// (and refused by "<<"), never turned into another number.
TEST(ConfigEditor, SpinTextsNeitherRaiseNorWrap)
{
    // Values one past either limit stay as typed, neither clamped to the limit nor wrapped to the
    // other sign.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"", L"0"},           {L"  ", L"0"},          {L"12", L"12"},
        {L" -7 ", L"-7"},      {L"+5", L"5"},          {L"abc", L"abc"},
        {L"1e3", L"1e3"},      {L"-", L"-"},           {L"2147483647", L"2147483647"},
        {L"2147483648", L"2147483648"},                {L"-2147483648", L"-2147483648"},
        {L"-2147483649", L"-2147483649"},              {L"99999999999999999999999", L"99999999999999999999999"},
    };
    for (const auto& [text, normal] : cases) EXPECT_EQ(NormalSpinText(text), normal) << text;
    EXPECT_EQ(SpinValue(L" -2147483648 "), INT32_MIN);
    EXPECT_EQ(SpinValue(L""), 0);
    // Out of range gives no value, which the caller can tell apart from the 0 of an empty edit.
    EXPECT_EQ(SpinValue(L"2147483648"), std::nullopt);
}

}  // namespace
