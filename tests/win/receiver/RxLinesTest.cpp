// The receiver's lines after start-up: codes to the main window with the lock-out between two
// keys, the routing by receiver mode, the hold test, the recalibration after an error, the
// senders' waits, and a receiver that misbehaves.
#include "tests/win/receiver/RxFixture.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "receiver/core/CodeLines.h"

namespace rxtest {
namespace {

constexpr char kCode[] = "0110100101101001";

class ReceiverAtWork : public ReceiverSide {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartSimulator());
        CreateForms();
        ASSERT_TRUE(ReceiverPresent);
        ASSERT_TRUE(testbed::WaitUntilIdle());
    }

    bool WaitCodes(std::size_t n, int timeoutMs = 3000)
    {
        return testbed::PumpUntil([&] { return codes.size() >= n; }, timeoutMs);
    }

    // Pumps for the time a misbehaving answer needs, then a little more.
    static void Settle(int ms = 300) { testbed::PumpFor(ms); }

    // Counts the reads that the port delivers while it lives.
    struct ReadCounter {
        std::size_t count = 0;
        ui::NotifyEvent arrived = Main->AfComPort.OnDataRecived;
        ReadCounter()
        {
            Main->AfComPort.OnDataRecived = [this](ui::Object* sender) {
                ++count;
                if (arrived) arrived(sender);
            };
        }
        ReadCounter(const ReadCounter&) = delete;
        ReadCounter& operator=(const ReadCounter&) = delete;
        ~ReadCounter() { Main->AfComPort.OnDataRecived = arrived; }
    };

    // Pumps until the lock-out between two keys is over: received text is dropped while it runs.
    static bool WaitLockoutOver(int timeoutMs = 5000)
    {
        return testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy && !ReceiverLink.Lockout.Running(); }, timeoutMs);
    }
    // Pumps until a lock-out that started after the one due at DueBefore (a line came) is over.
    static bool WaitLockoutOfALine(uint64_t DueBefore, int timeoutMs = 5000)
    {
        return testbed::PumpUntil(
            [&] {
                return ReceiverLink.Lockout.DueAt() != DueBefore && !ReceiverLink.Lockout.KeyBusy &&
                       !ReceiverLink.Lockout.Running();
            },
            timeoutMs);
    }
};

