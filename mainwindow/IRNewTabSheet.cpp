/*
 * Asks for a page name in a small modal dialog placed where the caller wants it. AskPageName moves
 * the window, runs it and turns the modal result into a name or nothing; activation sets the texts
 * in the current language. The name is returned as typed, even when empty, so checking it is up to
 * the caller.
 */
#include "mainwindow/IRNewTabSheet.h"

#include "common/core/Texts.h"
#include "mainwindow/IRUnit.h"

TFormNewTab* FormNewTab = nullptr;

TFormNewTab::TFormNewTab()
{
    SetCaption(L"New");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(227, 102);
    SetPosition(ui::Position::Designed);
    Label1.SetBounds(8, 8, 211, 13);
    Edit1.SetBounds(8, 26, 211, 21);
    Button1.SetBounds(24, 64, 80, 25);
    Button2.SetBounds(122, 64, 80, 25);
    Button1.ModalResult = ui::mrOk;
    Button2.ModalResult = ui::mrCancel;
    DefaultButton = &Button1;
    CancelButton = &Button2;
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
}

std::optional<std::wstring> TFormNewTab::AskPageName(int Left, int Top)
{
    // Moves the window and keeps its size.
    SetBounds(Left, Top, Width(), Height());
    if (ShowModal() != ui::mrOk) return std::nullopt;
    return Edit1.Text();
}

void TFormNewTab::FormActivate(ui::Object*)
{
    // Any language other than 1 is shown in English, so InLanguage gets just 0 or 1.
    const uint8_t lang = CurrentLanguage == 1 ? 1 : 0;
    SetCaption(InLanguage({L"New", L"Нова"}, lang));
    Label1.SetCaption(InLanguage({L"New page", L"Име на новата страница"}, lang));
    Button1.SetCaption(InLanguage({L"Yes", L"Да"}, lang));
    Button2.SetCaption(InLanguage({L"Cancel", L"Откажи"}, lang));
    // The texts are set in any case, the focus just while the window shows.
    if (!Visible()) return;
    Edit1.SetFocus();
    // The text of the last use is still there; selected, it is replaced by the first key typed.
    Edit1.SelectAll();
}

void TFormNewTab::Button1Click(ui::Object*) { SetModalResult(ui::mrOk); }

void TFormNewTab::Button2Click(ui::Object*) { SetModalResult(ui::mrCancel); }
