// The program's help: the topic of a window's keyword, in the current language.
#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "common/core/HelpTopics.h"
#include "common/core/ProgramNames.h"
#include "ui/Application.h"

ui::HelpShown ShowProgramHelp(HWND Owner, const std::wstring& Keyword)
{
    const std::wstring file = ui::FindHelpFile(HelpFileName);
    if (file.empty()) {
        ShowMessageBox(Owner, CurrentLanguage,
                       InLanguage({L"The help file Tamrel.chm was not found\r\nin the program's folder or in the Windows help folder.", L"Файлът за помощ Tamrel.chm не е намерен\r\nв папката на програмата или в папката за помощ на Windows."}, CurrentLanguage),
                       mkError, MB_OK);
        return {};
    }
    const THelpTopic* topic = FindHelpTopic(Keyword);
    // The help file holds each topic in both languages: the page of the current language opens,
    // and its title is looked up in the index, which holds each topic under both titles.
    ui::HelpShown shown = topic ? ui::ShowHelpTopic(Owner, file, HelpIndexKeyword(*topic, CurrentLanguage), HelpPage(*topic, CurrentLanguage))
                                : ui::ShowHelpTopic(Owner, file, Keyword, L"");
    if (!shown.Window)
        ShowMessageBox(Owner, CurrentLanguage,
                       InLanguage({L"The help could not be shown:\r\n", L"Помощта не може да бъде показана:\r\n"}, CurrentLanguage) + file,
                       mkError, MB_OK);
    return shown;
}

void InstallProgramHelp()
{
    ui::Application.OnHelp = [](ui::Form& Form, const std::wstring& Keyword) { ShowProgramHelp(Form.Handle(), Keyword); };
}

void TForm1::ButtonHelpClick(ui::Object*) { ShowHelp(HelpTopicStart); }

void TForm1::ButtonKeyHelpClick(ui::Object*) { ShowHelp(HelpTopicSendKey); }
