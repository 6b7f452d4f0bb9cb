// Text from a TQX/TQY receiver: chunks of any bytes as the port delivers them, through the line
// buffer and the link's line parser in every mode. The line buffer never grows past its bound,
// never gives a line longer than its bound, gives lines of a text not yet ended only when it ran
// full, and loses or adds no byte but those of the lines it drops for their length; the
// error collection stays within its cap; a recalibration is one command; the hold test's key
// interval stays within 1..300 ms.
//
// Input: a mode byte (mode, capture armed, language), then chunks (a counted run of bytes each).
#include <algorithm>

#include "FuzzSupport.h"
#include "receiver/core/ReceiverLines.h"

namespace {

constexpr TReceiverMode Modes[] = {rmNormal, rmTraining, rmLengthTest, rmHoldTest, rmCorrection, rmCorrectionHold};

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::uint8_t setup = in.Byte();
    TLineContext context;
    context.Mode = Modes[setup % 6];
    context.CaptureArmed = (setup & 0x08) == 0;
    context.Language = (setup >> 4) % 3;
    context.ComPort = 3;
    const bool timerFires = (setup & 0x80) != 0;

    TReceiverLink link;
    std::string all;
    std::size_t taken = 0;  // bytes of the text the lines came from
    TRepeatPattern pattern{};
    pattern.PulseCount = 3;
    pattern.Pulses[0] = 80;
    pattern.Pulses[1] = 45;
    pattern.Pulses[2] = 80;
    std::uint64_t now = 0;
    TReceiverLineBuffer chunked;

    while (!in.Empty()) {
        const std::string chunk = in.Bytes();
        all += chunk;
        const std::size_t held = chunked.Pending().size();
        const TReceivedText alone = chunked.Add(chunk);
        FUZZ_CHECK(chunked.Pending().size() <= TReceiverLineBuffer::MaxLength + 1);
        // Lines come out of a text that has not ended only when the buffer ran full.
        if (!alone.Lines.empty() && !chunked.Pending().empty())
            FUZZ_CHECK(held + chunk.size() > TReceiverLineBuffer::MaxLength + 1);
        std::size_t least = 0;
        for (const std::string& line : alone.Lines) {
            FUZZ_CHECK(line.size() <= TReceiverLineBuffer::MaxLength);
            // An empty line that ends a write comes as "\r\n" itself, without a further CR LF.
            least += line == "\r\n" ? 2 : line.size() + 2;
        }
        FUZZ_CHECK(alone.Length >= least && alone.Length <= least + 2 * alone.Lines.size());
        taken += alone.Length;

        now += 7;
        const TReceivedText received = link.DataReceived(chunk, context.Mode, now);
        FUZZ_CHECK(link.LineBuffer.Pending().size() <= TReceiverLineBuffer::MaxLength + 1);
        for (const std::string& line : received.Lines) {
            link.CodeLines.PulseScale = PulseScaleFor(received.Length, line.size());
            const TReceiverLineResult r = link.ParseReceiverLine(line, context, pattern);
            FUZZ_CHECK(link.CalibrationLines.size() <= TReceiverLink::MaxCalibrationLength);
            FUZZ_CHECK(link.CodeLines.RepeatLineCount >= 0 && link.CodeLines.RepeatLineCount < WidthBlockSize);
            FUZZ_CHECK(link.CodeLines.HoldLineCount >= 0 && link.CodeLines.HoldLineCount <= WidthBlockSize);
            FUZZ_CHECK(pattern.PulseCount >= 0 && pattern.PulseCount <= 20);
            if (!r.Recalibration.empty()) FUZZ_CHECK(r.Kind == lkCollectionEnd && link.WaitingNewOk);
            if (r.HoldStep && r.Hold.Info.Verdict != hvNone) {
                FUZZ_CHECK(r.Hold.KeyInterval >= 1 && r.Hold.KeyInterval <= 300);
                FUZZ_CHECK(r.Hold.KeyTime >= 0 && r.Hold.KeyTime <= 300);
                FUZZ_CHECK(link.Lockout.Interval() == r.Hold.KeyInterval);
            }
            if (r.Decoded && !r.Info.IsRepeat) FUZZ_CHECK(r.Info.Code.size() <= 4 * line.size());
            if (r.Kind == lkIdentification) FUZZ_CHECK(IsFoundResult(r.Result));
        }
        if (timerFires && link.Lockout.Running()) link.Lockout.TimeKeyTimer();
    }

    if (chunked.DroppedLines() == 0) FUZZ_CHECK(taken + chunked.Pending().size() == all.size());
    return 0;
}

FUZZ_SEEDS
{
    auto lines = [](std::uint8_t setup, std::initializer_list<std::string> chunks) {
        TFuzzWriter w;
        w.Byte(setup);
        for (const std::string& c : chunks) w.Bytes(c);
        return w;
    };
    // The receiver's own lines, one chunk each and split in odd places.
    Seeds.Add(lines(0, {"IR Receiver TQX1.0\r\n", "IR Receiver TQX1.0 ...Ok\r\n", "NewRX-S,t\r\n", "NewRX-S,p\r\n"}));
    Seeds.Add(lines(0, {"NewRX-T,0\r\nNewRX-D,\x05\r\nNewRX-d,\x10\r\nNewRX-V,0\r\nNewRX-N,o\r\n", "Ser.No:1234\r\n"}));
    Seeds.Add(lines(0, {"RX>T0\r\n", "RX>V0\r", "\nRX>St\r\nRX>Sp\r\nRX>Zz\r\n", "Unknown Command\r\n"}));
    Seeds.Add(lines(0, {"ERROR\r\n", "\x50\x60\x70\x40\r\n", "T=77\r\n", "New-Ok\r\n"}));
    Seeds.Add(lines(0, {"ERROR\r\n", std::string(300, '\x41') + "\r\n", "\x50\x50\r\n"}));
    // Code lines and repeat frames: normal use, length test and the hold test.
    const std::string code = std::string("X") + "\x64\x28\x28\x50\x28\x50\x28\x28\x50\x28";
    for (std::uint8_t mode : {0, 1, 2, 4})
        Seeds.Add(lines(mode, {code + "\r\n", "\x50\x2d\x50\r\n", "\x50\x2d\x50\r\n", "\x50\x2d\r\n"}));
    Seeds.Add(lines(8, {code + "\r\n"}));
    for (std::uint8_t mode : {3, 5, 0x13}) {
        std::vector<std::string> frames;
        for (int i = 0; i < 12; ++i) frames.push_back(code + "\r\n");
        for (int i = 0; i < 30; ++i) frames.push_back("\x50\x2d\x64\x50\x2d\r\n");
        TFuzzWriter w;
        w.Byte(mode);
        for (const std::string& f : frames) w.Bytes(f);
        Seeds.Add(w);
    }
    // Overlong lines, empty lines, a blank chunk, a lone CR.
    Seeds.Add(lines(0x80, {std::string(255, 'a'), std::string(255, 'b'), "\r", "\n", "\r\n\r\n", " ", "\r\r\n"}));
    TFuzzWriter longLine;
    longLine.Byte(0);
    for (int i = 0; i < 18; ++i) longLine.Bytes(std::string(250, static_cast<char>('0' + i % 10)));
    longLine.Bytes("\r\nIR Receiver TQY2.1\r\n");
    Seeds.Add(longLine);
}
