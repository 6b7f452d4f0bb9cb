// The feedback hint: a small borderless window at the bottom right of the screen.
#pragma once
#include <string>

#include "receiver/MainWindowLink.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TForm2 : public ui::Form, public THintLink {
public:
    TForm2();
    ~TForm2() override;
    // Label1 shows Text (a carriage return starts a new line); the window takes the label's
    // size with a margin of 10 and lies 10 from the right and 30 from the bottom of the screen.
    void PlaceText(const std::wstring& Text) override;
    // What the label shows.
    std::wstring Text() const override { return Label1.Caption(); }
    // The label shows nothing.
    void ClearText() { Label1.SetCaption(L""); }
    bool Showing() const override { return Visible(); }
    void HideHint() override { Hide(); }
    // The window is showing with Text in its label.
    bool ShowsText(const std::wstring& Text) const;
    // Shows the window in front of every other one without taking the focus from the program
    // the user works in (keys sent there must not land here).
    void ShowInFront() override;

    ui::Label Label1{*this};
};

extern TForm2* Form2;
