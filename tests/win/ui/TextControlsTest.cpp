// The memo's line append, its last line and its kept length, and the link label.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Counts the changes of a control's text: whole-text writes, and replaced selections.
struct TextChanges {
    int writes = 0, replaced = 0;
};
LRESULT CALLBACK CountTextChanges(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR counter)
{
    auto* changes = reinterpret_cast<TextChanges*>(counter);
    if (msg == WM_SETTEXT) ++changes->writes;
    if (msg == EM_REPLACESEL) ++changes->replaced;
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// What a memo that holds Before holds once Line is appended, and once Line replaces its last
// line.
struct MemoCase {
    const char* what;
    std::wstring before, line, appended, replaced;
};
const std::vector<MemoCase>& MemoCases()
{
    static const std::vector<MemoCase> cases = [] {
        std::wstring big;  // above the typing limit of an edit control
        while (big.size() < 40000) big += std::wstring(38, L'x') + L"\r\n";
        return std::vector<MemoCase>{
            {"empty", L"", L"one", L"one\r\n", L"one\r\n"},
            {"after a line break", L"one\r\n", L"two", L"one\r\ntwo\r\n", L"two\r\n"},
            {"after a text without a line break", L"one\r\n.", L"..", L"one\r\n.\r\n..\r\n", L"one\r\n.."},
            {"an empty line", L"one\r\n", L"", L"one\r\n\r\n", L"\r\n"},
            {"Cyrillic", L"Приемник\r\n", L"Данни", L"Приемник\r\nДанни\r\n", L"Данни\r\n"},
            {"a long text", big, L"end", big + L"end\r\n", big.substr(0, big.size() - 40) + L"end\r\n"},
        };
    }();
    return cases;
}

// Each case: Change gives the memo the line; it holds what Expected names, the line is its last
// one, and nothing rewrote the whole text.
template <class Change>
void ExpectMemoCases(ui::Memo& memo, std::wstring MemoCase::*expected, Change change)
{
    for (const MemoCase& c : MemoCases()) {
        SCOPED_TRACE(c.what);
        memo.SetText(c.before);
        TextChanges changes;
        SetWindowSubclass(memo.Handle(), CountTextChanges, 7, reinterpret_cast<DWORD_PTR>(&changes));
        change(c.line);
        RemoveWindowSubclass(memo.Handle(), CountTextChanges, 7);
        EXPECT_EQ(changes.writes, 0);
        EXPECT_TRUE(memo.Text() == c.*expected) << memo.Text().size();
        EXPECT_EQ(memo.LastLine(), c.line);
    }
}

TEST_F(TextControls, MemoAppendsALineWithoutRewritingTheText)
{
    ui::Memo memo(form);
    memo.SetBounds(10, 10, 300, 100);
    memo.SetScrollBars(true, false);
    ExpectMemoCases(memo, &MemoCase::appended, [&](const std::wstring& line) { memo.AddLine(line); });

    // a log: every line kept, the last one in view
    memo.Clear();
    for (int i = 0; i < 200; ++i) memo.AddLine(L"line " + std::to_wstring(i));
    auto lines = memo.Lines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), L"line 0");
    EXPECT_EQ(lines.back(), L"line 199");
    EXPECT_GT(SendMessageW(memo.Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 150);
}

TEST_F(TextControls, MemoReplacesItsLastLineAndKeepsItsNewestLines)
{
    ui::Memo memo(form);
    memo.SetBounds(10, 10, 300, 100);
    ExpectMemoCases(memo, &MemoCase::replaced, [&](const std::wstring& line) { memo.SetLastLine(line); });
    EXPECT_TRUE(memo.HasText());
    memo.AddLine(L"two");
    EXPECT_TRUE(memo.Text() == MemoCases().back().replaced + L"two\r\n");
    EXPECT_EQ(memo.LastLine(), L"two");

    // an unchanged line is not written again
    TextChanges changes;
    SetWindowSubclass(memo.Handle(), CountTextChanges, 8, reinterpret_cast<DWORD_PTR>(&changes));
    memo.SetLastLine(L"two");
    RemoveWindowSubclass(memo.Handle(), CountTextChanges, 8);
    EXPECT_EQ(changes.writes + changes.replaced, 0);

    // a change past the members is seen
    SetWindowTextW(memo.Handle(), L"three\r\nfour");
    EXPECT_EQ(memo.LastLine(), L"four");
    memo.Clear();
    EXPECT_FALSE(memo.HasText());
    EXPECT_EQ(memo.LastLine(), L"");

    // a log that keeps its newest lines: whole lines go from the top, the last one stays
    ui::Memo log(form);
    log.SetBounds(10, 120, 300, 100);
    log.SetReadOnly(true);
    log.SetKeptLength(1000);
    for (int i = 0; i < 500; ++i) log.AddLine(L"line " + std::to_wstring(i));
    log.SetLastLine(std::wstring(700, L'.'));
    const std::wstring text = log.Text();
    EXPECT_LE(text.size(), 1000u);
    EXPECT_GE(text.size(), 700u);
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], L"line 498");
    EXPECT_EQ(lines.back(), std::wstring(700, L'.'));
    EXPECT_EQ(lines.front().rfind(L"line ", 0), 0u) << "only whole lines went";
    EXPECT_EQ(log.LastLine(), lines.back());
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
