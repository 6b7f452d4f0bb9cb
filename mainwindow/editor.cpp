// The function editor of the main window: "<<" and ">>", the enabling of the editor's controls,
// the tree's click, key and mouse handlers, the handlers that pick the operation when an input
// is touched, and the rename popup's placing.
#include <windows.h>

#include "common/KV_Func.h"
#include "common/core/KV_Str.h"
#include "mainwindow/ConfigTexts.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRNewName.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/ConfigEdit.h"
#include "receiver/core/RemoteData.h"
#include "ui/Dpi.h"

namespace {

// A button node: a label, with or without user name or group part.
bool IsButtonNode(const std::wstring& text) { return !text.empty() && text[0] >= L'1' && text[0] <= L'9'; }

bool IsShowing(const ui::Form* form) { return form && form->Visible(); }

}  // namespace

void TForm1::FillCommandList()
{
    CommandName.Clear();  // items and text
    for (std::wstring_view name : CommandNames) CommandName.AddItem(std::wstring(name));
    CommandName.SetItemIndex(0);
}

bool TForm1::ProgramChosen() const
{
    const std::wstring caption = RunApplication.Caption();
    return caption != L"Application" && caption != L"Приложение";
}

std::vector<ui::Control*> TForm1::EditorControls()
{
    return {&WinNameCombo, &CommandName, &HotKeysEnable, &KeyName,    &Button5,    &BitBtn3,
            &ButtonKeys,   &ButtonAudio, &MessName,      &MessWParam, &MessLParam, &StaticText1,
            &StaticText2,  &StaticText3};
}

// ---- the tree ----

void TForm1::TreeViewClick(ui::Object*)
{
    KeyHint.CancelHint();
    UpdateAddRemoveButtons(this);
    TFunctionRecord scratch;
    DecodeNodeText(ConfigTree.Text(ConfigTree.Selected()), scratch);
}

void TForm1::TreeViewKeyUp(ui::Object*, WORD&, UINT) { ShowChangedSelection(); }

void TForm1::ShowChangedSelection()
{
    if (editorHolds_ == 0 && !selectionShown_) {
        TreeViewClick(this);
        return;
    }
    KeyHint.CancelHint();
    UpdateAddRemoveButtons(this);
}

void TForm1::HoldEditor(bool Held) { editorHolds_ += Held ? 1 : -1; }

void TForm1::TreeViewMouseDown(ui::Object*, int Button, UINT, int X, int Y)
{
    if (Button != ui::mbRight) return;
    // The popup renames the node under the mouse: it is selected first, and the editor shows it.
    const TNodeId clicked = NodeOfItem(TreeView.ItemAt(X, Y));
    if (clicked == NoNode) return;
    ConfigTree.Select(clicked);
    TreeViewClick(this);
    // The tree view follows a right press with a loop of its own until the button is released,
    // then asks for its context menu: the popup opens there (TreeViewContextMenu).
    renamePending_ = true;
}

void TForm1::TreeViewContextMenu()
{
    const bool pending = renamePending_;
    renamePending_ = false;
    if (!pending) return;
    // Any button node but a group key takes a user name, whatever operation the editor shows.
    const std::wstring& text = ConfigTree.Text(ConfigTree.Selected());
    if (!IsButtonNode(text) || GroupKeyFieldIndex(text) != 0) return;
    PlaceNewNameWindow();
}

void TForm1::PlaceNewNameWindow()
{
    const TNodeId node = ConfigTree.Selected();
    if (node == NoNode || !FormNewName) return;
    RECT r{};
    if (!TreeView_GetItemRect(TreeView.Handle(), ItemOfNode(node), &r, TRUE)) return;
    // bounds of the class library are in 96-DPI units
    const int top = ui::ToLogical(r.top);
    if (top < 0 || top > TreeView.Height() - 25) return;  // the node is out of view
    RECT window{};
    GetWindowRect(Handle(), &window);
    const int formTop = ui::ToLogical(window.top), formLeft = ui::ToLogical(window.left);
    const int formHeight = ui::ToLogical(window.bottom - window.top);
    const int popupTop = top + formTop + formHeight - (TreeView.Top() + TreeView.Height());
    const int popupLeft = formLeft + TreeView.Left() + (TreeView.Width() - FormNewName->Width()) / 2;
    FormNewName->SetBounds(popupLeft, popupTop, FormNewName->Width(), FormNewName->Height());
    FormNewName->Tree = &ConfigTree;
    FormNewName->Node = node;
    FormNewName->ShowModal();
    TreeViewClick(this);
}

// ---- "<<" and ">>" ----

