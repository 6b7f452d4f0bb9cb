// Floods of receiver lines through the simulator in each mode: normal, the hold test of
// learning, and the correction dialog in its sampling and hold stages. First lines that give no
// verdict, as fast as the port takes them and at 19200 baud, then valid code lines: the program
// stays up, its windows answer, what waits is bounded, and afterwards its memory is back, it is
// idle, and a normal press is recognised, a normal hold ends the hold test.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "receiver/RemoteFiles.h"
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/receiver/RxFlood.h"
#include "tests/win/support/LearnFixture.h"

namespace rxtest {
namespace {

constexpr char kCode[] = "0110100101101001";
// Lines that give the hold test no verdict: no code lines, so nothing to count or measure.
const std::string kNoVerdictLines = "lines \"Unknown Command\" RX>Zz RX>Qq";
// Repeat frames of one width each, seven widths far apart in turn: no period a hold test finds.
const std::string kAperiodicFrames = "frames 1 40 50 60 70 80 90 100";

class ReceiverFlood : public ReceiverSide {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay", 200);
        ASSERT_NO_FATAL_FAILURE(StartSimulator());
    }

    void Started()
    {
        ASSERT_TRUE(ReceiverPresent);
        ASSERT_TRUE(testbed::WaitUntilIdle());
        baseline = PrivateBytes();
    }

    // One stream of the simulator (stream MS BAUD WHAT) while the windows are watched: they
    // answered every question, what waits stayed within its bounds, and so did the memory.
    void Flood(const std::string& what, int ms, int baud)
    {
        SCOPED_TRACE(what + " at " + std::to_string(baud));
        std::vector<HWND> windows{Form1->Handle(), Main->Handle()};
        if (Form3->Visible()) windows.push_back(Form3->Handle());
        Watch watch(windows);
        const std::string reply = sim->Tell("stream " + std::to_string(ms) + " " + std::to_string(baud) + " " + what, 120000);
        watch.Stop();
        EXPECT_EQ(reply.rfind("ok lines=", 0), 0u) << reply;
        EXPECT_GT(watch.Asked(), 0);
        EXPECT_EQ(watch.Unanswered(), 0) << "the longest answer took " << watch.Longest() << " ms";
        EXPECT_LE(Main->Waiting().Bytes(), TWaitingLines::MaxBytes);
        EXPECT_LE(ReceiverLink.LineBuffer.Pending().size(), TReceiverLineBuffer::MaxLength + 1);
        EXPECT_LT(watch.Peak(), baseline + 64 * kMiB) << "private bytes from " << baseline << " to " << watch.Peak();
        EXPECT_TRUE(ReceiverPresent);
        ASSERT_TRUE(SettleAfterFlood(*sim));
    }

    // Once the port has brought the last of it, the program is as before: its memory back, and
    // idle.
    void ExpectCalm()
    {
        ASSERT_TRUE(testbed::PumpUntil([] { return Main->Waiting().Lines() == 0 && !Main->Timer1.Enabled(); }, 10000));
        testbed::PumpFor(500);
        EXPECT_LT(PrivateBytes(), baseline + 8 * kMiB) << "private bytes from " << baseline << " to " << PrivateBytes();
        const double before = CpuSeconds();
        testbed::PumpFor(2000);
        EXPECT_LT(CpuSeconds() - before, 0.5) << "the process kept busy";
    }

    // The learning log says once that lines were dropped, when any were.
    static void ExpectDropsLoggedOnce(const ui::Memo& log)
    {
        const std::vector<std::wstring> lines = log.Lines();
        const auto count = std::count(lines.begin(), lines.end(), DroppedLinesText(CurrentLanguage));
        EXPECT_EQ(count, DroppedLines() > 0 ? 1 : 0) << DroppedLines() << " lines dropped";
    }

