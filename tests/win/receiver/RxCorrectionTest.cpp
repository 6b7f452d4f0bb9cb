// The old-data correction with the simulator: a remote file of the older format is offered for
// correction at start-up, five presses give the receiver its new parameter, the hold test its
// repeat pattern and key time, and the file is written back as a record of the current format;
// a cancel in the hold stage gives back the old parameter, record and key time, and stores
// nothing, whatever the receiver sends meanwhile.
#include <cstring>

#include "receiver/core/Learning.h"
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/PtyPair.h"

namespace rxtest {
namespace {

constexpr char kCode[] = "0110100101101001";
using learntest::WholeFile;

class Correction : public ReceiverSide {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay", 200);
        ASSERT_NO_FATAL_FAILURE(StartSimulator());
        dir = testbed::NewScratchDir("correction");
        file = testbed::WindowsPath(dir + "/OLD_TV.IRD");
        old = OldFormatRemote();
        original = RemoteRecordBytes(*old);
        ASSERT_TRUE(TMain::WriteRemoteFile(file, *old));
    }
    void TearDown() override
    {
        ReceiverSide::TearDown();
        testbed::RemoveScratchDir(dir);
    }

    // Presses five times once the dialog shows, then holds the button; Cancel in the hold stage
    // when asked. Runs inside the dialog's modal loop.
    void DriveTheDialog(bool cancelInHold)
    {
        drive.SetInterval(50);
        drive.SetOnTimer([this, cancelInHold](ui::Object*) {
            if (!Form3 || !Form3->Visible()) return;
            drive.SetEnabled(false);
            SetKeyTime(1);
            for (int i = 1; i <= 5; ++i) {
                sim->Tell(std::string("press ") + kCode);
                pressed = testbed::PumpUntil([i] { return Form3->CorrectionSampleCount == i % 5; }, 5000);
                if (!pressed) return;
            }
            reachedHold = testbed::PumpUntil([] { return ReceiverMode == rmCorrectionHold && CaptureArmed; }, 10000);
            if (!reachedHold) return;
            if (cancelInHold) {
                Form3->Button1.Click();
                LateVerdict();
                return;
            }
            sim->Tell("gap 30");
            sim->Tell(std::string("hold ") + kCode + " 48", 20000);
            testbed::PumpUntil([] { return RemoteData.Version == RemoteDataVersion; }, 10000);
        });
        drive.SetEnabled(true);
    }

    // A hold test's verdict that arrives while the cancel gives the receiver its old parameter
    // back (the cancel's initialisation waits for the receiver with messages flowing): eleven
    // code frames of the held button, handed in as the receiver's text.
    void LateVerdict()
    {
        late.SetInterval(5);
        late.SetOnTimer([this](ui::Object*) {
            if (!Form3->Visible() || ReceiverT != 32) return;
            late.SetEnabled(false);
            std::string frame = "Z";
            for (const char* c = kCode; *c; ++c) frame += static_cast<char>(*c == '0' ? 45 : 95);
            TReceivedText text;
            for (int i = 0; i < 11; ++i) {
                text.Lines.push_back(frame);
                text.Length += frame.size() + 2;
            }
            Main->ProcessReceiverText(text);
            lateVerdictSent = true;
        });
        late.SetEnabled(true);
    }

    // The program's start with the old remote in use: the question answered, the dialog driven
    // through its five presses to the hold stage, and then held or cancelled; it has closed.
    void RunCorrection(bool cancelInHold)
    {
        std::memcpy(&RemoteData, old.get(), sizeof RemoteData);
        testbed::BoxAnswerer box(L"Warning", IDOK, 20000);
        DriveTheDialog(cancelInHold);
        CreateForms(32, 1, 1500, file);
        ASSERT_TRUE(box.Wait());
        ASSERT_TRUE(pressed);
        ASSERT_TRUE(reachedHold);
        EXPECT_FALSE(Form3->Visible());
    }

    std::string dir;
    std::wstring file;
    std::unique_ptr<TRemoteData> old;
    std::vector<std::uint8_t> original;
    ui::Timer drive, late;
    bool pressed = false, reachedHold = false, lateVerdictSent = false;
};

TEST_F(Correction, AnOldRemoteIsCorrectedAndWrittenBackAsTheCurrentFormat)
{
    ASSERT_NO_FATAL_FAILURE(RunCorrection(false));
    EXPECT_TRUE(MemoHas(Form3->Memo1, L"№5 от 5 ->0110100101101001"));
    EXPECT_TRUE(MemoHas(Form3->Memo1, L"New data sending...Ok"));
    EXPECT_EQ(ReceiverMode, rmNormal);
    EXPECT_EQ(ReceiverT, 105);  // the top width 95 + 10

    // The file: the old record with the current version, the receiver's parameter, the key time
    // the hold test measured, its repeat pattern and the receiver flag; nothing else changed.
    const std::vector<std::uint8_t> bytes = WholeFile(file);
    ASSERT_EQ(bytes.size(), RemoteDataSize);
    auto expected = std::make_unique<TRemoteData>();
    std::memcpy(expected.get(), old.get(), sizeof(TRemoteData));
    expected->Version = 1600;
    expected->ReceiverT = 105;
    expected->KeyDelay = 15;
    expected->UsesReceiver = 1;
    expected->RepeatCode = RemoteData.RepeatCode;
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 1);
    EXPECT_EQ(RemoteData.RepeatCode.Pulses[0], 40);
    EXPECT_TRUE(bytes == RemoteRecordBytes(*expected));
    EXPECT_EQ(Main->TimeKey.Interval(), 15u);
}

TEST_F(Correction, ACancelInTheHoldStageGivesBackTheOldParameterRecordAndKeyTime)
{
    // a top width of 120 gives a parameter beyond what the receiver takes
    ASSERT_EQ(sim->Tell("levels 45 120"), "ok");
    ASSERT_NO_FATAL_FAILURE(RunCorrection(true));
    EXPECT_TRUE(MemoHas(Form3->Memo1, L"The receiver parameter 130 lies outside 32..125: 125 is used."));
    int sent = -1;
    for (const LoggedCommand& c : sim->Log())
        if (c.cmd == "parameter" && c.value != 32) sent = c.value;
    EXPECT_EQ(sent, 125);

    // a verdict that came during the cancel stored nothing
    EXPECT_TRUE(lateVerdictSent);
    EXPECT_FALSE(MemoHas(Form3->Memo1, L"This is a remote with no special repeat code."));
    EXPECT_EQ(RemoteData.Version, 1500);
    EXPECT_EQ(ReceiverT, 32);
    int last = -1;
    for (const LoggedCommand& c : sim->Log())
        if (c.cmd == "parameter") last = c.value;
    EXPECT_EQ(last, 32);
    EXPECT_EQ(ProgramOptions.KeysDelay, 200);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay"), 200u);
    EXPECT_TRUE(WholeFile(file) == original);

    // the next correction counts its presses from the first again
    Form3->CorrectionSampleCount = 4;
    Form3->Show();
    EXPECT_EQ(Form3->CorrectionSampleCount, 0);
    EXPECT_TRUE(Form3->Enabled());
    Form3->Hide();
}

}  // namespace
}  // namespace rxtest
