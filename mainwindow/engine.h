// The run-time engine: a received code is recognised as a button of the current remote, the
// button's function is resolved in the configuration tree under the group context, and carried
// out: keys through the key sender, window messages, and the commands through the window. It is
// built and used without any form: what it shows and what only a window can do go through
// TEngineWindow.
#pragma once
#include <string>

#include "common/SendKeys.h"
#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/NodeText.h"

class TEngineWindow {
public:
    virtual ~TEngineWindow() = default;
    // A code arrived: the hint's auto-close runs (a running one keeps its start).
    virtual void RestartHintTimer() = 0;
    virtual void ShowHint(const std::wstring& Text) = 0;
    virtual void CloseHint() = 0;
    // One of the commands (mouse, screen saver, shutdown, run or close an application).
    virtual void ExecuteCommand(const TFunctionRecord& Func) = 0;
    // An audio command ("mixer/destination/connection/command"), carried out on the line it names.
    virtual void ExecuteAudioCommand(const std::wstring& Parameter) = 0;
};

class TEngine {
public:
    // Recognition of Code (at most 255 characters are taken) as a button of RemoteData, the
    // resolution of its function and its execution; LastCode and LastButton follow.
    void CodeReceived(const std::wstring& Code, bool IsRepeat, TEngineWindow& Window);
    // The function of a button under GroupContext, and the hint text that names it.
    void ResolveFunction(int ButtonIndex, const std::wstring& ButtonName, std::wstring& HintText, TFunctionRecord& Func);
    void ExecuteFunction(const TFunctionRecord& Func, TEngineWindow& Window);

    TConfigTree ConfigTree;  // the configuration the engine reads
    TSendKey SendKey;        // sends the key sequences of the functions

private:
    void PostWindowMessage(const TFunctionRecord& Func);
};
