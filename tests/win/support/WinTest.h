// Helpers of the Windows tests: the application object, message pumping with a deadline,
// windows found by title, message boxes answered from another thread, the registry.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

// Initialises the class library's application object once per test process.
void EnsureApplication();

// Dispatches messages for the given time.
void PumpFor(int milliseconds);
// Dispatches messages until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Top-level windows of any process.
HWND FindTopWindow(const std::wstring& title, const wchar_t* className = nullptr);
HWND WaitForTopWindow(const std::wstring& title, const wchar_t* className = nullptr, int timeoutMs = 5000);
std::wstring WindowText(HWND hwnd);
// The texts of a window's children, in Z order.
std::vector<std::wstring> ChildTexts(HWND hwnd);
// The first child or grandchild of a window with exactly this text, or nullptr.
HWND ChildByText(HWND parent, const std::wstring& text);
// A file's bytes (up to 64 KiB), or "<missing>" when it cannot be opened.
std::string FileBytes(const std::wstring& path);
// The child with the given dialog id (a message box's buttons: IDOK, IDYES...).
std::wstring DlgItemText(HWND dialog, int id);
RECT WindowRect(HWND hwnd);

// Waits on a thread of its own for a message box (dialog class #32770) with the caption and
// presses the button; the box's texts are kept for the test. Join with Wait().
class BoxAnswerer {
public:
    BoxAnswerer(std::wstring caption, int buttonId, int timeoutMs = 10000);
    ~BoxAnswerer();
    // Joins the thread; true when a box was found and answered.
    bool Wait();
    std::wstring Text;                  // the message text of the box
    std::vector<std::wstring> Buttons;  // texts of its buttons
    RECT Rect{};                        // its screen rectangle when found

private:
    std::wstring caption_;
    int button_;
    int timeout_;
    bool answered_ = false;
    std::thread thread_;
};

// Registry values of the current user (tests seed and read them).
void RegDeleteTree(HKEY root, const std::wstring& path);
void RegSetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value);
void RegSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value);
std::optional<DWORD> RegGetDword(HKEY root, const std::wstring& path, const std::wstring& name);
std::optional<std::wstring> RegGetString(HKEY root, const std::wstring& path, const std::wstring& name);

// Real input, as a user gives it: a left click at a point of the screen.
void ClickAt(int x, int y);
void ClickCenterOf(HWND hwnd);

}  // namespace wintest
