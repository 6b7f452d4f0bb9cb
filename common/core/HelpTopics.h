// The topics of the help file: the keyword each window asks for (the Bulgarian topic title, in
// both languages), the English title of the same topic in the keyword index, and its page. The
// help file has each page in both languages, "en/" and "bg/".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const wchar_t* HelpTopicStart = L"Начало";
inline constexpr const wchar_t* HelpTopicSendKey = L"Функция изпращане на клавиш";
inline constexpr const wchar_t* HelpTopicOptions = L"Настройки";
inline constexpr const wchar_t* HelpTopicKeys = L"Клавишни комбинации";
inline constexpr const wchar_t* HelpTopicAudio = L"Звук команди";
inline constexpr const wchar_t* HelpTopicAllWindows = L"Покажи всички прозорци";
inline constexpr const wchar_t* HelpTopicLearn = L"Модул за обучение";
// the configuration dialogs (load, save, the button-name popup) and the old-data correction
inline constexpr const wchar_t* HelpTopicConfigurations = L"Конфигурации";
inline constexpr const wchar_t* HelpTopicCorrection = L"Промяна на данните за ДУ";

struct THelpTopic {
    const wchar_t* Keyword;         // the Bulgarian title, the keyword the windows ask for
    const wchar_t* EnglishKeyword;  // the English title in the index
    const wchar_t* Page;            // the page's name in both language folders
};

extern const std::array<THelpTopic, 9> HelpTopics;

// The topic of a keyword (either title); nullptr when the help file has none.
const THelpTopic* FindHelpTopic(std::wstring_view Keyword);

// What to look up and what to open for a language: the English title and page for 0, the
// Bulgarian ones for 1; any other value reads as English.
std::wstring HelpIndexKeyword(const THelpTopic& Topic, std::uint8_t Lang);
std::wstring HelpPage(const THelpTopic& Topic, std::uint8_t Lang);
