// Remote types (the remote files of the remote folder) and the COM port of the simple receiver.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "common/KV_COM.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/AsciiText.h"
#include "common/core/KV_Str.h"
#include "common/core/ProgramNames.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "ui/Application.h"
#include "ui/Registry.h"

namespace {

bool HasRemoteExtension(const std::wstring& name)
{
    return name.size() > 4 && SameTextAscii(std::wstring_view(name).substr(name.size() - 4), L".ird");
}

// Reads a remote file's bytes into Data (untouched on an error). Identity names the file's
// present state (path, size and time), so that one damaged state is reported once.
TRecordError ReadRemoteFile(const std::wstring& FileName, TRemoteData& Data, std::wstring& Identity)
{
    Identity = FileName;
    HANDLE file = CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return TRecordError::reWrongSize;
    TRecordError error = TRecordError::reWrongSize;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        Identity += L"|" + std::to_wstring(info.nFileSizeLow) + L"|" + std::to_wstring(info.nFileSizeHigh) + L"|" +
                    std::to_wstring(info.ftLastWriteTime.dwLowDateTime) + L"|" +
                    std::to_wstring(info.ftLastWriteTime.dwHighDateTime);
        if (info.nFileSizeHigh == 0 && info.nFileSizeLow == RemoteDataSize) {
            std::vector<std::uint8_t> bytes(RemoteDataSize);
            DWORD read = 0;
            if (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size())
                error = ReadRemoteRecord(bytes, Data);
        }
    }
    CloseHandle(file);
    return error;
}

// The damaged file states already reported in this run.
std::set<std::wstring>& ReportedDamagedFiles()
{
    static std::set<std::wstring> reported;
    return reported;
}

}  // namespace

bool TForm1::LoadRemoteFile(const std::wstring& FileName)
{
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    std::wstring identity;
    if (ReadRemoteFile(FileName, RemoteData, identity) != TRecordError::reNone) {
        // A damaged file is left out and kept as it is: the user may still repair or replace it.
        if (ReportedDamagedFiles().insert(identity).second)
            ShowMessageBox(Handle(), CurrentLanguage, DamagedFileMessage(NameWithoutFolder(FileName), CurrentLanguage),
                           mkError, MB_OK);
        return false;
    }
    MultiLevelRemote = TMain::CheckRemoteData(RemoteData) ? 1 : 0;
    return true;
}

