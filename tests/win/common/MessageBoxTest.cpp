// The program's message box: caption and icon by kind, centring over the owner kept on the
// screen, Bulgarian button texts.
#include <gtest/gtest.h>

#include "common/KV_Func.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

// Owner hands this to its message box handler, and the tests set it to match the language argument
// before a box opens. At file scope it outlives the Owner forms.
uint8_t language = 0;

struct Owner : ui::Form {
    Owner()
    {
        SetCaption(L"Owner");
        SetBorderStyle(ui::BorderStyle::Single);
        InstallAdjustMsgBoxHandler(*this, language);
    }
};

// One box and its expected look. The id in press is both the button the answerer presses and the
// result ShowMessageBox must return, so new button texts must not change the ids.
struct BoxCase {
    uint8_t language;
    TMessageKind kind;
    UINT buttons;
    const wchar_t* caption;
    std::vector<std::wstring> texts;
    int press;
};

// Language 1 replaces the button texts, with the same word for OK and Yes; language 0 shows the
// English ones, including the & of the shortcut key.
TEST(ShowMessageBox, CaptionsAndButtonTextsByLanguage)
{
    testbed::EnsureApplication();
    const BoxCase cases[] = {
        {1, mkInformation, MB_OK, L"Информация", {L"Да"}, IDOK},
        {1, mkConfirmation, MB_OKCANCEL, L"Въпрос", {L"Да", L"Откажи"}, IDCANCEL},
        {1, mkWarning, MB_YESNO, L"Внимание", {L"Да", L"Не"}, IDNO},
        {1, mkError, MB_OK, L"Грешка", {L"Да"}, IDOK},
        {0, mkWarning, MB_YESNO, L"Warning", {L"&Yes", L"&No"}, IDYES},
        {0, mkError, MB_OKCANCEL, L"Error", {L"OK", L"Cancel"}, IDOK},
    };
    Owner owner;
    owner.SetClientSize(400, 300);
    owner.CenterOnScreen();
    owner.Show();
    for (const BoxCase& c : cases) {
        language = c.language;
        // The answerer must exist before the box opens: ShowMessageBox is modal and does not
        // return until a button is pressed.
        testbed::BoxAnswerer answer(c.caption, c.press);
        int result = ShowMessageBox(owner.Handle(), c.language, L"Text of the box", c.kind, c.buttons);
        ASSERT_TRUE(answer.Wait()) << "box " << static_cast<int>(c.kind);
        EXPECT_EQ(result, c.press);
        EXPECT_EQ(answer.Buttons, c.texts);
        // The caption stays in a global after the box closes, which is why a later box with an
        // unknown language can still show it.
        EXPECT_EQ(MessageCaption, c.caption);
    }
}

TEST(ShowMessageBox, PlainKindHasAnEmptyCaptionAndAnotherLanguageKeepsTheLastOne)
{
    testbed::EnsureApplication();
    Owner owner;
    owner.Show();
    language = 0;
    {
        testbed::BoxAnswerer answer(L"", IDOK);
        ShowMessageBox(owner.Handle(), 0, L"plain", mkPlain, MB_OK);
        ASSERT_TRUE(answer.Wait());
        EXPECT_EQ(answer.Text, L"plain");
    }
    {
        // This box leaves "Error" as the last caption. The next one is a warning in language 5,
        // and it must still say "Error" rather than "Warning".
        testbed::BoxAnswerer answer(L"Error", IDOK);
        ShowMessageBox(owner.Handle(), 0, L"first", mkError, MB_OK);
        ASSERT_TRUE(answer.Wait());
    }
    testbed::BoxAnswerer answer(L"Error", IDOK);
    ShowMessageBox(owner.Handle(), 5, L"no language", mkWarning, MB_OK);
    EXPECT_TRUE(answer.Wait()) << "a language above 1 leaves the caption as it was";
}

