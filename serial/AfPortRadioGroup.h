// The port choice group: one item per port COM1..COMn bound to a port component; choosing a
// port opens it. The group's OnClick runs before the switch.
#pragma once
#include "common/KV_COM.h"
#include "serial/AfComPort.h"
#include "ui/StdCtrls.h"

class TAfPortRadioGroup : public ui::RadioGroup, public TPortChoice {
public:
    explicit TAfPortRadioGroup(ui::WinControl& parent, int maxComPorts = 4);

    void SetComPort(TAfComPort* port);
    TAfComPort* ComPort() const { return port_; }
    int MaxComPorts() const { return maxComPorts_; }
    // Disables the items of ports that do not exist.
    void UpdateAvailability();

    // Selects the port and opens it through the port component; throws the component's
    // opening error, and then the selection stays as it was.
    void SelectPort(int Port) override;
    int SelectedPort() const override { return ItemIndex() + 1; }

protected:
    void ItemClicked(int index) override;

private:
    void Switch(int port);
    TAfComPort* port_ = nullptr;
    int maxComPorts_;
};
