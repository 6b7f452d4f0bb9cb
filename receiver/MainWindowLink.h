// What the receiver side asks of the main window and of the feedback hint. Each window
// installs itself when it is created and removes itself when it goes; while one is missing
// (the receiver side on its own) the requests to it do nothing.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace ui {
class Form;
}

class TMainWindowLink {
public:
    virtual ~TMainWindowLink() = default;
    // The main window as a form: owner of message boxes, disabled while a receiver initialises.
    virtual ui::Form& Window() = 0;
    // A code decoded in the normal mode: recognition and the button's function.
    virtual void CodeReceived(const std::wstring& Code, bool IsRepeat) = 0;
    // The search at start found and initialised a receiver: the remote type and the stored
    // configuration are applied now.
    virtual void ReceiverFoundAtStart() = 0;
    // The port of the settings is chosen for the simple receiver; the chosen port is stored.
    virtual void LoadPortSetting() = 0;
    // The port a stored setting names ("COM3") is chosen, else the first that opens; without
    // any free port the program ends with its message. The chosen port is stored.
    virtual void SelectStoredPort(const std::wstring& Stored) = 0;
    virtual void SavePortSetting() = 0;
    // Start-up is over: the window may go to the tray when it starts with Windows.
    virtual void StartupDone() = 0;
    // The hint's auto-close: started (a running one keeps its start), stopped, its time set.
    virtual void RestartHintTimer() = 0;
    virtual void StopHintTimer() = 0;
    virtual void SetHintTime(UINT Ms) = 0;
    // The window's receiver labels and port group as the presence of a receiver says.
    virtual void ShowReceiverPresence(bool Present) = 0;
    // The window's port group is locked: a receiver holds the port.
    virtual void LockPortChoice() = 0;
    // The options dialog: whether there is one; shown modally with the options in force.
    virtual bool CanShowOptions() const = 0;
    virtual void ShowOptions() = 0;
    // The remote type shown in the window.
    virtual std::wstring RemoteTypeName() const = 0;
    // The side windows that show (hot keys, audio commands, window list).
    virtual std::vector<ui::Form*> ShowingSideWindows() const = 0;
};

class THintLink {
public:
    virtual ~THintLink() = default;
    // The hint takes Text, sized and placed at the bottom right of the screen.
    virtual void PlaceText(const std::wstring& Text) = 0;
    virtual std::wstring Text() const = 0;
    // Shows in front of every window without taking the focus; hides.
    virtual void ShowInFront() = 0;
    virtual bool Showing() const = 0;
    virtual void HideHint() = 0;
};

extern TMainWindowLink* MainWindowLink;
extern THintLink* HintLink;
