// Files and folders: paths beside a file, file lists by mask, deletion of a folder tree.
// RemoveFileExt, ParentFolder and the path check are in common/core/KV_File.h.
#pragma once
#include <string>
#include <vector>

#include "common/core/KV_File.h"

// When FileName names an existing file: its folder, a backslash unless the folder ends with
// one, and Name; else the empty string.
std::wstring SiblingPath(const std::wstring& FileName, const std::wstring& Name);

// Adds to List the names (without folder) of the files that match Mask, in the order the file
// system gives them; one empty name when none matches. List is not cleared. Normal files always
// count; hidden and system files and folders only when Attr holds their attribute bits
// (FILE_ATTRIBUTE_HIDDEN 2, FILE_ATTRIBUTE_SYSTEM 4, FILE_ATTRIBUTE_DIRECTORY 16; 63 takes all).
void ListFileNames(const std::wstring& Mask, unsigned Attr, std::vector<std::wstring>& List);

// Deletes the file or folder Path with everything in it through the shell, silently, to the
// recycle bin when AllowUndo is set. True when the shell reported success. A path that
// IsDeletableTreePath refuses (empty, relative, a root, too long) deletes nothing: false.
bool DeleteFolderTree(const std::wstring& Path, bool AllowUndo);
