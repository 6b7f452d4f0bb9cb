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
// Empty otherwise: then nothing is deleted.
std::wstring UsableInstallFolder(std::wstring_view OwnFolder, std::wstring_view WindowsFolder);

// A registered uninstall string names the install folder only when its program lies in
// OwnFolder: quotes around it are dropped, the folders compare without regard to ASCII case.
// An empty registration, or one of another folder, does not.
bool RegistrationNamesFolder(std::wstring_view UninstallString, std::wstring_view OwnFolder);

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
// The settings choice says what it deletes for good.
inline const TText ClearSettings{L"Clear settings (learned remotes and configurations are deleted)",
                                           L"Изтриване на настройките (научените дистанционни и конфигурациите се изтриват)"};
inline const TText InstallCaption{L"Install  Tamrel", L"Инсталиране на Tamrel"};
inline const TText StopCaption{L"Stop Tamrel...", L"Спиране на Tamrel..."};
inline const TText Closed{L"Tamrel is closed.", L"Tamrel е изключен."};
inline const TText NotClosed{L"Tamrel could not be closed!", L"Tamrel не може да бъде изключен!"};
inline const TText DeleteFiles{L"Delete files...", L"Изтриване на файлове..."};
inline const TText ClearingSettings{L"Clear settings...", L"Изтриване на настройки..."};
inline const TText AfterRestart{L"Several files will are erased after booting the computer.",
                                          L"Няколко файла ще бъдат изтрити след рестарт на компютъра."};
inline const TText Failures{L"These steps failed:", L"Тези стъпки не бяха изпълнени:"};
inline const TText NoFolder{L"The install folder is not known: nothing was deleted.",
                                      L"Папката на инсталацията не е известна: нищо не е изтрито."};
inline const TText StillRunning{L"Tamrel is still running and could not be closed.",
                                          L"Tamrel още работи и не може да бъде изключен."};
inline const TText NotDeleted{L"not deleted: ", L"не е изтрит: "};
inline const TText NotScheduled{L"not scheduled for deletion: ", L"не е насрочен за изтриване: "};
inline const TText NotWritten{L"not written: ", L"не е записан: "};
inline const TText NotCopied{L"not copied: ", L"не е копиран: "};
}  // namespace ondrel_texts
