// Start-up of the receiver side with the simulator: the search, the initialisation in the
// order of the protocol, the fallback to the simple receiver, the restart.
#include <cstring>

#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/PtyPair.h"

namespace rxtest {
namespace {

using Kinds = std::vector<std::string>;

// The commands of an initialisation that ended well, as the initialisation meant them. On a
// loaded machine an answer can come after its sender's wait: a late parameter answer makes the
// initialisation restart the receiver and send the parameter again (the restarted receiver's
// identification is started whenever it comes), and a late START answer is followed by the
// second try. Both are taken out, and noted for the memo checks.
struct Initialisation {
    Kinds kinds;
    bool parameterLate = false;
    bool startLate = false;
};

Initialisation AsMeant(Kinds kinds)
{
    Initialisation init;
    for (std::size_t i = 1; i < kinds.size(); ++i) {
        if (kinds[i] != "restart" || kinds[i - 1] != "parameter") continue;
        std::size_t j = i + 1;
        while (j < kinds.size() && kinds[j] == "start") ++j;
        if (j == kinds.size() || kinds[j] != "parameter") break;
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(i), kinds.begin() + static_cast<std::ptrdiff_t>(j + 1));
        init.parameterLate = true;
        break;
    }
    if (kinds.size() >= 2 && kinds.back() == "start" && kinds[kinds.size() - 2] == "start") {
        kinds.pop_back();
        init.startLate = true;
    }
    init.kinds = kinds;
    return init;
}

TEST_F(ReceiverSide, StartUpFindsTheReceiverOnCom3PastABusyAndAnAbsentPortAndInitialisesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    testbed::LinkComPort(1, "busy");
    CreateForms(60);

    EXPECT_TRUE(ReceiverPresent);
    EXPECT_TRUE(StartupInitDone);
    // the opening restarts it; its identification is answered with stop, parameter, start, and
    // the identification's own start follows
    EXPECT_EQ(sim->Kinds(), (Kinds{"restart", "stop", "parameter", "start", "start"}));
    const std::vector<LoggedCommand> log = sim->Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2].value, 60);  // the stored parameter of the remote
    EXPECT_EQ(log[2].bytes, "52583e543c");
    EXPECT_EQ(sim->Tell("status"), "ok open=1 started=1 T=60 model=TQX1.0 commands=5");
    EXPECT_EQ(ReceiverT, 60);

    EXPECT_EQ(Main->COMName.SelectedPort(), 3);
    EXPECT_EQ(Form1->COMName.SelectedPort(), 3);
    EXPECT_EQ(Main->AfComPort.ComNumber(), 3);
    EXPECT_EQ(ReceiverVersion, "IR Receiver TQX1.0");
    for (ui::Label* label : {&Main->Label1, &Main->Label9, &Form1->Label1, &Form1->Label2}) {
        EXPECT_TRUE(label->Visible());
        EXPECT_TRUE(label->Enabled());
    }
    EXPECT_EQ(Main->Label9.Caption(), L"TQX1.0");
    EXPECT_EQ(Form1->Label2.Caption(), L"TQX1.0");
    EXPECT_EQ(Main->COMName.Width(), 225);
    EXPECT_EQ(Form1->COMName.Width(), 175);
    EXPECT_EQ(Form1->Timer2.Interval(), 3000u);
    EXPECT_EQ(Main->TimeKey.Interval(), 300u);
    EXPECT_EQ(ReceiverMode, rmNormal);
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(ReceiverSide, ATqyReceiverInBulgarianAndAStoredParameterOutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--model", "TQY1.0"}));
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1);
    // a parameter above what the receiver takes is 32, a key time above 300 ms is 300 ms
    CreateForms(200, 5000);
    EXPECT_TRUE(ReceiverPresent);
    const std::vector<LoggedCommand> log = sim->Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2].cmd, "parameter");
    EXPECT_EQ(log[2].value, 32);
    EXPECT_EQ(RemoteData.ReceiverT, 32);
    EXPECT_EQ(Main->TimeKey.Interval(), 300u);
    EXPECT_EQ(Main->Label9.Caption(), L"TQY1.0");
    // the last status shown: the receiver's start
    EXPECT_EQ(Form2->Label1.Caption(), L"\u0421\u0422ART Приемник");
    // (the port's choice after the search starts the learning log afresh: a restart logs)
    Main->Label9Click(&Main->Label9);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"СТОП приемник"));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"Приемника е инициализиран."));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"СТАРТ приемник"));
}

