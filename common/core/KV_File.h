// Path routines of the file unit that need no operating system: extensions, the folder and the
// name of a file, the check of a file name a user gives, and the check a path must pass before
// a folder tree is deleted.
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

// The last element of Path: what follows its last "\", "/" or drive colon; Path when it has
// none ("C:\a\b.IRD" gives "b.IRD", "C:b.IRD" gives "b.IRD").
std::wstring NameWithoutFolder(std::wstring_view Path);

// Whether Name is one of the system's device names (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9, in any case), alone or followed by an extension ("nul.vuz", "Com1.txt.bak"): a file of
// that name opens the device instead. Blanks before the extension do not help ("CON .vuz").
bool IsReservedDeviceName(std::wstring_view Name);

// Whether Name, as a user typed it, can be stored as one file in a folder: not empty, no
// control character, none of \ / : * ? " < > |, no leading or trailing blank or dot (which
// the system drops or refuses), not "." or "..", and no reserved device name.
bool FitsFileName(std::wstring_view Name);

// The longest path DeleteFolderTree passes whole to the shell (to the recycle bin): the shell
// takes the path followed by two zero characters in a buffer of 256.
constexpr std::size_t MaxDeleteTreePath = 254;
// The longest path DeleteFolderTree deletes itself: the system's classic path limit, less the
// closing zero (what lies inside the tree may be longer).
constexpr std::size_t MaxDirectDeleteTreePath = 259;

// Whether DeleteFolderTree may delete Path: an absolute path ("X:\..." or
// "\\server\share\..."), not a drive or share root, no zero character (the shell would read
// what follows it as a second path), no element made of dots and blanks only ("..", "...",
// " ": the system drops trailing dots and blanks, so they could name a root or climb to one),
// not in the device namespaces "\\?\" and "\\.\", at most MaxLength characters.
// The Windows side checks the system's full form of the path once more.
bool IsDeletableTreePath(std::wstring_view Path, std::size_t MaxLength = MaxDeleteTreePath);