TEST_F(ReceiverAtWork, APressReachesTheMainWindowOnceASecondInsideTheKeyTimeIsDroppedOtherModesRouteElsewhere)
{
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(WaitCodes(1));
    Settle();
    ASSERT_EQ(codes, (std::vector<HandedCode>{{L"0110100101101001", false}}));

    // a held button repeating its code every 100 ms: inside the key time of 300 ms
    ASSERT_EQ(sim->Tell("repeat none"), "ok");
    ASSERT_EQ(sim->Tell("gap 100"), "ok");
    codes.clear();
    ASSERT_EQ(sim->Tell("hold 0110100101101001 2"), "ok");
    Settle(500);
    EXPECT_EQ(codes.size(), 1u);
    // 400 ms apart: both count
    ASSERT_EQ(sim->Tell("gap 400"), "ok");
    codes.clear();
    ASSERT_EQ(sim->Tell("hold 11110000111100001 1"), "ok");
    EXPECT_TRUE(WaitCodes(2));
    Settle();
    EXPECT_EQ(codes, (std::vector<HandedCode>{{L"11110000111100001", false}, {L"11110000111100001", false}}));

    // while capture is disarmed nothing reaches the main window
    CaptureArmed = false;
    codes.clear();
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    Settle(500);
    EXPECT_TRUE(codes.empty());
    CaptureArmed = true;

    // the other modes send codes to the steps of learning and correction
    SetKeyTime(1);
    // (the arrival of the text feeds the capture's burst too, whose end reaches the same
    // steps: only the line's own entry is looked for)
    auto pressIn = [&](TReceiverMode mode) {
        ReceiverMode = mode;
        Main->Memo1.Clear();
        EXPECT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
        Settle();
        return Main->Memo1.Lines();
    };
    auto has = [](const std::vector<std::wstring>& lines, const std::wstring& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    NominalLength = 16;
    Training = TTrainingState{};
    EXPECT_TRUE(has(pressIn(rmTraining), L"№1 -> 0110100101101001 ...Ok"));
    EXPECT_EQ(Main->Edit1.Text(), L"0110100101101001");
    TestRun = 2;
    EXPECT_TRUE(has(pressIn(rmLengthTest), L"№2 -> 0110100101101001 ....Ok"));
    EXPECT_EQ(RunLengths[2], 16);
    EXPECT_EQ(CodeTopWidth, 95);
    // the correction dialog takes them only while it shows
    const std::wstring correction = L"№1 от 5 ->0110100101101001";
    pressIn(rmCorrection);
    EXPECT_EQ(Form3->CorrectionSampleCount, 0);
    Form3->Show();
    pressIn(rmCorrection);
    EXPECT_TRUE(MemoHas(Form3->Memo1, correction));
    EXPECT_EQ(Form3->CorrectionSampleCount, 1);
    Form3->Hide();
    EXPECT_TRUE(codes.empty());

    // disarmed, a press starts learning while the window shows with Start Learn enabled
    ReceiverMode = rmNormal;
    CaptureArmed = false;
    Main->Show();
    Main->ButtonStartLearn.SetEnabled(true);
    Main->Memo1.Clear();
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    Settle();
    // (the arrival of the data or the line acts as the click; the first one disables the button)
    const std::vector<std::wstring> log = Main->Memo1.Lines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], L"*****Begin of test: DETERMINE SIGNAL LENGTH*****");
    EXPECT_TRUE(Main->SaveDataPending);
    EXPECT_FALSE(Main->ButtonStartLearn.Enabled());
    EXPECT_TRUE(codes.empty());
    Main->Close();
    EXPECT_EQ(ReceiverMode, rmNormal);
}

TEST_F(ReceiverAtWork, TheHoldTestFindsTheRepeatPatternAndSetsTheTimeBetweenTwoKeys)
{
    ReceiverMode = rmHoldTest;
    Main->Memo1.Clear();
    ASSERT_EQ(sim->Tell("gap 30"), "ok");
    // one code line and the 48 repeat frames of six measurements: nothing is dropped in the
    // hold test although the frames come far inside the key time
    ASSERT_EQ(sim->Tell(std::string("hold ") + kCode + " 48", 20000), "ok");
    ASSERT_TRUE(testbed::PumpUntil([] { return Main->TimeKey.Interval() != 300; }, 5000));
    const std::vector<std::wstring> log = Main->Memo1.Lines();
    // each measurement on a line of its own (the burst path of the arrivals logs beside them)
    std::vector<std::wstring> measurements;
    for (const std::wstring& line : log)
        if (line.rfind(L"№", 0) == 0) measurements.push_back(line);
    ASSERT_EQ(measurements.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(measurements[i].rfind(L"№" + std::to_wstring(i + 1) + L" от 5 -> 40 80 ", 0), 0u) << i;
    EXPECT_TRUE(MemoHas(Main->Memo1, L"This is a remote with special repeat code."));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"Max \"Time between two keys\" = 18ms"));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"\"Time between two keys\" = 15ms"));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"*****End test: Hold button*****"));
    // 126 - 80 = 46, 40 % of it 18, with a special repeat pattern 20 % less
    EXPECT_EQ(Main->TimeKey.Interval(), 15u);
    EXPECT_EQ(ProgramOptions.KeysDelay, 15);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay"), 15u);
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 1);
    EXPECT_EQ(RemoteData.RepeatCode.PulseCount, 2);
    // the period is read one width after the frames' start
    EXPECT_EQ(RemoteData.RepeatCode.Pulses[0], 40);
    EXPECT_EQ(RemoteData.RepeatCode.Pulses[1], 80);

    // the pattern found is now recognised in normal use: a repeat frame is a repeat (the
    // verdict's start of training left capture disarmed; the main window's activation arms it)
    ReceiverMode = rmNormal;
    CaptureArmed = true;
    SetKeyTime(1);
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy; }, 2000));
    // the repeat comes well after the 1 ms key time, also on a loaded machine
    ASSERT_EQ(sim->Tell("gap 400"), "ok");
    ASSERT_EQ(sim->Tell(std::string("hold ") + kCode + " 1"), "ok");
    ASSERT_TRUE(WaitCodes(2));
    EXPECT_EQ(codes[0], (HandedCode{L"0110100101101001", false}));
    EXPECT_EQ(codes[1], (HandedCode{L"40 80 ", true}));

    // a second hold test starts afresh: a remote that repeats its code is told apart
    ReceiverMode = rmHoldTest;
    Main->Memo1.Clear();
    ASSERT_EQ(sim->Tell("repeat none"), "ok");
    ASSERT_EQ(sim->Tell(std::string("hold ") + kCode + " 10", 20000), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return MemoHas(Main->Memo1, L"*****End test: Hold button*****"); }, 5000));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"This is a remote with no special repeat code."));
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 0);
}

