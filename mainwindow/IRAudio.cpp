#include "mainwindow/IRAudio.h"

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/HelpTopics.h"
#include "common/core/ProgramNames.h"

TFormAudio* FormAudio = nullptr;

TFormAudio::TFormAudio()
{
    SetCaption(L"Audio commands");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(271, 548);
    SetPosition(ui::Position::Designed);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    SetHelp(HelpTopicAudio, HelpFileName);
}

void TFormAudio::ApplyLanguage()
{
    if (CurrentLanguage == 0)
        SetCaption(L"Audio commands");
    else if (CurrentLanguage == 1)
        SetCaption(L"Звук команди");
}
