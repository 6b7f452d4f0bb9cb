#pragma once
#include <optional>
#include <string>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

// Asks the name of a new hot-key page: "Yes" ends it with modal result 1, "Cancel" with 2. The
// edit keeps its text between uses.
class TFormNewTab : public ui::Form {
public:
    TFormNewTab();
    // Shows the dialog with its top left corner at (Left, Top) and returns the name typed, or
    // nothing when the user cancelled.
    std::optional<std::wstring> AskPageName(int Left, int Top);
    void FormActivate(ui::Object* Sender);
    void Button1Click(ui::Object* Sender);
    void Button2Click(ui::Object* Sender);

    ui::Label Label1{*this, L"Име на новата страница"};
    ui::Edit Edit1{*this};
    ui::Button Button1{*this, L"Да"};
    ui::Button Button2{*this, L"Откажи"};
};

extern TFormNewTab* FormNewTab;
