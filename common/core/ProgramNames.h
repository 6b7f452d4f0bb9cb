// The names by which Tamrel's pieces find each other: registry keys and values, the
// single-instance mutex, windows, files and folders. Ondrel knows Tamrel by these names only.
#pragma once

// Current user: Tamrel's settings, with the options and the language below them.
inline constexpr const wchar_t* ConfigKey = L"\\Software\\Quillon\\VORazuru";
inline constexpr const wchar_t* SettingsKey = L"\\Software\\Quillon";
inline constexpr const wchar_t* LearnKey = L"\\Software\\Quillon\\RURirov";
// The autostart value, under the Run key of the current user (and, from older setups, of the
// local machine).
inline constexpr const wchar_t* RunKey = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* AutostartValue = L"VORivez";
inline constexpr const wchar_t* LanguageValue = L"Language";

inline constexpr const wchar_t* RunningMutexName = L"Tamrel already running";
// The title of Tamrel's application window and of its main window.
inline constexpr const wchar_t* MainWindowTitle = L"Tamrel";

// Folders beside Tamrel.exe.
inline constexpr const wchar_t* DataFolderName = L"VIZidUvir";
inline constexpr const wchar_t* KeysFolderName = L"Keys";
inline constexpr const wchar_t* DriverFolderName = L"TQY_Driver";

// Files of the installation.
inline constexpr const wchar_t* MainExeName = L"Tamrel.exe";
inline constexpr const wchar_t* UninstallerExeName = L"Ondrel.exe";
inline constexpr const wchar_t* HelpFileName = L"Tamrel.chm";
inline constexpr const wchar_t* HelpIndexName = L"Tamrel.GID";
// What a crash of Tamrel or of Ondrel writes beside the program.
inline constexpr const wchar_t* MainLogName = L"Tamrel.log";
inline constexpr const wchar_t* UninstallerLogName = L"Ondrel.log";
inline constexpr const wchar_t* ShortcutName = L"Tamrel.lnk";
inline constexpr const wchar_t* ProgramsFolderName = L"Quillon";
inline constexpr const wchar_t* DriverInfSource = L"TQY_DRIVER\\TQYCDC.INF";
inline constexpr const wchar_t* DriverInfName = L"TQYCDC.INF";

// The registration of the installation: under the local machine for the system's list of
// programs, and a copy of its uninstall string under the current user.
inline constexpr const wchar_t* UninstallParentKey = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const wchar_t* UninstallSubkeyName = L"Quillon";
inline constexpr const wchar_t* UninstallKey = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillon";
inline constexpr const wchar_t* UninstallBackupKey = L"\\SOFTWARE\\Quillon_Uninstall";

// Ondrel's command-line words.
inline constexpr const wchar_t* InstallSwitch = L"INSTALL";
inline constexpr const wchar_t* CheckInstallSwitch = L"CHECK_INSTALL";
