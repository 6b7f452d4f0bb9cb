// The function editor of the main window.
#include "common/KV_Func.h"
#include "common/core/Texts.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/AudioCommand.h"
#include "mainwindow/core/NodeText.h"

namespace {

// A button node: a label, with or without user name or group part.
bool IsButtonNode(const std::wstring& text) { return !text.empty() && text[0] >= L'1' && text[0] <= L'9'; }

}  // namespace

void TForm1::FillCommandList()
{
    CommandName.Clear();  // items and text
    for (std::wstring_view name : CommandNames) CommandName.AddItem(std::wstring(name));
    CommandName.SetItemIndex(0);
}

void TForm1::TreeViewClick(ui::Object*)
{
    UpdateAddRemoveButtons(this);
    TFunctionRecord scratch;
    DecodeNodeText(ConfigTree.Text(ConfigTree.Selected()), scratch);
}

void TForm1::TreeViewKeyUp(ui::Object*, WORD&, UINT) { TreeViewClick(this); }

void TForm1::HotKeysEnableClick(ui::Object*) { KeyName.SetReadOnly(HotKeysEnable.Checked()); }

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
        if (!(FormAudio && FormAudio->Visible())) return;
    }
    if (RadioGroup1.ItemIndex() == 2 && KeyName.Text().empty()) {
        ButtonAdd.SetEnabled(false);
        if (!(FormKeys && FormKeys->Visible())) return;
    }
    ButtonAdd.SetEnabled(buttonNode && !hasChildren);
}

void TForm1::RadioGroup1Click(ui::Object*)
{
    ButtonAdd.SetEnabled(true);
    if ((RadioGroup1.ItemIndex() == 1 && CommandName.ItemIndex() == 0) ||
        (RadioGroup1.ItemIndex() == 2 && KeyName.Text().empty()))
        ButtonAdd.SetEnabled(false);
    UpdateAddRemoveButtons(this);
}

void TForm1::ButtonAddClick(ui::Object*)
{
    const TNodeId selected = ConfigTree.Selected();
    if (selected == NoNode) return;
    if (RadioGroup1.ItemIndex() == 1) {
        if (FormAudio && FormAudio->Visible()) {
            if (FormAudio->Command().empty()) {
                ShowMessageBox(Handle(), CurrentLanguage,
                               InLanguage({L"Please use the buttons from the window \"Audio commands\".",
                                           L"Моля използвайте бутоните от прозореца \"Звук команди\"."},
                                          CurrentLanguage),
                               mkInformation, MB_OK);
                return;
            }
            if (!FormAudio->LineNamesStorable()) return;
            ConfigTree.AddChild(selected, AudioCommandNodeText(FormAudio->ComboBox3.Text(), FormAudio->ComboBox1.Text(),
                                                               FormAudio->ComboBox2.Text(), FormAudio->Command()));
        } else if (CommandName.Text() != L"none") {
            ConfigTree.AddChild(selected, L"<Command>[" + CommandName.Text() + L"]");
        }
    }
    if (Visible() && TreeView.CanFocus()) TreeView.SetFocus();
}
