#include "serial/AfPortRadioGroup.h"

#include "ui/Error.h"

TAfPortRadioGroup::TAfPortRadioGroup(ui::WinControl& parent, int maxComPorts) : ui::RadioGroup(parent), maxComPorts_(maxComPorts)
{
    std::vector<std::wstring> items;
    for (int p = 1; p <= maxComPorts_; ++p) items.push_back(L"COM " + std::to_wstring(p));
    SetItems(items);
}

void TAfPortRadioGroup::SetComPort(TAfComPort* port)
{
    port_ = port;
    UpdateAvailability();
}

void TAfPortRadioGroup::UpdateAvailability()
{
    for (int p = 1; p <= maxComPorts_; ++p)
        if (ui::RadioButton* b = ItemButton(p - 1)) {
            // the port in use probes as busy: it exists
            bool exists = (port_ && port_->Active() && port_->ComNumber() == p) || ProbeStatus(ProbeComPort(p)) != cpAbsent;
            b->SetEnabled(exists);
        }
}

void TAfPortRadioGroup::Switch(int port)
{
    if (!port_) return;
    port_->SetComNumber(port);
    if (!port_->Active()) port_->Open();
}

void TAfPortRadioGroup::SelectPort(int Port)
{
    if (Port < 1 || Port > maxComPorts_) throw ui::Error(L"COM" + std::to_wstring(Port));
    int previous = ItemIndex();
    SetItemIndex(Port - 1);
    try {
        Switch(Port);
    } catch (...) {
        SetItemIndex(previous);
        throw;
    }
}

void TAfPortRadioGroup::ItemClicked(int index)
{
    SetItemIndex(index);
    Switch(index + 1);  // an opening error escapes to the application's error box
}