    static bool LogHas(const ui::Memo& log, const std::wstring& line)
    {
        const std::vector<std::wstring> lines = log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::size_t baseline = 0;
};

// Normal mode: the program at work takes floods of lines that are no code and of code lines;
// a press afterwards is recognised as before.
TEST_F(ReceiverFlood, NormalModeStaysUpAnswersAndRecognisesTheNextPress)
{
    CreateForms();
    ASSERT_NO_FATAL_FAILURE(Started());
    ASSERT_EQ(ReceiverMode, rmNormal);
    ASSERT_NO_FATAL_FAILURE(Flood(kNoVerdictLines, 3000, 0));
    ASSERT_NO_FATAL_FAILURE(Flood(kNoVerdictLines, 3000, 19200));
    ASSERT_NO_FATAL_FAILURE(ExpectCalm());
    ASSERT_NO_FATAL_FAILURE(Flood(std::string("code ") + kCode, 3000, 19200));
    ASSERT_NO_FATAL_FAILURE(Flood(std::string("code ") + kCode, 3000, 0));
    EXPECT_FALSE(codes.empty());
    ASSERT_NO_FATAL_FAILURE(ExpectCalm());

    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy && !ReceiverLink.Lockout.Running(); }, 10000));
    codes.clear();
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(testbed::PumpUntil([this] { return !codes.empty(); }, 3000));
    EXPECT_EQ(codes.back(), (HandedCode{L"0110100101101001", false}));
}

TEST_F(ReceiverFlood, TheHoldTestStaysUpAnswersAndIsEndedByANormalHoldAfterwards)
{
    CreateForms();
    ASSERT_NO_FATAL_FAILURE(Started());
    learntest::OpenLearnWindow();
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    ReceiverMode = rmHoldTest;
    Main->Memo1.Clear();
    const std::wstring end = L"*****End test: Hold button*****";

    // lines with no verdict, as fast as the port takes them: some are dropped, said once
    ASSERT_NO_FATAL_FAILURE(Flood(kNoVerdictLines, 3000, 0));
    EXPECT_EQ(ReceiverMode, rmHoldTest);
    EXPECT_FALSE(LogHas(Main->Memo1, end));
    ExpectDropsLoggedOnce(Main->Memo1);
    ASSERT_NO_FATAL_FAILURE(ExpectCalm());

    // repeat frames with no period, as fast as 19200 baud carry them: none is dropped
    const std::size_t dropped = DroppedLines();
    ASSERT_NO_FATAL_FAILURE(Flood(kAperiodicFrames, 3000, 19200));
    EXPECT_EQ(DroppedLines(), dropped);
    EXPECT_EQ(ReceiverMode, rmHoldTest);
    EXPECT_FALSE(LogHas(Main->Memo1, end));
    // the log of the dots stays one line of bounded length
    EXPECT_LE(Main->Memo1.LastLine().size(), MaxHoldProgressLine);
    ASSERT_NO_FATAL_FAILURE(ExpectCalm());

    // valid code lines as fast as the port takes them: the eleventh gives the verdict, and
    // training goes on under the flood
    ASSERT_NO_FATAL_FAILURE(Flood(std::string("code ") + kCode, 3000, 0));
    EXPECT_TRUE(LogHas(Main->Memo1, end));
    EXPECT_TRUE(LogHas(Main->Memo1, L"This is a remote with no special repeat code."));
    ASSERT_NO_FATAL_FAILURE(ExpectCalm());
    EXPECT_LE(static_cast<std::size_t>(GetWindowTextLengthW(Main->Memo1.Handle())), LearningLogLength);

    // a normal hold afterwards: the hold test ends with the remote's repeat pattern
    ASSERT_EQ(sim->Tell("gap 30"), "ok");
    ReceiverMode = rmHoldTest;
    CaptureArmed = true;
    Main->Memo1.Clear();
    ASSERT_EQ(sim->Tell(std::string("hold ") + kCode + " 48", 20000), "ok");
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmTraining; }, 10000));
    EXPECT_TRUE(LogHas(Main->Memo1, end));
    EXPECT_TRUE(LogHas(Main->Memo1, L"This is a remote with special repeat code."));
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 1);
    EXPECT_EQ(RemoteData.RepeatCode.Pulses[0], 40);
    learntest::CloseLearnWindow();
}

