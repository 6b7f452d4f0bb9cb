/*
 * Composes the wording for refused edits and renames and for failed loads and saves, in English
 * and Bulgarian. Every text is finished here from the facts passed in; nothing is displayed, no
 * file is touched and no state is kept. The versions go to InLanguage as a list, English first and
 * Bulgarian second, so a changed message has to be edited in both places and in that order.
 * EditorRefusalText is the shared core: AddRefusalText and UnstorableTitleText pass their
 * character and length refusals through it.
 */
#include "mainwindow/ConfigTexts.h"

#include "common/core/Cp1251.h"
#include "common/core/Texts.h"
#include "mainwindow/IRUnit.h"

namespace {

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

}  // namespace

// BadChar carries the whole reason, and the tests run from the most special case to the general
// one. 0 gives the length text, U+4E2D gives the code page text, and "[" , which Windows-1251 has,
// falls through to the last text.
std::wstring EditorRefusalText(char32_t BadChar, std::uint8_t Language)
{
    // RenameNode and the TooLong refusal of an addition both arrive here as 0. The limit is
    // written out in both languages, so a change of MaxNodeTextLength has to be repeated in these
    // strings.
    if (BadChar == 0)
        return InLanguage({L"The text is too long (at most 255 characters in a node).", L"Текстът е твърде дълъг (до 255 символа в един ред)."}, Language);
    if (!InCp1251(BadChar))
        return InLanguage({L"The character " + CharNameForMessage(BadChar) + L" cannot be stored: a configuration file holds only the characters of the code page Windows-1251.",
                           L"Символът " + CharNameForMessage(BadChar) + L" не може да бъде записан: файлът на конфигурацията съдържа само символите на кодовата таблица Windows-1251."},
                          Language);
    // The character could be stored, but the field it was typed into reserves it, such as a
    // bracket that delimits the parts of a node.
    return InLanguage({(L"The character " + CharNameForMessage(BadChar) + L" cannot be used here."), (L"Символът " + CharNameForMessage(BadChar) + L" не може да се използва тук.")}, Language);
}

// The title stands on its own line above the reason, because the reason names only the character
// and not the text that holds it.
std::wstring UnstorableTitleText(const std::wstring& Title, char32_t BadChar, std::uint8_t Language)
{
    return Quoted(Title) + L"\r\n\r\n" + EditorRefusalText(BadChar, Language);
}

// Turns the refusal that EncodeAddition returned into a message. BadChar is read only for
// BadCharInField and BadText only for BadNumber, the cases in which EncodeAddition fills them.
std::wstring AddRefusalText(const TAddition& Refusal, std::uint8_t Language)
{
    // There is no default label, so a compiler can warn when a new TAddRefusal value has no text
    // here.
    switch (Refusal.Refusal) {
    case TAddRefusal::AudioButtonNeeded:
        return InLanguage({L"Please use the buttons from the window \"Audio commands\".", L"Моля използвайте бутоните от прозореца \"Звук команди\"."}, Language);
    case TAddRefusal::AudioLineNeeded:
        return InLanguage({L"Choose a mixer and its line in the window \"Audio commands\" first.", L"Първо изберете миксер и линия в прозореца \"Звук команди\"."}, Language);
    case TAddRefusal::SeparatorInButton:
        return InLanguage({L"The button's text holds \" - \" and cannot become a group key.\r\nRename the button first.", L"Текстът на бутона съдържа \" - \" и не може да стане групов клавиш.\r\nПреименувайте бутона."}, Language);
    // EncodeAddition records no character with this refusal. Handing on its BadChar of 0 would
    // produce the text about length, so a line break is named explicitly.
    case TAddRefusal::LineBreakInKeys: return EditorRefusalText(L'\n', Language);
    case TAddRefusal::BadCharInField: return EditorRefusalText(Refusal.BadChar, Language);
    case TAddRefusal::TooLong: return EditorRefusalText(0, Language);
    case TAddRefusal::BadNumber:
        // BadText is the parameter as it was typed, quoted so that stray blanks show. The bounds
        // are those that SpinValue accepts.
        return InLanguage({L"The message parameter " + Quoted(Refusal.BadText) + L" must be a whole number from -2147483648 to 2147483647.",
                           L"Параметърът " + Quoted(Refusal.BadText) + L" на съобщението трябва да бъде цяло число от -2147483648 до 2147483647."},
                          Language);
    case TAddRefusal::None: break;
    }
    // Reached for None: an addition that was not refused has an empty message.
    return {};
}

std::wstring ConfigNameRefusalText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({(L"The name " + Quoted(Name) + L" cannot be used for a configuration file."), (L"Името " + Quoted(Name) + L" не може да се използва за файл на конфигурация.")}, Language);
}

