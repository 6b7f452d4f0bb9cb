// The main window and the countdown window of the program, created in the test process without
// the program's start-up; the computer is never shut down: a fake power control records what
// would have been asked.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/ShDnUnit.h"
#include "tests/win/support/ProgramStateTest.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"

class TFakePower final : public TPowerControl {
public:
    bool RequestExit(UINT Flags) override
    {
        Requests.push_back(Flags);
        return Accept;
    }
    std::vector<UINT> Requests;
    bool Accept = true;
};

// TForm1 without its start-up handler (the mutex, the ports, the configuration).
class TBareMainWindow : public TForm1 {
public:
    TBareMainWindow() { OnCreate = nullptr; }
};

class MainWindowTest : public ProgramStateTest {
protected:
    void SetUp() override
    {
        ProgramStateTest::SetUp();
        previousPower_ = SetPowerControl(&power);
        testbed::EnsureApplication();
        TBareMainWindow* main = nullptr;
        ui::Application.CreateForm(main);
        Form1 = main;
        ui::Application.CreateForm(FormShutDown);
        CurrentLanguage = 0;
        Form1->Show();
        ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    }
    void TearDown() override
    {
        Form1->TimerMouse.SetEnabled(false);
        Form1->Timer1.SetEnabled(false);
        SetPowerControl(previousPower_);
    }

    static TFunctionRecord Function(TFunctionKind kind, const std::wstring& parameter, const std::wstring& window = L"",
                                    const std::wstring& appPath = L"")
    {
        TFunctionRecord f;
        f.Kind = kind;
        f.Parameter = parameter;
        f.WindowTitle = window;
        f.AppPath = appPath;
        return f;
    }
    static void Command(const std::wstring& name, const std::wstring& window = L"", const std::wstring& appPath = L"")
    {
        Form1->ExecuteFunction(Function(fkCommand, name, window, appPath));
    }

    TFakePower power;

private:
    TPowerControl* previousPower_ = nullptr;
};
