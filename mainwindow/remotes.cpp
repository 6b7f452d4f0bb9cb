// Remote types and the COM port of the simple receiver.
#include <windows.h>

#include "common/KV_COM.h"
#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/ProgramNames.h"
#include "receiver/NewRmtCtrl.h"
#include "ui/Application.h"
#include "ui/Registry.h"

void TForm1::ScanRemoteFiles(const std::wstring& Key, std::wstring& FileName)
{
    if (Key.empty()) {
        FileName.clear();
        RmtCtrl.SetItemIndex(RmtCtrl.Count() > 0 ? 0 : -1);
    }
}

void TForm1::RmtCtrlChange(ui::Object*)
{
    SetCaption(L"Tamrel");
    WinNameCombo.Clear();
    WinNameCombo.SetText(L"none");
    RunApplication.SetCaption(CurrentLanguage == 1 ? L"Приложение" : L"Application");
    std::wstring fileName;
    ScanRemoteFiles(RmtCtrl.Text(), fileName);
    RemoteFileName = fileName;
    if (TreeView.FirstRoot()) TreeView.Select(TreeView.FirstRoot());
    UpdateReceiverLabels();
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
