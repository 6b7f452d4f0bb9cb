// Window lists and windows brought to the foreground by their exact title. No routine here
// raises: a missing window is reported by the result. An empty title names no window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The most characters of a window's title that the program takes and stores (a node's field
// holds 255). Every read of a title, for a list or to find a target, takes this many, so that a
// stored title, cut from a longer one or not, is always found again.
constexpr int MaxTitleChars = 255;

// The title of a window, at most MaxChars characters; empty for a window that has gone.
std::wstring WindowTitleOf(HWND Window, int MaxChars = MaxTitleChars);

// Every distinct non-empty title (at most MaxTitleChars characters) of the top-level windows,
// hidden ones included, in Z order; List is cleared first.
void ListWindowTitles(std::vector<std::wstring>& List);

// The routines below find a window by its exact title; a title of MaxTitleChars characters
// also finds a window whose longer title begins with it (the program stored it cut).

// The top-level window of this title, as the system's FindWindow finds it (without regard to
// case), or of a longer title that begins with a title of MaxTitleChars characters, compared the
// same way; nullptr for an empty title or when there is none.
HWND FindWindowByTitle(const std::wstring& Title);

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

// Whether Window is a top-level window of the process Pid.
bool IsWindowOfProcess(HWND Window, DWORD Pid);

// Asks a window to close as its close box does: WM_CLOSE is posted and nothing more, so the
// program may still ask the user to save. False when there is no such window.
bool AskWindowToClose(HWND Window);

// A program started through the shell, as a user opens it ("open", its own folder as the
// working folder, SW_SHOW), whose process is kept: only that process's windows are read and
// closed. The handle goes with the object.
class TStartedProgram {
public:
    TStartedProgram() = default;
    ~TStartedProgram() { Release(); }
    TStartedProgram(const TStartedProgram&) = delete;
    TStartedProgram& operator=(const TStartedProgram&) = delete;

    // Starts Path, giving up any process held before. False when the shell could not start it:
    // Error() then tells why (a system error code). The shell shows no box of its own.
    bool Start(HWND Owner, const std::wstring& Path);
    DWORD Error() const { return error_; }
    // The process runs (false when the shell started the file without a process to follow,
    // as when it handed it to a program that was already running).
    bool Running() const;
    DWORD Pid() const { return pid_; }
    // The program's window: the foreground window when it is one of the process, else the
    // process's first visible top-level window with a title (Z order); nullptr when it shows
    // none.
    HWND MainWindow() const;
    // The process runs and shows a top-level window, whichever.
    bool ShowsWindow() const;
    // The distinct non-empty titles of the process's top-level windows, hidden ones included,
    // in Z order.
    std::vector<std::wstring> WindowTitles() const;
    // Gives the process up (it goes on running).
    void Release();

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    DWORD error_ = 0;
};

// The system's text for an error code, on one line; the number when there is none.
std::wstring SystemErrorText(DWORD Error);
