// The commands of a button function (the engine carries out the rest); the mouse
// motion timer, the screen-saver buttons and the tick of the shutdown countdown.
#include <windows.h>
#include <shellapi.h>

#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/KV_Window.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/ShDnUnit.h"

// The last motion command received, kept after the timer stops; each tick of TimerMouse reads its
// direction from here.
std::wstring MouseMotion;

namespace {

// Pixels the pointer moves for one step command, and also the margin tested at the screen edges.
constexpr int MouseStep = 10;

struct TScreenSize {
    int Width = 0;
    int Height = 0;
};

TScreenSize ScreenPixels()
{
    TScreenSize size;
    // A null window gives the DC of the screen. If none is available the size stays 0 by 0, and
    // the right and down steps then fail their edge test for any pointer position from 0 up.
    if (HDC dc = GetDC(nullptr)) {
        size.Width = GetDeviceCaps(dc, HORZRES);
        size.Height = GetDeviceCaps(dc, VERTRES);
        ReleaseDC(nullptr, dc);
    }
    return size;
}

bool InOwnProcess(HWND w)
{
    // Stays 0 if the window no longer exists, and then the comparison fails.
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid == GetCurrentProcessId();
}

void ClickButton(DWORD down, DWORD up)
{
    mouse_event(down, 0, 0, 0, 0);
    Delay(10);
    mouse_event(up, 0, 0, 0, 0);
}

// Starts a countdown to restart (1) or turn off (2), or cancels the one that shows.
void ToggleCountdown(int mode)
{
    ShutDownMode = mode;
    ShutDownCounter = ShutDownSeconds;
    if (!FormShutDown) return;
    // The test ignores which countdown is showing: a restart command during a turn-off countdown
    // closes it and does not switch it over.
    if (FormShutDown->Showing())
        FormShutDown->Close();
    else
        FormShutDown->Show();
}

}  // namespace

// The form passes itself as the engine's window, so command records come back to ExecuteCommand
// below.
void TForm1::ExecuteFunction(const TFunctionRecord& Func) { Engine.ExecuteFunction(Func, *this); }

void TForm1::ExecuteCommand(const TFunctionRecord& Func)
{
    // Commands are matched by their exact text, including the two spaces in the screen saver one;
    // an unmatched text does nothing.
    const std::wstring& command = Func.Parameter;
    if (command == L"Turn Off Computer") {
        ToggleCountdown(2);
    } else if (command == L"Reboot Computer") {
        ToggleCountdown(1);
    } else if (command == L"Run/Close Application") {
        RunOrCloseApplication(Func);
    } else if (command == L"On/Off  Screen Saver") {
        SetScreenSaverActive(!IsScreenSaverActive());
    } else if (command == L"MouseLeft" || command == L"MouseRight" || command == L"MouseUp" ||
               command == L"MouseDown") {
        // A single step ends a running motion, otherwise the timer would go on moving the pointer.
        TimerMouse.SetEnabled(false);
        POINT p{};
        GetCursorPos(&p);
        const TScreenSize screen = ScreenPixels();
        if (command == L"MouseLeft") {
            // At x = 10 the pointer goes to 0; at x = 9 it stays where it is.
            if (p.x >= MouseStep) SetCursorPos(p.x - MouseStep, p.y);
        } else if (command == L"MouseRight") {
            // With a width of 1920 the last position that still moves is 1910.
            if (p.x <= screen.Width - MouseStep) SetCursorPos(p.x + MouseStep, p.y);
        } else if (command == L"MouseUp") {
            if (p.y >= MouseStep) SetCursorPos(p.x, p.y - MouseStep);
        } else if (p.y <= screen.Height - MouseStep) {
            SetCursorPos(p.x, p.y + MouseStep);
        }
        Delay(10);
    } else if (command == L"MouseLeftClick") {
        // The motion stops first: the wait between press and release processes messages, so a
        // timer tick could move the pointer and turn the click into a drag.
        TimerMouse.SetEnabled(false);
        ClickButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    } else if (command == L"MouseRightClick") {
        TimerMouse.SetEnabled(false);
        ClickButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    } else if (command == L"MouseLeftMotion" || command == L"MouseRightMotion" || command == L"MouseUpMotion" ||
               command == L"MouseDownMotion") {
        MouseMotion = command;
        // Any motion command toggles the timer. If left motion is running, an up command stops it,
        // and a second up command starts the upward motion.
        TimerMouse.SetEnabled(!TimerMouse.Enabled());
        Delay(10);
    }
}

