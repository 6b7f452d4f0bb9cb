/*
 * Follows text from the receiver along its whole path: reads are gathered into lines, lines are
 * recognised as status, calibration or code, and a handled code starts a key lockout that discards
 * text for a while. The link object holds the line buffer, the lockout, the last status and the
 * error collection, so what a line means can depend on the lines before it. Further tests cover
 * the queue of waiting lines and the ranges of stored values. Time is a plain number advanced by
 * hand, which makes the lockout exact to the millisecond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receiver/core/ReceiverLines.h"

namespace {

// The window side as far as the receiving path needs it: a clock, the mode and the routing.
struct Window {
    TReceiverLink link;
    TRepeatPattern pattern;
    // The members are the mode, whether capture is armed, the language and the port number; the
    // last one ends up in hints such as "COM3".
    TLineContext context{rmNormal, true, 0, 3};
    uint64_t now = 0;
    std::vector<TReceiverLineResult> results;
    std::vector<std::string> lines;

    // LostAt: where in the chunk the port dropped bytes (npos: nowhere)
    void Receive(std::string_view chunk, std::size_t lostAt = std::string_view::npos)
    {
        // Mode and time go in with the bytes because a running lockout throws text away before it
        // is cut into lines.
        const TReceivedText text = link.DataReceived(chunk, context.Mode, now, lostAt);
        for (const std::string& line : text.Lines) {
            lines.push_back(line);
            // The scale comes from the length of the whole text and not of the line, so it has to
            // be set before the line is parsed.
            if (context.Mode == rmHoldTest || context.Mode == rmCorrectionHold)
                link.CodeLines.PulseScale = PulseScaleFor(text.Length, line.size());
            results.push_back(link.ParseReceiverLine(line, context, pattern));
            // The lockout starts after a code has been handled. Lines cut from the same text are
            // still processed, since they have already left the buffer.
            if (results.back().CodeHandled) link.Lockout.Start(now);
        }
    }
    // Plays the timer: the lockout ends only when time is moved through this method.
    void Advance(uint64_t ms)
    {
        now += ms;
        if (link.Lockout.Expired(now)) link.Lockout.TimeKeyTimer();
    }
};

// One input line with what the parser must report for it and the status it must leave behind.
struct LineCase {
    std::string line;
    TReceiverLineKind kind;
    std::string result;
    std::wstring hint;  // empty: no hint
    std::string status; // ReceiverStatus afterwards (it starts empty)
};

}  // namespace

TEST(ReceiverLines, EveryKindOfLine)
{
    // The byte after the comma is the value: 10 gives 126 + 10 = 136 for D and 127 - 10 = 117 for
    // d, while T takes it as it is. A missing value counts as 0. Status lines must match in full
    // and in case: one extra "t" makes a general NewRX line, and "rx>St" is taken for a code.
    const std::vector<LineCase> cases = {
        {"NewRX-D,\x0A", lkDelayUp, "New D = 136", L"Delay = 136", ""},
        {"NewRX-d,\x0A", lkDelayDown, "New D = 117", L"Delay = 117", ""},
        {"NewRX-T,\x40", lkNewT, "New T = 64", L"Receiver... Ok", "New T"},
        {"NewRX-T,", lkNewT, "New T = 0", L"Receiver... Ok", "New T"},
        {"NewRX-D", lkDelayUp, "New D = 126", L"Delay = 126", ""},
        {"NewRX-V,0", lkVersionRequest, "Get My Version", L"", ""},
        {"NewRX-S,p", lkStopped, "STOP", L"STOP Receiver", "STOP"},
        {"NewRX-S,t", lkStarted, "START", L"START Receiver", "START"},
        {"NewRX-N,o", lkSerialFollows, "Get Ser.Num", L"", ""},
        {"NewRX-S,tt", lkOtherNewRX, "NEW RX ... Ok", L"", ""},
        {"NewRX", lkOtherNewRX, "NEW RX ... Ok", L"", ""},
        {"Ser.No:004711", lkSerialNumber, "Ser.No:004711", L"Ser.No:004711", ""},
        {"RX>T\x7F", lkEcho, "RX>T\x7F", L"Initializing the receiver", "RX>T\x7F"},
        {"RX>V0", lkEcho, "RX>V0", L"Get receiver version...", "RX>V0"},
        {"RX>St", lkEcho, "RX>St", L"Starting receiver...", "RX>St"},
        {"RX>Sp", lkEcho, "RX>Sp", L"Stoping receiver...", "RX>Sp"},
        {"RX>Rt", lkEcho, "RX>Rt", L"", "RX>Rt"},
        {"RX>No", lkEcho, "RX>No", L"", "RX>No"},
        {"RX>", lkEcho, "RX>", L"", "RX>"},
        {"IR Receiver TQX1.0", lkVersion, "Receiver Version: IR Receiver TQX1.0",
         L"Receiver Version: IR Receiver TQX1.0", ""},
        {"IR Receiver TQ9876", lkVersion, "Receiver Version: IR Receiver TQ9876",
         L"Receiver Version: IR Receiver TQ9876", ""},
        {"Unknown Command", lkUnknownCommand, "Unknown Command", L"", ""},
        {"ERROR", lkError, "ERROR", L"", ""},
        {"IR Receiver TQY1.0 ...Ok", lkIdentification, "Found...  IR Receiver TQY1.0",
         L"Found...  IR Receiver TQY1.0 at COM3", ""},
        {"IR Receiver TQX1.0 ...Ok and more", lkIdentification, "Found...  IR Receiver TQX1.0",
         L"Found...  IR Receiver TQX1.0 at COM3", ""},
        {"IR Receiver TQX1.0 ...OK", lkCode, "", L"", ""},
        {"IR Receiver TQX1.", lkCode, "", L"", ""},
        {"New-Ok", lkCode, "", L"", ""},  // no recalibration is pending
        {"T=40", lkCode, "", L"", ""},    // no error collection runs
        {"rx>St", lkCode, "", L"", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A new link for each row: the ERROR row starts a collection that would swallow later
        // lines.
        TReceiverLink link;
        TRepeatPattern pattern;
        const TReceiverLineResult r = link.ParseReceiverLine(c.line, {rmNormal, true, 0, 3}, pattern);
        EXPECT_EQ(r.Kind, c.kind);
        EXPECT_EQ(r.Result, c.result);
        EXPECT_EQ(r.ShowHint, !c.hint.empty());
        EXPECT_EQ(r.Hint, c.hint);
        EXPECT_EQ(link.ReceiverStatus, c.status);
        // The rearm timer is switched off by anything that begins with NewRX, even when the rest
        // is not understood.
        EXPECT_EQ(r.RearmTimerOff, c.line.rfind("NewRX", 0) == 0);
        // What no other rule recognises is a code line, and with capture armed that counts as
        // handled.
        EXPECT_EQ(r.CodeHandled, c.kind == lkCode);
        EXPECT_TRUE(r.Recalibration.empty());
    }
}

TEST(ReceiverLines, BulgarianHintsAndIdentificationState)
{
    TReceiverLink link;
    TRepeatPattern pattern;
    const TLineContext bulgarian{rmNormal, true, 1, 2};
    EXPECT_EQ(link.ParseReceiverLine("NewRX-S,p", bulgarian, pattern).Hint, L"СТОП Приемник");
    // The started hint mixes two Cyrillic letters with three Latin ones.
    EXPECT_EQ(link.ParseReceiverLine("NewRX-S,t", bulgarian, pattern).Hint, L"\u0421\u0422ART Приемник");
    EXPECT_EQ(link.ParseReceiverLine("RX>St", bulgarian, pattern).Hint, L"Стартиране на приемника...");

    const TReceiverLineResult found = link.ParseReceiverLine("IR Receiver TQX1.0 ...Ok", bulgarian, pattern);
    EXPECT_EQ(found.Hint, L"Намерен е IR Receiver TQX1.0 на COM2");
    // An identification also asks for the hint to be closed, and the stored version loses its
    // trailing " ...Ok".
    EXPECT_TRUE(found.CloseHint);
    EXPECT_EQ(link.ReceiverVersion, "IR Receiver TQX1.0");
    // Tells a receiver that was found from one that merely answered a version request.
    EXPECT_TRUE(IsFoundResult(found.Result));
    EXPECT_FALSE(IsFoundResult("Receiver Version: IR Receiver TQX1.0"));

    // A language without texts shows nothing in words but still recognises the line.
    const TReceiverLineResult other = link.ParseReceiverLine("NewRX-S,p", {rmNormal, true, 7, 2}, pattern);
    EXPECT_EQ(other.Kind, lkStopped);
    // The status was the echo "RX>St" before this line, so the change shows that recognition does
    // not depend on the language.
    EXPECT_EQ(link.ReceiverStatus, "STOP");
    EXPECT_EQ(other.Hint, L"");
}

TEST(ReceiverLines, ErrorCollectionAndRecalibration)
{
    TReceiverLink link;
    TRepeatPattern pattern;
    const TLineContext ctx{rmNormal, true, 0, 1};
    // ERROR is reported as an error and at the same time becomes the first text of the collection.
    EXPECT_EQ(link.ParseReceiverLine("ERROR", ctx, pattern).Kind, lkError);
    EXPECT_TRUE(link.ErrorSeen);
    // While collecting, an identification is collected and finds no receiver...
    EXPECT_EQ(link.ParseReceiverLine("IR Receiver TQX1.0 ...Ok", ctx, pattern).Kind, lkCollected);
    EXPECT_EQ(link.ReceiverVersion, "");
    // ... but status lines still count.
    EXPECT_EQ(link.ParseReceiverLine("NewRX-S,t", ctx, pattern).Kind, lkStarted);
    EXPECT_EQ(link.ParseReceiverLine("xdP", ctx, pattern).Kind, lkCollected);
    // Joined in order of arrival without separators. The start message is absent because it was
    // handled as a status line.
    EXPECT_EQ(link.CalibrationLines, "ERRORIR Receiver TQX1.0 ...OkxdP");

    // "T=" closes the collection, clears the text and produces the recalibration command; from
    // then on a "New-Ok" is expected.
    const TReceiverLineResult end = link.ParseReceiverLine("T=31", ctx, pattern);
    EXPECT_EQ(end.Kind, lkCollectionEnd);
    EXPECT_EQ(end.Result, "SEND NEW T");
    EXPECT_TRUE(end.BurstTimerOn);
    EXPECT_FALSE(link.ErrorSeen);
    EXPECT_TRUE(link.WaitingNewOk);
    EXPECT_EQ(link.CalibrationLines, "");
    // Must hold before the bytes are indexed. The fourth byte is the computed value, which the
    // next test pins down.
    ASSERT_EQ(end.Recalibration.size(), 5u);
    EXPECT_EQ(end.Recalibration.substr(0, 3), "TQX");
    EXPECT_EQ(end.Recalibration[4], 'X');

    const TReceiverLineResult ok = link.ParseReceiverLine("New-Ok", ctx, pattern);
    EXPECT_EQ(ok.Kind, lkNewOk);
    EXPECT_TRUE(ok.BurstTimerOff);
    EXPECT_FALSE(link.WaitingNewOk);
    // The second "New-Ok" meets no pending recalibration and is therefore read as a code.
    EXPECT_EQ(link.ParseReceiverLine("New-Ok", ctx, pattern).Kind, lkCode);
}

TEST(ReceiverLines, RecalibrationValueComesFromTheCollectedLines)
{
    TReceiverLink link;
    TRepeatPattern pattern;
    const TLineContext ctx{rmNormal, true, 0, 1};
    link.ParseReceiverLine("ERROR", ctx, pattern);
    link.ParseReceiverLine("xdP", ctx, pattern);
    // Widths E R R O R x d P: top 120, descending 100, 82; 82 - 31 = 51.
    EXPECT_EQ(link.ParseReceiverLine("T=", ctx, pattern).Recalibration, std::string("TQX") + char(51) + "X");
}

TEST(ReceiverLines, ErrorCollectionEndsWhenFullOrReset)
{
    TReceiverLink link;
    TRepeatPattern pattern;
    const TLineContext ctx{rmNormal, true, 0, 1};
    link.ParseReceiverLine("ERROR", ctx, pattern);
    // Offers 200 characters on top of the five of ERROR, enough to reach the limit. Being full
    // does not end the collection by itself.
    for (int i = 0; i < 10; ++i) link.ParseReceiverLine(std::string(20, 'Z'), ctx, pattern);
    EXPECT_EQ(link.CalibrationLines.size(), TReceiverLink::MaxCalibrationLength);
    EXPECT_TRUE(link.ErrorSeen);
    // Full: the next line that is no "T=" ends the collection and is read as usual.
    const TReceiverLineResult next = link.ParseReceiverLine("IR Receiver TQX1.0 ...Ok", ctx, pattern);
    // The line that arrives at a full collection is not lost: it ends the collection and is then
    // recognised as an identification.
    EXPECT_TRUE(next.CollectionAbandoned);
    EXPECT_EQ(next.Kind, lkIdentification);
    EXPECT_FALSE(link.ErrorSeen);
    EXPECT_EQ(link.CalibrationLines, "");
    EXPECT_EQ(link.ParseReceiverLine("T=40", ctx, pattern).Kind, lkCode);

    // A full collection still answers a "T=" that comes next.
    link.ParseReceiverLine("ERROR", ctx, pattern);
    // A single line longer than the limit is cut to fit, not refused.
    link.ParseReceiverLine(std::string(300, 'd'), ctx, pattern);
    EXPECT_EQ(link.CalibrationLines.size(), TReceiverLink::MaxCalibrationLength);
    EXPECT_EQ(link.ParseReceiverLine("T=40", ctx, pattern).Kind, lkCollectionEnd);

    link.ParseReceiverLine("ERROR", ctx, pattern);
    // A reset drops the collection without a command, so the identification after it is recognised
    // again.
    link.ResetErrorCollection();
    EXPECT_EQ(link.ParseReceiverLine("IR Receiver TQX1.0 ...Ok", ctx, pattern).Kind, lkIdentification);
}

TEST(ReceiverLines, CodeLinesByCaptureAndMode)
{
    TReceiverLink link;
    TRepeatPattern pattern;
    // After the leading X come the widths 100, 40, 40, 100, 40. The wide ones read as 1 and the
    // narrow ones as 0, which gives 10010 with a top width of 100.
    const std::string line = std::string("X") + char(100) + char(40) + char(40) + char(100) + char(40);

    // With capture disarmed the same line asks for learning and is not counted as handled, so it
    // cannot start a lockout.
    const TReceiverLineResult disarmed = link.ParseReceiverLine(line, {rmNormal, false, 0, 1}, pattern);
    EXPECT_TRUE(disarmed.StartLearning);
    EXPECT_FALSE(disarmed.CodeHandled);
    EXPECT_FALSE(link.CodeHandled);

    for (TReceiverMode mode : {rmNormal, rmTraining, rmLengthTest, rmCorrection}) {
        SCOPED_TRACE(int(mode));
        const TReceiverLineResult r = link.ParseReceiverLine(line, {mode, true, 0, 1}, pattern);
        EXPECT_TRUE(r.CodeHandled);
        EXPECT_TRUE(link.CodeHandled);
        EXPECT_TRUE(r.Decoded);
        EXPECT_FALSE(r.HoldStep);
        EXPECT_EQ(r.Info.Code, "10010");
        EXPECT_EQ(r.Info.TopWidth, 100);
        // Only the length test and the correction mode take over the measured top width; normal
        // operation and training leave it alone.
        EXPECT_EQ(r.SetsCodeTopWidth, mode == rmLengthTest || mode == rmCorrection);
    }
    // Both hold modes send the line to the hold test instead of decoding it, yet it still counts
    // as handled.
    for (TReceiverMode mode : {rmHoldTest, rmCorrectionHold}) {
        const TReceiverLineResult r = link.ParseReceiverLine(line, {mode, true, 0, 1}, pattern);
        EXPECT_TRUE(r.CodeHandled);
        EXPECT_TRUE(r.HoldStep);
        EXPECT_FALSE(r.Decoded);
    }
    // The next line starts with CodeHandled clear.
    link.ParseReceiverLine("NewRX-S,p", {rmNormal, true, 0, 1}, pattern);
    EXPECT_FALSE(link.CodeHandled);
}

TEST(ReceiverLines, HoldVerdictSetsTheLockoutInterval)
{
    Window w;
    w.context.Mode = rmHoldTest;
    // Sum of a line: 'd' (100) - 32, then 33 for each 'A', 50 for 'R': 250, so 100 ms.
    for (int i = 0; i < 11; ++i) w.Receive("dAAAAR\r\n");
    ASSERT_EQ(w.results.size(), 11u);
    EXPECT_EQ(w.results.back().Hold.Info.Verdict, hvNoSpecialRepeat);
    EXPECT_EQ(w.link.Lockout.Interval(), 100u);
}

TEST(ReceiverLineBuffer, Chunking)
{
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
        std::string pending;
    };
    const std::string longLine(5000, 'A');
    // A line of exactly the limit must still come through, while one of 5000 characters must not.
    const std::string maxLine(TReceiverLineBuffer::MaxLength, 'B');
    std::string manyLines;
    std::vector<std::string> manyLinesCut;
    // 600 times 7 characters make 4200, more than the buffer holds, so lines have to leave in the
    // middle of the read.
    for (int i = 0; i < 600; ++i) {
        manyLines += "RX>Rt\r\n";
        manyLinesCut.push_back("RX>Rt");
    }
    manyLinesCut.push_back("RX>St");
    // Lines are handed out once the text ends in CR LF; until then even finished lines wait. A CR
    // LF at the very start of a text stays attached to the line after it, and one at its end
    // becomes a line of its own.
    const std::vector<Case> cases = {
        {"split across reads", {"NewRX-S", ",p\r\n"}, {"NewRX-S,p"}, ""},
        {"CR and LF in two reads", {"NewRX-S,p\r", "\n"}, {"NewRX-S,p"}, ""},
        {"two lines in one read", {"RX>Sp\r\nNewRX-S,p\r\n"}, {"RX>Sp", "NewRX-S,p"}, ""},
        {"lines wait while the text ends inside a line", {"RX>Sp\r\nNewRX-S"}, {}, "RX>Sp\r\nNewRX-S"},
        {"the text ends in CR LF in a later read", {"RX>Sp\r\nNew", "RX-S,p\r", "\n"}, {"RX>Sp", "NewRX-S,p"}, ""},
        {"an empty line joins the next", {"\r\nNewRX-S,p\r\n"}, {"\r\nNewRX-S,p"}, ""},
        {"an empty line ends a write", {"RX>St\r\n\r\n", "NewRX-S,t\r\n"}, {"RX>St", "\r\n", "NewRX-S,t"}, ""},
        {"an empty line alone", {"\r", "\n", "RX>Sp\r\n"}, {"\r\n", "RX>Sp"}, ""},
        {"a blank chunk alone is ignored", {"NewRX-S", " ", ",p\r\n"}, {"NewRX-S,p"}, ""},
        {"a blank inside a chunk is text", {"NewRX-S ,p\r\n"}, {"NewRX-S ,p"}, ""},
        {"overlong line dropped whole", {longLine.substr(0, 3000), longLine.substr(3000) + "\r\nRX>St\r\n"},
         {"RX>St"}, ""},
        {"the longest line kept", {maxLine + "\r\n"}, {maxLine}, ""},
        {"text without CR LF stays bounded", {longLine, longLine, "x\r", "\nRX>Rt\r\n"}, {"RX>Rt"}, ""},
        // 600 lines of 7 characters: the first 585 fill the buffer and go out before it is full.
        {"a full buffer hands out its lines", {manyLines + "RX>S", "t\r\n"}, manyLinesCut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.context.Mode = rmHoldTest;  // nothing is locked out
        for (const std::string& chunk : c.chunks) {
            w.Receive(chunk);
            // Checked after each read and not just at the end, because a buffer that grew too far
            // and then emptied would otherwise go unnoticed.
            EXPECT_LE(w.link.LineBuffer.Pending().size(), TReceiverLineBuffer::MaxLength + 1);
        }
        EXPECT_EQ(w.lines, c.lines);
        EXPECT_EQ(w.link.LineBuffer.Pending(), c.pending);
    }
}

TEST(ReceiverLineBuffer, BytesLostOnTheWayDropTheLineTheyBrokeWhole)
{
    struct Chunk {
        std::string bytes;
        // An index into the chunk: the bytes went missing just before this position. 0 means
        // before the read, and the length of the chunk means after it.
        std::size_t lostAt = std::string::npos;
    };
    struct Case {
        const char* name;
        TReceiverMode mode;
        std::vector<Chunk> chunks;
        std::vector<std::string> lines;
        std::size_t lost;
    };
    const std::string longLine(5000, 'A');
    // In the first row 14 is the length of the read, so the loss falls behind "NewRX-S". That line
    // and its continuation ",p" are dropped, while "RX>Sp" before it and "RX>St" after it survive.
    // A loss at a line end costs the following line, since nothing tells whether its beginning is
    // whole. An overlong line counts as too long and not as lost.
    const std::vector<Case> cases = {
        {"lost after a read: the whole lines before go, the broken one not",
         rmHoldTest, {{"RX>Sp\r\nNewRX-S", 14}, {",p\r\nRX>St\r\n"}}, {"RX>Sp", "RX>St"}, 1},
        {"lost before a read: its first line is broken", rmHoldTest, {{"X-S,p\r\nRX>St\r\n", 0}}, {"RX>St"}, 1},
        {"lost inside a read", rmHoldTest, {{"RX>Sp\r\nNewfoo\r\nRX>St\r\n", 10}}, {"RX>Sp", "RX>St"}, 1},
        {"lost at a line end: the next line may be cut, it goes too", rmHoldTest,
         {{"RX>Sp\r\nRX>St\r\nRX>Rt\r\n", 7}}, {"RX>Sp", "RX>Rt"}, 1},
        {"a CR before the loss and an LF after it end nothing", rmHoldTest,
         {{"RX>Sp\r\nNew\r", 12}, {"\nRX-S,p\r\nRX>St\r\n"}}, {"RX>Sp", "RX>St"}, 1},
        {"lost inside an overlong line: one line dropped, for its length", rmHoldTest,
         {{longLine, 4500}, {"\r\nRX>St\r\n"}}, {"RX>St"}, 0},
        {"lost inside text the lock-out drops: the next read's broken start goes too", rmNormal,
         {{"Zabcdef\r\n"}, {"RX>Sp\r\nNewRX", 13}, {"-S,p\r\n"}}, {"Zabcdef"}, 1},
        {"a lone blank with a loss is no blank to ignore", rmHoldTest, {{" ", 1}, {"p\r\nRX>St\r\n"}}, {"RX>St"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.context.Mode = c.mode;
        for (const Chunk& chunk : c.chunks) w.Receive(chunk.bytes, chunk.lostAt);
        EXPECT_EQ(w.lines, c.lines);
        EXPECT_EQ(w.link.LineBuffer.LostLines(), c.lost);
        // No remainder of a broken line may stay behind, or it would be joined to the next read.
        EXPECT_EQ(w.link.LineBuffer.Pending(), "");
    }
}

TEST(WaitingLines, BoundedInLinesAndBytesTheNewestDroppedWhole)
{
    // Builds a text as the line buffer would hand it out; the length includes two characters of CR
    // LF for each line.
    auto text = [](std::size_t lines, std::size_t length) {
        TReceivedText t;
        for (std::size_t i = 0; i < lines; ++i) t.Lines.push_back(std::string(length, char('a' + i % 26)));
        t.Length = lines * (length + 2);
        return t;
    };
    TWaitingLines waiting;
    // the shortest lines fill the line bound, four seconds of them at 19200 baud
    TReceivedText shortest = text(3000, 1);
    // Admit shortens the text it is given and returns how many lines it took away, starting from
    // the newest.
    EXPECT_EQ(waiting.Admit(shortest), 3000 - TWaitingLines::MaxLines);
    EXPECT_EQ(shortest.Lines.size(), TWaitingLines::MaxLines);
    // The letters repeat every 26 lines, so the last one shows that the end was cut off and not
    // the beginning.
    EXPECT_EQ(shortest.Lines.back(), std::string(1, char('a' + (TWaitingLines::MaxLines - 1) % 26)));  // the oldest stay
    EXPECT_EQ(shortest.Length, 9000u);  // the length the text came with scales the hold test
    EXPECT_LE(waiting.Bytes(), TWaitingLines::MaxBytes);
    // 19200 baud at ten bits a byte is 1920 bytes a second. Four seconds are 7680 bytes, or 2560
    // lines of one character with CR LF.
    EXPECT_GE(TWaitingLines::MaxLines * 3, 4 * 1920u);
    TReceivedText more = text(1, 1);
    EXPECT_EQ(waiting.Admit(more), 1u);
    EXPECT_TRUE(more.Lines.empty());

    // taking lines makes room again
    for (std::size_t i = 0; i < TWaitingLines::MaxLines; ++i) waiting.Taken(1);
    EXPECT_EQ(waiting.Lines(), 0u);
    EXPECT_EQ(waiting.Bytes(), 0u);
    TReceivedText first = text(3, 5);
    EXPECT_EQ(waiting.Admit(first), 0u);
    EXPECT_EQ(first.Lines.size(), 3u);
    EXPECT_EQ(waiting.Lines(), 3u);
    // Three lines of 5 + 2 characters make 21.
    EXPECT_EQ(waiting.Bytes(), 21u);
    // the bytes bound: the longest line takes half of them
    TReceivedText longest = text(3, TReceiverLineBuffer::MaxLength);
    // With 21 bytes already waiting, one line of the greatest length still fits and a second one
    // does not.
    EXPECT_EQ(waiting.Admit(longest), 2u);
    EXPECT_EQ(longest.Lines.size(), 1u);
    TReceivedText small = text(1, 5);
    // Refusing a long line does not close the queue; a short one that fits is still admitted.
    EXPECT_EQ(waiting.Admit(small), 0u);
    // The total runs over the whole life of the queue: the first overflow, then one line, then
    // two. Taking lines does not reset it.
    EXPECT_EQ(waiting.Dropped(), 3000 - TWaitingLines::MaxLines + 1 + 2);
}

TEST(ReceiverLineBuffer, ReplyAfterAWriteEndingInAnEmptyLineIsRecognised)
{
    Window w;
    w.context.CaptureArmed = false;  // a sender waits for the reply with capture disarmed
    // Gives two lines, the echo and a bare CR LF, so the reply is the third result.
    w.Receive("RX>St\r\n\r\n");
    w.Receive("NewRX-S,t\r\n");
    ASSERT_EQ(w.results.size(), 3u);
    EXPECT_EQ(w.results.back().Kind, lkStarted);
    EXPECT_EQ(w.link.ReceiverStatus, "START");
}

TEST(ReceiverLineBuffer, TextIsTakenOutBeforeItIsProcessed)
{
    TReceiverLineBuffer buffer;
    // The lines are copies owned by the result, which is why later calls to Add cannot disturb
    // them.
    const TReceivedText outer = buffer.Add("RX>Sp\r\n");
    EXPECT_EQ(buffer.Pending(), "");
    // Data events nested in the processing of the outer text see only what came after it.
    EXPECT_TRUE(buffer.Add("NewRX").Lines.empty());
    const TReceivedText nested = buffer.Add("-S,p\r\n");
    EXPECT_EQ(outer.Lines, std::vector<std::string>{"RX>Sp"});
    EXPECT_EQ(outer.Length, 7u);
    EXPECT_EQ(nested.Lines, std::vector<std::string>{"NewRX-S,p"});
    // 5 characters from the first read and 6 from the second: the length belongs to the text and
    // not to the read that completed it.
    EXPECT_EQ(nested.Length, 11u);
    EXPECT_EQ(buffer.Pending(), "");

    const TReceivedText two = buffer.Add("AB\r\nCDEFGH\r\n");
    EXPECT_EQ(two.Length, 12u);
    // 12 / 2 = 6, the text length divided by the line length.
    EXPECT_EQ(PulseScaleFor(two.Length, two.Lines[0].size()), 6);
    EXPECT_EQ(buffer.DroppedLines(), 0u);
}

TEST(ReceiverLineBuffer, TheHoldTestScalesByTheWholeTextWhereverTheReadsSplitIt)
{
    // Each write holds two code lines of the sum 250 and is delivered in two reads split at
    // Split. The text waits for its CR LF and is cut whole, so the line sums are scaled by the
    // length 16 of the write (twice 250 makes 500 and a key time of 200 ms) however a line was
    // cut; a read that ends at a line end is a text of its own (scale 1, 100 ms).
    const std::string write = "dAAAAR\r\ndAAAAR\r\n";
    struct Case {
        std::size_t split;
        uint32_t interval;
    };
    // A split at 16 makes the second read empty, 7 falls between CR and LF, and 9 and 11 lie
    // inside the second line. Only 8 falls on a line end and makes two texts.
    for (const Case& c : {Case{16, 200}, Case{11, 200}, Case{9, 200}, Case{7, 200}, Case{8, 100}}) {
        SCOPED_TRACE(c.split);
        Window w;
        w.context.Mode = rmHoldTest;
        // Six writes of two lines give twelve results, and the eleventh has index 10.
        for (int i = 0; i < 6; ++i) {  // the verdict comes with the eleventh line
            w.Receive(write.substr(0, c.split));
            w.Receive(write.substr(c.split));
        }
        ASSERT_EQ(w.results.size(), 12u);
        EXPECT_EQ(w.results[10].Hold.Info.Verdict, hvNoSpecialRepeat);
        EXPECT_EQ(w.link.Lockout.Interval(), c.interval);
    }
}

TEST(KeyLockout, TimerWithFakeClock)
{
    TKeyLockout lockout;
    std::vector<uint32_t> started;
    lockout.OnStart = [&](uint32_t ms) { started.push_back(ms); };
    // An interval of 0 is raised to 1, so a lockout has a duration.
    lockout.SetInterval(0);
    EXPECT_EQ(lockout.Interval(), 1u);
    lockout.SetInterval(100);

    // The return value tells whether the timer was really started. The second call is refused and
    // does not push the end back.
    EXPECT_TRUE(lockout.Start(1000));
    EXPECT_TRUE(lockout.KeyBusy);
    EXPECT_FALSE(lockout.Start(1050));  // a running timer keeps its start
    EXPECT_EQ(lockout.DueAt(), 1100u);
    EXPECT_FALSE(lockout.Expired(1099));
    // The end is inclusive: 1000 + 100 = 1100 already counts as over.
    EXPECT_TRUE(lockout.Expired(1100));
    // Expired is the question and this call is the release; the owner of the clock has to make
    // both.
    lockout.TimeKeyTimer();
    EXPECT_FALSE(lockout.KeyBusy);
    EXPECT_FALSE(lockout.Running());
    EXPECT_TRUE(lockout.Start(1200));
    EXPECT_EQ(lockout.DueAt(), 1300u);
    // The callback ran for the two real starts and not for the refused one.
    EXPECT_EQ(started, (std::vector<uint32_t>{100, 100}));
}

TEST(KeyLockout, SecondCodeWithinTheKeyTimeIsDroppedOnlyBelowTheHoldTest)
{
    const std::string code = std::string("X") + char(100) + char(40) + char(40) + char(100) + char(40) + "\r\n";
    for (TReceiverMode mode : {rmNormal, rmTraining, rmLengthTest, rmHoldTest, rmCorrection, rmCorrectionHold}) {
        SCOPED_TRACE(int(mode));
        Window w;
        w.context.Mode = mode;
        // Must come before the first code, since a running timer keeps its end.
        w.link.Lockout.SetInterval(100);
        w.Receive(code);
        EXPECT_TRUE(w.link.Lockout.KeyBusy);
        w.Advance(50);
        w.Receive(code.substr(0, 3));  // also the line begun is dropped
        w.Receive(code.substr(3));
        // Relies on the order of the mode values: normal, training and length test lie below the
        // hold test and drop the second code; the others keep it.
        const std::size_t expected = mode < rmHoldTest ? 1 : 2;
        EXPECT_EQ(w.lines.size(), expected);
        // 50 + 50 reaches the interval of 100. In the modes that took the second code, it did not
        // extend the lockout.
        w.Advance(50);  // the key time is over
        EXPECT_FALSE(w.link.Lockout.KeyBusy);
        w.Receive(code);
        EXPECT_EQ(w.lines.size(), expected + 1);
    }
}

TEST(KeyLockout, BothCodesOfAWriteSplitInsideItsSecondLineAreTaken)
{
    const std::string one = std::string("X") + char(100) + char(40) + char(40) + char(100) + char(40);
    const std::string two = std::string("X") + char(40) + char(100) + char(100) + char(40) + char(100);
    Window w;
    w.link.Lockout.SetInterval(100);
    // Ends three characters into the second line, so the first line waits too, although its CR LF
    // has arrived.
    w.Receive(one + "\r\n" + two.substr(0, 3));
    EXPECT_TRUE(w.results.empty());
    EXPECT_FALSE(w.link.Lockout.KeyBusy);  // no lock-out before the text has ended
    w.Advance(10);
    w.Receive(two.substr(3) + "\r\n");
    ASSERT_EQ(w.results.size(), 2u);
    EXPECT_EQ(w.results[0].Info.Code, "10010");
    // The inverse widths give the inverse code, so the two results cannot be mistaken for one
    // another.
    EXPECT_EQ(w.results[1].Info.Code, "01101");
    EXPECT_TRUE(w.link.Lockout.KeyBusy);  // the lock-out starts with the end of the text
}

TEST(KeyLockout, StatusLinesDoNotLockOut)
{
    Window w;
    w.link.Lockout.SetInterval(100);
    // An echo that locked the input would make the answer right behind it disappear.
    w.Receive("RX>Sp\r\n");
    w.Receive("NewRX-S,p\r\n");
    EXPECT_EQ(w.lines.size(), 2u);
    EXPECT_FALSE(w.link.Lockout.KeyBusy);
}

TEST(ReceiverValues, StoredValuesAndVersionCharacters)
{
    // Values from 32 to 125 are kept. Anything outside falls back to 32 rather than to the nearer
    // limit, so 126 gives 32 and not 125.
    EXPECT_EQ(ValidReceiverT(20), 32);
    EXPECT_EQ(ValidReceiverT(32), 32);
    EXPECT_EQ(ValidReceiverT(60), 60);
    EXPECT_EQ(ValidReceiverT(125), 125);
    EXPECT_EQ(ValidReceiverT(126), 32);
    EXPECT_EQ(ValidReceiverT(255), 32);
    // Unlike the value above, a delay is moved to the nearer limit: at least 1 and at most 300.
    EXPECT_EQ(ClampKeyDelay(-5), 1u);
    EXPECT_EQ(ClampKeyDelay(0), 1u);
    EXPECT_EQ(ClampKeyDelay(150), 150u);
    EXPECT_EQ(ClampKeyDelay(301), 300u);
    // Takes what follows the 12 characters of "IR Receiver ". A shorter text gives an empty result
    // and must not be read past its end.
    EXPECT_EQ(ReceiverVersionCharacters("IR Receiver TQX1.0"), "TQX1.0");
    EXPECT_EQ(ReceiverVersionCharacters("IR Receiver TQ"), "TQ");
    EXPECT_EQ(ReceiverVersionCharacters("IR Rec"), "");
}
