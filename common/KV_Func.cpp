/*
 * Shows message boxes that are centred and relabelled after they open, waits while messages go on
 * being processed, measures the processor clock and passes small requests to the system. The box
 * routines share MessageCaption: ShowMessageBox sets it and posts WM_ADJUSTMSGBOX before the modal
 * call, and AdjustMessageBox, run by the form's handler, finds the open box by that caption. The
 * tick count, the platform id and the power control are reached through replaceable pointers that
 * start out at the system's own.
 */
#include "common/KV_Func.h"

#include <intrin.h>

#include <cwchar>

#include "common/core/AsciiText.h"
#include "ui/Application.h"
#include "ui/Form.h"

std::wstring MessageCaption;
DWORD (*DelayTickCount)() = GetTickCount;

namespace {

struct KindText {
    const wchar_t* english;
    const wchar_t* bulgarian;
    UINT icon;
};

// Indexed by TMessageKind, so the rows must keep the order of the enum; the last row gives mkPlain
// an empty caption and no icon.
const KindText kKinds[] = {
    {L"Warning", L"Внимание", MB_ICONWARNING},
    {L"Error", L"Грешка", MB_ICONERROR},
    {L"Information", L"Информация", MB_ICONINFORMATION},
    {L"Confirmation", L"Въпрос", MB_ICONQUESTION},
    {L"", L"", 0},
};

}  // namespace

int ShowMessageBox(HWND Owner, uint8_t Language, const std::wstring& Text, TMessageKind Kind, UINT Buttons)
{
    UINT icon = 0;
    if (Kind <= mkPlain) {
        icon = kKinds[Kind].icon;
        // With a Language other than 0 or 1 the caption stays as the previous box left it.
        if (Language == 0)
            MessageCaption = kKinds[Kind].english;
        else if (Language == 1)
            MessageCaption = kKinds[Kind].bulgarian;
    }
    // Posted, not sent: MessageBox returns only after the box is closed, so the message waits in
    // the queue until the box's own message loop dispatches it, when there is a box to find.
    PostMessageW(Owner, WM_ADJUSTMSGBOX, 0, 0);
    return ui::Application.MessageBox(Text, MessageCaption, icon | Buttons);
}

void AdjustMessageBox(ui::Form& Form, uint8_t Language)
{
    // #32770 is the system's window class for dialogs. Another program may show one with the same
    // caption, so the box must also belong to the application window.
    HWND box = FindWindowW(L"#32770", MessageCaption.c_str());
    if (!box || GetParent(box) != ui::Application.Handle()) return;
    RECT r{}, f{};
    GetWindowRect(box, &r);
    GetWindowRect(Form.Handle(), &f);
    int w = r.right - r.left, h = r.bottom - r.top;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // A form from 100 to 900 and a box 300 wide give 100 + (800 - 300) / 2 = 350. A form from 1700
    // to 1900 gives 1650, which would end at 1950 on a screen 1920 wide, so x becomes 1620.
    int x = f.left + ((f.right - f.left) - w) / 2;
    if (x < 0)
        x = 0;
    else if (x + w > screenW)
        x = screenW - w;
    int y = f.top + ((f.bottom - f.top) - h) / 2;
    if (y < 0)
        y = 0;
    else if (y + h > screenH)
        y = screenH - h;
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (Language == 0) return;
    wchar_t text[256] = {};
    GetDlgItemTextW(box, IDCANCEL, text, 255);
    // In a box with a lone OK button that button has the id IDCANCEL, so its present text decides
    // between the two translations.
    SetDlgItemTextW(box, IDCANCEL, AsciiUpper(std::wstring_view(text)) == L"OK" ? L"Да" : L"Откажи");
    // Setting the text of a button that the box does not have simply fails, so all ids are tried
    // without asking which buttons were requested.
    SetDlgItemTextW(box, IDOK, L"Да");
    SetDlgItemTextW(box, IDYES, L"Да");
    SetDlgItemTextW(box, IDABORT, L"Прекъсни");
    SetDlgItemTextW(box, IDRETRY, L"Повтори");
    SetDlgItemTextW(box, IDIGNORE, L"Игнорирай");
    SetDlgItemTextW(box, IDNO, L"Не");
}

void InstallAdjustMsgBoxHandler(ui::Form& Form, const uint8_t& Language)
{
    // The handler keeps addresses, so each box uses the language set at that moment; Form and
    // Language must outlive the handler.
    ui::Form* form = &Form;
    const uint8_t* language = &Language;
    Form.SetMessageHandler(WM_ADJUSTMSGBOX, [form, language](ui::Message&) {
        AdjustMessageBox(*form, *language);
        return true;
    });
}

