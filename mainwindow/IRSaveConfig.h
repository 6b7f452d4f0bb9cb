// The save dialog of a configuration: the name to save as, the configurations already there.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

// The full path chosen in the save dialog (empty until a name was accepted).
extern std::wstring SaveConfigPath;

// The list of a folder's configurations in the save and the load dialog.
class TConfigNameList : public ui::ListBox {
public:
    using ui::ListBox::ListBox;
    // Lists the folder's configurations again (a file may have gone meanwhile).
    void ShowFolder(const std::wstring& Folder);
    // Selects the line equal to Name; false, and no line selected, when there is none.
    bool SelectName(const std::wstring& Name);
    // The selected line; empty when none is.
    std::wstring SelectedName() const;
};

// The frame the save and the load dialog share: a dialog box with the configurations' help
// topic, centred over the main window, whose message boxes speak the program's language; List
// ListTop from its top and, under the list, Buttons in one row ending at the right edge, the
// last of them the dialog's Cancel.
void LayOutConfigDialog(ui::Form& Dialog, TConfigNameList& List, int ListTop,
                        std::initializer_list<ui::Button*> Buttons);

class TSaveConfig : public ui::Form {
public:
    TSaveConfig();

    // What the dialog proposes and where it saves; set by the main window before it shows.
    std::wstring Folder;        // the remote folder
    std::wstring ProposedName;  // shown in Edit1 when the dialog opens

    void ApplyLanguage();
    void FormShow(ui::Object* Sender);
    void FormActivate(ui::Object* Sender);
    void ConfigNameClick(ui::Object* Sender);
    void ConfigNameDblClick(ui::Object* Sender);
    void Edit1KeyPress(ui::Object* Sender, wchar_t& Key);
    void Button1Click(ui::Object* Sender);
    void Button2Click(ui::Object* Sender);

    ui::Label Label1{*this, L"Save As: "};
    ui::Edit Edit1{*this};
    TConfigNameList ConfigName{*this};
    ui::Button Button1{*this, L"Save"};
    ui::Button Button2{*this, L"Cancel"};
};

extern TSaveConfig* SaveConfig;

// The configuration names of a folder (its ".vuz" files without extension), in the order the
// file system gives them; one empty name when there are none.
std::vector<std::wstring> ConfigNamesIn(const std::wstring& Folder);
// Whether Name can be a configuration file's name: the configuration's own rules and the
// common file-name check.
bool IsUsableConfigName(const std::wstring& Name);
