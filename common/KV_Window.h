// Window lists and windows brought to the foreground by their exact title. No routine here
// raises: a missing window is reported by the result. An empty title names no window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The title of a window, at most 254 characters; empty for a window that has gone.
std::wstring WindowTitleOf(HWND Window);

// Every distinct non-empty title (at most 254 characters) of the top-level windows, hidden
// ones included, in Z order; List is cleared first.
void ListWindowTitles(std::vector<std::wstring>& List);

// A top-level window has exactly this title and it is the foreground window.
bool IsForegroundTitle(const std::wstring& Title);

// A visible top-level window with a title, and its handle.
struct TWindowEntry {
    std::wstring Title;
    HWND Handle = nullptr;
};
// The visible top-level windows that have a title, in Z order; List is cleared first.
void ListVisibleWindows(std::vector<TWindowEntry>& List);

// Finds the window of exactly this title: restores it when minimised (WasIconic tells), else
// brings it to the top, then to the foreground. Returns it when it is now the foreground
// window or Force is set; else, and when there is no such window, 0.
HWND ShowWindowByTitle(const std::wstring& Title, bool Force, bool& WasIconic);

// ShowWindowByTitle without Force, then once more to the foreground; true when the window is
// then the foreground window.
bool ActivateWindowByTitle(const std::wstring& Title);
