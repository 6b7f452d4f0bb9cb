// Learning a remote with a TQX/TQY receiver (the simulator on COM3): the signal-length test
// and the initialisation with the new parameter, the receiver's hold test, training with a
// lock-up pair, and the saved record.
#include <algorithm>
#include <cstring>
#include <optional>

#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/Probe.h"

namespace rxtest {
namespace {

using learntest::RemovedAtEnd;

constexpr char kOne[] = "0110100101101001";
constexpr char kTwo[] = "1111000011110000";
constexpr char kThree[] = "1010101011001100";

class ReceiverLearning : public ReceiverSide, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay", 200);
        ASSERT_NO_FATAL_FAILURE(StartSimulator({"--model", GetParam()}));
        CreateForms();
        ASSERT_TRUE(ReceiverPresent);
        learntest::OpenLearnWindow();
    }
    void TearDown() override
    {
        learntest::CloseLearnWindow();
        ReceiverSide::TearDown();
    }

    // How often the memo holds the line.
    static int MemoCount(const std::wstring& line)
    {
        const std::vector<std::wstring> lines = Main->Memo1.Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // One press; true once the step of the mode has logged it (once more than before: an
    // earlier button may have logged the same line).
    bool Press(const char* code, const std::wstring& logged)
    {
        // once the last press's line and the burst its arrival started are both done
        auto idle = [] { return CaptureArmed && !ReceiverLink.Lockout.KeyBusy && !Main->Timer1.Enabled(); };
        if (!testbed::PumpUntil(idle, 10000)) return false;
        const int before = MemoCount(logged);
        if (sim->Tell(std::string("press ") + code) != "ok") return false;
        return testbed::PumpUntil([&] { return MemoCount(logged) > before; }, 10000);
    }

    // Start Learn, the signal-length test, the initialisation with the new parameter and the
    // receiver's hold test: training waits for the first button.
    void LearnTheSignal()
    {
        Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
        ASSERT_EQ(ReceiverMode, rmLengthTest);
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(Press(kOne, L"№" + std::to_wstring(i) + L" -> " + W(kOne) + L" ....Ok")) << "run " << i;

        // the receiver is initialised with the top width of the code (95) + 10
        ASSERT_TRUE(sim->WaitFor("parameter", 2, 10000));
        EXPECT_EQ(sim->Log().back().cmd == "start" || sim->WaitFor("start", 2, 10000), true);
        int parameter = -1;
        for (const LoggedCommand& c : sim->Log())
            if (c.cmd == "parameter") parameter = c.value;
        EXPECT_EQ(parameter, 105);
        ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmHoldTest; }, 10000));
        EXPECT_EQ(ReceiverT, 105);
        EXPECT_EQ(NominalLength, 16);
        EXPECT_TRUE(MemoHas(Main->Memo1, L"or press the button №1 five(5) times running."));

        // the receiver's hold test: a held button sends its repeat frames
        ASSERT_EQ(sim->Tell("gap 30"), "ok");
        ASSERT_TRUE(testbed::PumpUntil([] { return CaptureArmed; }, 5000));
        ASSERT_EQ(sim->Tell(std::string("hold ") + kOne + " 48", 20000), "ok");
        ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmTraining; }, 10000));
        EXPECT_TRUE(MemoHas(Main->Memo1, L"This is a remote with special repeat code."));
        EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 1);
        ASSERT_EQ(sim->Tell("gap 400"), "ok");
    }

    static std::wstring W(const char* code) { return std::wstring(code, code + std::strlen(code)); }
};

