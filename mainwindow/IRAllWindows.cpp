/*
 * Fills a list box with window titles and passes the chosen one to the main window. Showing the
 * form or pressing Button3 lists the visible windows, Button5 lists the titles from
 * ListWindowTitles, and both paths end in Fill, which selects the first line and refreshes the
 * hint. The "<<" and ">>" handlers only forward to Form1, and UseSelectedTitle is the step that
 * checks a title and hands it over. Form1 is tested before each use, so without a main window
 * these handlers do nothing.
 */
#include "mainwindow/IRAllWindows.h"

#include "common/KV_Func.h"
#include "common/KV_Window.h"
#include "common/core/ProgramNames.h"
#include "common/core/Texts.h"
#include "mainwindow/ConfigTexts.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/ConfigEdit.h"
#include "common/core/HelpTopics.h"

TFormAllWindows* FormAllWindows = nullptr;

TFormAllWindows::TFormAllWindows()
{
    SetCaption(L"All Windows");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(271, 548);
    SetPosition(ui::Position::Designed);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    SetHelp(HelpTopicAllWindows, HelpFileName);

    AllWindows.SetBounds(8, 8, 255, 466);
    Button3.SetBounds(8, 482, 124, 25);
    Button5.SetBounds(139, 482, 124, 25);
    Button2.SetBounds(8, 515, 40, 25);
    Button4.SetBounds(52, 515, 40, 25);
    ButtonHelp.SetBounds(100, 515, 78, 25);
    Button1.SetBounds(185, 515, 78, 25);
    for (ui::Button* b : {&Button3, &Button5}) b->SetShowHint(true);

    OnShow = [this](ui::Object* s) { FormShow(s); };
    OnClose = [this](ui::Object* s, ui::CloseAction& a) { FormClose(s, a); };
    // Button3 shares the handler of OnShow, so pressing it reads the windows again and replaces
    // whatever list Button5 left.
    Button3.OnClick = [this](ui::Object* s) { FormShow(s); };
    Button5.OnClick = [this](ui::Object* s) { Button5Click(s); };
    AllWindows.OnClick = [this](ui::Object* s) { AllWindowsClick(s); };
    AllWindows.OnDblClick = [this](ui::Object* s) { Button2Click(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
    Button4.OnClick = [this](ui::Object* s) { Button4Click(s); };
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    ButtonHelp.OnClick = [this](ui::Object* s) { ButtonHelpClick(s); };
}

void TFormAllWindows::ApplyLanguage()
{
    // English first, Bulgarian only for 1: any other value shows English
    const uint8_t lang = CurrentLanguage == 1 ? 1 : 0;
    SetCaption(InLanguage({L"All Windows", L"Всички прозорци"}, lang));
    Button1.SetCaption(InLanguage({L"Close", L"Затвори"}, lang));
    Button3.SetCaption(InLanguage({L"Visible windows", L"Видими прозорци"}, lang));
    Button5.SetCaption(InLanguage({L"All windows", L"Всички прозорци"}, lang));
    for (ui::Button* b : {&Button3, &Button5}) b->SetHint(InLanguage({L"Renew", L"Обнови"}, lang));
    ButtonHelp.SetCaption(InLanguage({L"Help", L"Помощ"}, lang));
}

void TFormAllWindows::Fill(const std::vector<std::wstring>& Titles)
{
    AllWindows.SetItems(Titles);
    if (AllWindows.Count() > 0) AllWindows.SetItemIndex(0);
    // Called directly so that the hint follows the new list, an empty one included: there the
    // selection is gone and the hint is switched off.
    AllWindowsClick(this);
}

void TFormAllWindows::FormShow(ui::Object*)
{
    ApplyLanguage();
    std::vector<TWindowEntry> windows;
    ListVisibleWindows(windows);
    std::vector<std::wstring> titles;
    titles.reserve(windows.size());
    for (const TWindowEntry& w : windows) titles.push_back(w.Title);
    Fill(titles);
}

void TFormAllWindows::Button5Click(ui::Object*)
{
    ApplyLanguage();
    std::vector<std::wstring> titles;
    ListWindowTitles(titles);
    Fill(titles);
}

void TFormAllWindows::AllWindowsClick(ui::Object*)
{
    // Switched off before the selection is tested, so that without a selected line the title of an
    // earlier one cannot go on showing as the hint.
    AllWindows.SetShowHint(false);
    const int index = AllWindows.ItemIndex();
    if (index < 0) return;
    AllWindows.SetHint(AllWindows.Item(index));
    AllWindows.SetShowHint(true);
}

void TFormAllWindows::Button2Click(ui::Object*)
{
    if (Form1) Form1->TitleFromWindowList();
}

bool TFormAllWindows::UseSelectedTitle()
{
    if (AllWindows.Count() == 0 || !Form1) return false;
    const int index = AllWindows.ItemIndex();
    const std::wstring title = AllWindows.Item(index < 0 ? 0 : index);
    // A bracket in the title would shift the fields of the node that stores it.
    if (const wchar_t bad = FieldBreakingChar(title)) {
        ShowMessageBox(Handle(), CurrentLanguage, UnstorableTitleText(title, bad, CurrentLanguage),
                       mkError, MB_OK);
        // False tells the caller that nothing was handed over; Form1 has not been touched at this
        // point.
        return false;
    }
    Form1->UseWindowTitle(title);
    return true;
}

void TFormAllWindows::Button4Click(ui::Object*)
{
    if (Form1) Form1->RemoveSelectedFunction();
}

void TFormAllWindows::Button1Click(ui::Object*) { Close(); }

void TFormAllWindows::ButtonHelpClick(ui::Object*) { ShowHelp(); }

void TFormAllWindows::FormClose(ui::Object*, ui::CloseAction&)
{
    if (Form1) Form1->SideWindowClosed();
}
