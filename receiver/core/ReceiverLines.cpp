/*
 * Turns raw receiver bytes into recognised lines and changes of link state. A chunk enters through
 * DataReceived, which either drops it while the key lock-out holds or feeds it to the line buffer,
 * and starts the lock-out once lines come out. Each line then goes through ParseReceiverLine,
 * where the first matching test wins, so the order of the tests is part of the protocol. An error
 * collection and an awaited "New-Ok" are states that carry over from line to line and change how
 * later lines are read. TWaitingLines only counts: Admit must be matched by one Taken for each
 * line kept.
 */
#include "receiver/core/ReceiverLines.h"

#include <algorithm>

#include "common/core/Cp1251.h"
#include "common/core/Texts.h"

namespace {

constexpr std::string_view VersionPrefix = "IR Receiver TQ";
// The prefix has 14 characters, so four more complete a version, as "X1.0" does in "IR Receiver
// TQX1.0".
constexpr std::size_t VersionLength = 18;
constexpr std::string_view IdentificationTail = " ...Ok";
// IsFoundResult looks for this same text, both blanks included, so the results built here and that
// test change together.
constexpr std::string_view FoundPrefix = "Found...  ";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Characters From .. From + Count - 1, counted from 1, as far as the text has them.
std::string_view Characters(std::string_view text, std::size_t From, std::size_t Count)
{
    // Position 0 would wrap in From - 1, and substr throws for a start beyond the end, so both
    // give an empty view.
    if (From < 1 || From > text.size()) return {};
    return text.substr(From - 1, Count);
}

// The value byte of "NewRX-D", "NewRX-d" and "NewRX-T" replies: position 9; 0 when missing.
uint8_t ValueByte(std::string_view line) { return line.size() >= 9 ? static_cast<uint8_t>(line[8]) : 0; }

std::wstring Shown(std::string_view bytes) { return FromCp1251(bytes); }

}  // namespace

// ---- line buffer ----

namespace {

// The CR LF must lie wholly at or after from; one that begins earlier does not count.
bool EndsWithCrLf(const std::string& text, std::size_t from)
{
    const std::size_t n = text.size();
    return n >= from + 2 && text[n - 2] == '\r' && text[n - 1] == '\n';
}

}  // namespace

// End must be LineStart or the whole length: only then does the remaining text begin with an
// unended line, which makes LineStart = 0 right.
void TReceiverLineBuffer::TakeLines(std::size_t End, TReceivedText& Received)
{
    // A line takes its first character whatever it is, then runs to the next CR LF or to the end
    // of the text; the CR LF is skipped.
    const std::string_view text = std::string_view(Text).substr(0, End);
    std::size_t p = 0;
    while (p < text.size()) {
        // Starting one past p keeps a leading CR LF inside the line: "\r\nAB\r\n" gives the single
        // line "\r\nAB".
        std::size_t q = p + 1;
        while (q < text.size() && text.substr(q, 2) != "\r\n") ++q;
        Received.Lines.emplace_back(text.substr(p, q - p));
        p = q + 2;
    }
    // Added up rather than set, because one chunk can hand out lines several times into the same
    // Received.
    Received.Length += End;
    Text.erase(0, End);
    LineStart = 0;
}

TReceivedText TReceiverLineBuffer::Add(std::string_view Chunk)
{
    TReceivedText received;
    Add(Chunk, received);
    return received;
}

void TReceiverLineBuffer::Lost(TReceivedText& Received)
{
    if (LineStart > 0) TakeLines(LineStart, Received);
    // A line skipped already (overlong, or broken before) is counted already.
    if (!Overlong) {
        // Shares the skipping state of overlong lines, so Add discards what follows up to the next
        // CR LF. This happens even when no line was begun.
        Overlong = true;
        // A CR from before the gap must not pair with an LF that comes after it.
        OverlongCr = false;
        ++LostCount;
    }
    Text.clear();
    LineStart = 0;
}

