/*
 * Keeps one chosen port number, tells the registered views about each change and opens that port
 * on the bound component. Views hear of a choice before the opening is tried, so a failed
 * SelectPort announces twice: the new port, then the previous one.
 */
#include "serial/AfPortChoice.h"

#include "serial/AfComPort.h"
#include "ui/Error.h"

void TAfPortChoice::SetComPort(TAfComPort* Port)
{
    port_ = Port;
    if (port_) UpdateAvailability();
}

void TAfPortChoice::Announce(int Port)
{
    // a copy: a view may add or remove views while it mirrors
    const auto views = views_;
    for (const auto& view : views) view.second(Port);
}

void TAfPortChoice::Open(int Port)
{
    if (!port_) return;
    port_->SetComNumber(Port);
    // SetComNumber reopens a port that was open, so this opens one that was closed.
    if (!port_->Active()) port_->Open();
}

void TAfPortChoice::PickPort(int Port)
{
    port_choice_ = Port;
    Announce(Port);
    Open(Port);  // an opening error escapes to the application's error box
}

void TAfPortChoice::SelectPort(int Port)
{
    if (Port < 1 || Port > maxComPorts_) throw ui::Error(L"COM" + std::to_wstring(Port));
    const int previous = port_choice_;
    port_choice_ = Port;
    Announce(Port);
    try {
        Open(Port);
    } catch (...) {
        // Only the choice and its views go back; the component keeps the new number.
        port_choice_ = previous;
        Announce(previous);
        throw;
    }
}

void TAfPortChoice::Clear()
{
    port_choice_ = 0;
    Announce(0);
}

void TAfPortChoice::UpdateAvailability() { Announce(-1); }

int TAfPortChoice::AddView(std::function<void(int)> View)
{
    views_.emplace_back(++nextId_, std::move(View));
    return nextId_;
}

void TAfPortChoice::RemoveView(int Id)
{
    std::erase_if(views_, [Id](const auto& v) { return v.first == Id; });
}
