// The window list beside the main window: the titles of the visible or of all top-level
// windows, one of which becomes the root's window or a new group key.
#pragma once
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TFormAllWindows : public ui::Form {
public:
    TFormAllWindows();
    // The window's texts in the current language.
    void ApplyLanguage();

    void FormShow(ui::Object* Sender);           // also "Visible windows"
    void Button5Click(ui::Object* Sender);       // "All windows"
    void AllWindowsClick(ui::Object* Sender);    // the selected line in full as the hint
    void Button2Click(ui::Object* Sender);       // "<<", and a double click on a line
    void Button4Click(ui::Object* Sender);       // ">>"
    void Button1Click(ui::Object* Sender);       // "Close"
    void ButtonHelpClick(ui::Object* Sender);
    void FormClose(ui::Object* Sender, ui::CloseAction& Action);
    // Hands the selected title (line 0 when none is selected) to the main window. False when
    // there is none, or when it holds a character that a node cannot store (said in a box).
    bool UseSelectedTitle();

    ui::ListBox AllWindows{*this};
    ui::Button Button3{*this, L"Visible windows"};
    ui::Button Button5{*this, L"All windows"};
    ui::Button Button2{*this, L"<<"};
    ui::Button Button4{*this, L">>"};
    ui::Button ButtonHelp{*this, L"Help"};
    ui::Button Button1{*this, L"Close"};

private:
    void Fill(const std::vector<std::wstring>& Titles);
};

extern TFormAllWindows* FormAllWindows;