// The text promises that the file was left as it was, so it suits only a load that stopped before
// changing anything on disk.
std::wstring FileTypeErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({L"Error in file: " + Name + L" \r\n\r\nIts remote control type is not among the remote controls."
                                                 L"\r\nThe file was not loaded and is kept.", L"Грешка във файла: " + Name + L" \r\n\r\nТипът ДУ във файла не е сред наличните ДУ."
                                                     L"\r\nФайлът не е зареден и е запазен."}, Language);
}

std::wstring FileLineErrorText(const std::wstring& Name, std::size_t Line, std::uint8_t Language)
{
    const std::wstring n = std::to_wstring(Line);
    // The wording fits a loader that stops at the first bad line and keeps what it has read. Line
    // is printed unchanged, so the caller supplies the number the user is to see.
    return InLanguage({L"Error in file: " + Name + L", line " + n + L".\r\nOnly the lines before it were loaded.", L"Грешка във файла: " + Name + L", ред " + n + L".\r\nЗаредени са само редовете преди него."}, Language);
}

std::wstring FileOpenErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({L"Cannot read file: " + Name, L"Файлът не може да бъде прочетен: " + Name}, Language);
}

std::wstring FileWriteErrorText(const std::wstring& Name, std::uint8_t Language)
{
    // The second sentence is a promise about the old file: use this text only where a failed save
    // leaves it intact.
    return InLanguage({L"Cannot save file: " + Name + L"\r\nNothing was changed.", L"Файлът не може да бъде записан: " + Name + L"\r\nНищо не е променено."}, Language);
}

std::wstring PartialOverwriteText(const std::wstring& Name, std::uint8_t Language)
{
    // Unlike the error texts around it this is a question, so the caller has to offer a choice.
    // Saving a partly loaded configuration would drop the lines that were never read.
    return InLanguage({L"The configuration was loaded only in part from " + Name +
                     L".\r\nOverwrite the whole file with it?", L"Конфигурацията е заредена само частично от " + Name + L".\r\nПрезапис на целия файл с нея?"}, Language);
}

std::wstring UnstorableNodeText(const std::wstring& Text, char32_t Char, std::uint8_t Language)
{
    // A nonzero Char names the one character the code page lacks; 0 means that the form of the
    // node's text is at fault, which the last return explains.
    if (Char != 0)
        return InLanguage({L"This node cannot be saved: the character " + CharNameForMessage(Char) +
                               L" is not in the code page of configuration files (Windows-1251).\r\nThe file was not written.\r\n\r\n" + Text,
                           L"Този ред не може да бъде записан: символът " + CharNameForMessage(Char) +
                               L" не е в кодовата таблица на файловете на конфигурация (Windows-1251).\r\nФайлът не е записан.\r\n\r\n" + Text},
                          Language);
    return InLanguage({(L"This node cannot be saved (an empty text, a line break or a leading blank):\r\n" + Text), (L"Този ред не може да бъде записан (празен текст, нов ред или интервал в началото):\r\n" + Text)}, Language);
}

std::wstring UnstorableRemoteTypeText(const std::wstring& RemoteType, char32_t Char, std::uint8_t Language)
{
    if (Char != 0)
        return InLanguage({L"The remote control type cannot be saved with the configuration: the character " + CharNameForMessage(Char) +
                               L" is not in the code page of configuration files (Windows-1251).\r\nThe file was not written.\r\n\r\n" +
                               Quoted(RemoteType),
                           L"Типът ДУ не може да бъде записан с конфигурацията: символът " + CharNameForMessage(Char) +
                               L" не е в кодовата таблица на файловете на конфигурация (Windows-1251).\r\nФайлът не е записан.\r\n\r\n" +
                               Quoted(RemoteType)},
                          Language);
    // With Char 0 the obstacle is a tab or a line break in the name: the type is written into the
    // file's last line, where either would break the format.
    return InLanguage({L"The remote control type cannot be saved with the configuration: its name holds a tab or a line break, "
                       L"which the file's last line cannot carry.\r\nThe file was not written.\r\n\r\n" + Quoted(RemoteType),
                       L"Типът ДУ не може да бъде записан с конфигурацията: името му съдържа табулация или нов ред, "
                       L"които последният ред на файла не може да носи.\r\nФайлът не е записан.\r\n\r\n" + Quoted(RemoteType)},
                      Language);
}

// Char has to be a real character, since there is no separate wording for 0 as in the two
// functions above. Row is printed as given.
std::wstring UnstorablePageRowText(std::size_t Row, char32_t Char, std::uint8_t Language)
{
    const std::wstring row = std::to_wstring(Row);
    return InLanguage({L"Row " + row + L" of the page cannot be saved: the character " + CharNameForMessage(Char) +
                           L" is not in the code page of hot-key pages (Windows-1251).\r\nThe page was not saved.",
                       L"Ред " + row + L" на страницата не може да бъде записан: символът " + CharNameForMessage(Char) +
                           L" не е в кодовата таблица на страниците (Windows-1251).\r\nСтраницата не е записана."},
                      Language);
}
