// What Ondrel decides without the system: its mode from the command line, the install folder it
// may work in, the strings of the uninstall registration, and its texts in both languages.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Texts.h"

enum class TOndrelMode : std::uint8_t {
    omQuestion,              // no word, or more than one: the uninstall question
    omQuestionWithProgress,  // one word that is neither of the two: the question, progress bar shown
    omInstall,               // "INSTALL"
    omCheckInstall,          // "CHECK_INSTALL"
};

// The mode by the program's arguments (without the program's own name); the words compare
// without regard to ASCII case.
TOndrelMode ModeFromArguments(const std::vector<std::wstring>& Arguments);

// The longest path Ondrel schedules, deletes or registers: the system's classic path limit,
// less the closing zero. A longer path is refused, never cut.
constexpr std::size_t MaxOndrelPath = 259;

// Folder with a trailing backslash (unchanged when it has one; empty stays empty).
std::wstring WithTrailingBackslash(std::wstring_view Folder);

// The folder Ondrel works in: OwnFolder (the folder of Ondrel's own file, trailing backslash)
// when it may hold an installation: an absolute path, no drive or share root, not the Windows
// folder nor a folder above it, short enough that every file of the installation fits below it.
// Empty otherwise, and also when the Windows folder is not known: then nothing is deleted.
// Both folders come in the system's full long form; the text compares by elements without
// regard to ASCII case.
std::wstring UsableInstallFolder(std::wstring_view OwnFolder, std::wstring_view WindowsFolder);

// A registered uninstall string names the install folder only when its program lies in
// OwnFolder: quotes around it are dropped, the folders compare without regard to ASCII case.
// An empty registration, one of another folder, or a program named without its folder, does
// not. The caller brings both paths to the system's full long form first.
bool RegistrationNamesFolder(std::wstring_view UninstallString, std::wstring_view OwnFolder);

// Whether a registered program path names a folder that may be an install folder: the folder
// is absolute, no drive or share root and passes the tree-path test, and the whole path is no
// longer than MaxOndrelPath. A program named without its folder names none (nor the current
// one). The folder is measured, not the program's path: a folder of the longest length an
// install folder may have holds programs whose paths pass a tree path's limit.
bool NamesItsFolder(std::wstring_view Program);

// The folders an uninstall works in, each with a trailing backslash; empty when not known.
struct TInstallPlaces {
    std::wstring Folder;   // the install folder
    std::wstring Desktop;  // the current user's desktop
    std::wstring Windows;  // the Windows folder
};

// What an uninstall of a folder deletes at once or, when it is in use, schedules for deletion
// at the next restart. An install into the folder withdraws every one of them, so that the new
// files survive the restart.
enum class TRestartItem : std::uint8_t {
    riHelpIndex,        // Tamrel.GID in the install folder
    riUninstaller,      // Ondrel.exe, always scheduled: it runs
    riFolder,           // the install folder itself, scheduled with the settings
    riMainExe,          // Tamrel.exe
    riHelpFile,         // Tamrel.chm in the install folder
    riShortcut,         // Tamrel.lnk on the desktop
    riWindowsHelp,      // Tamrel.chm in the Windows folder
    riWindowsHelpCopy,  // Tamrel.chm in the Windows folder's Help folder
    riMainLog,          // Tamrel.log, the lines a crash of Tamrel wrote
    riUninstallerLog,   // Ondrel.log, the same of Ondrel
};
inline constexpr TRestartItem RestartItems[] = {
    TRestartItem::riHelpIndex, TRestartItem::riUninstaller, TRestartItem::riFolder,      TRestartItem::riMainExe,
    TRestartItem::riHelpFile,  TRestartItem::riShortcut,    TRestartItem::riWindowsHelp, TRestartItem::riWindowsHelpCopy,
    TRestartItem::riMainLog,   TRestartItem::riUninstallerLog,
};

// The path of Item in Places; empty when the folder it lies in is not known.
std::wstring RestartItemPath(TRestartItem Item, const TInstallPlaces& Places);

// The path in an uninstall string: the text between its quotes when it is quoted, else the
// string with its blanks at both ends dropped.
std::wstring UnquotedPath(std::wstring_view UninstallString);
// Path as an uninstall string: quoted when it holds a blank.
std::wstring QuotedWhenBlank(std::wstring_view Path);

// Ondrel's texts in both languages, looked up with InLanguage.
namespace ondrel_texts {
inline const TText Caption{L"Uninstall  Tamrel", L"Деинсталиране на Tamrel"};
inline const TText Question{L"       Uninstall  Tamrel?", L"Деинсталиране на Tamrel?"};
inline const TText Yes{L"Yes", L"Да"};
inline const TText No{L"No", L"Не"};
inline const TText ClearSettings{L"Clear settings", L"Изтриване на настройките"};
inline const TText InstallCaption{L"Install  Tamrel", L"Инсталиране на Tamrel"};
inline const TText StopCaption{L"Stop Tamrel...", L"Спиране на Tamrel..."};
inline const TText Closed{L"Tamrel is closed.", L"Tamrel е изключен."};
inline const TText NotClosed{L"Tamrel could not be closed!", L"Tamrel не може да бъде изключен!"};
inline const TText DeleteFiles{L"Delete files...", L"Изтриване на файлове..."};
inline const TText ClearingSettings{L"Clear settings...", L"Изтриване на настройки..."};
inline const TText AfterRestart{L"Several files will are erased after booting the computer.",
                                L"Няколко файла ще бъдат изтрити след рестарт на компютъра."};
inline const TText Uninstalled{L"Tamrel is uninstalled.", L"Tamrel е деинсталиран."};
inline const TText Failures{L"These steps failed:", L"Тези стъпки не бяха изпълнени:"};
inline const TText NoFolder{L"The install folder is not known: nothing was deleted.",
                            L"Папката на инсталацията не е известна: нищо не е изтрито."};
inline const TText NoInstallation{L"No installation was found, nothing was deleted: ",
                                  L"Не е намерена инсталация, нищо не е изтрито: "};
inline const TText NoDesktop{L"The desktop folder was not found: the shortcut was not deleted.",
                             L"Папката на работния плот не е намерена: прекият път не е изтрит."};
inline const TText NoPrograms{L"The Start-menu folder was not found: its Quillon folder was not deleted.",
                              L"Папката на менюто Старт не е намерена: папката Quillon в нея не е изтрита."};
inline const TText NoWindows{L"The Windows folder was not found: the help file there was not deleted.",
                             L"Папката на Windows не е намерена: помощният файл там не е изтрит."};
inline const TText OtherRegistration{L"kept, it names another folder: ", L"запазен, сочи друга папка: "};
inline const TText Unreadable{L"not deleted, its attributes cannot be read: ",
                              L"не е изтрит, атрибутите му не могат да бъдат прочетени: "};
inline const TText StillRunning{L"Tamrel is still running and could not be closed.",
                                          L"Tamrel още работи и не може да бъде изключен."};
inline const TText NotDeleted{L"not deleted: ", L"не е изтрит: "};
inline const TText NotScheduled{L"not scheduled for deletion: ", L"не е насрочен за изтриване: "};
inline const TText NotWritten{L"not written: ", L"не е записан: "};
inline const TText NotCopied{L"not copied: ", L"не е копиран: "};
}  // namespace ondrel_texts
