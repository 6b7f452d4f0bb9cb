/*
 * Converts between 96-DPI units and screen pixels with a DPI read once and kept: at 120 DPI, 100
 * units are 125 pixels.
 */
#include "ui/Dpi.h"

#include <windows.h>

namespace ui {

int ScreenDpi()
{
    static int dpi = [] {
        HDC dc = GetDC(nullptr);
        int value = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ReleaseDC(nullptr, dc);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int ToPhysical(int logical) { return MulDiv(logical, ScreenDpi(), 96); }
int ToLogical(int physical) { return MulDiv(physical, 96, ScreenDpi()); }

}  // namespace ui
