#include "common/core/KV_File.h"

#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The elements of Text between separators; empty elements (doubled separators) are dropped.
std::vector<std::wstring_view> Elements(std::wstring_view text)
{
    std::vector<std::wstring_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsSeparator(text[i])) {
            if (i > start)
                out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

}  // namespace

std::wstring RemoveFileExt(std::wstring_view S)
{
    const std::size_t dot = S.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? S : S.substr(0, dot));
}

std::wstring ParentFolder(std::wstring_view Path)
{
    const std::size_t last = Path.find_last_of(L"\\/:");
    if (last == std::wstring_view::npos)
        return {};
    if (Path[last] == L':')
        return std::wstring(Path.substr(0, last + 1));  // "C:name": the drive's current folder
    // "C:\name" and "\name": the root keeps its backslash.
    const bool root = last == 0 || (last == 2 && Path[1] == L':') || IsSeparator(Path[last - 1]);
    return std::wstring(Path.substr(0, root ? last + 1 : last));
}

bool IsDeletableTreePath(std::wstring_view Path)
{
    if (Path.empty() || Path.size() > MaxDeleteTreePath)
        return false;
    std::size_t rootElements = 0;
    std::wstring_view rest;
    if (Path.size() >= 3 && IsDriveLetter(Path[0]) && Path[1] == L':' && IsSeparator(Path[2])) {
        rest = Path.substr(3);
    } else if (Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1])) {
        rest = Path.substr(2);
        rootElements = 2;  // server and share
    } else {
        return false;  // relative, or relative to a drive's current folder ("C:a")
    }
    const std::vector<std::wstring_view> elements = Elements(rest);
    for (std::wstring_view e : elements)
        if (e == L"." || e == L"..")
            return false;
    return elements.size() > rootElements;
}
