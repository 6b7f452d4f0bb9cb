/*
 * Wraps Win32 file work so that failures come back as results: paths of the program, whole-file
 * reads and writes, listings and the deletion of trees. A write goes to a temporary file first and
 * replaces the target by a move, and one shared variable can make a chosen step of it fail. A
 * deletion first resolves and checks the path, then either hands it to the shell or walks the tree
 * through open handles, removing children before their folder.
 */
#include "common/KV_File.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace {

// The folder part of FileName for GetTempFileName: "." for a bare name.
std::wstring FolderForTemp(const std::wstring& FileName)
{
    std::wstring folder = ParentFolder(FileName);
    return folder.empty() ? std::wstring(L".") : folder;
}

// Shared by all writes of the process and never reset by them: a step set here keeps failing until
// FailFileWritesAt is called again.
TWriteStep failingStep = TWriteStep::None;

// Whether the seam makes Step fail now, with the error the system gives for it.
bool Fails(TWriteStep step)
{
    if (failingStep != step) return false;
    // The error is set as the system would set it, so a caller that reads GetLastError takes the
    // same path as on a real failure.
    SetLastError(step == TWriteStep::Write || step == TWriteStep::Flush ? ERROR_DISK_FULL
                 : step == TWriteStep::Replace                          ? ERROR_SHARING_VIOLATION
                                                                        : ERROR_ACCESS_DENIED);
    return true;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size)
{
    // Half of the data is really written before the failure, so the cleanup has a partly filled
    // file to deal with, as on a full disk.
    if (failingStep == TWriteStep::Write) {
        DWORD written = 0;
        WriteFile(file, data, static_cast<DWORD>(size / 2), &written, nullptr);
        return !Fails(TWriteStep::Write);
    }
    std::size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so the data goes in pieces of at most 1 GiB: 2.5 GiB is
        // written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        // A success that wrote nothing counts as a failure, since the loop would otherwise never
        // end.
        if (!WriteFile(file, data + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    // The flush comes before the caller's move, so that the new file does not take over the name
    // while its data is still only in the cache.
    return !Fails(TWriteStep::Flush) && FlushFileBuffers(file) != 0;
}

}  // namespace

void FailFileWritesAt(TWriteStep Step) { failingStep = Step; }

std::wstring ProgramFileName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A path that was cut returns the buffer size itself, so only a smaller n proves that it
        // fitted. The buffer doubles from 260 up to 33280 characters before the search is given
        // up.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return {};  // cut short even in the longest buffer
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramFolder()
{
    const std::wstring file = ProgramFileName();
    const std::size_t slash = file.find_last_of(L"\\/");
    // The slash stays, so a file name can be appended directly: C:\App\x.exe gives C:\App\.
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

TFileBytes ReadFileChecked(const std::wstring& FileName, std::size_t MaxBytes)
{
    TFileBytes result;
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        result.Status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TFileRead::Missing : TFileRead::Unreadable;
        return result;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.Status = TFileRead::Folder;
        return result;
    }
    // From here on each early exit or failed step leaves this status; only a complete read or the
    // size check changes it.
    result.Status = TFileRead::Unreadable;
    // Sharing only for reading makes the open fail while another handle can write to the file, and
    // keeps writers out between the size query and the read.
    HANDLE file = CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return result;
    LARGE_INTEGER size{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
        // Tested before the buffer is allocated; a file of exactly MaxBytes is still read.
        if (static_cast<unsigned long long>(size.QuadPart) > MaxBytes) {
            result.Status = TFileRead::TooLarge;
        } else {
            std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
            DWORD read = 0;
            // An empty file is Ok without a read, and a read that delivers fewer bytes than the
            // size does not count.
            if (data.empty() || (ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr) &&
                                 read == data.size())) {
                result.Status = TFileRead::Ok;
                result.Bytes = std::move(data);
            }
        }
    }
    CloseHandle(file);
    return result;
}

