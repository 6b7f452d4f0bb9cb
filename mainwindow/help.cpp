// The program's help: the topic of a window's keyword, in the current language.
#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/HelpTopics.h"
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
    // The index holds each topic under its title in each language; when the viewer cannot look
    // keywords up, the topic's page is opened directly.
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