TEST_F(ReceiverSide, ASilentReceiverLeavesTheSimpleReceiverOnThePortOfTheSettingsAndOpeningErrorsShow)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--simple"}));
    testbed::LinkComPort(2, "busy");
    testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"COM", L"COM3");
    CreateForms();

    EXPECT_FALSE(ReceiverPresent);
    EXPECT_FALSE(StartupInitDone);
    // no initialisation of a receiver that never answered: only the restarts of the openings
    for (const std::string& kind : sim->Kinds()) EXPECT_EQ(kind, "restart");
    EXPECT_EQ(Main->COMName.SelectedPort(), 3);
    EXPECT_EQ(Form1->COMName.SelectedPort(), 3);
    EXPECT_TRUE(Main->AfComPort.Active());
    for (ui::Label* label : {&Main->Label1, &Main->Label9, &Form1->Label1, &Form1->Label2})
        EXPECT_FALSE(label->Visible());
    EXPECT_EQ(Form1->COMName.Width(), 247);
    EXPECT_EQ(Form2->Label1.Caption(), L"TQX/TQY receiver not found");

    // choosing a port that cannot be opened shows the port's own text, in the language of the
    // program as the search set it
    std::vector<std::wstring> errors;
    ui::Application.SetExceptionSink([&](const std::wstring& text) { errors.push_back(text); });
    Main->Show();
    ASSERT_TRUE(testbed::PumpUntil([] { return Main->COMName.Width() == 305; }));  // its activation shows that no receiver is there
    EXPECT_EQ(Main->Label9.Caption(), L"TQX0.0");
    ui::RadioButton* com2 = Main->COMName.ItemButton(1);
    ASSERT_NE(com2, nullptr);
    ASSERT_TRUE(com2->Enabled());
    testbed::ClickCenterOf(com2->Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return !errors.empty(); }, 5000));
    EXPECT_EQ(errors[0], L"Can't open device COM2");
    CurrentLanguage = 1;
    Main->SetPortLanguage(CurrentLanguage);
    testbed::ClickCenterOf(Main->COMName.ItemButton(2)->Handle());  // back to COM3
    ASSERT_TRUE(testbed::PumpUntil([] { return Main->AfComPort.Active() && Main->AfComPort.ComNumber() == 3; }));
    testbed::ClickCenterOf(com2->Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return errors.size() >= 2; }, 5000));
    EXPECT_EQ(errors[1], L"COM2 не може да бъде отворен");
}

// A remote file of the older format, and the current remote as reading it gave.
std::wstring OldRemoteFile(const std::string& dir)
{
    const std::wstring path = testbed::WindowsPath(dir + "/old.IRD");
    auto old = std::make_unique<TRemoteData>();
    old->Version = 1500;
    old->ButtonCount = 2;
    old->LockCount = 1;
    SetText(old->Producer, L"OLD");
    old->Buttons[1].Number = 1;
    SetText(old->Buttons[1].Codes[0], L"0110100101101001");
    EXPECT_TRUE(TMain::WriteRemoteFile(path, *old));
    std::memcpy(&RemoteData, old.get(), sizeof RemoteData);
    return path;
}

TEST_F(ReceiverSide, ARemoteOfTheOlderFormatIsOfferedForCorrectionWhenItComesFromItsFile)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1);
    const std::string dir = testbed::NewScratchDir("remote");
    const std::wstring remoteFile = OldRemoteFile(dir);
    testbed::BoxAnswerer box(L"Внимание", IDCANCEL, 20000);
    CreateForms(32, 1, 1500, remoteFile);
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"Данните за ДУ \"\" не са пълни!\r\nЖелаете ли да извършите корекция на данните?");
    EXPECT_EQ(box.Buttons.size(), 2u);
    EXPECT_TRUE(ReceiverPresent);
    EXPECT_EQ(ReceiverMode, rmNormal);
    EXPECT_FALSE(Form3->Visible());
    testbed::RemoveScratchDir(dir);
    // (without a file, as with no remote learned yet, nothing is asked: Tamrel's own start-up
    // below runs with an empty record)
}

