// Remote types (the remote files of the remote folder) and the COM port of the simple receiver.
#include <windows.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "common/KV_COM.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/KV_Str.h"
#include "common/core/ProgramNames.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/ProgramState.h"
#include "receiver/RemoteFiles.h"
#include "ui/Application.h"
#include "ui/Registry.h"

namespace {

// The damaged file states already reported in this run.
std::set<std::wstring>& ReportedDamagedFiles()
{
    static std::set<std::wstring> reported;
    return reported;
}

// A damaged file is left out and kept as it is: the user may still repair or replace it. Each
// damaged state of a file is reported once.
void ReportDamaged(HWND Owner, const std::wstring& Path, const std::wstring& Identity)
{
    if (ReportedDamagedFiles().insert(Identity).second)
        ShowMessageBox(Owner, CurrentLanguage, DamagedFileMessage(NameWithoutFolder(Path), CurrentLanguage), mkError,
                       MB_OK);
}

}  // namespace

bool TForm1::LoadRemoteFile(const std::wstring& FileName)
{
    const TRemoteFileRead read = ReadRemoteFile(FileName);
    if (read.Error == TRemoteFileError::rfDamaged) ReportDamaged(Handle(), FileName, read.Identity);
    if (read.Error != TRemoteFileError::rfNone) return false;
    MakeCurrentRemote(*read.Record);
    return true;
}

void TForm1::ScanRemoteFiles(const std::wstring& Key, std::wstring& FileName)
{
    // The scan reads the files into records of its own; the boxes about damaged files come
    // after it, while the current remote is still the one it was.
    std::vector<TDamagedRemoteFile> damaged;
    const std::vector<TRemoteFileEntry> entries = ScanRemoteFolder(TMain::GetRemoteFolder(), damaged);
    for (const TDamagedRemoteFile& d : damaged) ReportDamaged(Handle(), d.Path, d.Identity);
    if (Key.empty()) {
        FileName.clear();
        std::vector<std::wstring> items = RmtCtrl.Items();
        for (const TRemoteFileEntry& e : entries)
            if (AddUniqueString(e.Type, items)) RmtCtrl.AddItem(e.Type);
        RmtCtrl.SetItemIndex(RmtCtrl.Count() > 0 ? 0 : -1);
        // the tree of the remote the scan read last
        if (!entries.empty()) LoadRemoteFile(entries.back().Path);
        BuildConfigTree(this);
        return;
    }
    // A later match wins; without one the current remote is empty. The file is named only
    // together with the record read from it: a file that cannot be read again now (another
    // program holds it) gives no remote, never its name beside an empty record.
    auto match = std::make_unique<TRemoteData>();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->Type == Key) {
            if (TRemoteFileRead read = ReadRemoteFile(it->Path); read.Record) {
                match = std::move(read.Record);
                FileName = it->Path;
            }
            break;
        }
    std::memcpy(&RemoteData, match.get(), sizeof RemoteData);
}

void TForm1::RmtCtrlChange(ui::Object*)
{
    // a box about a damaged file activates the window before the new tree is built from "none"
    TEditorHold hold(*this);
    const uint8_t current = ReceiverT != 0 ? ReceiverT : 32;
    SetCaption(L"Tamrel");
    WinNameCombo.Clear();
    WinNameCombo.SetText(L"none");
    if (CurrentLanguage <= 1) RunApplication.SetCaption(InLanguage({L"Application", L"Приложение"}, CurrentLanguage));
    SetApplicationPath(L"");  // as the button says: the new tree has no program yet
    std::wstring fileName;
    ScanRemoteFiles(RmtCtrl.Text(), fileName);
    RemoteFileName = fileName;
    if (ConfigTree.Count() > 0) ConfigTree.Select(ConfigTree.FirstNode());
    if (RemoteFileName.empty() || !LoadRemoteFile(RemoteFileName)) {
        UpdateEditorControls(this);
        return;
    }
    BuildConfigTree(this);
    if (!RmtCtrl.Text().empty()) RunApplication.SetEnabled(true);
    if (ConfigTree.Text(ConfigTree.NodeAt(0)) == NewGroupText) UpdateEditorControls(this);
    if (ConfigTree.Count() > 0) ConfigTree.Select(ConfigTree.FirstNode());

    if (RemoteData.Version == RemoteDataVersion) {
        // A receiver present is set to the remote's parameter when it is another one within
        // what the receiver takes.
        const uint8_t stored = RemoteData.ReceiverT;
        if (Main && ReceiverPresent && stored != current && stored >= 32 && stored <= 125) {
            SetKeyTime(ClampKeyDelay(RemoteData.KeyDelay));
            Main->InitReceiver(stored);
        }
    } else if (ReceiverPresent && ReceiverMode == rmNormal && !Initializing) {
        if (ShowMessageBox(Handle(), CurrentLanguage, OldDataQuestion(RmtCtrl.Text(), CurrentLanguage, TOldDataAsker::oaRemoteChosen), mkWarning,
                           MB_YESNO) == IDYES &&
            Form3) {
            ReceiverMode = rmCorrection;
            CaptureArmed = true;
            Form3->ShowModal();
        }
        ReceiverMode = rmNormal;
    }

    UpdateReceiverLabels();
    // The key lock-out takes the remote's time between two keys, kept within the option's range.
    SetKeyTime(ClampKeyDelay(RemoteData.KeyDelay));
}

