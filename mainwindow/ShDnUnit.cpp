/*
 * Shows a topmost window that counts down to a restart or a shutdown and lets the user cancel.
 * Showing or activating it sets ShutDownState to 0 and tells Form1 that the countdown runs;
 * closing it sets the state to 2 and tells Form1 that it stopped. ShutDownCounter and ShutDownMode
 * are only read by the methods here, so both must hold their values before the window is shown.
 */
#include "mainwindow/ShDnUnit.h"

#include <windows.h>

#include "mainwindow/IRUnit.h"
#include "ui/Dpi.h"

TFormShutDown* FormShutDown = nullptr;
int ShutDownMode = 2;
int ShutDownCounter = ShutDownSeconds;
uint8_t ShutDownState = 2;

TFormShutDown::TFormShutDown()
{
    SetCaption(L"Shut Down");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(313, 95);
    SetPosition(ui::Position::ScreenCenter);
    SetFormStyle(ui::FormStyle::StayOnTop);

    image_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, ui::ToPhysical(12), ui::ToPhysical(12),
                             ui::ToPhysical(32), ui::ToPhysical(32), Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (image_) SendMessageW(image_, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);

    ui::FontSpec font = Label1.Font();
    font.Height = 19;
    font.Color = ui::clRed;
    Label1.SetFont(font);
    Label1.SetAutoSize(false);
    Label1.SetAlignment(ui::Alignment::Center);
    Label1.SetBounds(52, 18, 253, 24);
    Button1.SetBounds(119, 60, 75, 25);
    CancelButton = &Button1;

    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    // Shown while another program has the foreground, the window may not become active: the
    // countdown starts when it shows all the same.
    OnShow = [this](ui::Object* s) { FormActivate(s); };
    OnClose = [this](ui::Object* s, ui::CloseAction& a) { FormClose(s, a); };
}

TFormShutDown::~TFormShutDown()
{
    // The icon itself is a shared system one and needs no release, only its control does.
    if (image_) DestroyWindow(image_);
}

// Runs from both OnShow and OnActivate, so possibly more than once in a countdown. It leaves
// ShutDownCounter alone, so a repeat does not restart the seconds.
void TFormShutDown::FormActivate(ui::Object*)
{
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShutDownState = 0;
    UpdateCountdown();
    if (Form1) Form1->SetCountdownRunning(true);
}

void TFormShutDown::FormClose(ui::Object*, ui::CloseAction&)
{
    if (Form1) Form1->SetCountdownRunning(false);
    ShutDownState = 2;
}

void TFormShutDown::Button1Click(ui::Object*) { Close(); }

// Any mode but 1 gives the shutdown texts: mode 2 with counter 10 and the first text of each pair
// reads "Shut Down after: 10 sec."
void TFormShutDown::UpdateCountdown()
{
    const uint8_t lang = CurrentLanguage;
    std::wstring line;
    if (ShutDownMode == 1) {
        if (lang <= 1) SetCaption(InLanguage({L"Reboot", L"Рестартиране"}, lang));
        line = InLanguage({L"Reboot after: ", L"Рестарт след: "}, lang);
    } else {
        if (lang <= 1) SetCaption(InLanguage({L"Shut Down", L"Изключване"}, lang));
        line = InLanguage({L"Shut Down after: ", L"Изключване след: "}, lang);
    }
    line += std::to_wstring(ShutDownCounter) + InLanguage({L" sec.", L" сек."}, lang);
    Label1.SetCaption(line);
    if (lang <= 1) Button1.SetCaption(InLanguage({L"Cancel", L"Откажи"}, lang));
}
