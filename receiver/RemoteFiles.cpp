/*
 * Turns files on disk into remote records and tells why a file gives none. ReadRemoteFile does the
 * work both for the folder scan and for the check whether a file still holds a given record: it
 * tests the attributes, opens the file, compares the size, reads one record and has it validated.
 * The error is set ahead of the steps that can fail, so an early exit already carries it. Only
 * MakeCurrentRemote writes the global remote here; a scan leaves the remote in use as it is.
 */
#include "receiver/RemoteFiles.h"

#include <windows.h>

#include <cstring>

#include "common/core/AsciiText.h"
#include "receiver/NewRmtCtrl.h"

namespace {

bool HasRemoteExtension(const std::wstring& name)
{
    // The size test refuses a bare ".ird", which has no name before the extension.
    return name.size() > 4 && SameTextAscii(std::wstring_view(name).substr(name.size() - 4), L".ird");
}

TRemoteFileFault CannotOpen(DWORD error)
{
    TRemoteFileFault fault;
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        fault.State = TRemoteFileState::fsInUse;
        break;
    case ERROR_ACCESS_DENIED:
        fault.State = TRemoteFileState::fsDenied;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        fault.State = TRemoteFileState::fsGone;
        break;
    default:
        fault.State = TRemoteFileState::fsUnreadable;
        fault.SystemError = error;
        break;
    }
    return fault;
}

}  // namespace

TRemoteFileRead ReadRemoteFile(const std::wstring& FileName)
{
    TRemoteFileRead read;
    read.Identity = FileName;
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    // Error is still its default here, rfMissing: a folder counts as no file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return read;
    HANDLE file = CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The path exists, so a failure from here on counts as unreadable until a later step knows
    // better.
    read.Error = TRemoteFileError::rfUnreadable;
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        read.Fault = CannotOpen(error);
        // The file can vanish between the attribute query and the open; it is then missing, and
        // the scan does not list it as left out.
        if (read.Fault.State == TRemoteFileState::fsGone) read.Error = TRemoteFileError::rfMissing;
        read.Identity += L"|" + std::to_wstring(error);
        return read;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        read.Fault = CannotOpen(GetLastError());
    } else {
        read.Identity += L"|" + std::to_wstring(info.nFileSizeLow) + L"|" + std::to_wstring(info.nFileSizeHigh) + L"|" +
                         std::to_wstring(info.ftLastWriteTime.dwLowDateTime) + L"|" +
                         std::to_wstring(info.ftLastWriteTime.dwHighDateTime);
        // Set before the size is tested: a file shorter than a record leaves with this fault,
        // while a full-sized one has the damage replaced by the verdict of ReadRemoteRecord.
        read.Error = TRemoteFileError::rfDamaged;
        read.Fault.State = TRemoteFileState::fsDamaged;
        read.Fault.Damage = TRecordError::reWrongSize;
        read.Fault.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // The record is the file's first one: bytes after it are not read.
        if (read.Fault.Size >= RemoteDataSize) {
            std::vector<std::uint8_t> bytes(RemoteDataSize);
            DWORD done = 0;
            if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) {
                read.Error = TRemoteFileError::rfUnreadable;
                read.Fault = CannotOpen(GetLastError());
            } else if (done == bytes.size()) {
                auto record = std::make_unique<TRemoteData>();
                read.Fault.Damage = ReadRemoteRecord(bytes, *record);
                if (read.Fault.Damage == TRecordError::reNone) {
                    read.Record = std::move(record);
                    read.Error = TRemoteFileError::rfNone;
                }
            } else {
                read.Fault.Size = done;  // cut while it was read
            }
        }
    }
    CloseHandle(file);
    return read;
}

bool FileHoldsRecord(const std::wstring& FileName, const TRemoteData& Record)
{
    if (FileName.empty()) return false;
    const TRemoteFileRead read = ReadRemoteFile(FileName);
    return read.Record && SameStoredRemote(Record, *read.Record);
}

std::vector<TRemoteFileEntry> ScanRemoteFolder(const std::wstring& Folder, std::vector<TLeftOutRemoteFile>& LeftOut)
{
    std::vector<TRemoteFileEntry> entries;
    if (Folder.empty()) return entries;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((Folder + L"\\*.ird").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = found.cFileName;
        // Windows also matches "*.ird" against short 8.3 names, so a longer extension such as
        // ".irdx" can turn up and is sorted out by its long name.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !HasRemoteExtension(name)) continue;
        const std::wstring path = Folder + L"\\" + name;
        const TRemoteFileRead read = ReadRemoteFile(path);
        if (read.Error == TRemoteFileError::rfNone)
            entries.push_back({RemoteTypeOf(*read.Record), path});
        else if (read.Error != TRemoteFileError::rfMissing)
            LeftOut.push_back({path, read.Identity, read.Fault});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

void MakeCurrentRemote(const TRemoteData& Record)
{
    // memcpy must not get overlapping blocks, so a caller passing RemoteData itself skips the
    // copy. The check has to follow, because it works on the global record.
    if (&Record != &RemoteData) std::memcpy(&RemoteData, &Record, sizeof RemoteData);
    MultiLevelRemote = TMain::CheckRemoteData(RemoteData) ? 1 : 0;
}
