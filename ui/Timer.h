// Timers on the GUI thread.
//
// Enabled := true on a running timer does not restart it; a new Interval restarts a running
// timer. A timer runs while it is enabled, has an interval above 0 and an OnTimer handler.
#pragma once
#include <windows.h>

#include "ui/Object.h"

namespace ui {

class Timer : public Object {
public:
    Timer();
    ~Timer() override;
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(UINT interval);
    UINT Interval() const { return interval_; }
    void SetOnTimer(NotifyEvent handler);
    // True while the system timer is set.
    bool Running() const { return id_ != 0; }

private:
    void Update();
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);

    bool enabled_ = true;
    UINT interval_ = 1000;
    UINT_PTR id_ = 0;
    NotifyEvent onTimer_;
};

}  // namespace ui