// The remote's file could not be read when the remote was chosen (another program held it):
// the empty record in memory is never offered for correction, nor written over the file.
TEST_F(ReceiverSide, ARecordNotReadFromTheRemoteFileIsNotOfferedForCorrection)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const std::string dir = testbed::NewScratchDir("remote");
    const std::wstring remoteFile = OldRemoteFile(dir);
    const std::vector<std::uint8_t> bytes = learntest::WholeFile(remoteFile);
    ClearRemoteData(RemoteData);
    // a question, would one come, is noted and declined inside its own message loop
    bool asked = false;
    ui::Timer look;
    look.SetInterval(20);
    look.SetOnTimer([&](ui::Object*) {
        if (HWND question = testbed::FindTopWindow(L"Warning", L"#32770")) {
            asked = true;
            PostMessageW(question, WM_COMMAND, IDCANCEL, 0);
        }
    });
    look.SetEnabled(true);
    CreateForms(32, 1, 0, remoteFile);
    look.SetEnabled(false);
    ASSERT_TRUE(ReceiverPresent);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(learntest::WholeFile(remoteFile) == bytes);
    testbed::RemoveScratchDir(dir);
}

TEST_F(ReceiverSide, LookForTqxOffMeansNoSearchAndNoSpeedWarning)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--simple"}));
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"LookForTQX", 0);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CPUSpeedWarning", 1);
    SetEnvironmentVariableW(L"TAMREL_CPU_MHZ", L"500");
    testbed::BoxAnswerer box(L"Warning", IDOK, 8000);
    CreateForms();
    EXPECT_FALSE(Form2->Visible());  // no search hint
    EXPECT_EQ(Main->COMName.SelectedPort(), 3);  // the simple receiver's port
    EXPECT_EQ(sim->Kinds(), (Kinds{"restart"}));  // its one opening
    EXPECT_FALSE(box.Wait());
}

