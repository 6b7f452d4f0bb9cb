// The messages of the configuration editor and the configuration files, in both languages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "mainwindow/core/ConfigEdit.h"
#include "mainwindow/core/ConfigFile.h"

// A text the editor refuses: the character that may not stand there (a bracket, a line break,
// or one the configuration file's code page lacks), or (BadChar 0) a text that passes the
// length of a node.
std::wstring EditorRefusalText(char32_t BadChar, std::uint8_t Language);
// A window title or a program path that a node cannot store, with the character that stops it.
std::wstring UnstorableTitleText(const std::wstring& Title, char32_t BadChar, std::uint8_t Language);
// Why "<<" refused its input.
std::wstring AddRefusalText(const TAddition& Refusal, std::uint8_t Language);
// A configuration name that cannot be a file name.
std::wstring ConfigNameRefusalText(const std::wstring& Name, std::uint8_t Language);

// Loading and saving.
std::wstring FileTypeErrorText(const std::wstring& Name, std::uint8_t Language);
// A file that is empty, or in an encoding its byte-order mark names (ConfigContentOf).
std::wstring FileContentErrorText(const std::wstring& Name, TConfigContent Content, std::uint8_t Language);
// The configuration "FileName" names at start, refused for the reason given (CheckStartFile).
std::wstring StartFileErrorText(const std::wstring& Path, TStartFileError Error, std::uint8_t Language);
std::wstring FileLineErrorText(const std::wstring& Name, std::size_t Line, std::uint8_t Language);
std::wstring FileOpenErrorText(const std::wstring& Name, std::uint8_t Language);
// A file larger than Limit bytes, refused before it was read.
std::wstring FileTooLargeText(const std::wstring& Name, std::size_t Limit, std::uint8_t Language);
// A configuration with more than Limit nodes under one node (Widest of them).
std::wstring FileTooWideText(const std::wstring& Name, std::size_t Widest, std::size_t Limit, std::uint8_t Language);
std::wstring FileWriteErrorText(const std::wstring& Name, std::uint8_t Language);
std::wstring PartialOverwriteText(const std::wstring& Name, std::uint8_t Language);
// A node the file cannot store (UnstorableNode): Char the character the code page lacks, or 0
// for a text of the wrong shape.
std::wstring UnstorableNodeText(const std::wstring& Text, char32_t Char, std::uint8_t Language);
// The remote type that the file's last line would name and cannot (UnstorableRemoteType): Char
// the character the code page lacks, or 0 for a TAB or a line break in it.
std::wstring UnstorableRemoteTypeText(const std::wstring& RemoteType, char32_t Char, std::uint8_t Language);
// A row of a hot-key page (from 1) holding a character the page file's code page lacks.
std::wstring UnstorablePageRowText(std::size_t Row, char32_t Char, std::uint8_t Language);
