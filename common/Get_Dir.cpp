/*
 * Asks Windows for a folder path and returns it as a string, with every failure becoming an empty
 * one. Both shell folders go through one helper, which turns a CSIDL into an item list and that
 * into a path.
 */
#include "common/Get_Dir.h"

#include <windows.h>
#include <shlobj.h>

#include "ui/Application.h"

namespace {

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

std::wstring SpecialFolder(int csidl)
{
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(ui::Application.Handle(), csidl, &list)) || !list) return {};
    wchar_t path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListW(list, path);
    // The caller owns the item list, so it is freed whether or not the conversion worked.
    CoTaskMemFree(list);
    return ok ? WithoutTrailingBackslash(path) : std::wstring();
}

}  // namespace

std::wstring GetProgramsDir() { return SpecialFolder(CSIDL_PROGRAMS); }

std::wstring GetDesktopDir() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY); }

std::wstring GetWindowsDir()
{
    wchar_t path[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return WithoutTrailingBackslash(std::wstring(path, n));
}
