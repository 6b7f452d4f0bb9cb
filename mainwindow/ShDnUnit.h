// The ten-second countdown before the computer restarts or turns off. The main window's
// Timer1 ticks it (TForm1::Timer1Timer); closing the window cancels it.
#pragma once
#include <cstdint>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

// 1 restart, 2 turn off
extern int ShutDownMode;
// seconds left; 10 when a countdown starts
extern int ShutDownCounter;
// 0 counting, 1 time is up, 2 cancelled
extern uint8_t ShutDownState;

constexpr int ShutDownSeconds = 10;

class TFormShutDown : public ui::Form {
public:
    TFormShutDown();
    ~TFormShutDown() override;

    void FormActivate(ui::Object* Sender);
    void FormClose(ui::Object* Sender, ui::CloseAction& Action);
    void Button1Click(ui::Object* Sender);
    // The caption, the countdown line and the button in the current language.
    void UpdateCountdown();

    ui::Label Label1{*this, L""};
    ui::Button Button1{*this, L"Cancel"};

private:
    HWND image_ = nullptr;  // the icon at the top left
};

extern TFormShutDown* FormShutDown;