TEST_F(ReceiverAtWork, AWriteThePortDeliversInTwoReadsSplitInsideALineIsTakenWhole)
{
    // Two code lines in one write, its second line cut between two reads: the first read starts
    // no lock-out, so the second code is not dropped (the key time is far longer than the time
    // between the reads).
    SetKeyTime(3000);
    const std::string one = "Z-__-_--_-__-_--_";   // 0110100101101001 at the widths 45 and 95
    const std::string two = "Z____----____----_";  // 11110000111100001
    auto read = [] { return !ReceiverLink.LineBuffer.Pending().empty(); };
    ASSERT_EQ(sim->Tell("raw \"" + one + "\\r\\n" + two.substr(0, 6) + "\""), "ok");
    ASSERT_TRUE(testbed::PumpUntil(read, 3000));
    ASSERT_EQ(sim->Tell("raw \"" + two.substr(6) + "\\r\\n\""), "ok");
    EXPECT_TRUE(WaitCodes(2));
    EXPECT_EQ(codes, (std::vector<HandedCode>{{L"0110100101101001", false}, {L"11110000111100001", false}}));
    SetKeyTime(1);
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy; }, 5000));

    // In the hold test the length of the whole text scales the line sums: 'd' + T - 64 (T is 40),
    // four times 33 and 50 make 258, twice that in a text of 16 characters; 40 % of 516 is the
    // key time of 206 ms. Five such writes split inside their second line, then a last line.
    ReceiverMode = rmHoldTest;
    Main->Memo1.Clear();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(sim->Tell("raw \"dAAAAR\\r\\ndAA\""), "ok");
        ASSERT_TRUE(testbed::PumpUntil(read, 3000));
        ASSERT_EQ(sim->Tell("raw \"AAR\\r\\n\""), "ok");
        ASSERT_TRUE(testbed::PumpUntil([&] { return !read(); }, 3000));
    }
    ASSERT_EQ(sim->Tell("raw \"dAAAAR\\r\\n\""), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return MemoHas(Main->Memo1, L"*****End test: Hold button*****"); }, 5000));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"This is a remote with no special repeat code."));
    EXPECT_TRUE(MemoHas(Main->Memo1, L"Recommended \"Time between two keys\" = 206ms"));
    EXPECT_EQ(Main->TimeKey.Interval(), 206u);
}

