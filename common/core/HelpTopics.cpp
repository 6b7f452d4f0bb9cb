/*
 * Holds the table of help topics and answers from it: a keyword in either language finds its
 * entry, from which the title and the page path for a language are taken.
 */
#include "common/core/HelpTopics.h"

const std::array<THelpTopic, 9> HelpTopics = {{
    {HelpTopicStart, L"Start", L"start.htm"},
    {HelpTopicSendKey, L"Send key function", L"sendkey.htm"},
    {HelpTopicOptions, L"Options", L"options.htm"},
    {HelpTopicKeys, L"Hot keys", L"keys.htm"},
    {HelpTopicAudio, L"Audio commands", L"audio.htm"},
    {HelpTopicAllWindows, L"Show all windows", L"allwindows.htm"},
    {HelpTopicLearn, L"Learning module", L"learn.htm"},
    {HelpTopicConfigurations, L"Configurations", L"config.htm"},
    {HelpTopicCorrection, L"Change data type", L"correction.htm"},
}};

const THelpTopic* FindHelpTopic(std::wstring_view Keyword)
{
    // The text is compared, not the pointers, and exactly, case included. The result points into
    // the constant table and stays valid.
    for (const THelpTopic& t : HelpTopics)
        if (Keyword == t.Keyword || Keyword == t.EnglishKeyword) return &t;
    return nullptr;
}

std::wstring HelpIndexKeyword(const THelpTopic& Topic, std::uint8_t Lang)
{
    return Lang == 1 ? Topic.Keyword : Topic.EnglishKeyword;
}

std::wstring HelpPage(const THelpTopic& Topic, std::uint8_t Lang)
{
    return std::wstring(Lang == 1 ? L"bg/" : L"en/") + Topic.Page;
}