TEST(ShowMessageBox, CentredOverTheOwnerAndKeptOnTheScreen)
{
    testbed::EnsureApplication();
    language = 0;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // Take a box 200 wide. Over the form at 300 with width 500 it starts at 300 + (500 - 200) / 2
    // = 450. Over the 60 wide form at 0 it would start at -70 and is moved to 0; at the right edge
    // it would end 70 past the screen and is moved back to end at screenW.
    struct Place {
        int x, y, w, h;
        const char* expect;
    } places[] = {
        {300, 200, 500, 400, "centre"},
        {0, 0, 60, 60, "left-top"},                        // a box wider than the form at the edge: 0
        {screenW - 60, screenH - 60, 60, 60, "right-bottom"},  // pulled back onto the screen
    };
    Owner owner;
    // Without a border the form can really be 60 by 60; Windows keeps a captioned window wider
    // than that.
    owner.SetBorderStyle(ui::BorderStyle::None);
    owner.Show();
    for (const Place& p : places) {
        SetWindowPos(owner.Handle(), nullptr, p.x, p.y, p.w, p.h, SWP_NOZORDER);
        testbed::BoxAnswerer answer(L"Information", IDOK);
        ShowMessageBox(owner.Handle(), 0, L"where am I", mkInformation, MB_OK);
        ASSERT_TRUE(answer.Wait());
        RECT b = answer.Rect;
        int bw = b.right - b.left, bh = b.bottom - b.top;
        std::string e = p.expect;
        if (e == "centre") {
            EXPECT_EQ(b.left, p.x + (p.w - bw) / 2);
            EXPECT_EQ(b.top, p.y + (p.h - bh) / 2);
        } else if (e == "left-top") {
            EXPECT_EQ(b.left, 0);
            EXPECT_EQ(b.top, 0);
        } else {
            EXPECT_EQ(b.right, screenW);
            EXPECT_EQ(b.bottom, screenH);
        }
    }
}

TEST(Delay, ZeroPumpsOnceANegativeValueReturnsAtOnce)
{
    testbed::EnsureApplication();
    Owner f;
    int got = 0;
    f.SetMessageHandler(WM_APP + 7, [&](ui::Message&) {
        ++got;
        return true;
    });
    PostMessageW(f.Handle(), WM_APP + 7, 0, 0);
    // The posted message is still in the queue after this call, so the next wait, of 0, is the one
    // that delivers it.
    Delay(-1);
    EXPECT_EQ(got, 0);
    Delay(0);
    EXPECT_EQ(got, 1);
    // a handler running inside the wait may wait again
    PostMessageW(f.Handle(), WM_APP + 7, 0, 0);
    f.SetMessageHandler(WM_APP + 8, [&](ui::Message&) {
        Delay(20);
        ++got;
        return true;
    });
    PostMessageW(f.Handle(), WM_APP + 8, 0, 0);
    Delay(100);
    // One came from the first part, one from the message posted again, and one from the handler
    // whose own wait of 20 ms ended inside the outer wait.
    EXPECT_EQ(got, 3);
}

DWORD fakeBase = 0;
DWORD realStart = 0;
// Runs at the real speed from a chosen start; the unsigned sum wraps to 0 past 0xFFFFFFFF as the
// system's count does.
DWORD FakeTicks() { return fakeBase + (GetTickCount() - realStart); }

TEST(Delay, WaitsItsTimeAcrossTheSignAndTheWrapOfTheTickCount)
{
    testbed::EnsureApplication();
    // Both starts lie 16 ms before the critical point, the change of the sign bit at 0x80000000 or
    // the wrap to 0, so the 200 ms wait crosses it.
    for (DWORD base : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
        fakeBase = base;
        realStart = GetTickCount();
        DelayTickCount = FakeTicks;
        // The wait is measured with the real clock, independent of the fake one. The lower bound
        // of 190 allows for the coarse steps of the tick count; the upper one catches a wait that
        // runs on after the crossing.
        DWORD before = GetTickCount();
        Delay(200);
        DWORD waited = GetTickCount() - before;
        // The real source returns before the checks, so later waits do not run on the fake clock.
        DelayTickCount = GetTickCount;
        EXPECT_GE(waited, 190u) << std::hex << base;
        EXPECT_LT(waited, 2000u) << std::hex << base;
    }
}

}  // namespace
