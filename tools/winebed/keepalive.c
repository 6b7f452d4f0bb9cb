/* Owns one hidden window for the life of a test bed, so that Wine keeps a single explorer.exe
 * (the desktop process) alive instead of starting and stopping one for every GUI test. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show)
{
    (void)prev; (void)cmd; (void)show;
    WNDCLASSA wc = {0};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.lpszClassName = "WineBedKeepAlive";
    RegisterClassA(&wc);
    CreateWindowA("WineBedKeepAlive", "WineBedKeepAlive", WS_POPUP, 0, 0, 1, 1, NULL, NULL, inst, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
