/*
 * Asks for the name a configuration is to be saved under and leaves the full path in
 * SaveConfigPath; nothing is written to disk here. The caller fills Folder and ProposedName before
 * showing the form: FormShow then puts the proposal in the edit and FormActivate lists the folder.
 * A click in the list copies that name to the edit, and Button1Click checks whatever the edit
 * holds before it sets the path and closes with mrOk. The edit is thus the one source of the
 * result, the list only a way to fill it.
 */
#include "mainwindow/IRSaveConfig.h"

#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "mainwindow/ConfigTexts.h"
#include "mainwindow/config_files.h"
#include "common/core/HelpTopics.h"
#include "mainwindow/core/ConfigFile.h"
#include "receiver/ProgramState.h"

TSaveConfig* SaveConfig = nullptr;
std::wstring SaveConfigPath;

namespace {

struct TSaveConfigTexts {
    const wchar_t* Caption;
    const wchar_t* Label1;
    const wchar_t* Button1;
    const wchar_t* Button2;
};
constexpr TSaveConfigTexts SaveConfigTexts[2] = {
    {L"Save Configuration", L"Save As: ", L"Save", L"Cancel"},
    {L"Запис на конфигурацията", L"Запиши като:", L"Запис", L"Откажи"},
};

}  // namespace

std::vector<std::wstring> ConfigNamesIn(const std::wstring& Folder)
{
    std::vector<std::wstring> files;
    // files only: a folder named like a configuration is none
    ListFileNames(Folder + L"\\*" + std::wstring(ConfigFileExt), 63 & ~16u, files);  // 16: FILE_ATTRIBUTE_DIRECTORY
    std::vector<std::wstring> names;
    for (const std::wstring& f : files) names.push_back(RemoveFileExt(f));
    return names;
}

void TConfigNameList::ShowFolder(const std::wstring& Folder) { SetItems(ConfigNamesIn(Folder)); }

bool TConfigNameList::SelectName(const std::wstring& Name)
{
    const int line = IndexOf(Name);
    // A negative index is passed on as well, so a failed search also drops the selection made
    // before.
    SetItemIndex(line);
    return line >= 0;
}

std::wstring TConfigNameList::SelectedName() const
{
    const int i = ItemIndex();
    return i >= 0 ? Item(i) : std::wstring();
}

void LayOutConfigDialog(ui::Form& Dialog, TConfigNameList& List, int ListTop,
                        std::initializer_list<ui::Button*> Buttons)
{
    constexpr int margin = 8, width = 249, listHeight = 185, gap = 7;
    constexpr int buttonWidth = 75, buttonHeight = 25, buttonStep = 81;
    // With ListTop 52 the buttons start at 52 + 185 + 7 = 244, and the client area becomes 265
    // wide and 244 + 25 + 7 = 276 high.
    const int buttonTop = ListTop + listHeight + gap;
    Dialog.SetHelp(HelpTopicConfigurations, HelpFileName);
    Dialog.SetBorderStyle(ui::BorderStyle::Dialog);
    Dialog.SetClientSize(margin + width + margin, buttonTop + buttonHeight + gap);
    Dialog.SetPosition(ui::Position::MainFormCenter);
    List.SetBounds(margin, ListTop, width, listHeight);
    // Works back from the list's right edge: two buttons give 8 + 249 - 75 - 81 = 101, so the
    // second starts at 182 and ends at 257, level with the list.
    int left = margin + width - buttonWidth - buttonStep * static_cast<int>(Buttons.size() - 1);
    for (ui::Button* button : Buttons) {
        button->SetBounds(left, buttonTop, buttonWidth, buttonHeight);
        left += buttonStep;
    }
    // Buttons must hold at least one entry, for the last is read without a check.
    Dialog.CancelButton = *(Buttons.end() - 1);
    InstallAdjustMsgBoxHandler(Dialog, CurrentLanguage);
}

bool IsUsableConfigName(const std::wstring& Name)
{
    // the configuration's own characters, then what the system makes of a file name
    // (device names, leading and trailing blanks and dots)
    return CheckConfigName(Name) == TConfigNameError::None && FitsFileName(Name);
}

TSaveConfig::TSaveConfig()
{
    SetCaption(L"Save Configuration");
    // Button2 goes last because the last button becomes the Cancel button. The list starts at 52,
    // below the edit, which ends at 24 + 21 = 45.
    LayOutConfigDialog(*this, ConfigName, 52, {&Button1, &Button2});
    Label1.SetBounds(8, 8, 249, 13);
    Edit1.SetBounds(8, 24, 249, 21);
    // Leaves room for the extension: with the four characters of ".vuz" the edit takes 251, and
    // the file name stays within 255.
    Edit1.SetMaxLength(static_cast<int>(255 - ConfigFileExt.size()));
    DefaultButton = &Button1;
    ApplyLanguage();

    OnShow = [this](ui::Object* s) { FormShow(s); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    ConfigName.OnClick = [this](ui::Object* s) { ConfigNameClick(s); };
    ConfigName.OnDblClick = [this](ui::Object* s) { ConfigNameDblClick(s); };
    Edit1.OnKeyPress = [this](ui::Object* s, wchar_t& k) { Edit1KeyPress(s, k); };
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
}

void TSaveConfig::ApplyLanguage()
{
    // The table has two rows; a higher language number would read past it, so the texts then stay
    // as they are.
    if (CurrentLanguage > 1) return;
    const TSaveConfigTexts& t = SaveConfigTexts[CurrentLanguage];
    SetCaption(t.Caption);
    Label1.SetCaption(t.Label1);
    Button1.SetCaption(t.Button1);
    Button2.SetCaption(t.Button2);
}

// The proposal is made once per showing: a refused name stays in the edit to be corrected.
void TSaveConfig::FormShow(ui::Object*)
{
    Edit1.SetText(ProposedName);
    Edit1.SetFocus();
    Edit1.SelectAll();
}

void TSaveConfig::FormActivate(ui::Object*) { ConfigName.ShowFolder(Folder); }

void TSaveConfig::ConfigNameClick(ui::Object*)
{
    // A click that leaves no line selected must not wipe the name already typed.
    if (ConfigName.ItemIndex() >= 0) Edit1.SetText(ConfigName.SelectedName());
}

void TSaveConfig::ConfigNameDblClick(ui::Object*)
{
    ConfigNameClick(this);
    Button1Click(this);
}

void TSaveConfig::Edit1KeyPress(ui::Object*, wchar_t& Key)
{
    // Control characters pass, such as Backspace (8) and Ctrl+V (22), or the edit could not be
    // corrected or pasted into. Setting Key to 0 swallows the character.
    if (Key >= L' ' && IsRefusedNameChar(Key)) Key = 0;
}

void TSaveConfig::Button1Click(ui::Object*)
{
    // Typing drops the refused characters, but a pasted name passes: it is checked whole.
    const std::wstring name = Edit1.Text();
    if (!IsUsableConfigName(name)) {
        ShowMessageBox(Handle(), CurrentLanguage, ConfigNameRefusalText(name, CurrentLanguage), mkError, MB_OK);
        Edit1.SetFocus();
        return;
    }
    // Set before the dialog ends, so the caller finds it after mrOk. A refusal or Cancel leaves
    // the path of an earlier save in place, so it counts only together with mrOk.
    SaveConfigPath = ConfigPathIn(Folder, name);
    SetModalResult(ui::mrOk);
}

void TSaveConfig::Button2Click(ui::Object*) { SetModalResult(ui::mrCancel); }