void TForm1::ScanRemoteFiles(const std::wstring& Key, std::wstring& FileName)
{
    auto match = std::make_unique<TRemoteData>();
    std::vector<std::wstring> items = RmtCtrl.Items();
    const std::wstring folder = TMain::GetRemoteFolder();
    WIN32_FIND_DATAW found{};
    HANDLE search = folder.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW((folder + L"\\*.ird").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !HasRemoteExtension(name)) continue;
            const std::wstring path = folder + L"\\" + name;
            if (!LoadRemoteFile(path)) continue;
            const std::wstring type = RemoteTypeOf(RemoteData);
            if (Key == type) {
                std::memcpy(match.get(), &RemoteData, sizeof RemoteData);
                FileName = path;  // a later match wins
            }
            if (Key.empty()) {
                FileName.clear();
                if (AddUniqueString(type, items)) RmtCtrl.AddItem(type);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (Key.empty()) {
        RmtCtrl.SetItemIndex(RmtCtrl.Count() > 0 ? 0 : -1);
        BuildConfigTree(this);  // on the remote the scan read last
    } else {
        std::memcpy(&RemoteData, match.get(), sizeof RemoteData);
    }
}

void TForm1::RmtCtrlChange(ui::Object*)
{
    const uint8_t current = ReceiverT != 0 ? ReceiverT : 32;
    if (Main && Main->TimeKey.Interval() == 0) Main->TimeKey.SetInterval(1);
    SetCaption(L"Tamrel");
    WinNameCombo.Clear();
    WinNameCombo.SetText(L"none");
    if (CurrentLanguage <= 1) RunApplication.SetCaption(LangText(CurrentLanguage, L"Application", L"Приложение"));
    std::wstring fileName;
    ScanRemoteFiles(RmtCtrl.Text(), fileName);
    RemoteFileName = fileName;
    if (ConfigTree.Count() > 0) ConfigTree.Select(ConfigTree.FirstNode());
    if (RemoteFileName.empty() || !LoadRemoteFile(RemoteFileName)) {
        // The editor's controls follow the tree here once TForm1::UpdateEditorControls exists.
        return;
    }
    BuildConfigTree(this);
    if (!RmtCtrl.Text().empty()) RunApplication.SetEnabled(true);
    // The editor's controls follow a first node "New group" here once
    // TForm1::UpdateEditorControls exists.
    if (ConfigTree.Count() > 0) ConfigTree.Select(ConfigTree.FirstNode());

    if (RemoteData.Version == RemoteDataVersion) {
        // A receiver present is set to the remote's parameter when it is another one within
        // what the receiver takes.
        const uint8_t stored = RemoteData.ReceiverT;
        if (Main && ReceiverPresent && stored != current && stored >= 32 && stored <= 125) {
            Main->TimeKey.SetInterval(static_cast<UINT>(std::clamp(RemoteData.KeyDelay, 1, 300)));
            Main->InitReceiver(stored);
        }
    } else if (ReceiverPresent && ReceiverMode == rmNormal && !Initializing) {
        const std::wstring type = RmtCtrl.Text();
        const std::wstring question =
            LangText(CurrentLanguage, (L"\"" + type + L"\": Old data found! Correcting data?").c_str(),
                     (L"Данните за ДУ \"" + type + L"\" не са пълни!\r\nЖелаете ли да се извърши корекция на данните?")
                         .c_str());
        if (ShowMessageBox(Handle(), CurrentLanguage, question, mkWarning, MB_YESNO) == IDYES && Form3) {
            ReceiverMode = rmCorrection;
            CaptureArmed = true;
            Form3->ShowModal();
        }
        ReceiverMode = rmNormal;
    }

    UpdateReceiverLabels();
    // The key lock-out takes the remote's time between two keys, kept within the option's range.
    if (Main) Main->TimeKey.SetInterval(static_cast<UINT>(std::clamp(RemoteData.KeyDelay, 1, 300)));
}

void TForm1::BitBtn2Click(ui::Object*)
{
    if (!FormOptions) return;
    CaptureArmed = false;
    struct Rearm {
        ~Rearm() { CaptureArmed = true; }
    } rearm;
    if (ReceiverPresent && Main) {
        FormOptions->KeyTime.SetValue(static_cast<int>(Main->TimeKey.Interval()));
        FormOptions->SaveOptions();
    }
    FormOptions->LoadOptions();
    FormOptions->ShowModal();
    const int keyTime = FormOptions->KeyTime.CheckValue(FormOptions->KeyTime.Value());
    if (ReceiverPresent && Main && keyTime != static_cast<int>(Main->TimeKey.Interval())) {
        RemoteData.KeyDelay = keyTime;
        Main->TimeKey.SetInterval(static_cast<UINT>(RemoteData.KeyDelay));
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
    if (!COMName.ComPort()) return;
    int port = (text.size() >= 4 && text[3] >= L'0' && text[3] <= L'9') ? text[3] - L'0' : 1;
    uint8_t maxPorts = static_cast<uint8_t>(COMName.MaxComPorts());
    if (SelectComPort(COMName, Main ? &Main->COMName : nullptr, static_cast<uint8_t>(port), maxPorts) == 0) {
        int free = FirstFreeComPort(maxPorts);
        if (free == 0) {
            ShowMessageBox(Handle(), CurrentLanguage,
                           LangText(CurrentLanguage, L"No free COM port!",
                                    L"Не е открит свободен COM порт!\r\nМоже би се използват от друга програма."),
                           mkError, MB_OK);
            ui::Application.Halt(0);
        }
        // the last free port after the others failed: its opening error, if any, is shown
        COMName.SelectPort(free);
        if (Main) Main->COMName.SelectPort(free);
    }
    SaveCOMPort(this);
}

void TForm1::SaveCOMPort(ui::Object*)
{
    ui::Registry reg;
    if (reg.OpenKey(ConfigKey, true)) {
        int i = COMName.ItemIndex();
        if (i >= 0 && i < 4) reg.WriteString(L"COM", L"COM" + std::to_wstring(i + 1));
    }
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
    if (reg.OpenKey(ConfigKey, true)) ConfigFileName = reg.ReadString(L"FileName").value_or(L"");
}

void TForm1::COMNameExit(ui::Object*)
{
    if (Main) Main->COMName.SetItemIndex(COMName.ItemIndex());
    SaveCOMPort(this);
    ReceiverMode = rmNormal;
    CaptureArmed = true;
}