void Delay(int Milliseconds)
{
    if (Milliseconds < 0) return;
    // Elapsed time by unsigned difference: no overflow when the tick count passes 2^31 or wraps.
    const DWORD start = DelayTickCount();
    const DWORD wait = static_cast<DWORD>(Milliseconds);
    for (;;) {
        ui::Application.ProcessMessages();
        DWORD elapsed = DelayTickCount() - start;
        if (elapsed > wait) return;
        // One millisecond more than the rest, because the loop ends only when elapsed exceeds
        // wait: with wait 100 and elapsed 40 it sleeps up to 61, to reach 101.
        DWORD left = wait - elapsed + 1;
        // Wakes early for a message, which the next round processes. MWMO_INPUTAVAILABLE also
        // counts input that was already seen but is still in the queue.
        MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

int SystemPlatformIdOfTheSystem()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
    // A failed query and an id above 2 both give 0.
    return info.dwPlatformId <= 2 ? static_cast<int>(info.dwPlatformId) : 0;
}

int (*PlatformIdSource)() = SystemPlatformIdOfTheSystem;

int SystemPlatformId() { return PlatformIdSource(); }

double GetCpuSpeed()
{
    wchar_t seam[32] = {};
    const DWORD n = GetEnvironmentVariableW(L"TAMREL_CPU_MHZ", seam, 32);
    // A value that does not fit returns the size it needs, 32 or more, and an unset one returns 0;
    // both lead to the measurement.
    if (n > 0 && n < 32) {
        wchar_t* end = nullptr;
        const double mhz = std::wcstod(seam, &end);
        // The whole text must be a number that is not negative: "2400" is taken, "2400MHz" is not.
        if (end != seam && *end == L'\0' && mhz >= 0) return mhz;
    }
    HANDLE process = GetCurrentProcess();
    HANDLE thread = GetCurrentThread();
    const DWORD priorityClass = GetPriorityClass(process);
    const int threadPriority = GetThreadPriority(thread);
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    Sleep(10);
    LARGE_INTEGER t0{}, t1{}, frequency{};
    QueryPerformanceCounter(&t0);
    const unsigned long long c0 = __rdtsc();
    Sleep(500);
    const unsigned long long c1 = __rdtsc();
    QueryPerformanceCounter(&t1);
    SetThreadPriority(thread, threadPriority);
    // GetPriorityClass gives 0 when it fails, and then there is no former class to restore.
    if (priorityClass) SetPriorityClass(process, priorityClass);
    // The cycles over the time that really passed (a sleep may last longer than asked), in
    // 64 bits, so that no clock wraps.
    double seconds = 0.5;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 && t1.QuadPart > t0.QuadPart)
        seconds = static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(frequency.QuadPart);
    // 1.5e9 cycles in 0.5 seconds give 1.5e9 / (0.5 * 1e6) = 3000 MHz.
    return static_cast<double>(c1 - c0) / (seconds * 1e6);
}

namespace {

class TSystemPower final : public TPowerControl {
public:
    bool RequestExit(UINT Flags) override
    {
        // Windows NT lets a process shut the system down only with this privilege enabled in its
        // token. If a step here fails the exit is still requested, and ExitWindowsEx decides the
        // result.
        if (SystemPlatformId() == 2) {
            HANDLE token = nullptr;
            if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
                TOKEN_PRIVILEGES privileges{};
                if (LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
                    privileges.PrivilegeCount = 1;
                    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
                    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
                }
                CloseHandle(token);
            }
        }
        return ExitWindowsEx(Flags, 0) != FALSE;
    }
};

TSystemPower systemPower;
TPowerControl* powerControl = &systemPower;

}  // namespace

TPowerControl* SetPowerControl(TPowerControl* Control)
{
    // The pointer is borrowed: Control must live until it is replaced. Handing the returned one
    // back restores the former state.
    TPowerControl* previous = powerControl;
    powerControl = Control ? Control : &systemPower;
    return previous;
}

bool ShutDownWindows(UINT Flags) { return powerControl->RequestExit(Flags); }

void ShowTaskbar(bool Visible)
{
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) ShowWindow(taskbar, Visible ? SW_SHOW : SW_HIDE);
}

void MoveMouse(HDC DC, const std::wstring& Command)
{
    POINT p{};
    if (!GetCursorPos(&p)) return;
    const int step = MouseMotionStep;
    if (Command == L"MouseLeftMotion") {
        // At x = 5 the cursor moves to 0; at x = 4 it stays, as a whole step would pass the edge.
        if (p.x >= step) SetCursorPos(p.x - step, p.y);
    } else if (Command == L"MouseRightMotion") {
        if (p.x <= GetDeviceCaps(DC, HORZRES) - step) SetCursorPos(p.x + step, p.y);
    } else if (Command == L"MouseUpMotion") {
        if (p.y >= step) SetCursorPos(p.x, p.y - step);
    } else if (Command == L"MouseDownMotion") {
        if (p.y <= GetDeviceCaps(DC, VERTRES) - step) SetCursorPos(p.x, p.y + step);
    }
}

bool IsScreenSaverActive()
{
    BOOL active = FALSE;
    // If the query fails, active keeps its FALSE and the saver counts as disabled.
    SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    return active != FALSE;
}

void SetScreenSaverActive(bool Active)
{
    SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, Active ? 1 : 0, nullptr, SPIF_SENDWININICHANGE);
}