void TForm1::UpdateAddRemoveButtons(ui::Object*)
{
    const TNodeId selected = ConfigTree.Selected();
    if (selected == NoNode) return;
    const bool buttonNode = IsButtonNode(ConfigTree.Text(selected));
    const bool hasChildren = ConfigTree.HasChildren(selected);
    ButtonRemove.SetEnabled(buttonNode && hasChildren);
    // The audio and keys windows bring their own input: with one of them showing "<<" does
    // not wait for a command or a key string.
    if (RadioGroup1.ItemIndex() == 1 && CommandName.ItemIndex() == 0) {
        ButtonAdd.SetEnabled(false);
        if (!IsShowing(FormAudio)) return;
    }
    if (RadioGroup1.ItemIndex() == 2 && KeyName.Text().empty()) {
        ButtonAdd.SetEnabled(false);
        if (!IsShowing(FormKeys)) return;
    }
    ButtonAdd.SetEnabled(buttonNode && !hasChildren);
}

void TForm1::ReadAudioInput(TAddInput& In)
{
    // The audio commands window hands over its line and the command of its last pressed
    // binding button; until one was pressed the command stays empty and "<<" asks for one.
    if (FormAudio) {
        In.AudioMixer = FormAudio->MixerName();
        In.AudioDestination = FormAudio->DestinationName();
        In.AudioConnection = FormAudio->ConnectionName();
        In.AudioCommand = FormAudio->Command();
    }
    if (OnReadAudioInput) OnReadAudioInput(In);
}

void TForm1::ButtonAddClick(ui::Object*)
{
    const TNodeId node = ConfigTree.Selected();
    if (node == NoNode) return;
    TAddInput in;
    in.Operation = RadioGroup1.ItemIndex();
    in.NodeText = ConfigTree.Text(node);
    // With the window list showing, a group key takes its selected title (one that a node
    // cannot hold is refused there, with a message).
    if (in.Operation == 0 && IsShowing(FormAllWindows) && !UseSelectedWindowTitle()) return;
    in.Window = WinNameCombo.Text();
    in.AppPath = ApplicationPath;
    in.Command = CommandName.Text();
    in.AudioWindowShowing = IsShowing(FormAudio);
    if (in.AudioWindowShowing) {
        // A line whose names hold "/" or a bracket could not be split back: the audio window
        // says so itself and nothing is added.
        if (in.Operation == 1 && !FormAudio->LineNamesStorable()) return;
        ReadAudioInput(in);
    }
    in.Keys = KeyName.Text();
    in.Message = MessName.Text();
    in.WParam = MessWParam.Text();
    in.LParam = MessLParam.Text();

    const TAddition add = EncodeAddition(in);
    if (add.Outcome == TAddOutcome::Refused) {
        // The audio window's refusals say what to do there; the others are errors of the input.
        const bool audioHint = add.Refusal == TAddRefusal::AudioButtonNeeded || add.Refusal == TAddRefusal::AudioLineNeeded;
        ShowMessageBox(Handle(), CurrentLanguage, AddRefusalText(add, CurrentLanguage), audioHint ? mkInformation : mkError, MB_OK);
        return;
    }
    if (add.Outcome == TAddOutcome::AddChild && in.Operation == 2 && !ValidateKeyString()) return;
    if (add.Outcome == TAddOutcome::MakeGroupKey) {
        MakeGroupKey(ConfigTree, node, in.Window, in.AppPath, RemoteButtonNames(RemoteData));
    } else if (add.Outcome == TAddOutcome::AddChild) {
        ConfigTree.AddChild(node, add.Text);
        if (in.Operation == 2) KeyName.SetText(L"");
    }
    TreeView.Expand(ItemOfNode(node));
    if (Visible()) TreeView.SetFocus();
    UpdateAddRemoveButtons(this);
}

void TForm1::ButtonRemoveClick(ui::Object*)
{
    const TNodeId node = ConfigTree.Selected();
    if (node == NoNode) return;
    if (ConfigTree.HasChildren(node) && ConfigTree.AbsoluteIndex(node) != 0) {
        const std::wstring& first = ConfigTree.Text(ConfigTree.FirstChild(node));
        if (first != CloseGroupText && first != LockUpText) {
            const int standing = StandingGroupDepth(ConfigTree, GroupContext);
            ConfigTree.DeleteChildren(node);
            ConfigTree.SetText(node, TextWithoutGroup(ConfigTree.Text(node)));
            // A remote inside a group that is gone now goes back to the groups around it that
            // stand, the root at last.
            const int after = StandingGroupDepth(ConfigTree, GroupContext);
            if (after < standing) GroupContext.GroupLevel = after;
        }
    }
    if (Visible()) TreeView.SetFocus();
    UpdateAddRemoveButtons(this);
}