void TReceiverLineBuffer::Add(std::string_view Chunk, TReceivedText& received)
{
    for (char ch : Chunk) {
        if (Overlong) {
            // The rest of an overlong line goes, up to and with its CR LF.
            if (OverlongCr && ch == '\n') Overlong = false;
            // Set again for each byte, so CR CR LF still ends the skipping.
            OverlongCr = ch == '\r';
            continue;
        }
        Text += ch;
        // A line ends at the first CR LF after its first character.
        if (EndsWithCrLf(Text, LineStart + 1)) {
            // The finished line stays in Text; it is handed out when a chunk leaves the whole text
            // ending in CR LF, when the buffer is full, or by Lost.
            LineStart = Text.size();
            continue;
        }
        // A full buffer hands out the lines it holds, as a text that ends here.
        if (Text.size() > MaxLength + 1 && LineStart > 0) TakeLines(LineStart, received);
        // A line of MaxLength characters may still end; one more character and it is dropped.
        const std::size_t line = Text.size() - LineStart;
        // 4096 characters and a CR make 4097 and are kept, since an LF may follow; any other byte
        // at 4097, or a 4098th that did not end the line, drops it.
        if (line > MaxLength + 1 || (line == MaxLength + 1 && ch != '\r')) {
            Overlong = true;
            // The byte that overflows may itself be the CR of the closing CR LF, as in 4096
            // characters followed by CR CR LF.
            OverlongCr = ch == '\r';
            // Cuts back to the finished lines, which are still to be handed out.
            Text.resize(LineStart);
            ++Dropped;
        }
    }
    // The text is cut once the whole of it ends in CR LF; a lone CR LF left at its end is a last
    // line of its own.
    if (EndsWithCrLf(Text, 0)) TakeLines(Text.size(), received);
}

// The counters Dropped and LostCount stay, as they run from the start.
void TReceiverLineBuffer::Clear()
{
    Text.clear();
    LineStart = 0;
    Overlong = false;
    OverlongCr = false;
}

// ---- lines waiting ----

std::size_t TWaitingLines::Admit(TReceivedText& Text)
{
    std::size_t kept = 0;
    for (const std::string& line : Text.Lines) {
        const std::size_t bytes = line.size() + 2;
        if (LineCount + 1 > MaxLines || ByteCount + bytes > MaxBytes) break;
        ++LineCount;
        ByteCount += bytes;
        ++kept;
    }
    const std::size_t dropped = Text.Lines.size() - kept;
    Text.Lines.resize(kept);
    DroppedCount += dropped;
    return dropped;
}

// LineLength must be the length Admit counted, or ByteCount drifts. The minimums keep the unsigned
// counters from wrapping below zero.
void TWaitingLines::Taken(std::size_t LineLength)
{
    LineCount -= std::min<std::size_t>(LineCount, 1);
    ByteCount -= std::min(ByteCount, LineLength + 2);
}

// ---- lock-out ----

void TKeyLockout::SetInterval(int64_t Ms)
{
    // Clamped while still 64 bits wide: 0 and negative values become 1, and 5000000000 becomes
    // 4294967295 instead of being cut. A running timer keeps its Due.
    IntervalMs = static_cast<uint32_t>(std::clamp<int64_t>(Ms, 1, UINT32_MAX));
}

bool TKeyLockout::Start(uint64_t NowMs)
{
    // Set even when the timer already runs, because ParseReceiverLine clears KeyBusy for each line
    // without stopping the timer.
    KeyBusy = true;
    if (TimerRunning) return false;
    TimerRunning = true;
    Due = NowMs + IntervalMs;
    // Calling an empty std::function throws, so a link without a window needs this test.
    if (OnStart) OnStart(IntervalMs);
    return true;
}

void TKeyLockout::TimeKeyTimer()
{
    TimerRunning = false;
    KeyBusy = false;
}

// ---- link ----

TReceivedText TReceiverLink::DataReceived(std::string_view Chunk, TReceiverMode Mode, uint64_t NowMs, std::size_t LostAt)
{
    const bool lost = LostAt != std::string_view::npos;
    if (Chunk == " " && !lost) return {};
    TReceivedText received;
    if (Mode < rmHoldTest && Lockout.KeyBusy) {
        LockedOutLines += static_cast<std::uint64_t>(std::count(Chunk.begin(), Chunk.end(), '\n'));
        // Text begun before the lock-out must not join with text that arrives after it.
        LineBuffer.Clear();
        // the line the missing bytes broke goes whole, also past the lock-out
        if (lost) LineBuffer.Lost(received);
        return {};
    }
    if (!lost) {
        LineBuffer.Add(Chunk, received);
    } else {
        // LostAt may lie past the chunk, where substr would throw.
        const std::size_t at = std::min(LostAt, Chunk.size());
        // With "AB\r\nCDEF\r\nGH\r\n" and LostAt 6, the first part leaves "AB" finished and "CD"
        // begun. Lost hands out "AB" and drops "CD", then "EF" is skipped up to its CR LF and "GH"
        // comes out as a line.
        LineBuffer.Add(Chunk.substr(0, at), received);
        LineBuffer.Lost(received);
        LineBuffer.Add(Chunk.substr(at), received);
    }
    // Only finished lines start the lock-out; if a half line did, the rest of that same line would
    // be dropped.
    if (!received.Lines.empty()) Lockout.Start(NowMs);
    return received;
}