// The target keeps its old contents until the final move, so a failure before it costs only the
// temporary file. On failure the last error tells the caller about the failed step, not about the
// cleanup.
bool WriteFileWhole(const std::wstring& FileName, std::string_view Bytes)
{
    if (FileName.empty()) return false;
    // A read-only file stays as it is (Windows refuses to move over it; Wine would not).
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    wchar_t temp[MAX_PATH + 1] = {};
    // The temporary file lies in the target's own folder because the move is not allowed to copy
    // between volumes. With 0 as the number, GetTempFileNameW also creates the file, so each later
    // failure has to delete it.
    if (Fails(TWriteStep::TempFile) || GetTempFileNameW(FolderForTemp(FileName).c_str(), L"tmp", 0, temp) == 0)
        return false;
    HANDLE file = Fails(TWriteStep::Create)
                      ? INVALID_HANDLE_VALUE
                      : CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        ok = WriteAll(file, Bytes.data(), Bytes.size());
        // CloseHandle stands first so that the handle is closed even after a failed write; an open
        // handle without sharing would block the move and the deletion.
        ok = CloseHandle(file) && !Fails(TWriteStep::Close) && ok;
    }
    ok = ok && !Fails(TWriteStep::Replace) &&
         MoveFileExW(temp, FileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        // DeleteFileW may overwrite the last error, so it is saved and put back.
        const DWORD error = GetLastError();
        DeleteFileW(temp);
        SetLastError(error);
    }
    return ok;
}

