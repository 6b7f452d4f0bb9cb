#include "common/KV_File.h"

#include <windows.h>
#include <shellapi.h>

std::wstring SiblingPath(const std::wstring& FileName, const std::wstring& Name)
{
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    if (FileName.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    std::wstring folder = ParentFolder(FileName);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/' && folder.back() != L':')
        folder += L'\\';
    return folder + Name;
}

void ListFileNames(const std::wstring& Mask, unsigned Attr, std::vector<std::wstring>& List)
{
    constexpr DWORD special = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    const DWORD excluded = ~static_cast<DWORD>(Attr) & special;
    bool any = false;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(Mask.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (data.dwFileAttributes & excluded) continue;
            List.push_back(data.cFileName);
            any = true;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    if (!any) List.emplace_back();
}

bool DeleteFolderTree(const std::wstring& Path, bool AllowUndo)
{
    if (!IsDeletableTreePath(Path)) return false;
    // The shell takes a list of names, each ended by a zero, the list by one more.
    wchar_t from[MaxDeleteTreePath + 2] = {};
    Path.copy(from, Path.size());
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    op.pTo = nullptr;
    op.fFlags = static_cast<FILEOP_FLAGS>(FOF_NOCONFIRMATION | FOF_SILENT | (AllowUndo ? FOF_ALLOWUNDO : 0));
    return SHFileOperationW(&op) == 0;
}
