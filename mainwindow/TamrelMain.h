// Tamrel's main block, which the program's entry runs.
#pragma once

// Creates the fifteen windows in their order and runs the message loop; the exit code.
// CommandLine: the program's arguments (the start-up timeline's switch).
int RunTamrel(const wchar_t* CommandLine);
