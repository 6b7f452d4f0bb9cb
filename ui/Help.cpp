#include "ui/Help.h"

#include <htmlhelp.h>

namespace ui {

namespace {

// The viewer's entry point, loaded once; nullptr when the system has no viewer.
HelpViewer Viewer()
{
    static HelpViewer proc = [] {
        HMODULE lib = LoadLibraryW(L"hhctrl.ocx");
        return lib ? reinterpret_cast<HelpViewer>(reinterpret_cast<void*>(GetProcAddress(lib, "HtmlHelpW"))) : nullptr;
    }();
    return proc;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring FindHelpFile(const std::wstring& name)
{
    if (name.empty()) return L"";
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (n == 0) {
            module.clear();
            break;
        }
        if (n < module.size()) {
            module.resize(n);
            break;
        }
        module.resize(module.size() * 2);
    }
    if (!module.empty()) {
        const std::wstring beside = FolderOf(module) + name;
        if (IsFile(beside)) return beside;
    }
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        std::wstring help = windows;
        if (help.back() != L'\\') help += L'\\';
        help += L"Help\\" + name;
        if (IsFile(help)) return help;
    }
    return L"";
}

HelpShown ShowHelpTopic(HWND owner, const std::wstring& file, const std::wstring& keyword, const std::wstring& page)
{
    return ShowHelpTopic(Viewer(), owner, file, keyword, page);
}

HelpShown ShowHelpTopic(HelpViewer viewer, HWND owner, const std::wstring& file, const std::wstring& keyword,
                        const std::wstring& page)
{
    HelpShown shown;
    if (!viewer || file.empty()) return shown;
    // The page first: it makes the viewer's window, which the look-up wants there, and it stays
    // shown when the look-up finds nothing (no box, no index tab, no other page).
    const std::wstring topic = page.empty() ? std::wstring() : file + L"::/" + page;
    if (!topic.empty()) {
        shown.Window = viewer(owner, topic.c_str(), HH_DISPLAY_TOPIC, 0);
        if (shown.Window) shown.Topic = topic;
    }
    if (!keyword.empty()) {
        HH_AKLINK link{};
        link.cbStruct = sizeof link;
        link.fReserved = FALSE;
        link.pszKeywords = keyword.c_str();
        // a keyword the index lacks opens the topic's page: the documented way, with the index
        // tab off; without a page the look-up has nothing to fall back on
        link.pszUrl = topic.empty() ? nullptr : topic.c_str();
        link.pszMsgText = nullptr;
        link.pszMsgTitle = nullptr;
        link.pszWindow = nullptr;
        link.fIndexOnFail = FALSE;
        if (HWND window = viewer(owner, file.c_str(), HH_KEYWORD_LOOKUP, reinterpret_cast<DWORD_PTR>(&link))) {
            shown.Window = window;
            shown.Topic = keyword;
        }
    }
    return shown;
}

void CloseHelp()
{
    if (HelpViewer viewer = Viewer()) viewer(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

}  // namespace ui
