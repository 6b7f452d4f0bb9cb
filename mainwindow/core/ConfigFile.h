// Configuration files (".vuz" in the remote folder): one line per node of the tree in
// depth-first pre-order, one TAB per level before the text, lines ending in CR LF, Windows-1251;
// the last line names the remote type ("<Remoute Control Type> - " + type) and is read back as
// a top-level node after the root. No header, version or checksum.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mainwindow/core/ConfigTree.h"

inline constexpr std::wstring_view ConfigFileExt = L".vuz";

// The first node text the file could not carry: a text with a TAB, CR or LF, or one that begins
// with a blank (it would read back at another level), or an empty one (its line would be skipped
// as empty and its children would move up), or one with a character the code page lacks (it
// would be stored as another). Node is NoNode when every text is fine.
struct TUnstorableNode {
    TNodeId Node = NoNode;
    char32_t Char = 0;  // the character the code page lacks; 0 when the text's shape is the fault
};
TUnstorableNode UnstorableNode(const TConfigTree& Tree);

// Why the remote-type line the writer appends for RemoteType (see WriteConfigText) cannot be
// stored: 0 for its shape (a TAB, CR or LF in the type, which would split or shift the line),
// else the first character the code page lacks; nothing when it can, or when the tree already
// ends with a remote-type line and none is appended.
std::optional<char32_t> UnstorableRemoteType(const TConfigTree& Tree, std::wstring_view RemoteType);

// The file's bytes for a tree. The remote-type line is appended only when the tree's last node
// is not already one (a tree loaded from a file keeps the type it was loaded with). Nothing
// when a node (UnstorableNode) or the remote type cannot be stored as it is: no text is ever
// written changed.
std::optional<std::string> WriteConfigText(const TConfigTree& Tree, std::wstring_view RemoteType);

struct TConfigRead {
    // 0 when every line was read; else the number (from 1) of the first line that could not be
    // placed: the tree holds the nodes of the lines before it.
    std::size_t BadLine = 0;
    // The remote type named by the last line: the text after its last ">" and the three
    // characters " - " after it, or the whole line when it holds no ">".
    std::wstring RemoteType;
};

// What a file's bytes are before any line is read: text to read as Windows-1251, nothing to
// read (no line holds a node), or text in an encoding that its byte-order mark names. Only the
// mark counts: a file without one is always read as Windows-1251.
enum class TConfigContent : std::uint8_t { Text, Empty, Utf8, Utf16LE, Utf16BE };
TConfigContent ConfigContentOf(std::string_view Bytes);

// The most nodes a configuration may hold under one node (the top level counts as one): the
// program writes one per button of a remote, at most 99, and the tree view takes each as an
// item of its own when the node opens.
inline constexpr std::size_t MaxChildNodes = 10000;

// The most nodes the file's lines place under one node, the top level counted as one node's,
// up to the first line ReadConfigText could not place; without building a tree.
std::size_t WidestConfigNode(std::string_view Bytes);

// The remote type that the file names, without building a tree.
std::wstring ConfigRemoteType(std::string_view Bytes);

// Replaces the tree by the file's lines. Each leading TAB or blank is one level; a line may be
// at most one level deeper than the line before it (the first line is at level 0); lines end
// in CR LF, CR or LF; empty lines are skipped.
TConfigRead ReadConfigText(std::string_view Bytes, TConfigTree& Tree);

// ---- configuration names ----

// The characters the save dialog drops from a name as they are typed: the punctuation that a
// file name or the program's own texts cannot carry. Blanks, "-" and "_" are allowed.
bool IsRefusedNameChar(wchar_t Ch);
std::wstring DropRefusedNameChars(std::wstring_view Name);

// The name the save dialog proposes: remote type + "-" + the program's file name without its
// extension, or, without a program, remote type + "-" + the root's window title; the refused
// characters dropped. ProgramFile is empty when no program is chosen.
std::wstring ProposedConfigName(std::wstring_view RemoteType, std::wstring_view ProgramFile,
                                std::wstring_view RootText);

enum class TConfigNameError : std::uint8_t {
    None,
    Empty,        // no name, or only blanks
    RefusedChar,  // a character of IsRefusedNameChar, or a control character
    TooLong,      // the file name would pass 255 characters
};
// The checks of the configuration's own rules (the common file-name check runs beside them).
TConfigNameError CheckConfigName(std::wstring_view Name);

// The configuration name of a file: its name without folder and extension.
std::wstring ConfigNameOf(std::wstring_view Path);

// The file of a configuration name in a folder: Folder + "\" + Name + ".vuz".
std::wstring ConfigPathIn(std::wstring_view Folder, std::wstring_view Name);

// Whether Path is a ".vuz" file directly inside Folder (ASCII case ignored; "\" or "/"
// separators; no "." or ".." element; a name the folder can hold as one file, so no stream and
// no device name): the only files the program loads at start.
bool IsConfigFileIn(std::wstring_view Path, std::wstring_view Folder);

// Why a full path is not one IsConfigFileIn takes: a path outside Folder, or a name in it that
// is no configuration file the folder can hold (a device, a stream, no ".vuz", too long).
enum class TStartFileError : std::uint8_t { None, OutsideFolder, NotConfigName };
TStartFileError CheckStartFile(std::wstring_view FullPath, std::wstring_view Folder);
