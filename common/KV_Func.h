// The program's message box with its adjustment message, and the message-pumping delay.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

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

// The platform id of the system (0 Win32s, 1 Windows 9x, 2 Windows NT). A test bed may name
// another one in the environment variable TAMREL_PLATFORM_ID.
int SystemPlatformId();
