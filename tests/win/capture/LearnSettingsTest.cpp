// The IR Learn window's own settings: the simple receiver's port it kept is chosen again at
// start and stored for the main window too, the name history is read back, and closing the
// window keeps the port chosen in it in both places.
#include <gtest/gtest.h>

#include "common/core/ProgramNames.h"
#include "mainwindow/HintForm.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/ProgramState.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"

namespace {

TEST(LearnSettings, ThePortKeptByTheLearnWindowIsChosenAtStartAndStoredInBothPlaces)
{
    testbed::ResetPorts();
    testbed::PtyPair com1(1), com2(2);
    ASSERT_TRUE(com1.Ready() && com2.Ready()) << com1.Error() << com2.Error();
    testbed::RegDeleteTree(HKEY_CURRENT_USER, L"\\Software\\Quillon");
    testbed::RegSetDword(HKEY_CURRENT_USER, ConfigKey, L"LookForTQX", 0);
    testbed::RegSetDword(HKEY_CURRENT_USER, ConfigKey, L"CPUSpeedWarning", 0);
    testbed::RegSetString(HKEY_CURRENT_USER, ConfigKey, L"COM", L"COM1");
    testbed::RegSetString(HKEY_CURRENT_USER, LearnKey, L"COM", L"COM2");
    testbed::RegSetString(HKEY_CURRENT_USER, LearnKey, L"Key Numbers", L"3");
    testbed::RegSetString(HKEY_CURRENT_USER, LearnKey, L"Key Name #0", L"POWER");
    testbed::RegSetString(HKEY_CURRENT_USER, LearnKey, L"Key Name #2", L"Vol+");  // #1 is missing

    testbed::EnsureApplication();
    ui::Application.CreateForm(Form1);
    ui::Application.CreateForm(Form2);
    ui::Application.CreateForm(FormOptions);
    ui::Application.CreateForm(Main);
    EXPECT_EQ(Main->AfComPort.ComNumber(), 2);
    EXPECT_EQ(Form1->COMName.SelectedPort(), 2);
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, ConfigKey, L"COM"), L"COM2");
    EXPECT_EQ(Main->ButtonName.Items(), (std::vector<std::wstring>{L"POWER", L"Vol+"}));

    // a port chosen in the window is kept by the window and by the main window
    learntest::OpenLearnWindow();
    ReceiverPortChoice.SelectPort(1);
    ASSERT_EQ(Main->COMName.SelectedPort(), 1);
    learntest::CloseLearnWindow();
    EXPECT_EQ(Main->AfComPort.ComNumber(), 1);
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, LearnKey, L"COM"), L"COM1");
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, ConfigKey, L"COM"), L"COM1");
    Main->AfComPort.Close();
    testbed::ResetPorts();
}

}  // namespace
