// The configuration files: the class that reads, writes and names them, and the main window's
// handlers over it (save, load, delete, a new configuration, the configuration named by
// "FileName" at start).
#include "mainwindow/config_files.h"

#include <windows.h>

#include <optional>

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
#include "ui/Registry.h"

TConfigFiles ConfigurationFiles;
std::wstring& ConfigFileName = ConfigurationFiles.ConfigFileName;
std::wstring& CurrentConfigName = ConfigurationFiles.CurrentConfigName;

namespace {

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring TConfigFiles::Caption() const { return std::wstring(MainWindowTitle) + L"  [" + CurrentConfigName + L"]"; }

TConfigFiles::TSource TConfigFiles::Open(const std::wstring& Path) const
{
    TSource source;
    if (!FileExists(Path)) return source;
    TFileBytes read = ReadFileChecked(Path, MaxConfigBytes);
    if (read.Status != TFileRead::Ok) {
        source.Status = read.Status == TFileRead::TooLarge ? TOpenStatus::TooLarge : TOpenStatus::Unreadable;
        return source;
    }
    source.Status = TOpenStatus::Ok;
    source.RemoteType = ConfigRemoteType(read.Bytes);
    source.Bytes = std::move(read.Bytes);
    return source;
}

std::size_t TConfigFiles::Take(const std::wstring& Path, const TSource& Source, TConfigTree& Tree)
{
    const TConfigRead read = ReadConfigText(Source.Bytes, Tree);
    ConfigFileName = Path;
    CurrentConfigName = ConfigNameOf(Path);
    if (read.BadLine != 0)
        partialFrom_ = Path;
    else
        partialFrom_.clear();
    return read.BadLine;
}

TConfigFiles::TOverwrite TConfigFiles::Overwrites(const std::wstring& Path) const
{
    if (!partialFrom_.empty() && SameTextAscii(partialFrom_, Path)) return TOverwrite::PartlyLoadedFile;
    return FileExists(Path) ? TOverwrite::File : TOverwrite::Nothing;
}

bool TConfigFiles::Save(const std::wstring& Path, const TConfigTree& Tree, std::wstring_view RemoteType)
{
    const std::optional<std::string> bytes = WriteConfigText(Tree, RemoteType);
    if (!bytes || !WriteFileWhole(Path, *bytes)) return false;
    partialFrom_.clear();
    ConfigFileName = Path;
    CurrentConfigName = ConfigNameOf(Path);
    return true;
}

bool TConfigFiles::Delete(const std::wstring& Path)
{
    const bool gone = DeleteFileW(Path.c_str()) || !FileExists(Path);
    if (SameTextAscii(Path, partialFrom_)) partialFrom_.clear();
    return gone;
}

void TConfigFiles::ReadSetting(ui::Registry& Key) { ConfigFileName = Key.ReadString(L"FileName").value_or(L""); }

void TConfigFiles::WriteSetting(ui::Registry& Key) const { Key.WriteString(L"FileName", ConfigFileName); }

void TConfigFiles::ForgetFile(ui::Registry& Key)
{
    ConfigFileName.clear();
    WriteSetting(Key);
}

TConfigFiles::TStartFile TConfigFiles::StartFile(const std::wstring& Folder) const
{
    TStartFile start;
    // its full path first: a name that reaches a file of the folder through ".." is that file
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(ConfigFileName.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) {
        start.Error = TStartFileError::OutsideFolder;
        return start;
    }
    full.resize(n);
    start.Error = CheckStartFile(full, Folder);
    if (start.Error == TStartFileError::None) start.Path = std::move(full);
    return start;
}

std::wstring TForm1::RemoteFolder() const { return TMain::GetRemoteFolder(); }

void TForm1::ShowConfigCaption() { SetCaption(ConfigurationFiles.Caption()); }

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
    // a text that would read back otherwise, or come back with another character, is not saved
    if (const TUnstorableNode bad = UnstorableNode(ConfigTree); bad.Node != NoNode) {
        ShowMessageBox(Handle(), lang, UnstorableNodeText(ConfigTree.Text(bad.Node), bad.Char, lang), mkError, MB_OK);
        return;
    }
    // the remote type the file's last line names, taken from the remote's file
    if (const std::optional<char32_t> bad = UnstorableRemoteType(ConfigTree, RmtCtrl.Text())) {
        ShowMessageBox(Handle(), lang, UnstorableRemoteTypeText(RmtCtrl.Text(), *bad, lang), mkError, MB_OK);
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
    switch (ConfigurationFiles.Overwrites(path)) {
    case TConfigFiles::TOverwrite::PartlyLoadedFile:
        // The tree holds only part of this file: saving over it loses the rest.
        if (ShowMessageBox(Handle(), lang, PartialOverwriteText(name, lang), mkWarning, MB_OKCANCEL) != IDOK) return;
        break;
    case TConfigFiles::TOverwrite::File:
        if (ShowMessageBox(Handle(), lang, InLanguage({L"File exists!\r\nOverwrite?", L"Файлът съществува!\r\nПрезапис?"}, lang),
                           mkWarning, MB_OKCANCEL) != IDOK)
            return;
        break;
    case TConfigFiles::TOverwrite::Nothing:
        break;
    }
    if (!ConfigurationFiles.Save(path, ConfigTree, RmtCtrl.Text())) {
        ShowMessageBox(Handle(), lang, FileWriteErrorText(name, lang), mkError, MB_OK);
        return;
    }
    SaveSettings();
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
    const std::wstring path = ConfigPathIn(RemoteFolder(), LoadConfigName);
    if (result == ui::mrAbort && !LoadConfigName.empty()) {
        if (!ConfigurationFiles.Delete(path))
            ShowMessageBox(Handle(), CurrentLanguage,
                           InLanguage({L"Cannot delete file: " + LoadConfigName, L"Файлът не може да бъде изтрит: " + LoadConfigName}, CurrentLanguage),
                           mkError, MB_OK);
    } else if (result == ui::mrOk) {
        // an empty line names no file: it loads as a missing one (no configuration named)
        LoadConfiguration(LoadConfigName.empty() ? std::wstring() : path);
    }
    if (ProgramChosen()) {
        RadioGroup1.SetEnabled(true);
        RunApplication.SetEnabled(true);
        for (ui::Control* c : EditorControls()) c->SetEnabled(true);
    }
    EnableSkins(WinNameCombo.Count() >= 2);
}

void TForm1::Button4Click(ui::Object*)
{
    TCaptureOff capture(true);  // remote input is back on when the action ends, however it ends
    NewConfiguration(this);
    EnableSkins(ProgramChosen());
    UpdateEditorControls(this);
}

TForm1::TConfigLoad TForm1::LoadConfiguration(const std::wstring& FileName)
{
    const uint8_t lang = CurrentLanguage;
    const std::wstring shownName = NameWithoutFolder(FileName);
    const TConfigFiles::TSource source = ConfigurationFiles.Open(FileName);
    if (source.Status == TConfigFiles::TOpenStatus::Missing) {
        CurrentConfigName.clear();
        SaveConfigPath.clear();
        SetCaption(MainWindowTitle);
        return TConfigLoad::Missing;
    }
    if (source.Status == TConfigFiles::TOpenStatus::Unreadable) {
        ShowMessageBox(Handle(), lang, FileOpenErrorText(shownName, lang), mkError, MB_OK);
        return TConfigLoad::Refused;
    }
    if (source.Status == TConfigFiles::TOpenStatus::TooLarge) {
        ShowMessageBox(Handle(), lang, FileTooLargeText(shownName, MaxConfigBytes, lang), mkError, MB_OK);
        return TConfigLoad::Refused;
    }
    // nothing to read, or another encoding (never shown as Windows-1251)
    if (const TConfigContent content = ConfigContentOf(source.Bytes); content != TConfigContent::Text) {
        ShowMessageBox(Handle(), lang, FileContentErrorText(shownName, content, lang), mkError, MB_OK);
        return TConfigLoad::Refused;
    }
    if (const std::size_t widest = WidestConfigNode(source.Bytes); widest > MaxChildNodes) {
        ShowMessageBox(Handle(), lang, FileTooWideText(shownName, widest, MaxChildNodes, lang), mkError, MB_OK);
        return TConfigLoad::Refused;
    }
    // The file belongs to one remote type; one that is not among the remotes loads nothing,
    // and the file stays where it is.
    int item = -1;
    for (int i = 0; i < RmtCtrl.Count() && item < 0; ++i)
        if (!source.RemoteType.empty() && SameTextAscii(RmtCtrl.Item(i), source.RemoteType)) item = i;
    if (item < 0) {
        ShowMessageBox(Handle(), lang, FileTypeErrorText(shownName, lang), mkError, MB_OK);
        return TConfigLoad::Refused;
    }
    RmtCtrl.SetItemIndex(item);
    if (!StartupInitDone) RmtCtrlChange(this);
    StartupInitDone = false;
    // the remote's file gave no record: the switch was refused and said why
    if (RmtCtrl.ItemIndex() != item) return TConfigLoad::Refused;

    // the view takes the top level's items in one batch (the rest shows as its nodes open)
    TreeView.SetRedraw(false);
    const std::size_t badLine = ConfigurationFiles.Take(FileName, source, ConfigTree);
    TreeView.SetRedraw(true);
    RootNode = ConfigTree.FirstNode();
    TreeView.Expand(ItemOfNode(RootNode));
    ConfigTree.Select(ConfigTree.FirstNode());
    TFunctionRecord scratch;
    DecodeNodeText(ConfigTree.Text(ConfigTree.Selected()), scratch);

    SaveConfigPath = CurrentConfigName;
    ShowConfigCaption();
    EnableEditorControls(this);
    if (badLine != 0) ShowMessageBox(Handle(), lang, FileLineErrorText(shownName, badLine, lang), mkError, MB_OK);
    return TConfigLoad::Loaded;
}

void TForm1::LoadStartConfiguration()
{
    // Only a configuration file of the remote folder: "FileName" is outside input.
    if (ConfigFileName.empty()) return;
    const TConfigFiles::TStartFile start = ConfigurationFiles.StartFile(RemoteFolder());
    if (start.Error != TStartFileError::None) {
        SetCaption(MainWindowTitle);
        ShowMessageBox(Handle(), CurrentLanguage, StartFileErrorText(ConfigFileName, start.Error, CurrentLanguage), mkError,
                       MB_OK);
    } else if (LoadConfiguration(start.Path) != TConfigLoad::Refused) {
        return;
    }
    // Reported once: every later start (the receiver's reload of this one, an autostart)
    // begins without it, and the file stays for the user to mend or delete.
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true)) ConfigurationFiles.ForgetFile(reg);
}
