// Helpers of the Windows tests: the application object, windows found by title, message boxes answered from another thread, the registry.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/win/support/MessagePump.h"

namespace testbed {

// Initialises the class library's application object once per test process.
void EnsureApplication();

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
    // The thread has answered a box or given up (a test that opens the box by input pumps
    // messages until then).
    bool Done() const { return done_; }
    std::wstring Text;                  // the message text of the box
    std::vector<std::wstring> Buttons;  // texts of its buttons
    RECT Rect{};                        // its screen rectangle when found

private:
    std::wstring caption_;
    int button_;
    int timeout_;
    bool answered_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// On a thread of its own, until Stop: answers every message box with the caption by the button
// and keeps its text and buttons, in order. A box opened by a call of the test's thread is
// answered before that call returns, so after it Stop tells whether the call showed one.
class BoxesAnswered {
public:
    BoxesAnswered(std::wstring caption, int buttonId);
    ~BoxesAnswered() { Stop(); }
    // The texts of the boxes answered.
    std::vector<std::wstring> Stop();
    std::vector<std::vector<std::wstring>> Buttons;  // after Stop: each box's buttons

private:
    std::wstring caption_;
    int button_;
    std::atomic<bool> stop_{false};
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

// On a thread of its own: waits for the open popup menu of the thread that makes it, notes its
// items as the system shows them ("text", "text [grayed]", "text [checked]", "-"), then
// presses the keys in it. Join before reading.
class MenuDriver {
public:
    explicit MenuDriver(std::vector<WPARAM> keys, int timeoutMs = 10000);
    ~MenuDriver() { Join(); }
    void Join();
    // Stops waiting for a menu that has not opened, then joins.
    void Stop();
    std::vector<std::wstring> shown;
    bool found = false;

private:
    HWND OpenMenu() const;
    DWORD gui_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Registry values of the current user (tests seed and read them).
void RegDeleteTree(HKEY root, const std::wstring& path);
void RegSetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value);
void RegSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value);
std::optional<DWORD> RegGetDword(HKEY root, const std::wstring& path, const std::wstring& name);
std::optional<std::wstring> RegGetString(HKEY root, const std::wstring& path, const std::wstring& name);

// Real input, as a user gives it: a left (or right) click at a point of the screen.
void ClickAt(int x, int y);
void RightClickAt(int x, int y);
void ClickCenterOf(HWND hwnd);

}  // namespace testbed
