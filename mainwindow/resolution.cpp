// Function resolution under the group-key context, and the test run of a node from the tree.
#include <windows.h>

#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "ui/Application.h"

void TForm1::ResolveFunction(int ButtonIndex, const std::wstring& ButtonName, std::wstring& HintText,
                             TFunctionRecord& Func)
{
    Engine.ResolveFunction(ButtonIndex, ButtonName, HintText, Func);
}

namespace {

// While a test run lasts the main window and the application window are hidden and remote
// input is off; both come back and input is as before whatever happens inside.
class TTestRunScope {
public:
    explicit TTestRunScope(TForm1& form) : form_(form)
    {
        form_.Hide();
        ShowWindow(ui::Application.Handle(), SW_HIDE);
    }
    ~TTestRunScope()
    {
        form_.Show();
        ShowWindow(ui::Application.Handle(), SW_SHOW);
    }
    TTestRunScope(const TTestRunScope&) = delete;
    TTestRunScope& operator=(const TTestRunScope&) = delete;

private:
    TCaptureOff captureOff_;  // switched off first, given back last
    TForm1& form_;
};

}  // namespace

void TForm1::TreeViewDblClick(ui::Object*)
{
    if (!CheckBox2.Checked()) return;
    TTestRunScope scope(*this);
    std::wstring hint;
    TFunctionRecord func;
    if (!::ResolveTestRun(ConfigTree, GroupContext, hint, func)) return;

    // The editor shows the node that runs, as a click on it does.
    TFunctionRecord shown;
    DecodeNodeText(ConfigTree.Text(ConfigTree.Selected()), shown);

    if (OnTestRunExecute) OnTestRunExecute(func);
    ExecuteFunction(func);
    if (!hint.empty() && func.Kind == fkGroupKey) IRShowHint(hint);
    if (func.Kind > fkGroupKey) {
        IRShowHint(func.WindowTitle + L"\r" + func.Parameter);
        Sleep(500);
    }
}

void TForm1::TreeViewKeyPress(ui::Object* Sender, wchar_t& Key)
{
    if (Key != L'\r') return;
    Key = 0;  // handled: the tree view would only beep
    TreeViewDblClick(Sender);
}
