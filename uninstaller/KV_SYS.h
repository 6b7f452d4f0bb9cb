// Deletion at the next restart of the computer: a file, or an empty folder, that cannot be
// deleted now (Ondrel's own program file, the folder that holds it). The NT family keeps the
// pending operations in the registry value PendingFileRenameOperations, the 9x family in the
// "[rename]" section of wininit.ini; SystemPlatformId tells them apart.
#pragma once
#include <string>

// The registry key of the NT family's pending operations (under the local machine).
inline constexpr const wchar_t* SessionManagerKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const wchar_t* PendingRenamesValue = L"PendingFileRenameOperations";

// The path as the restart routines take it: the system's full form, no trailing backslash
// (a folder is named as itself). Empty for an empty path or one longer than MaxOndrelPath.
std::wstring RebootPath(const std::wstring& Path);

// The 9x family's wininit.ini: in the Windows folder ("wininit.ini" right after a root folder).
std::wstring WininitFileName();

// Schedules Path for deletion at the next restart. False, with the last error set, when the
// system refused, the platform has no such deletion (Win32s), the path is empty or too long,
// or on 9x its short form cannot be had (it does not exist) or wininit.ini cannot be read or
// written whole.
bool DeleteAtReboot(const std::wstring& Path);

// Withdraws every pending deletion of Path; other pending operations stay exactly as they are,
// and nothing is written when none names Path. False only when a change could not be stored.
bool CancelDeleteAtReboot(const std::wstring& Path);
