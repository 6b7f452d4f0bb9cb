// The names by which Tamrel's pieces find each other: registry keys and values, the
// single-instance mutex, folders. Ondrel knows Tamrel by these names only.
#pragma once

inline constexpr const wchar_t* ConfigKey = L"\\Software\\Quillon\\VORazuru";
inline constexpr const wchar_t* SettingsKey = L"\\Software\\Quillon";
inline constexpr const wchar_t* LearnKey = L"\\Software\\Quillon\\RURirov";
inline constexpr const wchar_t* RunKey = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* AutostartValue = L"VORivez";
inline constexpr const wchar_t* LanguageValue = L"Language";
inline constexpr const wchar_t* RunningMutexName = L"Tamrel already running";
inline constexpr const wchar_t* MainWindowTitle = L"Tamrel";
inline constexpr const wchar_t* DataFolderName = L"VIZidUvir";
inline constexpr const wchar_t* KeysFolderName = L"Keys";
inline constexpr const wchar_t* HelpFileName = L"Tamrel.chm";
