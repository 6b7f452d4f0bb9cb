// The about box: its texts chosen at each opening, the links opened in the browser and the mail
// handed to the mail client (Wine's "Browsers" and "Mailers" pointed at a recording script),
// and a missing mail interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "mainwindow/IRConfAbout.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace {

const wchar_t kWineBrowser[] = L"\\Software\\Wine\\WineBrowser";

// Each test starts with no record file and with Wine's browser and mailer set to a script that
// appends its arguments to that file. The box itself is created once and kept for all the tests,
// so whatever a test changes in it has to be set back in SetUp.
class About : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        CurrentLanguage = 0;
        record_ = testbed::BedDir() + "/about-opened.txt";
        const std::string script = testbed::BedDir() + "/about-record.sh";
        // The text is unescaped twice: the outer printf turns "%%s" into "%s" and the doubled
        // backslash into a single one, which leaves a script whose own printf ends each record
        // with a line break. "$*" joins all arguments, so one start gives one line.
        ASSERT_EQ(testbed::RunUnixScript("rm -f '" + record_ + "'; printf '#!/bin/sh\\nprintf \"%%s\\\\n\" \"$*\" >> \"" + record_ +
                               "\"\\n' > '" + script + "'; chmod +x '" + script + "'"),
                  0);
        const std::wstring program(script.begin(), script.end());
        testbed::RegSetString(HKEY_CURRENT_USER, kWineBrowser, L"Browsers", program);
        testbed::RegSetString(HKEY_CURRENT_USER, kWineBrowser, L"Mailers", program);
        if (!AboutBox) AboutBox = new TAboutBox();
        // The test of the missing mail interface puts other library names here, and the box
        // outlives that test.
        AboutBox->MailLibrary = L"MAPI32.DLL";
    }
    void TearDown() override
    {
        CurrentLanguage = 0;
        // Removes the whole key, so programs started after this test no longer get the recording
        // script.
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kWineBrowser);
    }

    // The lines the recording script got, one per address it was started with.
    std::vector<std::string> Opened() const
    {
        // Before the script has run there is no file; the stream then fails to open and the result
        // is an empty list, which callers read as nothing opened yet.
        std::ifstream in(std::filesystem::path(testbed::WindowsPath(record_)));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool WaitOpened(size_t count) const
    {
        // The script runs in a process of its own, so its line appears some time after the click;
        // the file is read again until it holds enough lines or the time is up.
        return testbed::PumpUntil([&] { return Opened().size() >= count; }, 15000);
    }

    // Shows the box as the main window's about button does; Act runs inside once it shows.
    static int RunAbout(TForm1& main, std::function<void()> act)
    {
        // The click handler below returns only after the box has closed, so the timer is started
        // before it and ticks while the box is open. For the same reason act has to close the box.
        ui::Timer once;
        once.SetInterval(50);
        once.SetOnTimer([&](ui::Object*) {
            // A tick that comes before the box shows does nothing and leaves the timer running for
            // the next try.
            if (!AboutBox->Visible()) return;
            // Stopped before act runs: act may open a message box, and further ticks during it
            // would start act again.
            once.SetEnabled(false);
            EXPECT_FALSE(CaptureArmed) << "remote input is off while the box shows";
            act();
        });
        once.SetEnabled(true);
        main.Button3Click(&main.Button3);
        return AboutBox->ModalResult();
    }

    std::string record_;
};

