// The program's message box with its adjustment message, the message-pumping delay, and the
// small system routines: processor clock, restart and shutdown, taskbar, mouse motion, screen
// saver; the parser of window-message functions is in the portable core.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "common/core/KV_Func.h"

namespace ui {
class Form;
}

enum TMessageKind : uint8_t { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3, mkPlain = 4 };

// Posted to the owner form just before a box opens; the form's handler centres and relabels it.
constexpr UINT WM_ADJUSTMSGBOX = WM_USER + 1025;

// The caption of the box being shown; the adjustment handlers find the box by it.
extern std::wstring MessageCaption;

// Shows Text in a modal box owned by the application window, with the kind's caption and icon
// in Language (0 English, 1 Bulgarian), and returns the button pressed (IDOK .. IDNO).
int ShowMessageBox(HWND Owner, uint8_t Language, const std::wstring& Text, TMessageKind Kind, UINT Buttons);

// The body of every form's WMAdjustMsgBox: centres the open box over Form (kept on the
// screen) and, when Language is not 0, gives its buttons their Bulgarian texts.
void AdjustMessageBox(ui::Form& Form, uint8_t Language);
// Installs that handler on a form.
void InstallAdjustMsgBoxHandler(ui::Form& Form, const uint8_t& Language);

// The clock of Delay (a seam: tests move it near the wrap of the tick count).
extern DWORD (*DelayTickCount)();

// Waits the given milliseconds while processing window messages. 0 processes messages once;
// a negative value returns at once.
void Delay(int Milliseconds);

// The platform id of the system (0 Win32s, 1 Windows 9x, 2 Windows NT), from PlatformIdSource.
int SystemPlatformId();
// What SystemPlatformId asks (a seam: a test names another platform); the system's own
// answer (GetVersionEx) by default.
int SystemPlatformIdOfTheSystem();
extern int (*PlatformIdSource)();

// The processor clock in MHz, from the time-stamp counter over half a second at real-time
// priority (the GUI thread is blocked meanwhile). A test bed may name the result in the
// environment variable TAMREL_CPU_MHZ.
double GetCpuSpeed();

// What asks the system to restart or turn off (a seam: tests record the flags instead).
class TPowerControl {
public:
    virtual ~TPowerControl() = default;
    // True when the system accepted the request.
    virtual bool RequestExit(UINT Flags) = 0;
};
// Replaces the power control (nullptr gives back the system's); returns the previous one.
TPowerControl* SetPowerControl(TPowerControl* Control);

// Restarts or shuts the computer down with ExitWindowsEx flags (EWX_REBOOT, EWX_SHUTDOWN |
// EWX_FORCE), enabling the shutdown privilege first on Windows NT; true when the system
// accepted the request.
bool ShutDownWindows(UINT Flags);

// Shows or hides the taskbar.
void ShowTaskbar(bool Visible);

// One step of continuous mouse motion: "MouseLeftMotion", "MouseRightMotion", "MouseUpMotion"
// or "MouseDownMotion" (exactly) moves the cursor 5 pixels that way unless that leaves the
// screen that DC gives; any other command moves nothing.
constexpr int MouseMotionStep = 5;
void MoveMouse(HDC DC, const std::wstring& Command);

// Whether the screen saver is enabled.
bool IsScreenSaverActive();
// Enables or disables the screen saver and tells all top-level windows.
void SetScreenSaverActive(bool Active);
