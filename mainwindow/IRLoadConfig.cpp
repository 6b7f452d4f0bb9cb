/*
 * Lets the user pick a configuration from the list of a folder and ends with a modal result that
 * says what to do with it: mrOk to load, mrAbort to delete, mrCancel for nothing. The name goes
 * out separately, in the global LoadConfigName. Folder has to be set before the window is
 * activated, because activation fills the list from it. The loading and deleting themselves are
 * left to the caller.
 */
#include "mainwindow/IRLoadConfig.h"

#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "common/core/Texts.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/config_files.h"
#include "receiver/ProgramState.h"

TFormLoadConfig* FormLoadConfig = nullptr;
std::wstring LoadConfigName;

namespace {

struct TLoadConfigTexts {
    const wchar_t* Caption;
    const wchar_t* Button1;
    const wchar_t* Button2;
    const wchar_t* ButtonDelete;
};
// Indexed by CurrentLanguage: row 0 is English, row 1 Bulgarian.
constexpr TLoadConfigTexts LoadConfigTexts[2] = {
    {L"Load configuration", L"Load", L"Cancel", L"Delete"},
    {L"Зареждане на конфигурация", L"Зареди", L"Откажи", L"Изтрий"},
};

}  // namespace

TFormLoadConfig::TFormLoadConfig()
{
    SetCaption(L"Load configuration");
    LayOutConfigDialog(*this, ConfigName, 8, {&Button1, &ButtonDelete, &Button2});
    ApplyLanguage();

    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    ConfigName.OnDblClick = [this](ui::Object* s) { Button1Click(s); };
    Button2.OnClick = [this](ui::Object* s) { Button2Click(s); };
    ButtonDelete.OnClick = [this](ui::Object* s) { ButtonDeleteClick(s); };
}

void TFormLoadConfig::ApplyLanguage()
{
    // The table has two rows, so a higher language number would index past its end; the captions
    // already set stay.
    if (CurrentLanguage > 1) return;
    const TLoadConfigTexts& t = LoadConfigTexts[CurrentLanguage];
    SetCaption(t.Caption);
    Button1.SetCaption(t.Button1);
    Button2.SetCaption(t.Button2);
    ButtonDelete.SetCaption(t.ButtonDelete);
}

// The list is read again on every activation (a file may have gone meanwhile); the line the
// user picked stays picked, else the configuration in use is.
void TFormLoadConfig::FormActivate(ui::Object*)
{
    // Read before ShowFolder fills the list again, as the selection may not outlive that.
    const std::wstring picked = ConfigName.SelectedName();
    ConfigName.ShowFolder(Folder);
    if (picked.empty() || !ConfigName.SelectName(picked)) ConfigName.SelectName(CurrentConfigName);
    GetSelectedName(LoadConfigName);
}

void TFormLoadConfig::GetSelectedName(std::wstring& Name)
{
    Name = ConfigName.SelectedName();
}

void TFormLoadConfig::Button1Click(ui::Object*)
{
    // Activation stored a name too, but the selection may have moved since then.
    GetSelectedName(LoadConfigName);
    SetModalResult(ui::mrOk);
}

// LoadConfigName still holds the name stored at activation, so the caller must go by the modal
// result.
void TFormLoadConfig::Button2Click(ui::Object*) { SetModalResult(ui::mrCancel); }

void TFormLoadConfig::ButtonDeleteClick(ui::Object*)
{
    GetSelectedName(LoadConfigName);
    // Without a name there is nothing to ask about, and the dialog stays open.
    if (LoadConfigName.empty()) return;
    const std::wstring question = InLanguage({L"Delete " + LoadConfigName + L"?", L"Изтриване на " + LoadConfigName + L"?"}, CurrentLanguage);
    if (ShowMessageBox(Handle(), CurrentLanguage, question, mkConfirmation, MB_OKCANCEL) == IDOK)
        SetModalResult(ui::mrAbort);
}
