// The configuration files of the remote folder and the configuration in use: its file (kept as
// the setting "FileName"), its name in the main window's caption, and the reading, writing and
// deleting of files. It shows nothing itself: the main window's handlers call it and report
// what it returns.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/ConfigTree.h"

namespace ui {
class Registry;
}

// The largest configuration file the program loads.
inline constexpr std::size_t MaxConfigBytes = 16 * 1024 * 1024;

class TConfigFiles {
public:
    std::wstring ConfigFileName;     // the file of the configuration in use; empty when none
    std::wstring CurrentConfigName;  // its name without folder and extension, in the caption

    // The main window's caption for the configuration in use: "Tamrel  [name]".
    std::wstring Caption() const;

    // A file to load, read whole: its bytes and the remote type its last line names. A file
    // larger than MaxConfigBytes is refused before it is read.
    enum class TOpenStatus { Ok, Missing, Unreadable, TooLarge };
    struct TSource {
        TOpenStatus Status = TOpenStatus::Missing;
        std::string Bytes;
        std::wstring RemoteType;
    };
    TSource Open(const std::wstring& Path) const;
    // Puts an opened file's configuration into Tree and makes it the configuration in use.
    // The number (from 1) of the first line that could not be read, 0 when every line was.
    std::size_t Take(const std::wstring& Path, const TSource& Source, TConfigTree& Tree);

    // What writing Path would overwrite: nothing, a file, or the file the tree holds only in
    // part (its other lines would be lost).
    enum class TOverwrite { Nothing, File, PartlyLoadedFile };
    TOverwrite Overwrites(const std::wstring& Path) const;
    // Writes the tree as Path (a temporary file, then the replace) and makes it the
    // configuration in use; false, with nothing changed, when it could not be written or holds
    // a text the file cannot store (UnstorableNode, which the caller reports first).
    bool Save(const std::wstring& Path, const TConfigTree& Tree, std::wstring_view RemoteType);
    // Deletes Path; false when the file is still there afterwards.
    bool Delete(const std::wstring& Path);

    // The setting "FileName" under an open key.
    void ReadSetting(ui::Registry& Key);
    void WriteSetting(ui::Registry& Key) const;
    // No configuration file in use any more, and "FileName" written so (the file stays).
    void ForgetFile(ui::Registry& Key);
    // The file "FileName" names, by its full path, when that is a configuration file directly
    // in Folder: the only file that is loaded at start ("FileName" is outside input).
    struct TStartFile {
        TStartFileError Error = TStartFileError::None;
        std::wstring Path;  // the full path when Error is None
    };
    TStartFile StartFile(const std::wstring& Folder) const;

private:
    std::wstring partialFrom_;  // the file the tree was read from only in part
};

// The configuration files of the program, and the unit's own names for their state.
extern TConfigFiles ConfigurationFiles;
extern std::wstring& ConfigFileName;
extern std::wstring& CurrentConfigName;
