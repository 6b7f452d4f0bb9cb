// Special folders of the system, without a trailing backslash; empty when the folder cannot be
// determined.
#pragma once
#include <string>

// The current user's Start-menu "Programs" folder.
std::wstring GetProgramsDir();
// The current user's desktop folder.
std::wstring GetDesktopDir();
// The Windows folder.
std::wstring GetWindowsDir();
