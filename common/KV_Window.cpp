/*
 * Finds, lists, raises and closes top-level windows by title or by process, and follows a program
 * started through the shell. Titles are read through WindowTitleOf with one length limit, so that
 * a listed title and a searched one are cut alike. Showing and activating a window both start from
 * FindWindowByTitle. TStartedProgram owns the process handle that Start obtains, and its window
 * queries pass each window through IsWindowOfProcess; without a process id they find nothing.
 */
#include "common/KV_Window.h"

#include <shellapi.h>

#include <algorithm>

std::wstring WindowTitleOf(HWND Window, int MaxChars)
{
    // One character more for the terminating null, which GetWindowTextW counts in the buffer size
    // but not in its result. A negative MaxChars counts as 0.
    std::wstring text(static_cast<std::size_t>(MaxChars > 0 ? MaxChars : 0) + 1, L'\0');
    const int n = GetWindowTextW(Window, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

HWND FindWindowByTitle(const std::wstring& Title)
{
    if (Title.empty()) return nullptr;
    if (HWND w = FindWindowW(nullptr, Title.c_str())) return w;
    // a title as long as a stored one may be is the start of a longer one, as it was read; it
    // is compared as the system compares a whole title, without regard to case
    const int length = MaxTitleChars;
    // Only a title of exactly 255 characters can be the cut start of a longer one; a shorter one
    // was stored whole, so the system's search has already settled it.
    if (Title.size() != static_cast<std::size_t>(length)) return nullptr;
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        const std::wstring title = WindowTitleOf(w);
        // Both lengths are 255 here, so the comparison covers exactly the stored part.
        if (title.size() == Title.size() && CompareStringOrdinal(title.c_str(), length, Title.c_str(), length, TRUE) == CSTR_EQUAL)
            return w;
    }
    return nullptr;
}

void ListWindowTitles(std::vector<std::wstring>& List)
{
    List.clear();
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        std::wstring title = WindowTitleOf(w);
        // The comparison regards case, so "Notes" and "notes" are both listed; of equal titles the
        // first in Z order stays.
        if (!title.empty() && std::find(List.begin(), List.end(), title) == List.end())
            List.push_back(std::move(title));
    }
}

bool IsForegroundTitle(const std::wstring& Title)
{
    HWND w = FindWindowByTitle(Title);
    return w && w == GetForegroundWindow();
}

void ListVisibleWindows(std::vector<TWindowEntry>& List)
{
    List.clear();
    // The callback cannot capture, so the list travels in the LPARAM. It returns TRUE for skipped
    // windows too, since FALSE would end the enumeration.
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* list = reinterpret_cast<std::vector<TWindowEntry>*>(lp);
            if (!IsWindowVisible(w)) return TRUE;
            std::wstring title = WindowTitleOf(w);
            if (!title.empty()) list->push_back({std::move(title), w});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&List));
}

HWND ShowWindowByTitle(const std::wstring& Title, bool Force, bool& WasIconic)
{
    WasIconic = false;
    HWND w = FindWindowByTitle(Title);
    if (!w) return nullptr;
    // Read before the restore, after which the window no longer counts as minimised.
    WasIconic = IsIconic(w) != FALSE;
    if (WasIconic)
        ShowWindow(w, SW_RESTORE);
    else
        BringWindowToTop(w);
    SetForegroundWindow(w);
    // The system may refuse to change the foreground window, so the outcome is checked unless
    // Force is set.
    return Force || IsForegroundTitle(Title) ? w : nullptr;
}

bool ActivateWindowByTitle(const std::wstring& Title)
{
    bool wasIconic = false;
    HWND w = ShowWindowByTitle(Title, false, wasIconic);
    if (!w) return false;
    SetForegroundWindow(w);
    return GetForegroundWindow() == w;
}

bool IsWindowOfProcess(HWND Window, DWORD Pid)
{
    // Pid 0 is refused because owner stays 0 if the window goes before the next query, and the two
    // would then match.
    if (!Window || !IsWindow(Window) || Pid == 0) return false;
    DWORD owner = 0;
    GetWindowThreadProcessId(Window, &owner);
    // A child window has another parent than the desktop and is left out. GA_PARENT ignores
    // owners, so an owned dialog still counts as top-level.
    return owner == Pid && GetAncestor(Window, GA_PARENT) == GetDesktopWindow();
}

bool AskWindowToClose(HWND Window)
{
    // True means only that the message was queued; the window may stay open.
    return Window && IsWindow(Window) && PostMessageW(Window, WM_CLOSE, 0, 0) != FALSE;
}

bool TStartedProgram::Start(HWND Owner, const std::wstring& Path)
{
    Release();
    error_ = 0;
    std::wstring folder = Path;
    const std::size_t slash = folder.find_last_of(L"\\/");
    // "D:\Tools\app.exe" gives "D:\Tools". A name without a folder leaves the working folder to
    // the shell.
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';  // "C:" alone is the drive's current folder
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOCLOSEPROCESS hands over the process handle, which Release must close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = Owner;
    info.lpVerb = L"open";
    info.lpFile = Path.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOW;
    if (Path.empty() || !ShellExecuteExW(&info)) {
        error_ = Path.empty() ? ERROR_FILE_NOT_FOUND : GetLastError();
        // Keeps Error() nonzero after every failed start.
        if (error_ == 0) error_ = ERROR_GEN_FAILURE;
        return false;
    }
    process_ = info.hProcess;
    // The shell may open a file without giving a process; the start still succeeds, but the id 0
    // makes the window queries come back empty.
    pid_ = process_ ? GetProcessId(process_) : 0;
    return true;
}

// A process handle is signalled when the process ends, so a wait of zero length that times out
// means it still runs.
bool TStartedProgram::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

HWND TStartedProgram::MainWindow() const
{
    if (pid_ == 0) return nullptr;
    HWND front = GetForegroundWindow();
    if (IsWindowOfProcess(front, pid_) && !WindowTitleOf(front).empty()) return front;
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowOfProcess(w, pid_) && IsWindowVisible(w) && !WindowTitleOf(w).empty()) return w;
    return nullptr;
}

bool TStartedProgram::ShowsWindow() const
{
    if (!Running()) return false;
    // Unlike MainWindow, this accepts a window without a title.
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowOfProcess(w, pid_) && IsWindowVisible(w)) return true;
    return false;
}

std::vector<std::wstring> TStartedProgram::WindowTitles() const
{
    std::vector<std::wstring> titles;
    if (pid_ == 0) return titles;
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowOfProcess(w, pid_)) continue;
        std::wstring title = WindowTitleOf(w);
        if (!title.empty() && std::find(titles.begin(), titles.end(), title) == titles.end())
            titles.push_back(std::move(title));
    }
    return titles;
}

void TStartedProgram::Release()
{
    if (process_) CloseHandle(process_);
    process_ = nullptr;
    // Once the handle is closed the system may give the id to another process, so it is forgotten
    // too; error_ is kept.
    pid_ = 0;
}

std::wstring SystemErrorText(DWORD Error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast
    // and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 as they are, as no
    // arguments are given.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, Error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    for (wchar_t& c : result)
        if (c == L'\r' || c == L'\n') c = L' ';
    while (!result.empty() && result.back() == L' ') result.pop_back();
    return result.empty() ? L"error " + std::to_wstring(Error) : result;
}
