// Tamrel's entry: the main block.
#include <windows.h>

#include "mainwindow/TamrelMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) { return RunTamrel(commandLine); }