TEST_F(ReceiverAtWork, SendersWaitForTheirOwnAnswer)
{
    // no answer: the wait gives up after its passes
    ASSERT_EQ(sim->Tell("mute on"), "ok");
    DWORD start = GetTickCount();
    EXPECT_FALSE(SendStopCommand(Main->PIC));
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, 2000u);
    EXPECT_LT(took, 8000u);  // it ends; a loaded machine stretches the delays

    // a late answer comes after the wait; its status does not answer the next command
    ASSERT_EQ(sim->Tell("mute off"), "ok");
    // (late enough to stay late when a loaded machine stretches the wait's delays)
    ASSERT_EQ(sim->Tell("late 5000"), "ok");
    EXPECT_FALSE(SendStartCommand(Main->PIC));
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverStatus == "START"; }, 6000));
    ASSERT_EQ(sim->Tell("mute on"), "ok");
    EXPECT_FALSE(SendStartCommand(Main->PIC));

    // on time again, split into two writes: answered
    ASSERT_EQ(sim->Tell("late 0"), "ok");
    ASSERT_EQ(sim->Tell("mute off"), "ok");
    ASSERT_EQ(sim->Tell("split on 30"), "ok");
    EXPECT_TRUE(SendStopCommand(Main->PIC));
    ReceiverT = 50;
    EXPECT_TRUE(SendParameterCommand(Main->PIC));
    EXPECT_EQ(sim->Log().back().value, 50);
    EXPECT_TRUE(codes.empty());
}

TEST_F(ReceiverAtWork, LinesOfAReadThatComesWhileTheOneBeforeIsParsedFollowItsLines)
{
    // The hold modes let messages flow between two lines: a read delivered then (here a posted
    // message that hands in the second read) must not get ahead of the lines that came before
    // it. A receiver answers a command with its echo and then its status, often in two reads;
    // parsed the other way round, the echo took the status away from the command that waited.
    auto text = [](std::initializer_list<const char*> lines) {
        TReceivedText t;
        for (const char* line : lines) {
            t.Lines.push_back(line);
            t.Length += std::string(line).size() + 2;
        }
        return t;
    };
    struct Case {
        TReceiverMode mode;
        TReceivedText first, second;
        std::string status;  // the status of the last status line, in the order they came
    };
    const Case cases[] = {
        {rmHoldTest, text({"RX>Sp"}), text({"NewRX-S,p"}), "STOP"},
        {rmCorrectionHold, text({"RX>St"}), text({"NewRX-S,t"}), "START"},
        {rmHoldTest, text({"RX>Sp", "NewRX-S,p"}), text({"NewRX-S,t"}), "START"},
        {rmCorrectionHold, text({"NewRX-S,t", "RX>Sp"}), text({"NewRX-S,p"}), "STOP"},
    };
    constexpr UINT kSecondRead = WM_APP + 77;
    const TReceivedText* second = nullptr;
    bool delivered = false;
    Form1->SetMessageHandler(kSecondRead, [&](ui::Message&) {
        Main->ProcessReceiverText(*second);
        delivered = true;
        return true;
    });
    for (const Case& c : cases) {
        ReceiverMode = c.mode;
        ReceiverStatus.clear();
        second = &c.second;
        delivered = false;
        PostMessageW(Form1->Handle(), kSecondRead, 0, 0);
        Main->ProcessReceiverText(c.first);
        EXPECT_TRUE(delivered) << "the second read came inside the parsing of the first";
        EXPECT_EQ(ReceiverStatus, c.status) << c.first.Lines[0] << " then " << c.second.Lines[0];
    }
    Form1->SetMessageHandler(kSecondRead, nullptr);
    ReceiverMode = rmNormal;
}