bool WriteFileWhole(const std::wstring& FileName, const std::vector<std::uint8_t>& Bytes)
{
    return WriteFileWhole(FileName, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

std::optional<std::wstring> DeletableFullPath(const std::wstring& Path, std::size_t MaxLength)
{
    if (!IsDeletableTreePath(Path, MaxLength)) return std::nullopt;
    std::wstring full(MaxLength + 2, L'\0');
    const DWORD n = GetFullPathNameW(Path.c_str(), static_cast<DWORD>(MaxLength + 1), full.data(), nullptr);
    // When the buffer is too short, the call returns the size it needs, which is above MaxLength,
    // so this one test covers both cases.
    if (n == 0 || n > MaxLength) return std::nullopt;
    full.resize(n);
    if (!IsDeletableTreePath(full, MaxLength)) return std::nullopt;
    return full;
}

std::wstring SiblingPath(const std::wstring& FileName, const std::wstring& Name)
{
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    if (FileName.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    std::wstring folder = ParentFolder(FileName);
    // No backslash goes after a colon: C:name is relative to the drive's current folder, while
    // C:\name lies in the root. An empty folder leaves the bare name.
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/' && folder.back() != L':')
        folder += L'\\';
    return folder + Name;
}

// Names are appended to what List already holds; when nothing matches, one empty string is added
// instead.
void ListFileNames(const std::wstring& Mask, unsigned Attr, std::vector<std::wstring>& List)
{
    constexpr DWORD special = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    // Only hidden, system and directory entries need to be asked for. With Attr = 2 (hidden), 22 &
    // ~2 leaves 20, so system entries and directories are skipped; read-only files pass whatever
    // Attr says.
    const DWORD excluded = ~static_cast<DWORD>(Attr) & special;
    bool any = false;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(Mask.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop, continue still runs the condition, so the search moves on to the
            // next entry.
            if (data.dwFileAttributes & excluded) continue;
            List.push_back(data.cFileName);
            any = true;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    if (!any) List.emplace_back();
}

namespace {

// How deep a tree is followed; a deeper one is left where it goes deeper and reported.
constexpr int MaxTreeDepth = 64;

// The path in the form that takes no length limit ("\\?\C:\...", "\\?\UNC\server\..."); Full is
// the system's full form already, so nothing in it needs the system's rewriting.
std::wstring WithoutLengthLimit(const std::wstring& Full)
{
    // One of the two leading backslashes is dropped: \\server\share becomes \\?\UNC\server\share.
    if (Full.size() >= 2 && Full[0] == L'\\' && Full[1] == L'\\') return L"\\\\?\\UNC" + Full.substr(1);
    return L"\\\\?\\" + Full;
}

bool IsGoneError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

struct TFolderEntry {
    std::wstring name;
    bool link;
};

// The entries of the open folder, "." and ".." left out, listed through its own handle (a
// listing by path would need the folder shared for deletion); nothing when it cannot be read.
std::optional<std::vector<TFolderEntry>> FolderEntries(HANDLE folder)
{
    std::vector<TFolderEntry> entries;
    std::vector<LONGLONG> buffer(8192);  // 64 KiB, aligned for the records
    FILE_INFO_BY_HANDLE_CLASS query = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, query, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
        // Only the first query restarts the listing; repeating it would deliver the same first
        // entries for ever.
        query = FileIdBothDirectoryInfo;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
            // The name has no terminating zero, and its length is given in bytes.
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                entries.push_back({name, (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
    // The loop ends by a failing call, and only this error means that the listing is complete;
    // after another one the partial list is dropped.
    if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
    return entries;
}

// Deletes one item and, for a real folder, first its contents by recursion. Gone tells whether an
// item that no longer exists counts as deleted: true for entries found in a listing, false for the
// top of the tree.
bool RemoveItem(const std::wstring& Path, bool SeenAsLink, bool Gone, int Depth)
{
    // no sharing of deletion: the folder cannot be moved away and replaced while its items go
    HANDLE item = CreateFileW(Path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (item == INVALID_HANDLE_VALUE) return Gone && IsGoneError(GetLastError());
    // The attributes come from the open handle, not from the path, so they belong to the very item
    // that is deleted below. The handle was opened on a link itself, not on its target.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    bool ok = GetFileInformationByHandleEx(item, FileAttributeTagInfo, &tag, sizeof(tag)) != 0;
    const bool link = ok && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // An item listed as a link that is now a real file or folder is left alone. The other way
    // round, a listed folder that has become a link is deleted as the link, without entering it.
    if (ok && SeenAsLink && !link) ok = false;
    if (ok && !link && (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // The top has depth 0, so folders down to depth 63 are listed; one at depth 64 fails and
        // stays, and so do all its parents.
        const std::optional<std::vector<TFolderEntry>> entries = Depth < MaxTreeDepth ? FolderEntries(item) : std::nullopt;
        ok = entries.has_value();
        // RemoveItem stands before "&& ok" so that the remaining entries are still tried after one
        // has failed.
        if (entries)
            for (const TFolderEntry& entry : *entries) ok = RemoveItem(Path + L"\\" + entry.name, entry.link, true, Depth + 1) && ok;
    }
    if (ok && !link && (tag.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        // a read-only item is not deleted: the attribute goes first
        FILE_BASIC_INFO basic{};  // times of 0 stay as they are
        basic.FileAttributes = tag.FileAttributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
        // A value of 0 would mean "leave the attributes unchanged", so an item that was only
        // read-only gets NORMAL instead.
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ok = SetFileInformationByHandle(item, FileBasicInfo, &basic, sizeof(basic)) != 0;
    }
    if (ok) {
        // This only marks the item; it goes when its handle is closed. Each child's handle is
        // closed before its folder is marked, since a folder that is not empty cannot be deleted.
        FILE_DISPOSITION_INFO disposition{TRUE};
        ok = SetFileInformationByHandle(item, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
    }
    CloseHandle(item);
    return ok;
}

}  // namespace

bool DeleteFolderTree(const std::wstring& Path, bool AllowUndo)
{
    const std::optional<std::wstring> full = DeletableFullPath(Path, AllowUndo ? MaxDeleteTreePath : MaxDirectDeleteTreePath);
    if (!full) return false;
    if (!AllowUndo) {
        // Whether the top is a link is noted before it is opened, so RemoveItem can refuse it if
        // it has become a real folder by then.
        const DWORD attributes = GetFileAttributesW(full->c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               RemoveItem(WithoutLengthLimit(*full), attributes & FILE_ATTRIBUTE_REPARSE_POINT, false, 0);
    }
    // To the recycle bin through the shell, which moves a link as the link.
    // The shell takes a list of names, each ended by a zero, the list by one more.
    wchar_t from[MaxDeleteTreePath + 2] = {};
    // The array starts as zeros and has two more places than the longest path, so both closing
    // zeros are there without being written.
    full->copy(from, full->size());
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    op.pTo = nullptr;
    op.fFlags = static_cast<FILEOP_FLAGS>(FOF_NOCONFIRMATION | FOF_SILENT | FOF_ALLOWUNDO);
    return SHFileOperationW(&op) == 0;
}
