/*
 * Makes the uninstaller's decisions on plain strings, so the results depend on the arguments
 * alone. Folder checks share two steps: a trailing backslash is added first, then
 * IsDeletableTreePath judges the result. A refused folder comes back as an empty string, and
 * RestartItemPath passes that emptiness on instead of building a path from it. Callers must
 * therefore test for empty before they act on a path.
 */
#include "uninstaller/core/UninstallCore.h"

#include <algorithm>

#include "common/core/AsciiText.h"
#include "common/core/KV_File.h"
#include "common/core/ProgramNames.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The result is a view into the caller's text, and text of blanks alone gives an empty view.
std::wstring_view Trimmed(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A path's elements, "\\" and "/" alike, empty ones (doubled separators) skipped.
std::vector<std::wstring_view> PathElements(std::wstring_view path)
{
    std::vector<std::wstring_view> elements;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find_first_of(L"\\/", at);
        if (end == std::wstring_view::npos) end = path.size();
        // Leading separators vanish as well, so "\a\b" and "a/b/" give the same two elements. The
        // views are valid only as long as the path's text.
        if (end > at) elements.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return elements;
}

// Whether the folder Inner is Outer or lies below it, element by element without regard to
// ASCII case, however the separators are written.
bool IsSameOrBelow(std::wstring_view Inner, std::wstring_view Outer)
{
    const std::vector<std::wstring_view> inner = PathElements(Inner), outer = PathElements(Outer);
    // An empty Outer would match any folder, so it is ruled out. The size test must precede
    // std::equal, which reads as many elements of inner as outer has. C:\Windows\Help lies below
    // c:/windows, three elements against two, but C:\Windows2 does not, as whole elements are
    // compared.
    return !outer.empty() && inner.size() >= outer.size() &&
           std::equal(outer.begin(), outer.end(), inner.begin(), SameTextAscii);
}

// The longest name Ondrel puts below the install folder.
std::size_t LongestInstalledName()
{
    // Takes the maximum over the names, so a longer name added to this list tightens the folder
    // limit by itself.
    std::size_t longest = 0;
    for (const wchar_t* name : {MainExeName, UninstallerExeName, HelpFileName, HelpIndexName, DataFolderName,
                                KeysFolderName, DriverFolderName})
        longest = std::max(longest, std::wstring_view(name).size());
    return longest;
}

}  // namespace

TOndrelMode ModeFromArguments(const std::vector<std::wstring>& Arguments)
{
    // The count is tested first, which makes Arguments[0] valid below; a known word followed by a
    // second one still leads to the question.
    if (Arguments.size() != 1) return TOndrelMode::omQuestion;
    if (SameTextAscii(Arguments[0], InstallSwitch)) return TOndrelMode::omInstall;
    if (SameTextAscii(Arguments[0], CheckInstallSwitch)) return TOndrelMode::omCheckInstall;
    return TOndrelMode::omQuestionWithProgress;
}

std::wstring WithTrailingBackslash(std::wstring_view Folder)
{
    std::wstring f(Folder);
    // An empty folder must stay empty: a lone backslash would mean the root of the current drive.
    // A closing "/" counts as the separator and is kept.
    if (!f.empty() && f.back() != L'\\' && f.back() != L'/') f += L'\\';
    return f;
}

std::wstring UsableInstallFolder(std::wstring_view OwnFolder, std::wstring_view WindowsFolder)
{
    const std::wstring folder = WithTrailingBackslash(OwnFolder);
    // absolute, no root, no "." or "..": the test a deleted tree passes
    if (!IsDeletableTreePath(folder)) return {};
    // The folder's length includes its backslash here. Were the longest name 12 characters, a
    // folder of 247 would pass and one of 248 would not.
    if (folder.size() + LongestInstalledName() > MaxOndrelPath) return {};
    // without the Windows folder there is no telling whether this is it
    if (PathElements(WindowsFolder).empty()) return {};
    // the Windows folder or one above it, compared by whole elements ("C:/Windows/" and
    // "C:\\Windows" are the Windows folder too)
    if (IsSameOrBelow(WindowsFolder, folder)) return {};
    return folder;
}

std::wstring UnquotedPath(std::wstring_view UninstallString)
{
    std::wstring_view s = Trimmed(UninstallString);
    if (!s.empty() && s.front() == L'"') {
        s.remove_prefix(1);
        // Text behind the closing quote, such as arguments, is dropped; without a closing quote
        // the rest of the string is taken. Unquoted text is not cut at a blank, so arguments there
        // stay part of the result.
        const std::size_t close = s.find(L'"');
        if (close != std::wstring_view::npos) s = s.substr(0, close);
    }
    return std::wstring(s);
}

std::wstring QuotedWhenBlank(std::wstring_view Path)
{
    if (Path.find(L' ') == std::wstring_view::npos) return std::wstring(Path);
    return L"\"" + std::wstring(Path) + L"\"";
}

bool RegistrationNamesFolder(std::wstring_view UninstallString, std::wstring_view OwnFolder)
{
    const std::wstring path = UnquotedPath(UninstallString);
    // Two empty folders would compare equal below, so an unknown folder is turned away first.
    if (path.empty() || OwnFolder.empty()) return false;
    const std::wstring folder = WithTrailingBackslash(ParentFolder(path));
    return SameTextAscii(folder, WithTrailingBackslash(OwnFolder));
}

bool NamesItsFolder(std::wstring_view Program)
{
    if (Program.size() > MaxOndrelPath) return false;
    return IsDeletableTreePath(WithTrailingBackslash(ParentFolder(Program)));
}

std::wstring RestartItemPath(TRestartItem Item, const TInstallPlaces& Places)
{
    // An unknown folder gives an empty path; the bare file name would be looked up in the current
    // folder instead.
    const auto in = [](const std::wstring& folder, std::wstring_view name) {
        return folder.empty() ? std::wstring() : WithTrailingBackslash(folder) + std::wstring(name);
    };
    switch (Item) {
    case TRestartItem::riHelpIndex: return in(Places.Folder, HelpIndexName);
    case TRestartItem::riUninstaller: return in(Places.Folder, UninstallerExeName);
    // The folder is returned as it was given, with no backslash added.
    case TRestartItem::riFolder: return Places.Folder;
    case TRestartItem::riMainExe: return in(Places.Folder, MainExeName);
    case TRestartItem::riHelpFile: return in(Places.Folder, HelpFileName);
    case TRestartItem::riShortcut: return in(Places.Desktop, ShortcutName);
    case TRestartItem::riWindowsHelp: return in(Places.Windows, HelpFileName);
    case TRestartItem::riWindowsHelpCopy: return in(Places.Windows, std::wstring(L"Help\\") + HelpFileName);
    case TRestartItem::riMainLog: return in(Places.Folder, MainLogName);
    case TRestartItem::riUninstallerLog: return in(Places.Folder, UninstallerLogName);
    }
    // Reached only by a value outside the enumerators, which gets the same empty path as an
    // unknown folder.
    return {};
}