class SpeedWarning : public ReceiverSide, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(SpeedWarning, ComesBelow990MHzWhenNoReceiverAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--simple"}));
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CPUSpeedWarning", 1);
    SetEnvironmentVariableW(L"TAMREL_CPU_MHZ", GetParam());
    const bool slow = std::wcstod(GetParam(), nullptr) < 990;
    testbed::BoxAnswerer box(L"Warning", IDOK, slow ? 15000 : 1000);
    CreateForms();
    const bool shown = box.Wait();
    if (slow) {
        ASSERT_TRUE(shown);
        EXPECT_EQ(box.Text.rfind(L"CPU speed (989.00 MHz)  too low!\r\nMinimum CPU speed for \"IR receiver\"", 0), 0u)
            << std::string(box.Text.begin(), box.Text.end());
    } else {
        EXPECT_FALSE(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedWarning, ::testing::Values(L"989", L"995"));

TEST_F(ReceiverSide, TheLabelsRestartTheReceiverAndAskForItsSerialNumberAndClearAllStartsAfresh)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms();
    ASSERT_TRUE(ReceiverPresent);
    const std::size_t before = sim->Log().size();
    ReceiverMode = rmHoldTest;
    Form1->Label2Click(&Form1->Label2);
    const Initialisation init = AsMeant(sim->Kinds(before));
    EXPECT_EQ(init.kinds, (Kinds{"stop", "parameter", "start"})) << ::testing::PrintToString(sim->Kinds(before));
    if (init.startLate) {
        EXPECT_TRUE(MemoHas(Main->Memo1, L"Error: START receiver"));
    }
    EXPECT_EQ(ReceiverMode, rmHoldTest);  // the mode it had
    EXPECT_TRUE(ReceiverPresent);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"STOP receiver"));
    // the parameter sent again after a restart is not announced
    if (!init.parameterLate) {
        EXPECT_TRUE(MemoHas(Main->Memo1, L"Receiver... OK."));
    }
    EXPECT_TRUE(MemoHas(Main->Memo1, L"START receiver"));
    EXPECT_EQ(Form1->Timer2.Interval(), 3000u);

    // "Clear All" initialises the receiver with the parameter 32 and starts the learning anew
    const std::size_t beforeClear = sim->Log().size();
    ProgramOptions.KeysDelay = 120;
    CodeLineState.RepeatTryCount = 4;
    Main->Timer3.SetEnabled(true);
    Main->Button3Click(&Main->Button3);
    EXPECT_EQ(AsMeant(sim->Kinds(beforeClear)).kinds, (Kinds{"stop", "parameter", "start"}))
        << ::testing::PrintToString(sim->Kinds(beforeClear));
    EXPECT_EQ(sim->Log().back().cmd, "start");
    EXPECT_EQ(sim->Log()[beforeClear + 1].value, 32);
    EXPECT_EQ(ReceiverT, 32);
    EXPECT_EQ(CodeLineState.RepeatTryCount, 0);
    EXPECT_FALSE(Main->Timer3.Enabled());
    EXPECT_EQ(SavedKeyTime, 120);
    // learning runs the lock-out at 1 ms; the user's key time stays the option's
    EXPECT_EQ(ProgramOptions.KeysDelay, 120);
    EXPECT_EQ(Main->TimeKey.Interval(), 1u);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"*****Begin of test: DETERMINE SIGNAL LENGTH*****"));
    EXPECT_TRUE(Main->Enabled());
    EXPECT_FALSE(Main->ButtonStartLearn.Enabled());

    Form1->Label1Click(&Form1->Label1);
    ASSERT_TRUE(testbed::PumpUntil([] { return Form2->Label1.Caption() == L"Ser.No:00000001"; }, 3000))
        << std::string(Form2->Label1.Caption().begin(), Form2->Label1.Caption().end());
    EXPECT_EQ(sim->Kinds().back(), "serial");
    // the hint sits at the bottom right of the screen
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Left() + Form2->Width(), ui::Screen.Width() - 10);
    EXPECT_EQ(Form2->Top() + Form2->Height(), ui::Screen.Height() - 30);
    EXPECT_EQ(Form2->Width(), Form2->Label1.Width() + 20);
}

// The one slow test: every command of the initialisation goes unanswered (about 10 s) until
// the receiver answers again on its port during the search that follows.
TEST_F(ReceiverSide, ARestartWhoseInitialisationFailsFindsTheReceiverAgainOnItsOwnPort)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms();
    ASSERT_TRUE(ReceiverPresent);
    const std::size_t before = sim->Log().size();
    ASSERT_EQ(sim->Tell("forget"), "ok");
    ASSERT_EQ(sim->Tell("mute on"), "ok");
    // silent until the second pass's stop went out unanswered
    for (const char* step : {"expect stop 30000", "expect parameter 30000", "expect parameter 30000",
                             "expect stop 30000", "mute off"})
        sim->Send(step);

    Main->Label9Click(&Main->Label9);

    EXPECT_EQ(sim->Kinds(before), (Kinds{"stop", "parameter", "restart", "parameter", "stop",  // no answer
                                         "restart", "stop", "parameter", "start", "start"}));  // the search
    EXPECT_TRUE(ReceiverPresent);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"Receiver not found!"));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"Error: STOP receiver"));
    EXPECT_EQ(Main->COMName.SelectedPort(), 3);
    EXPECT_TRUE(Main->Label9.Visible());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sim->Reply(), "ok");
    EXPECT_EQ(sim->Tell("status"), "ok open=1 started=1 T=40 model=TQX1.0 commands=" +
                                       std::to_string(sim->Log().size()));
}