TEST_F(ReceiverAtWork, ErrorBurstsAndMisbehavingTextNeitherCrashNorHangNorLoseTheLinesAfterThem)
{
    // an error burst is answered with the recalibration of its lines
    const std::size_t before = sim->Log().size();
    ASSERT_EQ(sim->Tell("merge on"), "ok");  // the whole burst in one write
    ASSERT_EQ(sim->Tell("error 3"), "ok");
    ASSERT_TRUE(sim->WaitFor("recalibration", 1, 3000, before));
    // "New-Ok" switches the burst timer off again
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.WaitingNewOk && !Main->Timer1.Enabled(); }, 3000));
    Settle();
    // the lines the simulator sends: ERROR, then three lines of short and long widths
    std::string collected = "ERROR";
    for (int i = 0; i < 3; ++i) {
        collected += 'Z';
        for (int k = 0; k < 12; ++k) collected += static_cast<char>((k + i) % 3 ? 45 : 95);
    }
    const LoggedCommand recalibration = sim->Log().back();
    EXPECT_EQ(recalibration.cmd, "recalibration");
    EXPECT_EQ(recalibration.value, CalibrationValue(collected));
    // "New-Ok" switched the burst timer off again; nothing of the burst was a code
    EXPECT_FALSE(ReceiverLink.WaitingNewOk);
    EXPECT_FALSE(Main->Timer1.Enabled());
    EXPECT_FALSE(ReceiverLink.ErrorSeen);
    EXPECT_TRUE(ReceiverLink.CalibrationLines.empty());
    EXPECT_TRUE(codes.empty());

    // an error that never ends does not swallow the receiver's lines for good
    ASSERT_EQ(sim->Tell("merge off"), "ok");
    ASSERT_EQ(sim->Tell("line ERROR"), "ok");
    ASSERT_EQ(sim->Tell("overlong 250"), "ok");  // fills the collection
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(WaitCodes(1));
    EXPECT_EQ(codes[0].code, L"0110100101101001");

    codes.clear();
    ASSERT_TRUE(WaitLockoutOver());
    // two lines in one write are two lines
    ASSERT_EQ(sim->Tell("line NewRX-S,p NewRX-S,t"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverStatus == "START"; }, 3000));
    EXPECT_EQ(Form2->Label1.Caption(), L"START Receiver");

    // an overlong line is dropped whole; the buffer never holds more than its bound
    const std::size_t dropped = ReceiverLink.LineBuffer.DroppedLines();
    ASSERT_EQ(sim->Tell("overlong 20000"), "ok");
    EXPECT_TRUE(testbed::PumpUntil([&] { return ReceiverLink.LineBuffer.DroppedLines() == dropped + 1; }, 5000));
    Settle();
    EXPECT_EQ(ReceiverLink.LineBuffer.DroppedLines(), dropped + 1);
    EXPECT_TRUE(ReceiverLink.LineBuffer.Pending().empty());
    EXPECT_TRUE(codes.empty());

    // endless text without a line end: bounded, and the line that finally ends it goes with it
    ReceiverStatus.clear();
    ASSERT_EQ(sim->Tell("endless 30000", 30000), "ok");
    Settle();
    EXPECT_LE(ReceiverLink.LineBuffer.Pending().size(), TReceiverLineBuffer::MaxLength + 1);
    ASSERT_EQ(sim->Tell("line NewRX-S,t"), "ok");
    ASSERT_EQ(sim->Tell("line NewRX-S,p"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverStatus == "STOP"; }, 3000));
    EXPECT_EQ(Form2->Label1.Caption(), L"STOP Receiver");
    EXPECT_TRUE(codes.empty());

    // bytes of no line at all, a lone blank, and a code split across two writes; each write
    // goes out once the one before has come in, so that each is a read of its own
    ASSERT_TRUE(WaitLockoutOver());
    const uint64_t due = ReceiverLink.Lockout.DueAt();
    {
        ReadCounter reads;
        for (const char* raw : {"raw \"\\x00\\xff\\r\"", "raw \" \"", "raw \"\\n\""}) {
            const std::size_t before = reads.count;
            ASSERT_EQ(sim->Tell(raw), "ok");
            ASSERT_TRUE(testbed::PumpUntil([&] { return reads.count > before; }, 5000)) << raw;
        }
    }
    // the short line was a (not recognised) repeat frame: its lock-out ends, and a code that came
    // before would lose its first part
    ASSERT_TRUE(WaitLockoutOfALine(due));
    ASSERT_EQ(sim->Tell("split on 40"), "ok");
    codes.clear();
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(WaitCodes(1));
    Settle();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back().code, L"0110100101101001") << "all codes: " << testing::PrintToString(codes);
    EXPECT_TRUE(ReceiverPresent);
}

