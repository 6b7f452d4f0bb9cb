// Recognition of a received code as a button of the current remote, and the feedback hint.
#include <windows.h>

#include <algorithm>
#include <string>

#include "common/KV_Func.h"
#include "common/core/Cp1251.h"
#include "mainwindow/HintForm.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"
#include "receiver/core/RemoteData.h"

std::wstring LastCode;

namespace {

constexpr size_t kMaxCodeLength = 255;

// Index of the last entry 0 .. Count - 1 of Table with a sample equal to Code; -1 for none.
int LastMatch(const TRemoteButton* Table, int32_t Count, std::string_view Code)
{
    int found = -1;
    const int last = std::min<int32_t>(Count, ButtonTableSize) - 1;
    for (int i = 0; i <= last; ++i)
        for (const auto& sample : Table[i].Codes)
            if (TextBytes(sample) == Code) found = i;
    return found;
}

}  // namespace

void TForm1::IRCodeReceived(const std::wstring& Code, bool IsRepeat)
{
    // Input stays off while the button is resolved and carried out, and comes back on however
    // this ends.
    TCaptureOff captureOff(true);

    LastCode = Code.substr(0, kMaxCodeLength);
    bool found = false;
    int index = 0;
    if (!LastCode.empty()) {
        Timer2.SetEnabled(true);
        // Samples are stored as Windows-1251 digits; a code that has no such form matches none.
        const std::string code = ToCp1251(LastCode);
        const bool comparable = FromCp1251(code) == LastCode;
        const int lock = comparable ? LastMatch(RemoteData.LockButtons, RemoteData.LockCount, code) : -1;
        if (lock > 0 && lock % 2 == 1 && lock + 1 < ButtonTableSize) {
            // The first member of a lock-up pair: the pair's later button was pressed.
            index = RemoteData.LockButtons[lock + 1].Number;
            found = true;
        } else {
            if (lock > 0) index = lock;
            const int button = comparable ? LastMatch(RemoteData.Buttons, RemoteData.ButtonCount, code) : -1;
            if (button >= 0) {
                index = button;
                LastButton = button;
                found = true;
            }
        }
    }
    if (!found && IsRepeat) {
        if (LastButton != -1) {
            found = true;
            index = LastButton;
        } else {
            CloseHint();
        }
    }
    if (index > 0 && index < ButtonTableSize) {
        if (found) {
            const TRemoteButton& button = RemoteData.Buttons[index];
            std::wstring hint;
            TFunctionRecord func;
            ResolveFunction(index, GetText(button.Name), hint, func);
            if (func.Kind == fkNone && CurrentLanguage <= 1)
                IRShowHint(std::to_wstring(button.Number) + L"." + GetText(button.Name) +
                           InLanguage({L": No command applyed", L": Няма присвоена команда"}, CurrentLanguage));
            ExecuteFunction(func);
            if (!hint.empty()) IRShowHint(hint);
        } else {
            Delay(5);
        }
    }
    if (!LastCode.empty() && !found && ReceiverPresent && ProgramOptions.ShowUnknownButton && CurrentLanguage <= 1)
        IRShowHint(InLanguage({L"** Unknown key **", L"** Непознат бутон **"}, CurrentLanguage));
}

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
