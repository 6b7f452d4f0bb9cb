/*
 * Shows a port choice as radio items: a click goes to the choice, which announces the port back
 * through Mirror. The group is registered as a view of one choice at a time, from construction to
 * destruction.
 */
#include "serial/AfPortRadioGroup.h"

TAfPortRadioGroup::TAfPortRadioGroup(ui::WinControl& parent, int maxComPorts)
    : ui::RadioGroup(parent), own_(maxComPorts), maxComPorts_(maxComPorts)
{
    std::vector<std::wstring> items;
    for (int p = 1; p <= maxComPorts_; ++p) items.push_back(L"COM " + std::to_wstring(p));
    SetItems(items);
    view_ = choice_->AddView([this](int port) { Mirror(port); });
}

TAfPortRadioGroup::~TAfPortRadioGroup() { choice_->RemoveView(view_); }

void TAfPortRadioGroup::SetChoice(TAfPortChoice* Choice)
{
    // The number in view_ is valid only for the choice that issued it, so it is removed before
    // choice_ changes.
    choice_->RemoveView(view_);
    choice_ = Choice ? Choice : &own_;
    view_ = choice_->AddView([this](int port) { Mirror(port); });
    // Ports count from 1 and items from 0: COM3 is item 2, and no port (0) gives -1.
    SetItemIndex(choice_->SelectedPort() - 1);
    UpdateAvailability();
}

void TAfPortRadioGroup::Mirror(int Port)
{
    if (Port < 0)
        UpdateAvailability();
    else
        SetItemIndex(Port - 1);  // the group's OnClick runs as for a click
}

void TAfPortRadioGroup::UpdateAvailability()
{
    const TAfComPort* port = ComPort();
    for (int p = 1; p <= maxComPorts_; ++p)
        if (ui::RadioButton* b = ItemButton(p - 1)) {
            // the port in use probes as busy: it exists
            bool exists = (port && port->Active() && port->ComNumber() == p) || ProbeStatus(ProbeComPort(p)) != cpAbsent;
            b->SetEnabled(exists);
        }
}

void TAfPortRadioGroup::ItemClicked(int index) { choice_->PickPort(index + 1); }
