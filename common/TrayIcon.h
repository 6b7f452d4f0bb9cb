// The program's icon in the notification area, with a tooltip, click events and an optional
// animation through a list of images.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Menus.h"
#include "ui/Object.h"
#include "ui/Timer.h"

constexpr UINT WM_TRAYICON = WM_USER + 1;
constexpr UINT WM_TRAYTIP = WM_USER + 2;

class TTrayIcon : public ui::Object {
public:
    TTrayIcon();
    ~TTrayIcon() override;

    // The icon is kept in the notification area while Active: an add that the shell refuses
    // (a start before the shell is ready) is tried again every second, and a shell that starts
    // anew ("TaskbarCreated") gets the icon again. Every normal end of the program removes it.
    void SetActive(bool active);
    bool Active() const { return active_; }
    // True while the shell holds the icon.
    bool Shown() const { return added_; }
    void SetAnimate(bool animate);
    bool Animate() const { return animate_; }
    void SetAnimateInterval(int interval);
    int AnimateInterval() const { return animateInterval_; }
    // Copied into the component's own icon.
    void SetIcon(HICON icon);
    HICON Icon() const { return icon_; }
    // The frames of the animation (not owned).
    void SetImages(const std::vector<HICON>* images) { images_ = images; }
    // Cut to its first 62 characters.
    void SetToolTip(const std::wstring& tip);
    const std::wstring& ToolTip() const { return toolTip_; }

    // The menu of a right click (not owned), shown at the cursor before OnRightClick.
    void SetPopupMenu(ui::PopupMenu* menu) { popupMenu_ = menu; }
    ui::PopupMenu* PopupMenu() const { return popupMenu_; }

    ui::NotifyEvent OnClick;
    ui::NotifyEvent OnDblClick;
    ui::MouseEvent OnRightClick;

    // The hidden window that receives the notification area's callback messages.
    HWND Handle() const { return hwnd_; }
    int FrameIndex() const { return frame_; }

private:
    bool Add();
    bool Modify();
    bool Remove();
    void Fill(NOTIFYICONDATAW& data) const;
    void Step();
    void RightClick();
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);

    HWND hwnd_ = nullptr;
    bool active_ = false;
    bool added_ = false;
    int cleanupId_ = 0;
    ui::PopupMenu* popupMenu_ = nullptr;
    ui::Timer retry_;
    bool animate_ = false;
    bool animationRan_ = false;
    int animateInterval_ = 100;
    int frame_ = 0;
    HICON icon_ = nullptr;
    HICON saved_ = nullptr;
    const std::vector<HICON>* images_ = nullptr;
    std::wstring toolTip_;
    ui::Timer timer_;
};
