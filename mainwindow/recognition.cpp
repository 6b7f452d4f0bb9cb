// A received code goes to the engine; the feedback hint.
#include <windows.h>

#include <algorithm>
#include <string>

#include "common/KV_Func.h"
#include "mainwindow/HintForm.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"
#include "receiver/core/RemoteData.h"

void TForm1::IRCodeReceived(const std::wstring& Code, bool IsRepeat) { Engine.CodeReceived(Code, IsRepeat, *this); }

void TForm1::IRShowHint(const std::wstring& Text)
{
    if (Timer2.Enabled()) Timer2.SetEnabled(false);
    if (ProgramOptions.ShowHint && Form2) {
        try {
            if (!Form2->ShowsText(Text)) Form2->PlaceText(Text);
            if (!Form2->Visible()) Form2->ShowInFront();
        } catch (...) {
            // the hint is a courtesy: nothing of it may stop the button's function
        }
    }
    Timer2.SetEnabled(true);
}

void TForm1::CloseHint()
{
    HintJustClosed = 1;
    if (Form2) {
        Form2->ClearText();
        Form2->Close();
    }
    ShowTaskbar(true);
    Timer2.SetEnabled(false);
}
