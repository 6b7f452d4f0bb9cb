#include "mainwindow/ConfigTexts.h"

#include "common/core/Texts.h"
#include "mainwindow/IRUnit.h"

namespace {

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

std::wstring CharName(wchar_t ch)
{
    switch (ch) {
    case L'\t': return L"TAB";
    case L'\r': return L"CR";
    case L'\n': return L"LF";
    default: return Quoted(std::wstring(1, ch));
    }
}

}  // namespace

std::wstring EditorRefusalText(wchar_t BadChar, std::uint8_t Language)
{
    if (BadChar == 0)
        return InLanguage({L"The text is too long (at most 255 characters in a node).", L"Текстът е твърде дълъг (до 255 символа в един ред)."}, Language);
    return InLanguage({(L"The character " + CharName(BadChar) + L" cannot be used here."), (L"Символът " + CharName(BadChar) + L" не може да се използва тук.")}, Language);
}

std::wstring UnstorableTitleText(const std::wstring& Title, wchar_t BadChar, std::uint8_t Language)
{
    return Quoted(Title) + L"\r\n\r\n" + EditorRefusalText(BadChar, Language);
}

std::wstring AddRefusalText(const TAddition& Refusal, std::uint8_t Language)
{
    switch (Refusal.Refusal) {
    case TAddRefusal::AudioButtonNeeded:
        return InLanguage({L"Please use the buttons from the window \"Audio commands\".", L"Моля използвайте бутоните от прозореца \"Звук команди\"."}, Language);
    case TAddRefusal::AudioLineNeeded:
        return InLanguage({L"Choose a mixer and its line in the window \"Audio commands\" first.", L"Първо изберете миксер и линия в прозореца \"Звук команди\"."}, Language);
    case TAddRefusal::SeparatorInButton:
        return InLanguage({L"The button's text holds \" - \" and cannot become a group key.\r\nRename the button first.", L"Текстът на бутона съдържа \" - \" и не може да стане групов клавиш.\r\nПреименувайте бутона."}, Language);
    case TAddRefusal::LineBreakInKeys: return EditorRefusalText(L'\n', Language);
    case TAddRefusal::BadCharInField: return EditorRefusalText(Refusal.BadChar, Language);
    case TAddRefusal::TooLong: return EditorRefusalText(0, Language);
    case TAddRefusal::None: break;
    }
    return {};
}

std::wstring ConfigNameRefusalText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({(L"The name " + Quoted(Name) + L" cannot be used for a configuration file."), (L"Името " + Quoted(Name) + L" не може да се използва за файл на конфигурация.")}, Language);
}

std::wstring FileTypeErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({L"Error in file: " + Name + L" \r\n\r\nIts remote control type is not among the remote controls."
                                                 L"\r\nThe file was not loaded and is kept.", L"Грешка във файла: " + Name + L" \r\n\r\nТипът ДУ във файла не е сред наличните ДУ."
                                                     L"\r\nФайлът не е зареден и е запазен."}, Language);
}

std::wstring FileLineErrorText(const std::wstring& Name, std::size_t Line, std::uint8_t Language)
{
    const std::wstring n = std::to_wstring(Line);
    return InLanguage({L"Error in file: " + Name + L", line " + n + L".\r\nOnly the lines before it were loaded.", L"Грешка във файла: " + Name + L", ред " + n + L".\r\nЗаредени са само редовете преди него."}, Language);
}

std::wstring FileOpenErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({L"Cannot read file: " + Name, L"Файлът не може да бъде прочетен: " + Name}, Language);
}

std::wstring FileWriteErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({L"Cannot save file: " + Name + L"\r\nNothing was changed.", L"Файлът не може да бъде записан: " + Name + L"\r\nНищо не е променено."}, Language);
}

std::wstring PartialOverwriteText(const std::wstring& Name, std::uint8_t Language)
{
    return InLanguage({L"The configuration was loaded only in part from " + Name +
                     L".\r\nOverwrite the whole file with it?", L"Конфигурацията е заредена само частично от " + Name + L".\r\nПрезапис на целия файл с нея?"}, Language);
}

std::wstring UnstorableNodeText(const std::wstring& Text, std::uint8_t Language)
{
    return InLanguage({(L"This node cannot be saved (an empty text, a line break or a leading blank):\r\n" + Text), (L"Този ред не може да бъде записан (празен текст, нов ред или интервал в началото):\r\n" + Text)}, Language);
}
