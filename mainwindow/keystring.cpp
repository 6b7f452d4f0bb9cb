// The key-string editor of the main window.
#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/KeyString.h"

bool TForm1::ValidateKeyString()
{
    bool result = true;
    for (const TKeyStringProblem& problem : KeyStringProblems(KeyName.Text())) {
        // the unknown names are asked only while every answer so far went on
        if (problem.Kind == TKeyStringProblemKind::UnknownKey && !result) break;
        if (ShowMessageBox(Handle(), CurrentLanguage, KeyStringQuestion(problem, CurrentLanguage), mkWarning,
                           MB_OKCANCEL) != IDOK) {
            result = false;
            if (problem.Kind == TKeyStringProblemKind::UnknownKey) break;
        }
    }
    return result;
}

void TForm1::HotKeysEnableClick(ui::Object*) { KeyName.SetReadOnly(HotKeysEnable.Checked()); }
