// The small rename popup of a button node: adds, changes or removes the node's user name
// (label + " [" + name + "]").
#pragma once
#include <string>

#include "mainwindow/core/ConfigTree.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TFormNewName : public ui::Form {
public:
    TFormNewName();

    // The tree and the node of it that the popup edits (set before it shows).
    TConfigTree* Tree = nullptr;
    TNodeId Node = NoNode;

    void ApplyLanguage();
    void FormShow(ui::Object* Sender);
    void FormActivate(ui::Object* Sender);
    void Edit1Click(ui::Object* Sender);
    void Edit1KeyPress(ui::Object* Sender, wchar_t& Key);
    void ButtonOkClick(ui::Object* Sender);
    void ButtonClearClick(ui::Object* Sender);
    void ButtonCloseClick(ui::Object* Sender);
    // Puts the node's user name into Edit1 (the prompt when it has none) and selects it.
    void ShowNodeName();

    ui::Edit Edit1{*this};
    ui::Panel Panel1{*this};
    ui::Button ButtonClear{Panel1, L"C"};
    ui::Button ButtonOk{Panel1, L"\u221A"};
    ui::Button ButtonClose{Panel1, L"X"};
};

extern TFormNewName* FormNewName;
