// The memo's line append and the link label.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/win/support/PtyPair.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace {

class TextControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        form.SetCaption(L"Text controls");
        form.SetClientSize(400, 300);
        form.Show();
    }
    ui::Form form;
};

// Counts the whole-text writes a control gets.
LRESULT CALLBACK CountSetText(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR counter)
{
    if (msg == WM_SETTEXT) ++*reinterpret_cast<int*>(counter);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST_F(TextControls, MemoAppendsALineWithoutRewritingTheText)
{
    ui::Memo memo(form);
    memo.SetBounds(10, 10, 300, 100);
    memo.SetScrollBars(true, false);
    std::wstring big;  // above the typing limit of an edit control
    while (big.size() < 40000) big += std::wstring(38, L'x') + L"\r\n";
    struct Case {
        const char* what;
        std::wstring before, line, after;
    };
    const Case cases[] = {
        {"empty", L"", L"one", L"one\r\n"},
        {"after a line break", L"one\r\n", L"two", L"one\r\ntwo\r\n"},
        {"after a text without a line break", L"one", L"two", L"one\r\ntwo\r\n"},
        {"an empty line", L"one\r\n", L"", L"one\r\n\r\n"},
        {"Cyrillic", L"", L"Приемник", L"Приемник\r\n"},
        {"a long text", big, L"end", big + L"end\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memo.SetText(c.before);
        int writes = 0;
        SetWindowSubclass(memo.Handle(), CountSetText, 7, reinterpret_cast<DWORD_PTR>(&writes));
        memo.AddLine(c.line);
        RemoveWindowSubclass(memo.Handle(), CountSetText, 7);
        EXPECT_EQ(writes, 0);
        EXPECT_TRUE(memo.Text() == c.after) << memo.Text().size();
    }

    // a log: every line kept, the last one in view
    memo.Clear();
    for (int i = 0; i < 200; ++i) memo.AddLine(L"line " + std::to_wstring(i));
    auto lines = memo.Lines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), L"line 0");
    EXPECT_EQ(lines.back(), L"line 199");
    EXPECT_GT(SendMessageW(memo.Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 150);
}

TEST_F(TextControls, LinkLabelOpensItsAddressOrRunsItsClick)
{
    // the bed's browser: a script that notes the address it is given
    const std::string dir = testbed::NewScratchDir("browser");
    const std::string script = dir + "/browser", opened = dir + "/opened";
    ASSERT_EQ(testbed::RunUnixScript("printf '#!/bin/sh\\necho \"$1\" >> %s\\n' " + testbed::ShellQuote(testbed::ShellQuote(opened)) +
                                     " > " + testbed::ShellQuote(script) + " && chmod +x " + testbed::ShellQuote(script)),
              0);
    testbed::RegSetString(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", L"Browsers",
                          std::wstring(script.begin(), script.end()));
    auto openedText = [&] {
        std::ifstream in(std::filesystem::path(testbed::WindowsPath(opened)));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };

    ui::LinkLabel link(form, L"www.example.org", L"https://www.example.org/tamrel");
    link.SetLeft(10);
    EXPECT_TRUE(link.Font().Underline);
    EXPECT_EQ(link.Font().Color, ui::clBlue);
    EXPECT_EQ(link.GetCursor(), ui::Cursor::HandPoint);
    EXPECT_GT(link.Width(), 0);

    // a click without a handler opens the address
    SendMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(link.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(testbed::PumpUntil([&] { return openedText() == "https://www.example.org/tamrel\n"; }, 20000)) << openedText();

    // with a handler the click is the handler's
    int clicks = 0;
    link.OnClick = [&](ui::Object*) { ++clicks; };
    SendMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(link.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    testbed::PumpUntil([&] { return clicks == 1; }, 5000);
    EXPECT_EQ(clicks, 1);

    ui::LinkLabel none(form, L"nothing");
    EXPECT_FALSE(none.Open());
    testbed::RegDeleteTree(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser");
    testbed::RemoveScratchDir(dir);
}

}  // namespace