// ---- the editor as a whole ----

void TForm1::UpdateEditorControls(ui::Object*)
{
    const bool program = ProgramChosen();
    EnableSkins(program);
    const bool noType = RmtCtrl.Text().empty();
    if (!noType && program) return;
    RadioGroup1.SetEnabled(false);
    if (noType) RunApplication.SetEnabled(false);
    EnableSkins(false);
    for (ui::Control* c : EditorControls()) c->SetEnabled(false);
}

bool TForm1::EnableEditorControls(ui::Object*)
{
    const bool newGroup = ConfigTree.Text(ConfigTree.NodeAt(0)) == NewGroupText;
    if (!ProgramChosen() && newGroup) {
        EnableSkins(false);
        return false;
    }
    if (newGroup) return false;
    RadioGroup1.SetEnabled(true);
    RunApplication.SetEnabled(true);
    for (ui::Control* c : EditorControls()) c->SetEnabled(true);
    return true;
}

void TForm1::RadioGroup1Click(ui::Object*)
{
    KeyHint.CancelHint();
    ButtonAdd.SetEnabled(true);
    if ((RadioGroup1.ItemIndex() == 1 && CommandName.ItemIndex() == 0) ||
        (RadioGroup1.ItemIndex() == 2 && KeyName.Text().empty()))
        ButtonAdd.SetEnabled(false);
    UpdateAddRemoveButtons(this);
}

// ---- the window of the root ----

void TForm1::WinNameComboChange(ui::Object*)
{
    const TNodeId selected = ConfigTree.Selected();
    if (selected == NoNode) return;
    RadioGroup1.SetItemIndex(0);
    const std::wstring title = WinNameCombo.Text();
    const TNodeId root = ConfigTree.NodeAt(0);
    // A title with a bracket or a line break would shift the root's fields, and a root with
    // no title names no window: neither is taken.
    if (title != L"none" && !title.empty() && FieldBreakingChar(title) == 0 && FieldBreakingChar(ApplicationPath) == 0 &&
        (selected == root || ConfigTree.Text(root) == NewGroupText)) {
        ConfigTree.Select(root);
        ConfigTree.SetText(root, RootNodeText(title, ApplicationPath));
        RadioGroup1.SetItemIndex(0);
        const int end = static_cast<int>(title.size());
        SendMessageW(WinNameCombo.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(end, end));
        EditorShowsChoice();  // the root holds what the editor shows
    }
    EnableSkins(WinNameCombo.Count() >= 2);
    EnableEditorControls(this);
}

void TForm1::WinNameComboExit(ui::Object*)
{
    std::vector<std::wstring> items = WinNameCombo.Items();
    const std::wstring text = WinNameCombo.Text();
    // A typed title that the root cannot hold was not taken while it was typed: say why.
    if (const char32_t bad = FieldBreakingChar(text)) {
        ShowMessageBox(Handle(), CurrentLanguage, UnstorableTitleText(text, bad, CurrentLanguage), mkWarning, MB_OK);
        return;
    }
    if (AddUniqueString(text, items)) WinNameCombo.AddItem(text);
}

bool TForm1::UseSelectedWindowTitle()
{
    // The window list hands its selected title to the combo here (and clears the program).
    return !FormAllWindows || FormAllWindows->UseSelectedTitle();
}

// ---- inputs that pick the operation ----

void TForm1::CommandNameChange(ui::Object*)
{
    RadioGroup1.SetItemIndex(1);
    if (CommandName.Text().empty()) CommandName.SetItemIndex(0);
    const TNodeId selected = ConfigTree.Selected();
    ButtonAdd.SetEnabled(CommandName.ItemIndex() != 0 && selected != NoNode &&
                         IsButtonNode(ConfigTree.Text(selected)) && !ConfigTree.HasChildren(selected));
}

void TForm1::MessNameChange(ui::Object*)
{
    RadioGroup1.SetItemIndex(3);
    if (MessName.Text().empty()) MessName.SetItemIndex(0);
}

