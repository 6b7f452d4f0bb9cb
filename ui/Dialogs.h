// The system's dialogs for opening and saving a file.
#pragma once
#include <windows.h>

#include <string>

#include "ui/Object.h"

namespace ui {

enum FileDialogOption : unsigned {
    ofOverwritePrompt = 1,  // asks before an existing file is chosen for saving
    ofFileMustExist = 2,
    ofPathMustExist = 4,
    ofHideReadOnly = 8,
    ofNoChangeDir = 16,  // the current folder stays what it was
};

// The identifiers of the file dialog's own controls, for SetItemText.
constexpr int fdOkButton = IDOK, fdCancelButton = IDCANCEL, fdFileTypeLabel = 1089, fdFileNameLabel = 1090,
              fdFolderLabel = 1091;

class FileDialog : public Object {
public:
    // "Text|*.txt|All Files(*.*)|*.*": pairs of a description and its masks.
    std::wstring Filter;
    int FilterIndex = 1;  // 1 = the first pair
    std::wstring FileName;
    std::wstring InitialDir;
    std::wstring Title;
    std::wstring DefaultExt;  // without the dot
    unsigned Options = ofHideReadOnly;

    // Shows the dialog, every other window of the program disabled while it is open. True when
    // the user chose a file: FileName is then its full path and FilterIndex the filter used.
    bool Execute(HWND owner = nullptr);

    // While the dialog is shown (from OnShow on): its window, and its controls' texts by
    // identifier; SetItemText is false when the dialog has no such control.
    HWND Handle() const { return dialog_; }
    bool SetItemText(int id, const std::wstring& text) const;
    std::wstring ItemText(int id) const;

    // The dialog is laid out and about to be seen: the place to relabel its controls.
    NotifyEvent OnShow;
    // The dialog has closed (whatever the choice).
    NotifyEvent OnClose;

protected:
    explicit FileDialog(bool save) : save_(save) {}

private:
    static UINT_PTR CALLBACK HookProc(HWND, UINT, WPARAM, LPARAM);
    bool save_;
    HWND dialog_ = nullptr;
};

class OpenDialog : public FileDialog {
public:
    OpenDialog() : FileDialog(false) {}
};

class SaveDialog : public FileDialog {
public:
    SaveDialog() : FileDialog(true) {}
};

}  // namespace ui