TEST_P(ReceiverLearning, ThreeButtonsWithALockUpPairAreLearnedAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(LearnTheSignal());

    auto train = [&](std::initializer_list<const char*> presses, const wchar_t* name) {
        int run = 1;
        for (const char* code : presses) {
            // a code equal to an earlier sample of the same button is a press but fills no edit
            if (!Press(code, L"№" + std::to_wstring(run) + L" -> " + W(code) + L" ...Ok")) return false;
            ++run;
        }
        Main->ButtonName.SetText(name);
        Main->ButtonOkClick(&Main->ButtonOk);
        return true;
    };
    ASSERT_TRUE(train({kOne, kOne, kOne, kOne, kOne}, L"power"));
    ASSERT_TRUE(train({kTwo, kTwo, kTwo, kTwo, kTwo}, L"vol+"));
    ASSERT_TRUE(train({kThree, kOne, kThree, kThree, kThree}, L"vol-"));
    ASSERT_EQ(Main->SG.RowCount(), 5);
    ASSERT_EQ(Main->SGError.RowCount(), 4);
    EXPECT_EQ(Main->SGError.Cell(1, 1), L"POWER");
    EXPECT_EQ(Main->SGError.Cell(1, 2), L"VOL-");

    const std::wstring file = TMain::GetRemoteFolder() + L"\\Learn_" + W(GetParam()) + L".IRD";
    const RemovedAtEnd removed{file};
    learntest::SaveDialogAnswer answer;
    answer.Arm(L"Learn", W(GetParam()));
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    ASSERT_TRUE(RemoteSaved);

    const std::vector<std::uint8_t> bytes = learntest::WholeFile(file);
    auto saved = std::make_unique<TRemoteData>();
    ASSERT_EQ(ReadRemoteRecord(bytes, *saved), TRecordError::reNone);
    EXPECT_EQ(saved->ButtonCount, 4);
    EXPECT_EQ(GetText(saved->Buttons[2].Name), L"VOL+");
    EXPECT_EQ(GetText(saved->Buttons[1].Codes[4]), W(kOne));
    EXPECT_EQ(saved->LockCount, 3);
    EXPECT_EQ(saved->LockButtons[2].Number, 3);
    EXPECT_EQ(saved->UsesReceiver, 1);
    EXPECT_EQ(saved->ReceiverT, 105);
    EXPECT_EQ(saved->RepeatCode.HasRepeatCode, 1);
    EXPECT_EQ(saved->KeyDelay, static_cast<int32_t>(Main->TimeKey.Interval()));

    // after the save the key time is the one the hold test measured
    const int measured = ProgramOptions.KeysDelay;
    Main->Close();
    EXPECT_EQ(ProgramOptions.KeysDelay, measured);
    EXPECT_EQ(ReceiverMode, rmNormal);

    // the saved remote is offered and chosen; a press of its second button runs the keys bound to it
    Form1->InitConfiguration();
    const std::wstring type = L"LEARN  " + W(GetParam());
    const std::vector<std::wstring> types = Form1->RmtCtrl.Items();
    ASSERT_NE(std::find(types.begin(), types.end(), type), types.end());
    Form1->RmtCtrl.SetText(type);
    Form1->RmtCtrlChange(&Form1->RmtCtrl);
    EXPECT_EQ(RemoteFileName, file);
    testbed::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());
    learntest::BindRoadKeys(2, L"VOL+");
    ReceiverMode = rmNormal;
    CaptureArmed = true;
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy; }, 5000));
    ASSERT_EQ(sim->Tell(std::string("press ") + kTwo), "ok");
    ASSERT_TRUE(probe.WaitForLine(L"KEYUP 13", 15000));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), TRoadFixture::KeysTrace);
}

INSTANTIATE_TEST_SUITE_P(Models, ReceiverLearning, ::testing::Values("TQX1.0", "TQY1.0"));

// The options dialog opened during training, after the receiver's hold test has put the time it
// measured into the option "Time between two keys".
class LearningOptions : public ReceiverLearning {
protected:
    // Options, answered in the dialog's own loop: with a key time and OK, or with Cancel.
    void Options(std::optional<int> keyTime)
    {
        ui::Timer answer;
        answer.SetInterval(50);
        answer.SetOnTimer([&](ui::Object*) {
            if (!FormOptions->Visible()) return;
            answer.SetEnabled(false);
            if (!keyTime) {
                FormOptions->Close();
                return;
            }
            FormOptions->KeyTime.SetValue(*keyTime);
            FormOptions->Button1.Click();
        });
        answer.SetEnabled(true);
        Main->ButtonOptions.Click();
        EXPECT_FALSE(answer.Enabled()) << "the dialog was shown";
    }
};

TEST_P(LearningOptions, OptionsDuringTrainingLeaveTheUsersKeyTimeToComeBack)
{
    ASSERT_NO_FATAL_FAILURE(LearnTheSignal());
    const int measured = ProgramOptions.KeysDelay;
    ASSERT_NE(measured, 200);
    ASSERT_EQ(Main->TimeKey.Interval(), static_cast<unsigned>(measured));

    // Cancel, then OK with the time as shown: nothing changes
    Options(std::nullopt);
    Options(measured);
    EXPECT_EQ(Main->TimeKey.Interval(), static_cast<unsigned>(measured));
    EXPECT_EQ(SavedKeyTime.value_or(-1), 200);
    // a new time is the learned remote's: the lock-out takes it
    Options(measured + 7);
    EXPECT_EQ(Main->TimeKey.Interval(), static_cast<unsigned>(measured + 7));
    EXPECT_EQ(SavedKeyTime.value_or(-1), 200);

    // closed without a save: the user's own time is back, in the registry too
    Main->Close();
    EXPECT_EQ(ProgramOptions.KeysDelay, 200);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay"), 200u);
    EXPECT_EQ(Main->TimeKey.Interval(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Models, LearningOptions, ::testing::Values("TQX1.0"));

}  // namespace
}  // namespace rxtest
