// The port choice group: one item per port COM1..COMn, a view of a port choice (its own, or
// one shared with other groups). Choosing a port opens it on the choice's port component; the
// group's OnClick runs before the switch.
#pragma once
#include "common/KV_COM.h"
#include "serial/AfComPort.h"
#include "serial/AfPortChoice.h"
#include "ui/StdCtrls.h"

class TAfPortRadioGroup : public ui::RadioGroup, public TPortChoice {
public:
    explicit TAfPortRadioGroup(ui::WinControl& parent, int maxComPorts = 4);
    ~TAfPortRadioGroup() override;

    // Shows Choice (which outlives the group) instead of the group's own choice.
    void SetChoice(TAfPortChoice* Choice);
    TAfPortChoice& Choice() const { return *choice_; }
    void SetComPort(TAfComPort* port) { choice_->SetComPort(port); }
    TAfComPort* ComPort() const { return choice_->ComPort(); }
    int MaxComPorts() const { return maxComPorts_; }
    // Disables the items of ports that do not exist.
    void UpdateAvailability();

    // Selects the port and opens it through the port component; throws the component's
    // opening error, and then the selection stays as it was.
    void SelectPort(int Port) override { choice_->SelectPort(Port); }
    int SelectedPort() const override { return ItemIndex() + 1; }

protected:
    void ItemClicked(int index) override;

private:
    void Mirror(int Port);
    TAfPortChoice own_;
    TAfPortChoice* choice_ = &own_;
    int view_ = 0;
    int maxComPorts_;
};
