// Bounds in the program are given at 96 DPI. This is the one place where they become physical
// pixels of the screen (the process declares system DPI awareness in its manifest).
#pragma once

namespace ui {

int ScreenDpi();             // logical pixels per inch of the screen, 96 on a plain display
int ToPhysical(int logical);  // 96-DPI units -> screen pixels
int ToLogical(int physical);  // screen pixels -> 96-DPI units

}  // namespace ui
