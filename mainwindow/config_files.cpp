// The configuration files of the main window: save, load, delete, a new configuration, and the
// configuration named by "FileName" at start.
#include <windows.h>

#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/AsciiText.h"
#include "common/core/ProgramNames.h"
#include "common/core/Texts.h"
#include "mainwindow/ConfigTexts.h"
#include "mainwindow/IRLoadConfig.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/ConfigFile.h"
#include "receiver/NewRmtCtrl.h"

namespace {


bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring TForm1::RemoteFolder() const { return TMain::GetRemoteFolder(); }

void TForm1::ShowConfigCaption()
{
    SetCaption(std::wstring(MainWindowTitle) + L"  [" + CurrentConfigName + L"]");
}

void TForm1::ButtonSaveClick(ui::Object*)
{
    TCaptureOff capture(true);  // remote input is back on when the action ends, however it ends
    const uint8_t lang = CurrentLanguage;
    if (RmtCtrl.Text().empty()) {
        ShowMessageBox(Handle(), lang, InLanguage({L"\"Remote control type\" not selected!", L"Няма избрано ДУ!"}, lang),
                       mkError, MB_OK);
        return;
    }
    if (ConfigTree.Text(ConfigTree.NodeAt(0)) == NewGroupText) {
        ShowMessageBox(Handle(), lang,
                       InLanguage({L"'New group' is not valid application !",
                                   L"Няма присвоено приложение на конфигурацията! Кликнете върху 'New group', след това "
                                   L"натиснете бутон 'Приложение' и изберете приложението, което ще управлявате с ДУ"},
                                  lang),
                       mkError, MB_OK);
        return;
    }
    if (const TNodeId bad = UnstorableNode(ConfigTree); bad != NoNode) {
        ShowMessageBox(Handle(), lang, UnstorableNodeText(ConfigTree.Text(bad), lang), mkError, MB_OK);
        return;
    }
    if (!SaveConfig) return;
    SaveConfig->ApplyLanguage();
    SaveConfig->Folder = RemoteFolder();
    SaveConfig->ProposedName = ProposedConfigName(RmtCtrl.Text(), ProgramChosen() ? RunApplication.Caption() : L"",
                                                  ConfigTree.Text(ConfigTree.NodeAt(0)));
    if (SaveConfig->ShowModal() != ui::mrOk) return;

    const std::wstring path = SaveConfigPath;
    const std::wstring name = ConfigNameOf(path);
    if (!partialFrom_.empty() && SameTextAscii(partialFrom_, path)) {
        // The tree holds only part of this file: saving over it loses the rest.
        if (ShowMessageBox(Handle(), lang, PartialOverwriteText(name, lang), mkWarning, MB_OKCANCEL) != IDOK) return;
    } else if (FileExists(path)) {
        if (ShowMessageBox(Handle(), lang, InLanguage({L"File exists!\r\nOverwrite?", L"Файлът съществува!\r\nПрезапис?"}, lang),
                           mkWarning, MB_OKCANCEL) != IDOK)
            return;
    }
    if (!WriteFileWhole(path, WriteConfigText(ConfigTree, RmtCtrl.Text()))) {
        ShowMessageBox(Handle(), lang, FileWriteErrorText(name, lang), mkError, MB_OK);
        return;
    }
    partialFrom_.clear();
    ConfigFileName = path;
    SaveSettings();
    CurrentConfigName = name;
    ShowConfigCaption();
}

void TForm1::ButtonLoadClick(ui::Object*)
{
    TCaptureOff capture(true);  // remote input is back on when the action ends, however it ends
    if (!FormLoadConfig) return;
    FormLoadConfig->ApplyLanguage();
    FormLoadConfig->Folder = RemoteFolder();
    StartupInitDone = false;  // the load below switches the remote type
    const int result = FormLoadConfig->ShowModal();
    const std::wstring path = RemoteFolder() + L"\\" + LoadConfigName + std::wstring(ConfigFileExt);
    if (result == ui::mrAbort && !LoadConfigName.empty()) {
        if (!DeleteFileW(path.c_str()) && FileExists(path))
            ShowMessageBox(Handle(), CurrentLanguage,
                           InLanguage({L"Cannot delete file: " + LoadConfigName, L"Файлът не може да бъде изтрит: " + LoadConfigName}, CurrentLanguage),
                           mkError, MB_OK);
        if (SameTextAscii(path, partialFrom_)) partialFrom_.clear();
    } else if (result == ui::mrOk && !LoadConfigName.empty()) {
        LoadConfiguration(path);
    }
    if (ProgramChosen()) {
        RadioGroup1.SetEnabled(true);
        RunApplication.SetEnabled(true);
        for (ui::Control* c : EditorControls()) c->SetEnabled(true);
    }
    ButtonSkins.SetEnabled(WinNameCombo.Count() >= 2);
}

void TForm1::Button4Click(ui::Object*)
{
    TCaptureOff capture(true);  // remote input is back on when the action ends, however it ends
    NewConfiguration(this);
    ButtonSkins.SetEnabled(ProgramChosen());
    UpdateEditorControls(this);
}

bool TForm1::LoadConfiguration(const std::wstring& FileName)
{
    const uint8_t lang = CurrentLanguage;
    const std::wstring shownName = NameWithoutFolder(FileName);
    if (!FileExists(FileName)) {
        CurrentConfigName.clear();
        SaveConfigPath.clear();
        SetCaption(MainWindowTitle);
        return false;
    }
    const std::optional<std::string> bytes = ReadFileWhole(FileName, 16 * 1024 * 1024);
    if (!bytes) {
        ShowMessageBox(Handle(), lang, FileOpenErrorText(shownName, lang), mkError, MB_OK);
        return false;
    }
    // The file belongs to one remote type; one that is not among the remotes loads nothing,
    // and the file stays where it is.
    const std::wstring type = ConfigRemoteType(*bytes);
    int item = -1;
    for (int i = 0; i < RmtCtrl.Count() && item < 0; ++i)
        if (!type.empty() && SameTextAscii(RmtCtrl.Item(i), type)) item = i;
    if (item < 0) {
        ShowMessageBox(Handle(), lang, FileTypeErrorText(shownName, lang), mkError, MB_OK);
        return false;
    }
    RmtCtrl.SetItemIndex(item);
    if (!StartupInitDone) RmtCtrlChange(this);
    StartupInitDone = false;

    const TConfigRead read = ReadConfigText(*bytes, ConfigTree);
    RootNode = ConfigTree.FirstNode();
    TreeView.Expand(ItemOfNode(RootNode));
    ConfigTree.Select(ConfigTree.FirstNode());
    TFunctionRecord scratch;
    DecodeNodeText(ConfigTree.Text(ConfigTree.Selected()), scratch);

    ConfigFileName = FileName;
    CurrentConfigName = ConfigNameOf(FileName);
    SaveConfigPath = CurrentConfigName;
    ShowConfigCaption();
    EnableEditorControls(this);
    if (read.BadLine != 0) {
        partialFrom_ = FileName;
        ShowMessageBox(Handle(), lang, FileLineErrorText(shownName, read.BadLine, lang), mkError, MB_OK);
    } else {
        partialFrom_.clear();
    }
    return true;
}

void TForm1::LoadStartConfiguration()
{
    // Only a configuration file of the remote folder: "FileName" is outside input.
    if (ConfigFileName.empty()) return;
    if (!IsConfigFileIn(ConfigFileName, RemoteFolder())) {
        SetCaption(MainWindowTitle);
        return;
    }
    LoadConfiguration(ConfigFileName);
}
