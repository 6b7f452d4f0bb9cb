// Help: compiled HTML help files (.chm) shown by the system's help viewer, which is loaded at
// run time (a system without it gets no help, and nothing breaks).
#pragma once
#include <windows.h>

#include <string>

namespace ui {

// Where a help file named without a folder is taken from: the program's folder first, then the
// Windows help folder; never the current folder, which is arbitrary for a program started by the
// system. Empty when it is in neither.
std::wstring FindHelpFile(const std::wstring& name);

struct HelpShown {
    HWND Window = nullptr;  // the viewer's window; nullptr when nothing could be shown
    std::wstring Topic;     // what the viewer was asked for: "keyword" or "file::/page"
};

// Shows a topic of a help file: its page is opened first, then the keyword is looked up in the
// file's keyword index. The page is where the help ends whatever the look-up answers: a keyword
// missing from the index leaves the viewer on it, and a viewer without look-up answers nothing.
// Without a page the keyword alone is looked up.
HelpShown ShowHelpTopic(HWND owner, const std::wstring& file, const std::wstring& keyword, const std::wstring& page);

// The viewer's entry point, as the system's HtmlHelpW; a test may hand its own.
using HelpViewer = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
HelpShown ShowHelpTopic(HelpViewer viewer, HWND owner, const std::wstring& file, const std::wstring& keyword,
                        const std::wstring& page);

// Closes every window of the help viewer that the program opened.
void CloseHelp();

}  // namespace ui
