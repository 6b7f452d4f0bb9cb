/*
 * Helpers with which tests watch and operate a GUI: they find windows and read their texts, read
 * files, get and set registry values, and click with real mouse input. MenuDriver, BoxAnswerer and
 * BoxesAnswered each run a worker thread, because a menu or message box holds the test's own
 * thread in a modal loop; construct one before the call that opens the menu or box. The worker
 * polls for the window, notes what it shows and posts the answer. The notes are written without a
 * lock, so read them after the worker is joined.
 */
#include "tests/win/support/WinTest.h"

#include <chrono>

#include "ui/Application.h"

namespace testbed {

void EnsureApplication() { ui::Application.Initialize(); }

HWND FindTopWindow(const std::wstring& title, const wchar_t* className)
{
    return FindWindowW(className, title.c_str());
}

// Polls every 20 ms without pumping messages, so a window that the calling thread would create
// from its own message loop cannot appear during the wait. A timeout of 0 returns null without
// looking once.
HWND WaitForTopWindow(const std::wstring& title, const wchar_t* className, int timeoutMs)
{
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
        if (HWND h = FindTopWindow(title, className)) return h;
        Sleep(20);
    }
    return nullptr;
}

std::wstring WindowText(HWND hwnd)
{
    // Holds 1023 characters and the terminator; longer text is cut. Zeroed, so a window that does
    // not answer within the 2 seconds reads as empty text.
    wchar_t buf[1024] = {};
    // WM_GETTEXT works across processes, also for controls of another program
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buf;
}

// Direct children only, in Z order; empty texts are kept, so an index here matches the child's
// place.
std::vector<std::wstring> ChildTexts(HWND hwnd)
{
    std::vector<std::wstring> texts;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(WindowText(c));
    return texts;
}

// Also searches nested children. The text must match exactly, including case and any & of a
// shortcut key.
HWND ChildByText(HWND parent, const std::wstring& text)
{
    struct Ctx {
        const std::wstring& text;
        HWND found = nullptr;
    } ctx{text};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            if (WindowText(h) == c->text) c->found = h;
            // FALSE ends the enumeration, so the first match is the one kept.
            return c->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::string FileBytes(const std::wstring& path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Any failed open gives this text, also when another handle has the file open for writing,
    // since only read sharing is granted here.
    if (f == INVALID_HANDLE_VALUE) return "<missing>";
    // At most the first 65536 bytes are returned.
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(f);
    bytes.resize(read);
    return bytes;
}

std::wstring DlgItemText(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? WindowText(item) : std::wstring();
}

RECT WindowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Construct it on the thread that will show the menu: that thread's id limits the search in
// OpenMenu.
MenuDriver::MenuDriver(std::vector<WPARAM> keys, int timeoutMs) : gui_(GetCurrentThreadId())
{
    thread_ = std::thread([this, keys, timeoutMs] {
        HWND menu = nullptr;
        for (DWORD start = GetTickCount(); !menu && !stop_ && static_cast<int>(GetTickCount() - start) < timeoutMs;) {
            menu = OpenMenu();
            if (!menu) Sleep(10);
        }
        if (!menu) return;
        // The popup window itself hands out its menu handle; the menu loop of the GUI thread
        // answers this message.
        HMENU handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        for (int i = 0; handle && i < GetMenuItemCount(handle); ++i) {
            wchar_t text[128] = {};
            MENUITEMINFOW info{sizeof(info), MIIM_FTYPE | MIIM_STATE | MIIM_STRING};
            info.dwTypeData = text;
            info.cch = 128;
            GetMenuItemInfoW(handle, static_cast<UINT>(i), TRUE, &info);
            const bool separator = (info.fType & MFT_SEPARATOR) != 0;
            // A grayed and checked item "Open" is noted as "Open [grayed] [checked]"; a separator
            // is a bare "-", even though its state may say grayed.
            std::wstring item = separator ? L"-" : text;
            if ((info.fState & MFS_GRAYED) && !separator) item += L" [grayed]";
            if (info.fState & MFS_CHECKED) item += L" [checked]";
            shown.push_back(item);
        }
        // Posted to the popup only after all items are read, because a key may close the menu.
        // With no keys the menu stays open.
        for (WPARAM key : keys) PostMessageW(menu, WM_KEYDOWN, key, 0);
        found = true;
    });
}

void MenuDriver::Join()
{
    if (thread_.joinable()) thread_.join();
}

// Cuts short only the wait for a menu; once one is found, the worker still reads it and posts the
// keys.
void MenuDriver::Stop()
{
    stop_ = true;
    Join();
}

HWND MenuDriver::OpenMenu() const
{
    HWND found = nullptr;
    EnumThreadWindows(
        gui_,
        [](HWND hwnd, LPARAM lp) -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, 16);
            // #32768 is the system's window class for popup menus.
            if (std::wstring(cls) == L"#32768" && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(lp) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

BoxAnswerer::BoxAnswerer(std::wstring caption, int buttonId, int timeoutMs)
    : caption_(std::move(caption)), button_(buttonId), timeout_(timeoutMs)
{
    thread_ = std::thread([this] {
        // Sets done_ on each way out of the thread, the timeout included.
        struct Finish {
            std::atomic<bool>& done;
            ~Finish() { done = true; }
        } finish{done_};
        DWORD start = GetTickCount();
        while (static_cast<int>(GetTickCount() - start) < timeout_) {
            // the first visible box of that caption (a hidden one may come first in the order)
            HWND box = nullptr;
            for (HWND h = FindWindowExW(nullptr, nullptr, L"#32770", caption_.c_str()); h && !box;
                 h = FindWindowExW(nullptr, h, L"#32770", caption_.c_str()))
                if (IsWindowVisible(h)) box = h;
            if (box) {
                // let the owner's adjustment message run first
                Sleep(300);
                // Everything is noted before the click is posted, since the box may be gone right
                // after it.
                Rect = WindowRect(box);
                for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    wchar_t cls[32] = {};
                    GetClassNameW(c, cls, 32);
                    std::wstring text = WindowText(c);
                    if (lstrcmpiW(cls, L"Button") == 0)
                        Buttons.push_back(text);
                    else if (lstrcmpiW(cls, L"Static") == 0 && !text.empty())
                        Text = text;
                }
                HWND button = GetDlgItem(box, button_);
                // A box without this button is left open and not tried again; Wait then returns
                // false.
                if (button) {
                    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                    answered_ = true;
                }
                return;
            }
            Sleep(20);
        }
    });
}

// There is no early stop: if no box comes, this blocks until the timeout has run out.
BoxAnswerer::~BoxAnswerer()
{
    if (thread_.joinable()) thread_.join();
}

// Call it after the box has returned when the calling thread owns the box: the join pumps no
// messages, so the box could not close meanwhile.
bool BoxAnswerer::Wait()
{
    if (thread_.joinable()) thread_.join();
    return answered_;
}

BoxesAnswered::BoxesAnswered(std::wstring caption, int buttonId) : caption_(std::move(caption)), button_(buttonId)
{
    thread_ = std::thread([this] {
        while (!stop_) {
            HWND box = nullptr;
            for (HWND h = FindWindowExW(nullptr, nullptr, L"#32770", caption_.c_str()); h && !box;
                 h = FindWindowExW(nullptr, h, L"#32770", caption_.c_str()))
                if (IsWindowVisible(h)) box = h;
            // A box that lacks the button, or has not created it yet, is looked at again on the
            // next round.
            HWND button = box ? GetDlgItem(box, button_) : nullptr;
            if (button) {
                std::wstring text;
                std::vector<std::wstring> buttons;
                for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    wchar_t cls[32] = {};
                    GetClassNameW(c, cls, 32);
                    if (lstrcmpiW(cls, L"Button") == 0)
                        buttons.push_back(WindowText(c));
                    else if (lstrcmpiW(cls, L"Static") == 0 && !WindowText(c).empty())
                        text = WindowText(c);
                }
                // Both lists grow together, so entry i of each belongs to the same box.
                texts_.push_back(text);
                Buttons.push_back(buttons);
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                // the same box is not counted twice while it goes
                for (const DWORD end = GetTickCount() + 5000; IsWindow(box) && GetTickCount() < end;) Sleep(10);
            }
            Sleep(10);
        }
    });
}

std::vector<std::wstring> BoxesAnswered::Stop()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return texts_;
}

