#include "common/KV_Window.h"

#include <algorithm>

std::wstring WindowTitleOf(HWND Window)
{
    wchar_t text[255] = {};
    const int n = GetWindowTextW(Window, text, 255);
    return std::wstring(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

namespace {

HWND FindByTitle(const std::wstring& title)
{
    return title.empty() ? nullptr : FindWindowW(nullptr, title.c_str());
}

}  // namespace

void ListWindowTitles(std::vector<std::wstring>& List)
{
    List.clear();
    for (HWND w = FindWindowW(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        std::wstring title = WindowTitleOf(w);
        if (!title.empty() && std::find(List.begin(), List.end(), title) == List.end())
            List.push_back(std::move(title));
    }
}

bool IsForegroundTitle(const std::wstring& Title)
{
    HWND w = FindByTitle(Title);
    return w && w == GetForegroundWindow();
}

void ListVisibleWindows(std::vector<TWindowEntry>& List)
{
    List.clear();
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
    HWND w = FindByTitle(Title);
    if (!w) return nullptr;
    WasIconic = IsIconic(w) != FALSE;
    if (WasIconic)
        ShowWindow(w, SW_RESTORE);
    else
        BringWindowToTop(w);
    SetForegroundWindow(w);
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
