/*
 * Runs all timers on one hidden message-only window, each under a number of its own. A shared map
 * leads from that number to the Timer object, which is how the system's callback finds it. The
 * setters go through Update, which drops the old number and takes a new one when the timer may
 * run.
 */
#include "ui/Timer.h"

#include <map>

#include "ui/Application.h"
#include "ui/Control.h"

namespace ui {

namespace {

// The window that receives every timer of the program.
HWND TimerWindow()
{
    static HWND hwnd = [] {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TamrelTimers";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }();
    return hwnd;
}

std::map<UINT_PTR, Timer*>& Timers()
{
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}

// Numbers are not reused: a WM_TIMER still queued for a stopped timer finds no entry in TimerProc,
// instead of firing a newer timer.
UINT_PTR NextId()
{
    static UINT_PTR next = 1;
    return next++;
}

}  // namespace

Timer::Timer() = default;

Timer::~Timer()
{
    if (id_) {
        KillTimer(TimerWindow(), id_);
        Timers().erase(id_);
    }
}

void Timer::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Update();
}

void Timer::SetInterval(UINT interval)
{
    if (interval_ == interval) return;
    interval_ = interval;
    Update();
}

void Timer::SetOnTimer(NotifyEvent handler)
{
    onTimer_ = std::move(handler);
    Update();
}

void Timer::Update()
{
    if (id_) {
        KillTimer(TimerWindow(), id_);
        Timers().erase(id_);
        id_ = 0;
    }
    if (enabled_ && interval_ > 0 && onTimer_) {
        UINT_PTR id = NextId();
        // When SetTimer fails, id_ stays 0 and Running() is false.
        if (SetTimer(TimerWindow(), id, interval_, TimerProc)) {
            id_ = id;
            Timers()[id] = this;
        }
    }
}

void CALLBACK Timer::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    auto it = Timers().find(id);
    if (it == Timers().end()) return;
    Timer* t = it->second;
    // A copy, because the handler may replace OnTimer or destroy the timer while it runs.
    NotifyEvent handler = t->onTimer_;
    GuardedCall([&] {
        if (handler) handler(t);
    });
}

}  // namespace ui
