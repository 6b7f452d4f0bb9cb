#include "mainwindow/ConfigTexts.h"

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
        return LangText(Language, L"The text is too long (at most 255 characters in a node).",
                        L"Текстът е твърде дълъг (до 255 символа в един ред).");
    return LangText(Language, (L"The character " + CharName(BadChar) + L" cannot be used here.").c_str(),
                    (L"Символът " + CharName(BadChar) + L" не може да се използва тук.").c_str());
}

std::wstring AddRefusalText(const TAddition& Refusal, std::uint8_t Language)
{
    switch (Refusal.Refusal) {
    case TAddRefusal::AudioButtonNeeded:
        return LangText(Language, L"Please use the buttons from the window \"Audio commands\".",
                        L"Моля използвайте бутоните от прозореца \"Звук команди\".");
    case TAddRefusal::SeparatorInButton:
        return LangText(Language,
                        L"The button's text holds \" - \" and cannot become a group key.\r\nRename the button first.",
                        L"Текстът на бутона съдържа \" - \" и не може да стане групов клавиш.\r\nПреименувайте бутона.");
    case TAddRefusal::LineBreakInKeys: return EditorRefusalText(L'\n', Language);
    case TAddRefusal::BadCharInField: return EditorRefusalText(Refusal.BadChar, Language);
    case TAddRefusal::TooLong: return EditorRefusalText(0, Language);
    case TAddRefusal::None: break;
    }
    return {};
}

std::wstring ConfigNameRefusalText(const std::wstring& Name, std::uint8_t Language)
{
    return LangText(Language, (L"The name " + Quoted(Name) + L" cannot be used for a configuration file.").c_str(),
                    (L"Името " + Quoted(Name) + L" не може да се използва за файл на конфигурация.").c_str());
}

std::wstring FileTypeErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return LangText(Language,
                    (L"Error in file: " + Name + L" \r\n\r\nIts remote control type is not among the remote controls."
                                                 L"\r\nThe file was not loaded and is kept.").c_str(),
                    (L"Грешка във файла: " + Name + L" \r\n\r\nТипът ДУ във файла не е сред наличните ДУ."
                                                     L"\r\nФайлът не е зареден и е запазен.").c_str());
}

std::wstring FileLineErrorText(const std::wstring& Name, std::size_t Line, std::uint8_t Language)
{
    const std::wstring n = std::to_wstring(Line);
    return LangText(Language,
                    (L"Error in file: " + Name + L", line " + n + L".\r\nOnly the lines before it were loaded.").c_str(),
                    (L"Грешка във файла: " + Name + L", ред " + n + L".\r\nЗаредени са само редовете преди него.").c_str());
}

std::wstring FileOpenErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return LangText(Language, (L"Cannot read file: " + Name).c_str(), (L"Файлът не може да бъде прочетен: " + Name).c_str());
}

std::wstring FileWriteErrorText(const std::wstring& Name, std::uint8_t Language)
{
    return LangText(Language, (L"Cannot save file: " + Name + L"\r\nNothing was changed.").c_str(),
                    (L"Файлът не може да бъде записан: " + Name + L"\r\nНищо не е променено.").c_str());
}

std::wstring PartialOverwriteText(const std::wstring& Name, std::uint8_t Language)
{
    return LangText(Language,
                    (L"The configuration was loaded only in part from " + Name +
                     L".\r\nOverwrite the whole file with it?").c_str(),
                    (L"Конфигурацията е заредена само частично от " + Name + L".\r\nПрезапис на целия файл с нея?")
                        .c_str());
}

std::wstring UnstorableNodeText(const std::wstring& Text, std::uint8_t Language)
{
    return LangText(Language, (L"This node cannot be saved (a line break or a leading blank):\r\n" + Text).c_str(),
                    (L"Този ред не може да бъде записан (нов ред или интервал в началото):\r\n" + Text).c_str());
}
