/*
 * Shows the system's open and save dialogs and copies the user's choice back into the object.
 * Execute fills an OPENFILENAMEW from the public fields and sends the object's own address along
 * in lCustData; HookProc picks it up, stores the dialog window in dialog_ and fires OnShow.
 * SetItemText and ItemText depend on dialog_, so they find controls from then until the system
 * call returns and Execute clears it. OnClose fires on either outcome, before FileName and
 * FilterIndex take the new choice.
 */
#include "ui/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "ui/Application.h"
#include "ui/Control.h"

namespace ui {

namespace {

// "a|b|c|d" as the system wants it: "a\0b\0c\0d\0\0".
std::vector<wchar_t> SystemFilter(const std::wstring& filter)
{
    std::vector<wchar_t> out(filter.begin(), filter.end());
    for (wchar_t& c : out)
        if (c == L'|') c = L'\0';
    // The first terminator ends the last mask, the second is the empty string that ends the whole
    // list: "T|*.t" becomes "T\0*.t\0\0".
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

}  // namespace

UINT_PTR CALLBACK FileDialog::HookProc(HWND child, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEW*>(lp);
        SetWindowLongPtrW(child, DWLP_USER, static_cast<LONG_PTR>(ofn->lCustData));
        return 0;
    }
    auto* self = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(child, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no object in DWLP_USER yet.
    if (!self || msg != WM_NOTIFY) return 0;
    if (reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE) {
        // the hook's window is a child of the dialog itself
        self->dialog_ = GetParent(child);
        GuardedCall([self] { Fire(self->OnShow, self); });
    }
    return 0;
}

bool FileDialog::SetItemText(int id, const std::wstring& text) const
{
    HWND item = dialog_ ? GetDlgItem(dialog_, id) : nullptr;
    return item && SetWindowTextW(item, text.c_str());
}

std::wstring FileDialog::ItemText(int id) const
{
    HWND item = dialog_ ? GetDlgItem(dialog_, id) : nullptr;
    if (!item) return {};
    int n = GetWindowTextLengthW(item);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(item, s.data(), n + 1);
    // The announced length may exceed the text really copied, so the count from GetWindowTextW
    // decides.
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

bool FileDialog::Execute(HWND owner)
{
    if (!owner) owner = Application.Handle();
    std::vector<wchar_t> filter = SystemFilter(Filter);
    std::vector<wchar_t> file(32768, L'\0');
    // Copies at most 32767 characters into the zeroed buffer, which leaves a terminator even when
    // FileName is too long.
    FileName.copy(file.data(), std::min(FileName.size(), file.size() - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.data();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex > 0 ? FilterIndex : 1);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    if (Options & ofOverwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (Options & ofFileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (Options & ofPathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
    if (Options & ofHideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
    if (Options & ofNoChangeDir) ofn.Flags |= OFN_NOCHANGEDIR;
    ofn.lpfnHook = HookProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(this);

    HWND active = GetActiveWindow();
    auto disabled = Application.DisableTaskWindows(nullptr);
    BOOL chosen = save_ ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    dialog_ = nullptr;
    Application.EnableTaskWindows(disabled);
    // Activation comes after EnableTaskWindows, since a disabled window could not take the user's
    // input.
    if (active && IsWindow(active)) SetActiveWindow(active);
    GuardedCall([this] { Fire(OnClose, this); });
    if (!chosen) return false;
    FileName = file.data();
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

}  // namespace ui
