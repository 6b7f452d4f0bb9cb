// Hooks on the application window: the order they see a message in, a handled message's
// result, unhooking (also from inside a hook), and a hook that throws.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"

namespace {

TEST(ApplicationHook, HooksSeeTheWindowsMessagesLastHookedFirst)
{
    testbed::EnsureApplication();
    const UINT mine = RegisterWindowMessageW(L"Tamrel hook test");
    std::vector<std::wstring> seen;
    std::wstring error;
    auto oldSink = ui::Application.SetExceptionSink([&](const std::wstring& text) { error = text; });

    int first = ui::Application.HookMainWindow([&](ui::Message& m) {
        if (m.Msg != mine) return false;
        seen.push_back(L"first " + std::to_wstring(m.WParam));
        m.Result = 100 + static_cast<LRESULT>(m.WParam);
        return m.WParam != 0;  // wParam 0: not handled
    });
    int second = -1;
    second = ui::Application.HookMainWindow([&](ui::Message& m) {
        if (m.Msg != mine) return false;
        seen.push_back(L"second " + std::to_wstring(m.WParam));
        if (m.WParam == 2) {
            m.Result = 200;
            return true;
        }
        if (m.WParam == 3) ui::Application.UnhookMainWindow(second);  // unhooks itself while it runs
        if (m.WParam == 4) throw std::runtime_error("hook failed");
        return false;
    });

    struct Case {
        WPARAM wp;
        LRESULT result;
        std::vector<std::wstring> seen;
    };
    const Case cases[] = {
        {1, 101, {L"second 1", L"first 1"}},  // the second lets it pass, the first handles it
        {2, 200, {L"second 2"}},              // handled by the last hooked: the first never sees it
        {0, 0, {L"second 0", L"first 0"}},    // nobody handles it: the window's own answer
        {4, 104, {L"second 4", L"first 4"}},  // the throw is shown and the message goes on
        {3, 103, {L"second 3", L"first 3"}},  // the second unhooks itself ...
        {2, 102, {L"first 2"}},               // ... and sees no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wp);
        seen.clear();
        EXPECT_EQ(SendMessageW(ui::Application.Handle(), mine, c.wp, 0), c.result);
        EXPECT_EQ(seen, c.seen);
    }
    EXPECT_EQ(error, L"hook failed");

    ui::Application.UnhookMainWindow(first);
    seen.clear();
    EXPECT_EQ(SendMessageW(ui::Application.Handle(), mine, 1, 0), 0);
    EXPECT_TRUE(seen.empty());
    ui::Application.SetExceptionSink(oldSink);
}

}  // namespace
