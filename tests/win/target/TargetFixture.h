// The main window and the window list in the test process, target programs made from the probe,
// the open dialog answered with a path, and every message box answered and noted.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <string>

#include "mainwindow/HintForm.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IROptions.h"
#include "tests/win/configtree/MainWindowFixture.h"
#include "tests/win/support/Probe.h"
#include "tests/win/support/TargetPrograms.h"

namespace targettest {

class Target : public MainWindow {
public:
    void SetUp() override
    {
        MainWindow::SetUp();
        if (!Form2) Form2 = new TForm2();
        if (!FormOptions) FormOptions = new TFormOptions();
        FormAllWindows = new TFormAllWindows();
        SetShortTimes();
        SetRemote({L"POWER", L"OK"}, {});
        FillTree({{0, L"New group"}, {1, L"1. POWER"}, {1, L"2. OK"}});
        Form1->RunApplication.SetCaption(L"Application");
    }
    // The four times of the procedures short, stored as the options dialog stores them (the
    // main window's activation reads the options again). The procedures wait these whole times
    // and then read what the started program shows: the times of a start leave room for a
    // program that a busy machine starts in several times its usual second; the time after a
    // close is its minimum, since the procedure asks again while the program shows.
    static void SetShortTimes()
    {
        for (const wchar_t* name : {L"StartApplication", L"StartWindow(s)", L"StartTime"})
            testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, name, 3);
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CloseTime", 1);
        LoadProgramOptions();
    }
    static constexpr const wchar_t* kConfigKey = L"\\Software\\Quillon\\VORazuru";

    void TearDown() override
    {
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
        delete FormAllWindows;
        FormAllWindows = nullptr;
        MainWindow::TearDown();
    }

    // The user picks this file in the open dialog of the next "Application".
    static void PickInOpenDialog(const std::wstring& path) { AnswerOpenDialog(path); }

    // The next open dialog is answered with this file, or cancelled (an empty path); the
    // dialog's own handler runs first.
    static void AnswerOpenDialog(const std::wstring& path)
    {
        ui::OpenDialog& dialog = Form1->OpenDialog;
        static ui::NotifyEvent relabel;
        static std::wstring typed;
        static bool answered;
        typed = path;
        answered = false;
        auto answer = [&dialog](ui::Object* sender) {
            if (relabel) relabel(sender);
            if (answered) return;
            answered = true;
            HWND window = dialog.Handle();
            const int button = typed.empty() ? IDCANCEL : IDOK;
            if (!typed.empty()) {
                SendMessageW(window, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(typed.c_str()));
                SendMessageW(window, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(typed.c_str()));
            }
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
        };
        // the window's own handler is kept once: a later call finds the answer installed
        static ui::OpenDialog* installedOn = nullptr;
        if (installedOn != &dialog) relabel = dialog.OnShow;
        installedOn = &dialog;
        dialog.OnShow = answer;
    }

    static std::wstring RootText() { return Form1->ConfigTree.Text(Form1->ConfigTree.NodeAt(0)); }

    // The user clicks a node of the tree; true once it is selected.
    static bool ClickNode(TNodeId node)
    {
        const POINT p = NodePoint(node);
        testbed::ClickAt(p.x, p.y);
        return testbed::PumpUntil([&] { return Form1->ConfigTree.Selected() == node; });
    }

    // The user presses "Application" and picks the program in the open dialog; true once the
    // procedure has started, closed the program again and given the main window back (the
    // click's procedure runs inside the pumping, so it has ended when the wait ends).
    static bool ApplicationWith(TargetProgram& program)
    {
        const int closes = program.Count(L"CLOSE");
        PickInOpenDialog(program.Path());
        if (!testbed::WaitUntilSettled(Form1->Handle())) return false;
        testbed::ClickCenterOf(Form1->RunApplication.Handle());
        return testbed::PumpUntil([&] { return program.Count(L"CLOSE") > closes && Form1->Visible() && !IsIconic(Form1->Handle()); },
                                  30000);
    }
};

}  // namespace targettest
