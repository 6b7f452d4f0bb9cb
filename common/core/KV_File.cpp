/*
 * Takes paths and file names apart as plain text, without asking the file system whether anything
 * exists. Two strict checks build on the small helpers: FitsFileName accepts a single name, and
 * IsDeletableTreePath accepts a full path that lies below a root. Both refuse whatever they do not
 * recognise as well formed.
 */
#include "common/core/KV_File.h"

#include <vector>

#include "common/core/AsciiText.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The elements of Text between separators; empty elements (doubled separators) are dropped.
std::vector<std::wstring_view> Elements(std::wstring_view text)
{
    std::vector<std::wstring_view> out;
    std::size_t start = 0;
    // Runs one past the end so that the last element is closed as well: "a\\b" with its doubled
    // separator gives "a" and "b". The views point into the caller's text and must not outlive it.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsSeparator(text[i])) {
            if (i > start)
                out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool IsDotOrBlank(wchar_t c) { return c == L'.' || c == L' '; }

bool OnlyDotsAndBlanks(std::wstring_view text)
{
    // An empty text passes as well.
    for (wchar_t c : text)
        if (!IsDotOrBlank(c)) return false;
    return true;
}

// The digits that follow COM and LPT in a device name; the system also takes the superscript
// ones.
bool IsDeviceDigit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3'; }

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
    // "C:\a\b" gives "C:\a", but "C:\a" gives "C:\", because "C:" alone would mean the drive's
    // current folder.
    return std::wstring(Path.substr(0, root ? last + 1 : last));
}

std::wstring NameWithoutFolder(std::wstring_view Path)
{
    const std::size_t last = Path.find_last_of(L"\\/:");
    return std::wstring(last == std::wstring_view::npos ? Path : Path.substr(last + 1));
}

bool IsReservedDeviceName(std::wstring_view Name)
{
    // Only the part before the first dot counts, so "NUL.txt" is reserved too; without a dot it is
    // the whole name.
    std::wstring_view base = Name.substr(0, Name.find(L'.'));
    // Blanks before the dot do not make another name: "CON .txt" still names the device.
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    if (base.size() == 3) {
        for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"})
            if (SameTextAscii(base, device)) return true;
        return false;
    }
    return base.size() == 4 && (SameTextAscii(base.substr(0, 3), L"COM") || SameTextAscii(base.substr(0, 3), L"LPT")) &&
           IsDeviceDigit(base[3]);
}

bool FitsFileName(std::wstring_view Name)
{
    // Windows drops dots and blanks at the end of a name, so such a name would reach a different
    // file.
    if (Name.empty() || IsDotOrBlank(Name.front()) || IsDotOrBlank(Name.back()))
        return false;  // "." and ".." included
    for (wchar_t c : Name)
        if (c < L' ' || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
    return !IsReservedDeviceName(Name);
}

bool IsDeletableTreePath(std::wstring_view Path, std::size_t MaxLength)
{
    // An embedded zero would end the path early for a system call, which would then see a shorter
    // path than the one checked here.
    if (Path.empty() || Path.size() > MaxLength || Path.find(L'\0') != std::wstring_view::npos)
        return false;
    std::size_t rootElements = 0;
    std::wstring_view rest;
    // The length is tested first, so the three characters can be read. The separator is required
    // because "C:a" depends on the current folder.
    if (Path.size() >= 3 && IsDriveLetter(Path[0]) && Path[1] == L':' && IsSeparator(Path[2])) {
        rest = Path.substr(3);
    } else if (Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1])) {
        rest = Path.substr(2);
        rootElements = 2;  // server and share
    } else {
        return false;  // relative, or relative to a drive's current folder ("C:a")
    }
    const std::vector<std::wstring_view> elements = Elements(rest);
    // An element such as ".." could lead back up to the root: "C:\a\.." is "C:\" again. This also
    // refuses paths that begin with "\\.\".
    for (std::wstring_view e : elements)
        if (OnlyDotsAndBlanks(e))
            return false;
    if (rootElements > 0 && !elements.empty() && elements.front() == L"?")
        return false;  // "\\?\C:\" and "\\?\UNC\server\share" hide their roots one level down
    // Something must be left below the root: "C:\" has 0 elements against 0 and "\\server\share" 2
    // against 2, both refused, while "\\server\share\dir" has 3 and passes.
    return elements.size() > rootElements;
}
