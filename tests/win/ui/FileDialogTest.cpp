// The open and save dialogs: the file chosen, a cancel, and the relabelling of the dialog's
// own controls while it is shown.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <functional>
#include <string>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace {

// Runs the dialogs for real and answers them from inside their own OnShow handler, because Execute
// does not return until the dialog has closed. The handler records what it needs and calls Answer,
// and the remaining checks follow once Execute is back. The first test works in a folder under the
// temp path, named with the process id so that parallel runs do not share it, and removes it at
// the end. The second one always cancels and needs no files.
std::wstring TempFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    std::wstring folder = std::wstring(path) + L"tamrel-dialog-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void Touch(const std::wstring& path)
{
    // The file is opened without sharing, so the handle must be closed before the dialog or anyone
    // else can open it.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(h);
}

// What the user does in the dialog: types a file name and presses the open or save button,
// or presses Cancel (an empty name).
void Answer(const ui::FileDialog& dialog, const std::wstring& typed)
{
    HWND window = dialog.Handle();
    int button = typed.empty() ? IDCANCEL : IDOK;
    // The name field is the combo box cmb13 or the edit edt1, depending on the style of the
    // dialog, so the text is set under both identifiers.
    if (!typed.empty()) SendMessageW(window, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(typed.c_str()));
    if (!typed.empty()) SendMessageW(window, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(typed.c_str()));
    // Posted, not sent: OnShow can then return before the dialog handles the button and closes.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

TEST(FileDialogs, TheChosenFileTheFilterAndACancel)
{
    testbed::EnsureApplication();
    const std::wstring folder = TempFolder();
    Touch(folder + L"\\remote.ird");

    struct Case {
        const char* what;
        bool save;
        std::wstring typed;  // empty: Cancel
        std::wstring defaultExt;
        // The expected result of Execute, which also selects the checks made after it.
        bool chosen;
        std::wstring fileName;  // afterwards
    };
    const Case cases[] = {
        {"open an existing file", false, L"remote.ird", L"", true, folder + L"\\remote.ird"},
        {"cancel keeps the name", false, L"", L"", false, L"before"},
        {"save adds the default extension", true, L"conf", L"vuz", true, folder + L"\\conf.vuz"},
        {"save keeps a given extension", true, L"conf.txt", L"vuz", true, folder + L"\\conf.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::OpenDialog open;
        ui::SaveDialog save;
        // The cast gives both branches the type FileDialog&, so the reference binds to one of the
        // two objects and the rest of the loop is the same for open and save.
        ui::FileDialog& dialog = c.save ? static_cast<ui::FileDialog&>(save) : open;
        dialog.Filter = L"Remote files(*.ird)|*.ird|All Files(*.*)|*.*";
        dialog.FilterIndex = 2;
        dialog.InitialDir = folder;
        dialog.Title = L"Choose";
        dialog.DefaultExt = c.defaultExt;
        // A marker that a cancel must leave in place and a chosen file must replace.
        dialog.FileName = L"before";
        if (!c.save) dialog.Options |= ui::ofFileMustExist;
        std::wstring caption;
        int shows = 0, closes = 0;
        dialog.OnShow = [&](ui::Object* sender) {
            ++shows;
            EXPECT_EQ(sender, &dialog);
            caption = testbed::WindowText(dialog.Handle());
            Answer(dialog, c.typed);
        };
        dialog.OnClose = [&](ui::Object*) { ++closes; };
        EXPECT_EQ(dialog.Execute(), c.chosen);
        EXPECT_EQ(shows, 1);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(caption, L"Choose");
        if (c.chosen) {
            // Compared without regard to case, as Windows file names are.
            EXPECT_EQ(_wcsicmp(dialog.FileName.c_str(), c.fileName.c_str()), 0);
            EXPECT_EQ(dialog.FilterIndex, 2);
        } else {
            EXPECT_EQ(dialog.FileName, L"before");
        }
        // The handle is valid only while the dialog is shown, so Answer can be called from OnShow
        // but not after Execute.
        EXPECT_EQ(dialog.Handle(), nullptr);
    }
    // RemoveDirectoryW removes only an empty folder, so the file goes first. The save cases only
    // return a name and write nothing here.
    DeleteFileW((folder + L"\\remote.ird").c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(FileDialogs, TheDialogsControlsAreRelabelledByTheirIdentifiers)
{
    testbed::EnsureApplication();
    struct Item {
        int id;
        std::wstring text;
    };
    const Item items[] = {
        {ui::fdOkButton, L"&Избери"},
        {ui::fdCancelButton, L"Отк&ажи"},
        {ui::fdFileTypeLabel, L"Тип на файла:"},
        {ui::fdFileNameLabel, L"Име на файла:"},
        {ui::fdFolderLabel, L"Виж във:"},
    };
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        ui::OpenDialog open;
        ui::SaveDialog saveDialog;
        ui::FileDialog& dialog = save ? static_cast<ui::FileDialog&>(saveDialog) : open;
        dialog.Filter = L"All Files(*.*)|*.*";
        // Starts as true so that the check at the end fails if OnShow never runs.
        bool unknown = true;
        std::vector<std::wstring> before, after;
        dialog.OnShow = [&](ui::Object*) {
            for (const Item& item : items) {
                // Read before the new text is set, to show that the identifier names a control
                // that already had a label.
                before.push_back(dialog.ItemText(item.id));
                EXPECT_TRUE(dialog.SetItemText(item.id, item.text)) << item.id;
            }
            unknown = dialog.SetItemText(4711, L"none");
            // Read back through the dialog's window and not through ItemText, so the check does
            // not rest on the class under test.
            for (const Item& item : items) after.push_back(testbed::DlgItemText(dialog.Handle(), item.id));
            Answer(dialog, L"");
        };
        EXPECT_FALSE(dialog.Execute());
        // Stops the test before the loop indexes the lists: both are filled only in OnShow and
        // would be empty if it never ran.
        ASSERT_EQ(after.size(), std::size(items));
        for (size_t i = 0; i < std::size(items); ++i) {
            EXPECT_FALSE(before[i].empty()) << items[i].id;  // the system's own text was there
            EXPECT_EQ(after[i], items[i].text) << items[i].id;
        }
        EXPECT_FALSE(unknown);
    }
}

}  // namespace
