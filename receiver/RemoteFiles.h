// The remote files of the remote folder: a file read into a record (touching no state of the
// program), the scan that lists the remote types, and the one call that makes a record the
// current remote.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "receiver/core/RemoteData.h"

enum class TRemoteFileError : std::uint8_t {
    rfNone,
    rfMissing,     // no such file (or a folder)
    rfUnreadable,  // it exists but cannot be opened or read now (another program holds it)
    rfDamaged,     // its content is no remote record
};

struct TRemoteFileRead {
    TRemoteFileError Error = TRemoteFileError::rfMissing;
    std::unique_ptr<TRemoteData> Record;  // the record when Error is rfNone
    std::wstring Identity;                // path and state (size and time): each is reported once
    TRemoteFileFault Fault;               // why there is no record, for its message
};

// The file's first record; a file shorter than one record, or whose first record fails the
// checks of ValidateRemoteRecord, is damaged.
TRemoteFileRead ReadRemoteFile(const std::wstring& FileName);

// Whether the file can be read now and holds Record (SameStoredRemote): a record that was not
// read from it must never be written over it.
bool FileHoldsRecord(const std::wstring& FileName, const TRemoteData& Record);

struct TRemoteFileEntry {
    std::wstring Type;  // the remote type the record names (RemoteTypeOf)
    std::wstring Path;
};

struct TLeftOutRemoteFile {
    std::wstring Path;
    std::wstring Identity;
    TRemoteFileFault Fault;
};

// The readable remote files (*.ird) of Folder in the order they are found; the damaged ones
// and those that cannot be read now go to LeftOut.
std::vector<TRemoteFileEntry> ScanRemoteFolder(const std::wstring& Folder, std::vector<TLeftOutRemoteFile>& LeftOut);

// Record becomes the current remote: RemoteData and the decoder's references taken from it
// (MultiLevelRemote and the length and level settings).
void MakeCurrentRemote(const TRemoteData& Record);
