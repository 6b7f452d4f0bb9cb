// Path routines of the file unit that need no operating system: extensions, the folder of a
// file, and the check a path must pass before a folder tree is deleted.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The text before the last "." of S (a dot in a folder name counts too); S when it has none.
std::wstring RemoveFileExt(std::wstring_view S);

// The folder that holds Path: Path without its last element, with a trailing backslash only
// when the folder is a drive's root ("C:\a\b.exe" gives "C:\a", "C:\b.exe" gives "C:\").
// Empty when Path names no folder.
std::wstring ParentFolder(std::wstring_view Path);

// The longest path DeleteFolderTree passes whole: the shell takes the path followed by two
// zero characters in a buffer of 256.
constexpr std::size_t MaxDeleteTreePath = 254;

// Whether DeleteFolderTree may hand Path to the shell: an absolute path ("X:\..." or
// "\\server\share\..."), not a drive or share root, with no "." or ".." element (which could
// climb to a root), at most MaxDeleteTreePath characters.
bool IsDeletableTreePath(std::wstring_view Path);
