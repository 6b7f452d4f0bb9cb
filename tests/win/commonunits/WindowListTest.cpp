// Window lists and windows brought forward by their exact title.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/KV_Window.h"
#include "tests/win/support/Probe.h"
#include "tests/win/support/WinTest.h"

namespace {

// A plain window of this process; hidden unless shown.
class OwnWindow {
public:
    explicit OwnWindow(const std::wstring& title, bool visible)
    {
        // A function-local static registers the class once, on the first window; a second
        // registration under the same name would fail. Later windows reuse the atom.
        static const ATOM cls = [] {
            WNDCLASSEXW wc{sizeof(wc)};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"WindowListTestWindow";
            return RegisterClassExW(&wc);
        }();
        // A failed creation leaves hwnd_ null, so the tests assert Handle() before they rely on
        // the window.
        hwnd_ = CreateWindowExW(0, MAKEINTATOM(cls), title.c_str(), WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0,
                                0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Windows lets only the creating thread destroy a window, so the object has to be destroyed on
    // the thread that made it.
    ~OwnWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

bool Contains(const std::vector<std::wstring>& list, const std::wstring& s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

class WindowList : public ::testing::Test {
protected:
    void SetUp() override { testbed::EnsureApplication(); }
};

TEST_F(WindowList, TitlesOnceEachHiddenWindowsToo)
{
    // Two windows share one title to tell the lists apart: the title list holds it once, the
    // window list holds an entry for each handle.
    testbed::ProbeWindow one(L"Twin Title"), two(L"Twin Title");
    OwnWindow hidden(L"Hidden Title", false);
    ASSERT_TRUE(one.Handle() && two.Handle() && hidden.Handle());

    // The list starts with a stale entry to show that the call replaces the contents and does not
    // append to them.
    std::vector<std::wstring> titles{L"left over"};
    ListWindowTitles(titles);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), L"Twin Title"), 1);
    EXPECT_TRUE(Contains(titles, L"Hidden Title"));
    EXPECT_FALSE(Contains(titles, L"left over"));
    EXPECT_FALSE(Contains(titles, L""));

    std::vector<TWindowEntry> visible{{L"left over", nullptr}};
    ListVisibleWindows(visible);
    std::vector<HWND> twins;
    for (const TWindowEntry& e : visible) {
        EXPECT_FALSE(e.Title.empty());
        EXPECT_NE(e.Title, L"Hidden Title");
        EXPECT_NE(e.Title, L"left over");
        if (e.Title == L"Twin Title") twins.push_back(e.Handle);
    }
    // Both sides are sorted by handle because the order in which the twins are listed is not part
    // of the check.
    std::sort(twins.begin(), twins.end());
    std::vector<HWND> expected{one.Handle(), two.Handle()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(twins, expected);
}

TEST_F(WindowList, ShowAndActivateByExactTitle)
{
    testbed::ProbeWindow probe(L"Probe Shown", L"--minimized");
    ASSERT_TRUE(probe.Handle());
    // The flag is an output: the first call sets it to true for the minimized window, and the
    // failed lookup further down has to set it back to false.
    bool wasIconic = false;
    EXPECT_EQ(ShowWindowByTitle(L"Probe Shown", false, wasIconic), probe.Handle());
    EXPECT_TRUE(wasIconic);
    EXPECT_FALSE(IsIconic(probe.Handle()));
    EXPECT_TRUE(IsForegroundTitle(L"Probe Shown"));

    // A part of the title is not the title.
    EXPECT_EQ(ShowWindowByTitle(L"Probe", true, wasIconic), nullptr);
    EXPECT_FALSE(wasIconic);
    EXPECT_FALSE(ActivateWindowByTitle(L"Probe Sho"));

    // A second window takes the foreground, so the last check shows that IsForegroundTitle follows
    // the current window and not the one activated earlier.
    testbed::ProbeWindow other(L"Probe Other");
    ASSERT_TRUE(other.Handle());
    EXPECT_TRUE(ActivateWindowByTitle(L"Probe Other"));
    EXPECT_EQ(GetForegroundWindow(), other.Handle());
    EXPECT_FALSE(IsForegroundTitle(L"Probe Shown"));
}

TEST_F(WindowList, EmptyTitleNamesNoWindow)
{
    OwnWindow untitled(L"", true);
    ASSERT_TRUE(untitled.Handle());
    // This proves that a window with an empty title can be found, so the null result below comes
    // from the routine turning the empty title down and not from a lack of matches.
    ASSERT_TRUE(FindWindowW(nullptr, L""));  // the system would find one
    // Starts as true so that the false expected below can only come from the call.
    bool wasIconic = true;
    EXPECT_EQ(ShowWindowByTitle(L"", true, wasIconic), nullptr);
    EXPECT_FALSE(wasIconic);
    EXPECT_FALSE(ActivateWindowByTitle(L""));
    EXPECT_FALSE(IsForegroundTitle(L""));
}

}  // namespace