void TForm1::KeyNameChange(ui::Object*)
{
    const bool hasText = !KeyName.Text().empty();
    BitBtn3.SetEnabled(hasText);
    Button5.SetEnabled(hasText);
    const int caret = KeyName.SelStart();
    RadioGroup1.SetItemIndex(2);
    // Key names are written in lower case; the system's conversion lowers Cyrillic too.
    std::wstring lower = KeyName.Text();
    if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    if (lower != KeyName.Text()) KeyName.SetText(lower);  // runs this handler once more, unchanged
    if (lower.empty()) KeyName.SetSelection(0, 0);
    const TNodeId selected = ConfigTree.Selected();
    if (selected == NoNode) return;
    ButtonAdd.SetEnabled(!lower.empty() && IsButtonNode(ConfigTree.Text(selected)) && !ConfigTree.HasChildren(selected));
    if (Visible() && KeyName.Enabled()) KeyName.SetSelection(caret, 0);
    if (KeyName.Enabled() && !lower.empty() && FormKeys) FormKeys->KeyStringChanged(lower);
    UpdateAddRemoveButtons(this);
}

void TForm1::MessParamExit(ui::SpinEdit& Edit)
{
    const std::wstring normal = NormalSpinText(Edit.Text());
    if (normal != Edit.Text()) Edit.SetText(normal);
}

void TForm1::BindEditor()
{
    ButtonAdd.OnClick = [this](ui::Object* s) { ButtonAddClick(s); };
    ButtonRemove.OnClick = [this](ui::Object* s) { ButtonRemoveClick(s); };
    TreeView.OnMouseDown = [this](ui::Object* s, int b, UINT sh, int x, int y) { TreeViewMouseDown(s, b, sh, x, y); };
    WinNameCombo.OnChange = [this](ui::Object* s) { WinNameComboChange(s); };
    WinNameCombo.OnExit = [this](ui::Object* s) { WinNameComboExit(s); };
    CommandName.OnChange = [this](ui::Object* s) { CommandNameChange(s); };
    MessName.OnChange = [this](ui::Object* s) { MessNameChange(s); };
    KeyName.OnChange = [this](ui::Object* s) { KeyNameChange(s); };
    KeyName.OnKeyDown = [this](ui::Object* s, WORD& k, UINT sh) { KeyNameKeyDown(s, k, sh); };
    KeyName.OnKeyUp = [this](ui::Object* s, WORD& k, UINT sh) { KeyNameKeyUp(s, k, sh); };
    KeyName.OnKeyPress = [this](ui::Object* s, wchar_t& k) { KeyNameKeyPress(s, k); };
    KeyName.OnClick = [this](ui::Object*) { RadioGroup1.SetItemIndex(2); };
    Button5.OnClick = [this](ui::Object* s) { Button5Click(s); };
    BitBtn3.OnClick = [this](ui::Object* s) { BitBtn3Click(s); };
    KeyName.OnMouseDown = [this](ui::Object* s, int b, UINT sh, int x, int y) { KeyNameMouseDown(s, b, sh, x, y); };
    MessWParam.OnChange = [this](ui::Object*) { RadioGroup1.SetItemIndex(3); };
    MessLParam.OnChange = [this](ui::Object*) { RadioGroup1.SetItemIndex(3); };
    MessWParam.OnExit = [this](ui::Object*) { MessParamExit(MessWParam); };
    MessLParam.OnExit = [this](ui::Object*) { MessParamExit(MessLParam); };
    // touching an input picks its operation
    auto picks = [this](ui::Control& c, int operation) {
        c.OnEnter = [this, operation](ui::Object*) { RadioGroup1.SetItemIndex(operation); };
    };
    picks(WinNameCombo, 0);
    picks(ButtonAllWindows, 0);
    picks(CommandName, 1);
    picks(ButtonAudio, 1);
    picks(ButtonKeys, 2);
    picks(MessName, 3);
    SetMessageHandler(WM_CONTEXTMENU, [this](ui::Message& m) {
        if (reinterpret_cast<HWND>(m.WParam) != TreeView.Handle()) return false;
        TreeViewContextMenu();
        return true;
    });
    ButtonSave.OnClick = [this](ui::Object* s) { ButtonSaveClick(s); };
    ButtonLoad.OnClick = [this](ui::Object* s) { ButtonLoadClick(s); };
    Button4.OnClick = [this](ui::Object* s) { Button4Click(s); };
}

void TForm1::AddAudioFunction()
{
    RadioGroup1.SetItemIndex(1);
    BindEditedFunction();
}

void TForm1::RemoveSelectedFunction()
{
    if (ButtonRemove.Enabled()) ButtonRemove.Click();
}

void TForm1::ShowKeyString(const std::wstring& Keys)
{
    KeyName.SetText(Keys);
    KeyName.SetSelection(static_cast<int>(KeyName.Text().size()), 0);
}

void TForm1::ChooseKeysOperation() { RadioGroup1.SetItemIndex(2); }

void TForm1::BindEditedFunction()
{
    TreeViewClick(this);
    if (ButtonAdd.Enabled()) ButtonAddClick(this);
}