void TForm1::BitBtn2Click(ui::Object*)
{
    if (!FormOptions) return;
    TCaptureOff captureOff(true);
    if (ReceiverPresent && Main) {
        // the dialog shows the time between two keys of the remote in use
        ProgramOptions.KeysDelay = static_cast<int32_t>(KeyTime());
        SaveProgramOptions();
    }
    FormOptions->LoadOptions();
    FormOptions->ShowModal();
    const int keyTime = ProgramOptions.KeysDelay;
    if (ReceiverPresent && Main && keyTime != static_cast<int>(KeyTime())) {
        SetKeyTime(keyTime, ktRecord);
        // Only a record of the current format is written back: an older one holds the forced
        // parameter and key time that reading it gave, which are not its own.
        if (RemoteData.Version == RemoteDataVersion && !RemoteFileName.empty() &&
            GetFileAttributesW(RemoteFileName.c_str()) != INVALID_FILE_ATTRIBUTES)
            TMain::WriteRemoteFile(RemoteFileName, RemoteData);
    }
}

void TForm1::LoadCOMPort(ui::Object*)
{
    std::wstring text;
    {
        ui::Registry reg;
        if (reg.OpenKey(ConfigKey, true)) {
            text = reg.ReadString(L"COM").value_or(L"");
            if (text.empty()) text = L"COM1";
        }
    }
    SelectStoredPort(text);
}

void TForm1::SelectStoredPort(const std::wstring& text)
{
    if (!ReceiverPortChoice.ComPort()) return;
    int port = (text.size() >= 4 && text[3] >= L'0' && text[3] <= L'9') ? text[3] - L'0' : 1;
    uint8_t maxPorts = static_cast<uint8_t>(ReceiverPortChoice.MaxComPorts());
    if (SelectComPort(ReceiverPortChoice, nullptr, static_cast<uint8_t>(port), maxPorts) == 0) {
        int free = FirstFreeComPort(maxPorts);
        if (free == 0) {
            ShowMessageBox(Handle(), CurrentLanguage,
                           InLanguage({L"No free COM port!", L"Не е открит свободен COM порт!\r\nМоже би се използват от друга програма."}, CurrentLanguage),
                           mkError, MB_OK);
            ui::Application.Halt(0);
        }
        // the last free port after the others failed: its opening error, if any, is shown
        ReceiverPortChoice.SelectPort(free);
    }
    SaveCOMPort(this);
}

void TForm1::SaveCOMPort(ui::Object*)
{
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true)) {
        int i = ReceiverPortChoice.SelectedPort() - 1;
        if (i >= 0 && i < 4) reg.WriteString(L"COM", L"COM" + std::to_wstring(i + 1));
    }
    // the IR Learn window keeps the same port in its own settings
    if (Main) Main->SavePortSetting(this);
}

void TForm1::LoadSettings(int Mode)
{
    if (Mode < 3) LoadCOMPort(this);
    std::wstring type;
    {
        ui::Registry reg;
        if (reg.OpenKey(ConfigKey, true)) type = reg.ReadString(L"RmtCtrlType").value_or(L"");
    }
    if (Mode < 3) {
        int remembered = RmtCtrl.ItemIndex();
        int found = RmtCtrl.IndexOf(type);
        RmtCtrl.SetItemIndex(found >= 0 ? found : remembered);
    }
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true)) ConfigurationFiles.ReadSetting(reg);
    if ((Mode == 1 || Mode == 4) && !ConfigFileName.empty()) LoadStartConfiguration();
}

void TForm1::COMNameExit(ui::Object*)
{
    SaveCOMPort(this);
    ReceiverMode = rmNormal;
    CaptureArmed = true;
}
