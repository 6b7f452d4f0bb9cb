/*
 * Edits the user name of one tree node in a borderless one-line popup. The caller sets Tree and
 * Node first; each activation then puts the prompt or the node's present name into Edit1. The OK
 * button, the clear button and the Enter key all end in ButtonOkClick, where the new text is
 * checked and written to the tree. Modal result mrOk means the text was accepted, mrCancel that
 * the tree was left as it was.
 */
#include "mainwindow/IRNewName.h"

#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "mainwindow/ConfigTexts.h"
#include "common/core/HelpTopics.h"
#include "mainwindow/core/ConfigEdit.h"
#include "receiver/ProgramState.h"

TFormNewName* FormNewName = nullptr;

namespace {

struct TNewNameTexts {
    const wchar_t* Clear;
    const wchar_t* Ok;
    const wchar_t* Close;
};
// Hints rather than captions, as the buttons are 17 pixels wide; row 0 is English, row 1
// Bulgarian.
constexpr TNewNameTexts NewNameTexts[2] = {
    {L"Clear", L"Add/Rename", L"Close"},
    {L"Изтрий", L"Добави/Промени", L"Затвори"},
};

}  // namespace

TFormNewName::TFormNewName()
{
    SetCaption(L"Tamrel new name");
    SetHelp(HelpTopicConfigurations, HelpFileName);
    SetBorderStyle(ui::BorderStyle::None);
    SetFormStyle(ui::FormStyle::StayOnTop);
    SetColor(ui::clBtnHighlight);
    SetClientSize(209, 21);
    Edit1.SetBounds(0, 0, 161, 21);
    Edit1.SetMaxLength(static_cast<int>(MaxUserNameLength));
    // Keeps the selected text highlighted while the focus is elsewhere.
    Edit1.SetHideSelection(false);
    Edit1.SetText(NewNamePrompt(0));
    Panel1.SetBounds(161, 0, 48, 21);
    ButtonClear.SetBounds(0, 2, 17, 17);
    ButtonOk.SetBounds(16, 2, 17, 17);
    ButtonClose.SetBounds(32, 2, 17, 17);
    for (ui::Button* b : {&ButtonClear, &ButtonOk, &ButtonClose}) b->SetShowHint(true);
    ApplyLanguage();

    OnShow = [this](ui::Object* s) { FormShow(s); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    Edit1.OnClick = [this](ui::Object* s) { Edit1Click(s); };
    Edit1.OnKeyPress = [this](ui::Object* s, wchar_t& k) { Edit1KeyPress(s, k); };
    ButtonOk.OnClick = [this](ui::Object* s) { ButtonOkClick(s); };
    ButtonClear.OnClick = [this](ui::Object* s) { ButtonClearClick(s); };
    ButtonClose.OnClick = [this](ui::Object* s) { ButtonCloseClick(s); };
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
}

void TFormNewName::ApplyLanguage()
{
    // Guards the two-row table against a higher language number.
    if (CurrentLanguage > 1) return;
    const TNewNameTexts& t = NewNameTexts[CurrentLanguage];
    ButtonClear.SetHint(t.Clear);
    ButtonOk.SetHint(t.Ok);
    ButtonClose.SetHint(t.Close);
    // a name being typed stays; only the other language's prompt is replaced
    if (Edit1.Text() == NewNamePrompt(CurrentLanguage == 0 ? 1 : 0)) Edit1.SetText(NewNamePrompt(CurrentLanguage));
}

void TFormNewName::FormShow(ui::Object*) { Edit1.SetFocus(); }

void TFormNewName::FormActivate(ui::Object*)
{
    ApplyLanguage();
    // The prompt goes in first and ShowNodeName then replaces it when the node has a name. In the
    // other order the prompt would overwrite that name.
    if (CurrentLanguage <= 1) Edit1.SetText(NewNamePrompt(CurrentLanguage));
    ShowNodeName();
}

void TFormNewName::ShowNodeName()
{
    // The node may have left the tree, so it is looked up before its text is read; without it the
    // edit keeps the prompt.
    if (Tree && Tree->Contains(Node)) {
        const std::wstring& text = Tree->Text(Node);
        if (HasNodeName(text)) Edit1.SetText(GetNodeName(text));
    }
    Edit1.SetFocus();
    Edit1.SelectAll();
}

void TFormNewName::Edit1Click(ui::Object*) { Edit1.SelectAll(); }

void TFormNewName::Edit1KeyPress(ui::Object*, wchar_t& Key)
{
    // These brackets are stopped while typing; the node's text itself puts the name between square
    // ones. Setting Key to 0 drops the character.
    if (std::wstring_view(L"<>[]{}").find(Key) != std::wstring_view::npos) {
        Key = 0;
    } else if (Key == VK_RETURN) {
        // Dropped before the handler runs, so the edit does not get Enter as a character.
        Key = 0;
        ButtonOkClick(this);
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        ButtonCloseClick(this);
    }
}

void TFormNewName::ButtonOkClick(ui::Object*)
{
    // With no node to rename the popup ends as cancelled, so the caller does not take it for a
    // change.
    if (!Tree || !Tree->Contains(Node)) {
        SetModalResult(ui::mrCancel);
        return;
    }
    // A pasted text passes the typing filter: the name is checked whole here.
    TConfigTree& tree = *Tree;
    // RenameNode works out the new node text without touching the tree. A refusal keeps the popup
    // open for correction; the tree is written just for Renamed, and any other accepted outcome
    // closes with mrOk and the old text.
    const TRename rename = RenameNode(tree.Text(Node), Edit1.Text());
    if (rename.Outcome == TRenameOutcome::Refused) {
        ShowMessageBox(Handle(), CurrentLanguage, EditorRefusalText(rename.BadChar, CurrentLanguage), mkError, MB_OK);
        Edit1.SetFocus();
        return;
    }
    if (rename.Outcome == TRenameOutcome::Renamed) tree.SetText(Node, rename.Text);
    SetModalResult(ui::mrOk);
}

// Removing a name is a rename to the empty text, so it goes through the same node check and
// outcome handling as the OK button.
void TFormNewName::ButtonClearClick(ui::Object*)
{
    Edit1.SetText(L"");
    ButtonOkClick(this);
}

void TFormNewName::ButtonCloseClick(ui::Object*) { SetModalResult(ui::mrCancel); }