namespace {
// Registry calls want a subkey relative to the root, so "\Software\X" becomes "Software\X".
std::wstring Rel(const std::wstring& path)
{
    size_t s = path.find_first_not_of(L'\\');
    return s == std::wstring::npos ? std::wstring() : path.substr(s);
}
}  // namespace

void RegDeleteTree(HKEY root, const std::wstring& path) { ::RegDeleteTreeW(root, Rel(path).c_str()); }

// Creates missing keys along the path; a failure is not reported.
void RegSetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value)
{
    HKEY k;
    if (RegCreateKeyExW(root, Rel(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(k);
}

void RegSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value)
{
    HKEY k;
    if (RegCreateKeyExW(root, Rel(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    // The size is in bytes and counts the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
}

std::optional<DWORD> RegGetDword(HKEY root, const std::wstring& path, const std::wstring& name)
{
    DWORD value = 0, size = sizeof(value), type = 0;
    // Any type is let through here, so the check below is what turns away, say, a four-byte binary
    // value.
    if (RegGetValueW(root, Rel(path).c_str(), name.c_str(), RRF_RT_ANY, &type, &value, &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

std::optional<std::wstring> RegGetString(HKEY root, const std::wstring& path, const std::wstring& name)
{
    wchar_t buf[2048] = {};
    DWORD size = sizeof(buf), type = 0;
    // Text too long for the buffer gives nullopt, not a cut string; a stored empty string gives a
    // present, empty value.
    if (RegGetValueW(root, Rel(path).c_str(), name.c_str(), RRF_RT_REG_SZ, &type, buf, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buf);
}

namespace {

void ClickWith(int x, int y, DWORD down, DWORD up)
{
    // The events below carry no position and act where the cursor is, so it must move first.
    // Whatever window lies on top at that point gets the click.
    SetCursorPos(x, y);
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = down;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = up;
    // One call for both events keeps other input from coming between press and release. It does
    // not wait for the target, so a window of the calling thread sees the click only once messages
    // are pumped.
    SendInput(2, in, sizeof(INPUT));
}

}  // namespace

void ClickAt(int x, int y) { ClickWith(x, y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }

void RightClickAt(int x, int y) { ClickWith(x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }

// Screen coordinates: edges 100 and 180 give x = 140. The centre must not be covered by another
// window.
void ClickCenterOf(HWND hwnd)
{
    RECT r = WindowRect(hwnd);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace testbed