bool TReceiverLink::AddCalibrationLine(std::string_view Line)
{
    // The inner minimum keeps the subtraction from wrapping if the public string is ever longer
    // than the cap.
    const std::size_t room = MaxCalibrationLength - std::min(CalibrationLines.size(), MaxCalibrationLength);
    CalibrationLines.append(Line.substr(0, room));
    return CalibrationLines.size() < MaxCalibrationLength;
}

TReceiverCommand TReceiverLink::SendRecalibration()
{
    // The value is worked out from the collected text, so the command must be built before the
    // clear.
    TReceiverCommand command = RecalibrationCommand(CalibrationValue(CalibrationLines));
    CalibrationLines.clear();
    return command;
}

void TReceiverLink::ResetErrorCollection()
{
    ErrorSeen = false;
    CalibrationLines.clear();
}

TReceiverLineResult TReceiverLink::ParseReceiverLine(std::string_view Line, const TLineContext& Context,
                                                     TRepeatPattern& Pattern)
{
    TReceiverLineResult r;
    // Branches that set no Result of their own report the line as received.
    r.Result = std::string(Line);
    CodeHandled = false;
    // DataReceived set this when the line was cut; clearing it lets the next chunk in before the
    // timer fires.
    Lockout.KeyBusy = false;
    const uint8_t lang = Context.Language;
    auto hint = [&r](std::wstring text) {
        r.ShowHint = true;
        r.Hint = std::move(text);
    };

    // When no "New-Ok" is awaited the line falls through and is collected or read as a code line.
    if (WaitingNewOk && Line == "New-Ok") {
        r.Kind = lkNewOk;
        r.BurstTimerOff = true;
        WaitingNewOk = false;
        return r;
    }

    if (StartsWith(Line, "NewRX")) {
        r.RearmTimerOff = true;
        if (StartsWith(Line, "NewRX-D")) {
            r.Kind = lkDelayUp;
            r.Value = ValueByte(Line);
            // The byte counts by its numeric value: 5 gives 131, while the character "5", which is
            // 53, gives 179. A missing byte gives 126.
            r.Result = "New D = " + std::to_string(r.Value + 126);
            hint(L"Delay = " + std::to_wstring(r.Value + 126));
        } else if (StartsWith(Line, "NewRX-d")) {
            r.Kind = lkDelayDown;
            r.Value = ValueByte(Line);
            // Counts down from 127, so a byte of 5 gives 122 and a missing one 127.
            r.Result = "New D = " + std::to_string(127 - r.Value);
            hint(L"Delay = " + std::to_wstring(127 - r.Value));
        } else if (StartsWith(Line, "NewRX-T")) {
            r.Kind = lkNewT;
            r.Value = ValueByte(Line);
            r.Result = "New T = " + std::to_string(r.Value);
            ReceiverStatus = "New T";
            hint(InLanguage({L"Receiver... Ok", L"Приемника е инициализиран"}, lang));
        } else if (Line == "NewRX-V,0") {
            r.Kind = lkVersionRequest;
            r.Result = "Get My Version";
        } else if (Line == "NewRX-S,p") {
            r.Kind = lkStopped;
            r.Result = "STOP";
            ReceiverStatus = "STOP";
            hint(InLanguage({L"STOP Receiver", L"СТОП Приемник"}, lang));
        } else if (Line == "NewRX-S,t") {
            r.Kind = lkStarted;
            r.Result = "START";
            ReceiverStatus = "START";
            // Cyrillic "СТ", then Latin "ART".
            hint(InLanguage({L"START Receiver", L"\u0421\u0422ART Приемник"}, lang));
        } else if (Line == "NewRX-N,o") {
            r.Kind = lkSerialFollows;
            r.Result = "Get Ser.Num";
        } else {
            r.Kind = lkOtherNewRX;
            r.Result = "NEW RX ... Ok";
        }
        return r;
    }

    if (StartsWith(Line, "Ser.No:")) {
        r.Kind = lkSerialNumber;
        hint(Shown(Line));
        return r;
    }

    if (StartsWith(Line, "RX>")) {
        r.Kind = lkEcho;
        ReceiverStatus = std::string(Line);
        // A known command is told in words; a replacement never names another command.
        std::wstring words;
        bool replaced = true;
        // "RX>" takes three characters, so the command begins at position 4: "RX>St" gives "St".
        const std::string_view named = Characters(Line, 4, 2);
        if (Characters(Line, 4, 1) == "T")
            words = InLanguage({L"Initializing the receiver", L"Инициализиране на приемника"}, lang);
        else if (named == "V0")
            words = InLanguage({L"Get receiver version...", L"Версия на приемника..."}, lang);
        else if (named == "St")
            words = InLanguage({L"Starting receiver...", L"Стартиране на приемника..."}, lang);
        else if (named == "Sp")
            words = InLanguage({L"Stoping receiver...", L"Спиране на приемника..."}, lang);
        else
            replaced = false;
        if (replaced)
            hint(words);
        else
            Lockout.KeyBusy = false;
        return r;
    }

    // The exact length keeps out the longer identification line, which is tested only after the
    // error collection and so is collected while one runs.
    if (StartsWith(Line, VersionPrefix) && Line.size() == VersionLength) {
        r.Kind = lkVersion;
        ReceiverVersion = std::string(Line);
        r.Result = "Receiver Version: " + ReceiverVersion;
        hint(InLanguage({L"Receiver Version: " + Shown(Line), L"Версия на приемника: " + Shown(Line)}, lang));
        return r;
    }

    if (Line == "Unknown Command") {
        r.Kind = lkUnknownCommand;
        return r;
    }

    const bool errorLine = Line == "ERROR";
    if (errorLine) {
        if (CalibrationLines.size() >= MaxCalibrationLength) CalibrationLines.clear();  // a fresh report
        ErrorSeen = true;
    }
    if (ErrorSeen) {
        // "T=" has this meaning only during a collection; it closes it and is not added to the
        // collected text.
        if (StartsWith(Line, "T=")) {
            r.Kind = lkCollectionEnd;
            r.Result = "SEND NEW T";
            ErrorSeen = false;
            r.BurstTimerOn = true;
            WaitingNewOk = true;
            r.Recalibration = SendRecalibration().Bytes;
            return r;
        }
        // The line that fills the collection is still taken, cut to the room left; the next line
        // without "T=" ends it.
        if (CalibrationLines.size() < MaxCalibrationLength) {
            r.Kind = errorLine ? lkError : lkCollected;
            AddCalibrationLine(Line);
            return r;
        }
        // The collection is full and still no "T=": it ends, and this line is read as usual.
        ResetErrorCollection();
        r.CollectionAbandoned = true;
    }

    if (StartsWith(Line, VersionPrefix) && Characters(Line, 19, 6) == IdentificationTail) {
        r.Kind = lkIdentification;
        ReceiverVersion = std::string(Line.substr(0, VersionLength));
        r.Result = std::string(FoundPrefix) + ReceiverVersion;
        r.CloseHint = true;
        const std::wstring version = Shown(ReceiverVersion);
        const std::wstring port = std::to_wstring(Context.ComPort);
        hint(InLanguage({L"Found...  " + version + L" at COM" + port, L"Намерен е " + version + L" на COM" + port}, lang));
        return r;
    }

    // A code line or repeat frame.
    r.Kind = lkCode;
    r.Result.clear();
    // With capture disarmed CodeHandled stays false, so the line asks for no lock-out.
    if (!Context.CaptureArmed) {
        r.StartLearning = true;
        return r;
    }
    switch (Context.Mode) {
    case rmNormal:
    case rmTraining:
        r.Info = DecodeCodeLine(Line, true, CodeLines, Pattern);
        r.Decoded = true;
        break;
    case rmLengthTest:
    case rmCorrection:
        r.Info = DecodeCodeLine(Line, false, CodeLines, Pattern);
        r.Decoded = true;
        r.SetsCodeTopWidth = true;
        break;
    case rmHoldTest:
    case rmCorrectionHold:
        r.Hold = HoldTestOutcome(Line, CodeLines, Pattern, ReceiverT, lang);
        r.HoldStep = true;
        // While the hold test has no verdict, the interval in force stays.
        if (r.Hold.Info.Verdict != hvNone) Lockout.SetInterval(r.Hold.KeyInterval);
        break;
    }
    // The lock-out is not started here; the caller does so after its own step for this code.
    CodeHandled = true;
    r.CodeHandled = true;
    return r;
}

// ---- values ----

bool IsFoundResult(std::string_view Result)
{
    return StartsWith(Result, std::string(FoundPrefix) + std::string(VersionPrefix));
}

std::string ReceiverVersionCharacters(std::string_view ReceiverVersion)
{
    return std::string(Characters(ReceiverVersion, 13, 6));
}

// Values outside the range are replaced, not moved to the nearest bound: 200 gives 32, not 125.
uint8_t ValidReceiverT(uint8_t Stored) { return Stored >= 32 && Stored <= 125 ? Stored : 32; }

// Clamped while still signed, so -5 gives 1; converted first, it would become a huge number and
// give 300.
uint32_t ClampKeyDelay(int32_t Stored) { return static_cast<uint32_t>(std::clamp<int32_t>(Stored, 1, 300)); }

std::wstring DroppedLinesText(uint8_t Language)
{
    return InLanguage({L"The receiver sent lines faster than they could be handled: some of them were dropped.",
                       L"Приемникът изпрати редове по-бързо, отколкото могат да бъдат обработени: някои от тях са пропуснати."},
                      Language);
}