TEST_F(About, TheTextsFollowTheLanguageAtEachOpening)
{
    // Keeps the pointer off the links, since a link under it turns blue and the colours checked at
    // the end are those at rest.
    SetCursorPos(0, 0);
    TForm1 main;
    main.Show();
    struct Row {
        ui::Control* control;
        const wchar_t* english;
        const wchar_t* bulgarian;
    };
    const Row rows[] = {
        {AboutBox, L"About", L"Инфо..."},
        {&AboutBox->OKButton, L"Ok", L"Да"},
        {&AboutBox->Version, L"Version 1.7.1.2.", L"Версия 1.7.1.2."},
        {&AboutBox->Label1, L"mail to:   ", L"ел.поща: "},
        {&AboutBox->Label4, L"home: ", L"дом : "},
        {&AboutBox->Label5, L"Receivers:", L"Приемници:"},
        {&AboutBox->Author, AboutAuthorEnglish, AboutAuthorBulgarian},
        {&AboutBox->Label2, AboutSupportMail, AboutSupportMail},
        {&AboutBox->Label3, AboutHomeHost, AboutHomeHost},
    };
    // a language switched while the box is closed shows at its next opening; an unknown stored
    // value reads as English
    for (uint8_t lang : {uint8_t{0}, uint8_t{1}, uint8_t{0}, uint8_t{9}}) {
        CurrentLanguage = lang;
        // Armed before each opening, so that both the switch to off inside RunAbout and the return
        // to on afterwards can be seen.
        CaptureArmed = true;
        const int result = RunAbout(main, [&] {
            // Only the value 1 expects the Bulgarian column; 0 and 9 both expect the English one.
            for (const Row& r : rows) EXPECT_EQ(r.control->Caption(), lang == 1 ? r.bulgarian : r.english) << int(lang);
            AboutBox->OKButton.Click();
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_TRUE(CaptureArmed) << "remote input is back on after the box";
        EXPECT_FALSE(AboutBox->Visible());
    }
    for (ui::Label* link : {&AboutBox->Label2, &AboutBox->Label3, &AboutBox->Label6, &AboutBox->Label7, &AboutBox->Label8}) {
        EXPECT_EQ(link->Font().Color, ui::clMaroon);
        EXPECT_TRUE(link->Font().Underline);
    }
    EXPECT_EQ(AboutBox->ProductName.Font().Color, ui::clMaroon);
    EXPECT_EQ(AboutBox->ProductName.Font().Height, 35);
}

TEST_F(About, EachLinkOpensItsFullAddressInTheBrowser)
{
    const std::string home = std::string(AboutHomePage, AboutHomePage + wcslen(AboutHomePage));
    ASSERT_EQ(home.rfind("https://", 0), 0u) << "an address without its scheme would be run as a file";
    // The receiver pages are appended directly, so the slash has to be there already: home +
    // "IR_receiver.html".
    ASSERT_EQ(home.back(), '/');
    const std::pair<ui::Control*, std::string> links[] = {
        {&AboutBox->Label3, home},
        {&AboutBox->ProductName, home},
        {&AboutBox->ProgramIcon, home},
        {&AboutBox->Label6, home + "IR_receiver.html"},
        {&AboutBox->Label7, home + "TQX_receiver.html"},
        {&AboutBox->Label8, home + "TQY_receiver.html"},
    };
    // Shown without waiting for its result, so the test itself can go on to click the links.
    AboutBox->Show();
    size_t count = 0;
    for (const auto& [control, address] : links) {
        testbed::ClickCenterOf(control->Handle());
        // Each click must add one line: the first waits for one, the sixth for six. Waiting before
        // the next click also makes the last line the one that belongs to this link.
        ASSERT_TRUE(WaitOpened(++count)) << address;
        EXPECT_EQ(Opened().back(), address);
    }
    // the pointer over a link makes it blue and bold, away from it maroon again
    for (ui::Label* link : {&AboutBox->Label3, &AboutBox->ProductName}) {
        // The pointer is first taken away and the link seen maroon, so the blue that follows can
        // only come from moving onto it.
        SetCursorPos(0, 0);
        ASSERT_TRUE(testbed::PumpUntil([&] { return link->Font().Color == ui::clMaroon; }));
        EXPECT_FALSE(link->Font().Bold);
        const RECT r = testbed::WindowRect(link->Handle());
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_TRUE(testbed::PumpUntil([&] { return link->Font().Color == ui::clBlue; }));
        EXPECT_TRUE(link->Font().Bold);
        EXPECT_TRUE(link->Font().Underline);
    }
    SetCursorPos(0, 0);
    EXPECT_TRUE(testbed::PumpUntil([&] { return AboutBox->ProductName.Font().Color == ui::clMaroon; }));
    // The product name is underlined only under the pointer, unlike Label3, which the first test
    // finds underlined at rest.
    EXPECT_FALSE(AboutBox->ProductName.Font().Underline);
    AboutBox->Hide();
}

TEST_F(About, TheMailLinkHandsTheSupportAddressToTheMailClientAndClosesTheBox)
{
    TForm1 main;
    // The handler is called directly, without the mouse. No OK button is pressed, so the result
    // below shows that the handler closes the box itself.
    const int result = RunAbout(main, [&] { AboutBox->Label2.OnClick(&AboutBox->Label2); });
    EXPECT_EQ(result, ui::mrOk);
    ASSERT_TRUE(WaitOpened(1));
    const std::string mail = Opened().back();
    const std::string to = std::string(AboutSupportMail, AboutSupportMail + wcslen(AboutSupportMail));
    // Only the start is compared, because the subject and the body follow the address in the same
    // line.
    EXPECT_EQ(mail.rfind("mailto:" + to, 0), 0u) << mail;
    EXPECT_NE(mail.find("subject=Quillon"), std::string::npos) << mail;
    EXPECT_NE(mail.find("body=Tamrel"), std::string::npos) << mail;
}

TEST_F(About, AMissingMailInterfaceShowsTheAddressInstead)
{
    TForm1 main;
    // no library at all, and a library without the entry point
    for (const wchar_t* library : {L"no-such-mapi.dll", L"version.dll"}) {
        for (uint8_t lang : {uint8_t{0}, uint8_t{1}}) {
            CurrentLanguage = lang;
            AboutBox->MailLibrary = library;
            // Set up before the about box opens, because the handler does not return until the
            // message is answered. The title differs by language, so each round also checks that
            // the message follows CurrentLanguage.
            testbed::BoxAnswerer box(lang == 0 ? L"Information" : L"Информация", IDOK);
            const int result = RunAbout(main, [&] { AboutBox->Label2.OnClick(&AboutBox->Label2); });
            ASSERT_TRUE(box.Wait());
            EXPECT_NE(box.Text.find(AboutSupportMail), std::wstring::npos);
            EXPECT_EQ(result, ui::mrOk);
        }
    }
    // Covers all four rounds, two libraries in two languages: none of them may have started the
    // mailer as well as showing the address.
    EXPECT_TRUE(Opened().empty());
}

}  // namespace
