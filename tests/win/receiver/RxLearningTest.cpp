// Learning a remote with a TQX/TQY receiver (the simulator on COM3): the signal-length test
// and the initialisation with the new parameter, the receiver's hold test, training with a
// lock-up pair, and the saved record.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "receiver/UnitSave.h"
#include "tests/win/receiver/RxFixture.h"

namespace rxtest {
namespace {

// The whole content of a file (empty when it cannot be read).
std::vector<std::uint8_t> FileBytes(const std::wstring& file)
{
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A saved remote leaves the folder the other tests scan, however the test ends.
struct RemovedAtEnd {
    std::wstring file;
    RemovedAtEnd(const std::wstring& f) : file(f) { DeleteFileW(file.c_str()); }
    ~RemovedAtEnd() { DeleteFileW(file.c_str()); }
};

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
        if (!FormSave) ui::Application.CreateForm(FormSave);
        Main->Show();
        Main->PrepareLearning(nullptr);
    }
    void TearDown() override
    {
        if (Main && Main->Visible()) Main->Close();
        ReceiverSide::TearDown();
    }

    // One press; true once the step of the mode has logged it.
    bool Press(const char* code, const std::wstring& logged)
    {
        if (!testbed::PumpUntil([] { return CaptureArmed && !ReceiverLink.Lockout.KeyBusy; }, 5000)) return false;
        if (sim->Tell(std::string("press ") + code) != "ok") return false;
        return testbed::PumpUntil([&] { return MemoHas(Main->Memo1, logged); }, 5000);
    }
    static std::wstring W(const char* code) { return std::wstring(code, code + std::strlen(code)); }
};

TEST_P(ReceiverLearning, ThreeButtonsWithALockUpPairAreLearnedAndSaved)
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
    ui::Timer answer;
    answer.SetInterval(50);
    answer.SetOnTimer([&](ui::Object*) {
        answer.SetEnabled(false);
        FormSave->RemCtrlType.SetText(L"Learn");
        FormSave->RemCtrlModel.SetText(W(GetParam()));
        FormSave->Button1.Click();
    });
    answer.SetEnabled(true);
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    ASSERT_TRUE(RemoteSaved);

    const std::vector<std::uint8_t> bytes = FileBytes(file);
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
}

INSTANTIATE_TEST_SUITE_P(Models, ReceiverLearning, ::testing::Values("TQX1.0", "TQY1.0"));

}  // namespace
}  // namespace rxtest