// The receiver pulled out mid-session: its pseudo-terminal goes away under the open port. The
// port notes the failure and the program goes on; plugged in again, "Clear All" finds the stop
// unanswered on the old device, reopens the port and initialises the receiver afresh.
TEST_F(ReceiverSide, AReceiverThatDisappearsMidSessionWorksAgainAfterClearAll)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms();
    ASSERT_TRUE(ReceiverPresent);
    sim.reset();
    // the event watcher meets the gone device and notes it in the line-error word
    EXPECT_TRUE(testbed::PumpUntil([&] { return (Main->AfComPort.ReadLineErrors() & CE_IOE) != 0; }, 5000));
    EXPECT_TRUE(Main->AfComPort.Active());
    EXPECT_TRUE(Main->Enabled());

    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const std::size_t before = sim->Log().size();
    Main->Button3Click(&Main->Button3);
    // the port reopened: the new receiver's first command is the restart, its last the start
    const Kinds kinds = sim->Kinds(before);
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), "restart");
    EXPECT_EQ(kinds.back(), "start");
    EXPECT_TRUE(ReceiverPresent);
    EXPECT_EQ(Form2->Label1.Caption(), L"START Receiver");
    EXPECT_EQ(sim->Tell("status"), "ok open=1 started=1 T=32 model=TQX1.0 commands=" + std::to_string(sim->Log().size()));
    EXPECT_TRUE(Main->Enabled());
    // and its codes reach the main window again
    ReceiverMode = rmNormal;
    codes.clear();
    ASSERT_EQ(sim->Tell("press 0110100101101001"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return !codes.empty(); }, 3000));
    EXPECT_EQ(codes.front(), (HandedCode{L"0110100101101001", false}));
}

// A parameter command that goes unanswered inside a restart is followed by a restart of the
// receiver; the receiver, already known, identifies itself during that wait and is started at
// once, before the parameter is sent again and the initialisation starts it once more.
TEST_F(ReceiverSide, ARestartedReceiverThatIdentifiesItselfInsideTheInitialisationIsStartedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms(60);
    ASSERT_TRUE(ReceiverPresent);
    const std::size_t before = sim->Log().size();
    ASSERT_EQ(sim->Tell("forget"), "ok");
    for (const char* step : {"expect stop 30000", "mute on", "expect parameter 30000", "mute off"}) sim->Send(step);

    Main->Label9Click(&Main->Label9);

    EXPECT_EQ(sim->Kinds(before), (Kinds{"stop", "parameter", "restart", "start", "parameter", "start"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sim->Reply(), "ok");
    EXPECT_TRUE(ReceiverPresent);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"START receiver"));
    EXPECT_FALSE(MemoHas(Main->Memo1, L"Receiver not found!"));
    EXPECT_EQ(sim->Tell("status"), "ok open=1 started=1 T=60 model=TQX1.0 commands=" +
                                       std::to_string(sim->Log().size()));
}

// Tamrel as a user starts it: the receiver is initialised, and closing the main window stops it.
TEST_F(ReceiverSide, TamrelStartsTheReceiverAndStopsItWhenItsWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    testbed::Process tamrel(testbed::TamrelExe());
    ASSERT_TRUE(sim->WaitFor("start", 2, testbed::kTamrelStartMs));
    // the window shows once the start-up is over
    HWND window = nullptr;
    ASSERT_TRUE(testbed::PumpUntil(
        [&] {
            window = tamrel.Window(L"Tamrel", L"TamrelWindow");
            return window && IsWindowVisible(window);
        },
        testbed::kTamrelStartMs));
    EXPECT_EQ(sim->Kinds(), (Kinds{"restart", "stop", "parameter", "start", "start"}));
    EXPECT_EQ(sim->Log().at(2).value, 32);  // no remote learned yet: the default parameter
    testbed::PumpFor(1000);  // the last start's wait
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tamrel.WaitExit(15000), 0u);
    EXPECT_EQ(sim->Kinds().back(), "stop");
    // the simulator sees the port close on its own time
    EXPECT_TRUE(testbed::PumpUntil([&] { return sim->Tell("status").rfind("ok open=0 started=0", 0) == 0; }, 5000))
        << sim->Tell("status");
}

}  // namespace
}  // namespace rxtest
