// Files and folders: the program's own file and folder, stored files written whole, paths
// beside a file, file lists by mask, deletion of a folder tree. RemoveFileExt, ParentFolder,
// NameWithoutFolder, FitsFileName and the path check are in common/core/KV_File.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/KV_File.h"

// The full path of the running program's file; empty when the system cannot give it.
std::wstring ProgramFileName();
// The folder of the running program's file with a trailing backslash; empty when unknown.
std::wstring ProgramFolder();

// The whole content of a disk file, or why there is none: a file larger than MaxBytes is not
// ours (a stored file of ours is small), and its size is checked before a byte is read.
enum class TFileRead : std::uint8_t {
    Ok,
    Missing,     // no file or folder of that name
    Folder,      // a folder of that name
    TooLarge,    // a disk file larger than the limit
    Unreadable,  // it could not be opened or read, or it is no disk file (a device, a pipe)
};
struct TFileBytes {
    TFileRead Status = TFileRead::Missing;
    std::string Bytes;
};
TFileBytes ReadFileChecked(const std::wstring& FileName, std::size_t MaxBytes);

// Stores Bytes as the whole content of FileName: written to a new temporary file in the same
// folder, flushed, then moved over FileName. A read-only FileName is not replaced. On any failure the temporary file is removed,
// FileName keeps its former content and the result is false.
bool WriteFileWhole(const std::wstring& FileName, std::string_view Bytes);
bool WriteFileWhole(const std::wstring& FileName, const std::vector<std::uint8_t>& Bytes);

// The steps of WriteFileWhole. A test makes one of them fail as the system would on a full disk
// (Write, Flush), a folder the user may not write in (TempFile, Create) or a file another
// program holds (Replace): a test bed that runs as administrator cannot produce them all.
enum class TWriteStep : std::uint8_t { None, TempFile, Create, Write, Flush, Close, Replace };
// Every following WriteFileWhole fails at Step (the Write step after half of the bytes, as a disk
// that fills up does); None ends it.
void FailFileWritesAt(TWriteStep Step);

// The system's full form of Path (GetFullPathName: "." and ".." resolved, trailing dots and
// blanks of the elements dropped) when both Path and that form pass IsDeletableTreePath with
// MaxLength; nothing otherwise.
std::optional<std::wstring> DeletableFullPath(const std::wstring& Path, std::size_t MaxLength = MaxDeleteTreePath);

// When FileName names an existing file: its folder, a backslash unless the folder ends with
// one, and Name; else the empty string.
std::wstring SiblingPath(const std::wstring& FileName, const std::wstring& Name);

// Adds to List the names (without folder) of the files that match Mask, in the order the file
// system gives them; one empty name when none matches. List is not cleared. Normal files always
// count; hidden and system files and folders only when Attr holds their attribute bits
// (FILE_ATTRIBUTE_HIDDEN 2, FILE_ATTRIBUTE_SYSTEM 4, FILE_ATTRIBUTE_DIRECTORY 16; 63 takes all).
void ListFileNames(const std::wstring& Mask, unsigned Attr, std::vector<std::wstring>& List);

// Deletes the file or folder Path with everything in it, silently; to the recycle bin through
// the shell when AllowUndo is set. A link (a junction or a symbolic link), Path itself or one
// inside the tree, is deleted as the link: what it names is never entered. True when
// everything is gone (or, with AllowUndo, the shell reported success). A path that
// DeletableFullPath refuses (empty, relative, a root, longer than MaxDirectDeleteTreePath, or
// with AllowUndo than the shell's MaxDeleteTreePath, or one that the system turns into a root),
// or one that is not there, deletes nothing: false.
bool DeleteFolderTree(const std::wstring& Path, bool AllowUndo);
