/*
 * Turns one received code into an action. The code is matched to a button, the button is resolved
 * to a function record through the configuration tree and the group context, and the record's kind
 * decides how it is carried out. Key sequences and window messages are dealt with here, while
 * commands, audio commands and hints go back to the window passed in. LastCode and GroupContext
 * are globals that outlive a call, and LastButton is handed to each recognition.
 */
#include "mainwindow/engine.h"

#include <windows.h>

#include "common/KV_Func.h"
#include "common/KV_Window.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/Recognition.h"
#include "receiver/ProgramState.h"
#include "receiver/core/RemoteData.h"

std::wstring LastCode;
TGroupContext GroupContext;

namespace {

constexpr size_t kMaxCodeLength = 255;

}  // namespace

void TEngine::CodeReceived(const std::wstring& Code, bool IsRepeat, TEngineWindow& Window)
{
    // Input stays off while the button is resolved and carried out, and comes back on however
    // this ends.
    TCaptureOff captureOff(true);

    // Recognition sees only the shortened code, so codes that differ only after character 255
    // count as the same one.
    LastCode = Code.substr(0, kMaxCodeLength);
    if (!LastCode.empty()) Window.RestartHintTimer();
    const TRecognition r = RecognizeCode(RemoteData, LastCode, IsRepeat, LastButton);
    if (r.CloseHint) Window.CloseHint();
    // Index 0 stands for no button, and the upper bound keeps Buttons[r.Index] inside the table.
    // An index in range may still come without Found, and then nothing is executed.
    if (r.Index > 0 && r.Index < ButtonTableSize) {
        if (r.Found) {
            const TRemoteButton& button = RemoteData.Buttons[r.Index];
            std::wstring hint;
            TFunctionRecord func;
            ResolveFunction(r.Index, GetText(button.Name), hint, func);
            if (func.Kind == fkNone && CurrentLanguage <= 1)
                Window.ShowHint(std::to_wstring(button.Number) + L"." + GetText(button.Name) +
                                InLanguage({L": No command applyed", L": Няма присвоена команда"}, CurrentLanguage));
            ExecuteFunction(func, Window);
            // Shown after execution, so any waits of the function pass before the hint appears.
            if (!hint.empty()) Window.ShowHint(hint);
        } else {
            Delay(5);
        }
    }
    if (!LastCode.empty() && !r.Found && ReceiverPresent && ProgramOptions.ShowUnknownButton && CurrentLanguage <= 1)
        Window.ShowHint(InLanguage({L"** Unknown key **", L"** Непознат бутон **"}, CurrentLanguage));
}

// The engine reads the configuration only: neither the selection nor the editor controls take
// part, and the target is the one of the resolved context.
void TEngine::ResolveFunction(int ButtonIndex, const std::wstring& ButtonName, std::wstring& HintText,
                              TFunctionRecord& Func)
{
    ::ResolveFunction(ConfigTree, GroupContext, ButtonIndex, ButtonName, HintText, Func);
}

void TEngine::ExecuteFunction(const TFunctionRecord& Func, TEngineWindow& Window)
{
    // Waits process messages, so work on a copy of what the caller handed over.
    const TFunctionRecord func = Func;
    switch (func.Kind) {
    case fkNone:
        Delay(10);
        break;
    case fkGroupKey:
        // No key goes out here; the title stays in SendKey until another function overwrites it.
        SendKey.TitleText = func.WindowTitle;
        Delay(10);
        break;
    case fkCommand:
        Window.ExecuteCommand(func);
        break;
    case fkSendKeys:
        SendKey.TitleText = func.WindowTitle;
        SendKey.Keys = func.Parameter;
        SendKey.Delay = 5;
        SendKey.execute();
        break;
    case fkWinMessage:
        PostWindowMessage(func);
        break;
    case fkAudioCommand:
        Window.ExecuteAudioCommand(func.Parameter);
        break;
    }
}

void TEngine::PostWindowMessage(const TFunctionRecord& Func)
{
    std::int32_t msg = 0, wParam = 0, lParam = 0;
    // A parameter that can't be parsed posts nothing and leaves only the last wait: 100 instead of
    // 500 in all.
    if (ParseMessageCommand(Func.Parameter, msg, wParam, lParam)) {
        bool wasIconic = false;
        HWND target = ShowWindowByTitle(Func.WindowTitle, false, wasIconic);
        Delay(300);
        // In a 64-bit build wParam is zero-extended, so -1 becomes 0xFFFFFFFF, while lParam is
        // sign-extended and stays -1.
        if (target)
            PostMessageW(target, static_cast<UINT>(msg), static_cast<WPARAM>(static_cast<std::uint32_t>(wParam)),
                         static_cast<LPARAM>(lParam));
        Delay(100);
    }
    Delay(100);
}
