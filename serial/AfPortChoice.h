// The choice of one port among COM1..COMn, bound to a port component: choosing a port opens it
// there. Port groups are views of a choice: the choice announces each change and every view
// mirrors it, so that the groups of two windows can never show different ports.
#pragma once
#include <functional>
#include <vector>

#include "common/KV_COM.h"

class TAfComPort;

class TAfPortChoice : public TPortChoice {
public:
    explicit TAfPortChoice(int MaxComPorts = 4) : maxComPorts_(MaxComPorts) {}
    int MaxComPorts() const { return maxComPorts_; }
    void SetComPort(TAfComPort* Port);
    TAfComPort* ComPort() const { return port_; }

    // Chooses Port and opens it through the component; throws the component's opening error,
    // and then the choice stays as it was (the views showed Port meanwhile, as a click does).
    void SelectPort(int Port) override;
    // A port picked by the user: as SelectPort, but after an opening error the choice stays on
    // Port, as the user left it.
    void PickPort(int Port);
    // The chosen port, 0 for none.
    int SelectedPort() const override { return port_choice_; }
    // No port chosen; the component's port stays as it is.
    void Clear();
    // The views check again which ports exist.
    void UpdateAvailability();

    // A view: called with the chosen port (0 for none) on each change, and with -1 when the
    // ports' availability is to be checked again. Returns a number to remove it with.
    int AddView(std::function<void(int Port)> View);
    void RemoveView(int Id);

private:
    void Announce(int Port);
    void Open(int Port);
    int maxComPorts_;
    TAfComPort* port_ = nullptr;
    int port_choice_ = 0;
    int nextId_ = 0;
    std::vector<std::pair<int, std::function<void(int)>>> views_;
};