void TForm1::RunOrCloseApplication(const TFunctionRecord& Func)
{
    // A window found by its title means close, otherwise the program is started.
    if (ActivateWindowByTitle(Func.WindowTitle)) {
        // Tamrel never closes itself this way: neither its plain main window nor any window of
        // its own process (the main window's caption carries the configuration's name).
        HWND own = FindWindowW(nullptr, L"Tamrel");
        bool wasIconic = false;
        HWND target = ShowWindowByTitle(Func.WindowTitle, false, wasIconic);
        Delay(100);
        // If the title leads to one of Tamrel's own windows nothing is posted, and the return
        // below means no program is started either.
        if (target && target != own && !InOwnProcess(target)) PostMessageW(target, WM_QUIT, 0, 0);
        Delay(100);
        return;
    }
    // No program to start: nothing is opened (the shell would open a folder instead).
    if (Func.AppPath.empty()) return;
    // The program starts in its own folder; a path without a folder part passes null, which leaves
    // the current directory in use.
    const std::wstring folder = ParentFolder(Func.AppPath);
    ShellExecuteW(Handle(), L"open", Func.AppPath.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(), SW_SHOW);
    Delay(100);
}

void TForm1::TimerMouseTimer(ui::Object*)
{
    // The DC is taken and given back on every tick, since a repeating timer would otherwise pile
    // up handles.
    if (HDC dc = GetDC(nullptr)) {
        MoveMouse(dc, MouseMotion);
        ReleaseDC(nullptr, dc);
    }
}

void TForm1::ScreenSaverOnClick(ui::Object*)
{
    // Acts only if the click leaves the button checked; the handler for switching off does the
    // same.
    if (ScreenSaverOn.Checked()) SetScreenSaverActive(true);
}

void TForm1::ScreenSaverOffClick(ui::Object*)
{
    if (ScreenSaverOff.Checked()) SetScreenSaverActive(false);
}

void TForm1::Timer1Timer(ui::Object*)
{
    // Repeated on each tick so the countdown returns above other topmost windows, without taking
    // the focus.
    if (FormShutDown)
        SetWindowPos(FormShutDown->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Counted down before the display is updated, so the form shows the new value. A counter of 1
    // reaches 0 here and the shutdown goes ahead in this same tick.
    --ShutDownCounter;
    if (FormShutDown) FormShutDown->UpdateCountdown();
    if (ShutDownCounter <= 0) ShutDownState = 1;
    if (ShutDownState != 1) return;

    // Stopped before the request, because the message box below processes messages and a further
    // tick would ask again.
    Timer1.SetEnabled(false);
    CloseHint();
    const bool reboot = ShutDownMode == 1;
    // EWX_FORCE belongs only to turning off; a restart is requested without it.
    if (ShutDownWindows(reboot ? EWX_REBOOT : EWX_SHUTDOWN | EWX_FORCE)) {
        Close();
        return;
    }
    // The system refused: say so, and Tamrel stays.
    if (FormShutDown && FormShutDown->Showing()) FormShutDown->Close();
    ShowMessageBox(Handle(), CurrentLanguage,
                   reboot ? InLanguage({L"The computer could not be restarted.", L"Компютърът не може да бъде рестартиран."}, CurrentLanguage)
                          : InLanguage({L"The computer could not be turned off.", L"Компютърът не може да бъде изключен."}, CurrentLanguage),
                   mkError, MB_OK);
}