// The correction dialog, driven from inside its own modal loop: floods in its sampling stage and
// in its hold stage, the last of code lines that end the hold test; then a second correction whose
// normal hold ends it.
class CorrectionFlood : public ReceiverFlood {
protected:
    void SetUp() override
    {
        ReceiverFlood::SetUp();
        dir = testbed::NewScratchDir("correction-flood");
        file = testbed::WindowsPath(dir + "/OLD_TV.IRD");
        old = OldFormatRemote();
        ASSERT_TRUE(TMain::WriteRemoteFile(file, *old));
        std::memcpy(&RemoteData, old.get(), sizeof RemoteData);
    }
    void TearDown() override
    {
        ReceiverFlood::TearDown();
        testbed::RemoveScratchDir(dir);
    }

    std::string dir;
    std::wstring file;
    std::unique_ptr<TRemoteData> old;
};

TEST_F(CorrectionFlood, BothStagesStayUpAnswerAndANormalHoldEndsTheNextCorrection)
{
    testbed::BoxAnswerer box(L"Warning", IDOK, 20000);
    InTheCorrectionDialog first([this] {
        ASSERT_TRUE(testbed::WaitUntilIdle());
        baseline = PrivateBytes();
        // the sampling stage: lines with no code take no sample
        ASSERT_NO_FATAL_FAILURE(Flood(kNoVerdictLines, 2000, 0));
        EXPECT_EQ(Form3->CorrectionSampleCount, 0);
        EXPECT_EQ(ReceiverMode, rmCorrection);
        ExpectDropsLoggedOnce(Form3->Memo1);

        // the hold stage: floods that give no verdict
        ASSERT_TRUE(ToTheCorrectionHoldStage(*sim, kCode));
        ASSERT_NO_FATAL_FAILURE(Flood(kNoVerdictLines, 2000, 0));
        const std::size_t dropped = DroppedLines();
        ASSERT_NO_FATAL_FAILURE(Flood(kAperiodicFrames, 2000, 19200));
        EXPECT_EQ(DroppedLines(), dropped);
        EXPECT_EQ(ReceiverMode, rmCorrectionHold);
        EXPECT_TRUE(Form3->InHoldStage());
        ExpectDropsLoggedOnce(Form3->Memo1);

        // valid code lines: the eleventh ends the hold test, the record is written
        ASSERT_NO_FATAL_FAILURE(Flood(std::string("code ") + kCode, 3000, 0));
        EXPECT_FALSE(Form3->InHoldStage());
        EXPECT_TRUE(LogHas(Form3->Memo1, L"New data sending...Ok"));
    });
    CreateForms(32, 1, 1500, file);
    ASSERT_TRUE(box.Wait());
    ASSERT_TRUE(first.Ran());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(RemoteData.Version, RemoteDataVersion);
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectCalm());

    // the next correction of the old remote: a normal hold ends its hold test
    ASSERT_TRUE(TMain::WriteRemoteFile(file, *old));
    std::memcpy(&RemoteData, old.get(), sizeof RemoteData);
    InTheCorrectionDialog second([this] {
        ASSERT_TRUE(ToTheCorrectionHoldStage(*sim, kCode));
        ASSERT_EQ(sim->Tell("gap 30"), "ok");
        ASSERT_EQ(sim->Tell(std::string("hold ") + kCode + " 48", 20000), "ok");
        EXPECT_TRUE(testbed::PumpUntil([] { return RemoteData.Version == RemoteDataVersion; }, 10000));
        testbed::PumpUntil([] { return !Form3->Visible(); }, 5000);
    });
    RemoteFileName = file;
    ASSERT_TRUE(FileHoldsRecord(RemoteFileName, RemoteData));
    ReceiverMode = rmCorrection;
    CaptureArmed = true;
    Form3->ShowModal();
    ReceiverMode = rmNormal;
    ASSERT_TRUE(second.Ran());
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 1);
    EXPECT_EQ(RemoteData.RepeatCode.Pulses[0], 40);
    EXPECT_TRUE(LogHas(Form3->Memo1, L"This is a remote with special repeat code."));
    EXPECT_TRUE(LogHas(Form3->Memo1, L"New data sending...Ok"));
}

}  // namespace
}  // namespace rxtest
