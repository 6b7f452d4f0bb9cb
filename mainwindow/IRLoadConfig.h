// The load dialog of a configuration: load, delete or cancel.
#pragma once
#include <string>

#include "ui/Form.h"
#include "mainwindow/IRSaveConfig.h"
#include "ui/StdCtrls.h"

// The name chosen in the load dialog.
extern std::wstring LoadConfigName;

class TFormLoadConfig : public ui::Form {
public:
    TFormLoadConfig();

    std::wstring Folder;  // the remote folder; set by the main window before it shows

    void ApplyLanguage();
    void FormActivate(ui::Object* Sender);
    void Button1Click(ui::Object* Sender);
    void Button2Click(ui::Object* Sender);
    void ButtonDeleteClick(ui::Object* Sender);
    void GetSelectedName(std::wstring& Name);

    TConfigNameList ConfigName{*this};
    ui::Button Button1{*this, L"Load"};
    ui::Button ButtonDelete{*this, L"Delete"};
    ui::Button Button2{*this, L"Cancel"};
};

extern TFormLoadConfig* FormLoadConfig;
