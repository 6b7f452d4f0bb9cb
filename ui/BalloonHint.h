// A balloon hint: a text in a balloon that points at a control, shown for a while or until it
// is cancelled.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/Control.h"
#include "ui/Timer.h"

namespace ui {

class BalloonHint : public Object {
public:
    BalloonHint();
    ~BalloonHint() override;

    // The header shown when ActivateHint is given an empty one.
    std::wstring DefaultHeader = L"Hot Key";

    // Shows the text at the control (the balloon points at the middle of its lower edge),
    // replacing what the hint showed before. A visible time above 0 hides it after so many
    // milliseconds; 0 keeps it until it is cancelled.
    void ActivateHint(const Control& at, const std::wstring& text, const std::wstring& header = L"",
                      int visibleTimeMs = 0);
    void CancelHint();
    bool Active() const { return active_; }

    // The balloon's window and the text it shows now.
    HWND Handle() const { return tip_; }
    std::wstring Text() const;

private:
    void Create(HWND owner);
    TOOLINFOW Tool() const;

    HWND tip_ = nullptr;
    bool active_ = false;
    Timer timer_;
};

}  // namespace ui