// The process's commit charge, its private memory (Wine leaves PrivateUsage at 0 and fills
// only this).
std::size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

TEST_F(ReceiverAtWork, AFloodOfNoiseLeavesTheWindowAnsweringTheMemoryBoundedAndTheNextCodeRecognised)
{
    // While the port floods, another thread keeps asking the main window for an answer.
    const std::size_t before = PrivateBytes();
    ASSERT_GT(before, 0u);
    std::atomic<bool> flooding{true}, probed{false};
    std::atomic<int> asked{0}, unanswered{0};
    std::atomic<std::size_t> peak{before};
    const HWND window = Form1->Handle();
    std::thread prober([&] {
        while (flooding) {
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) == 0) ++unanswered;
            ++asked;
            peak = std::max(peak.load(), PrivateBytes());
            Sleep(20);
        }
        probed = true;
    });
    const std::string flood = sim->Tell("flood 5000", 120000);
    // The prober's last question is answered here, not while this thread waits for it.
    flooding = false;
    ASSERT_TRUE(testbed::PumpUntil([&] { return probed.load(); }, 10000));
    prober.join();
    ASSERT_EQ(flood, "ok");
    EXPECT_FALSE(codes.empty()) << "the noise's short lines reach the parser as codes";
    EXPECT_GT(asked.load(), 0);
    EXPECT_EQ(unanswered.load(), 0);
    // Five megabytes went through: nothing of them is kept beyond the line buffer's bound.
    EXPECT_LE(ReceiverLink.LineBuffer.Pending().size(), TReceiverLineBuffer::MaxLength + 1);
    EXPECT_LT(peak.load() - before, std::size_t{64} << 20) << "private bytes grew from " << before << " to " << peak.load();

    // The simulator has written the noise; its last bytes may still be on their way (in the
    // port's buffers, or read and not handed on yet), and its last line has no end. The port
    // keeps their order: a mark written after them tells when they are through. While they
    // drain, capture is off, so that their codes lock nothing out: a text that comes while a
    // code locks the keys out is dropped (as a real receiver's is), and the mark would go too.
    CaptureArmed = false;
    ASSERT_TRUE(WaitLockoutOver(10000)) << "the lock-out of the noise's last code did not end";
    // Bytes the port dropped at the noise's end take the line they broke with them, up to the
    // next line end: one goes first, so that the mark comes after it.
    ASSERT_EQ(sim->Tell("line ~"), "ok");
    ASSERT_EQ(sim->Tell("raw ~drained~"), "ok");
    const std::string mark = "~drained~";
    ASSERT_TRUE(testbed::PumpUntil(
        [&] {
            const std::string& pending = ReceiverLink.LineBuffer.Pending();
            return pending.size() >= mark.size() && pending.compare(pending.size() - mark.size(), mark.size(), mark) == 0;
        },
        30000))
        << "the mark written after the noise never reached the line buffer";
    // a line end after the mark ends the noise's last line: nothing of the noise is left
    ASSERT_EQ(sim->Tell("line ~"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverLink.LineBuffer.Pending().empty(); }, 10000));
    CaptureArmed = true;
    // Once its lock-out has run out, a status line sent once comes through.
    ASSERT_TRUE(WaitLockoutOver(10000));
    ReceiverStatus.clear();
    ASSERT_EQ(sim->Tell("line NewRX-S,p"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverStatus == "STOP"; }, 5000)) << "the status line after the noise was lost";

    // The noise is over: once the lock-out of its last line has run out, the next real press is
    // recognised.
    ASSERT_TRUE(testbed::PumpUntil([] { return !ReceiverLink.Lockout.KeyBusy && !ReceiverLink.Lockout.Running(); }, 10000));
    codes.clear();
    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(WaitCodes(1));
    EXPECT_EQ(codes.back().code, L"0110100101101001");
    EXPECT_TRUE(ReceiverPresent);
}

}  // namespace
}  // namespace rxtest
