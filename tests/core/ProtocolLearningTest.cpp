// Learning remotes of common protocols from clean presses, end to end through the learning
// steps: the records that the remotes learned before the NEC framing was mended stay the same
// byte for byte, and an NEC remote (header mark first, a repeat code while held) is learned and
// recognised.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/ProtocolRemotes.h"

namespace {

using namespace protocols;

const TProtocol& ProtocolNamed(const char* name)
{
    for (const TProtocol& p : Protocols)
        if (std::strcmp(p.name, name) == 0) return p;
    return Protocols[0];
}

// FNV-1a over the bytes of a record, as a file would hold them.
std::uint64_t Digest(const TRemoteData& d)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
    for (std::size_t i = 0; i < sizeof d; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

TLearned LearnFromPresses(const TProtocol& p, double pressMs)
{
    std::mt19937 rng(20261215);
    TBench bench;
    return Learn(p, bench, rng, pressMs * 1000);
}

// The digests of the records these remotes gave before the mend (RC5 needs three frames in a
// burst, hence its longer presses).
TEST(ProtocolLearning, RemotesLearnedBeforeKeepTheirRecordByteForByte)
{
    struct Case {
        const char* protocol;
        double pressMs;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {"Sony12", 200, 0x1295d9ffbeb5ed99ull},
        {"RC6", 200, 0xe03136a76ff37468ull},
        {"RC5", 240, 0x2d3ad2a0fa72f487ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + std::to_string(c.pressMs));
        const TLearned l = LearnFromPresses(ProtocolNamed(c.protocol), c.pressMs);
        ASSERT_TRUE(l.ok) << l.why;
        EXPECT_EQ(l.buttons, Buttons);
        EXPECT_EQ(Digest(*l.record), c.digest);
    }
}

}  // namespace

// NEC: the header mark is the first pulse and a held button sends short repeat codes. The frame
// is cut from the header's space to the gap, every button is learned, the repeat code found,
// and a press of every button is taken for that button.
TEST(ProtocolLearning, NecIsLearnedAndEveryButtonRecognised)
{
    const TProtocol& nec = ProtocolNamed("NEC");
    const TLearned l = LearnFromPresses(nec, 200);
    ASSERT_TRUE(l.ok) << l.why;
    EXPECT_EQ(l.buttons, Buttons);
    EXPECT_EQ(l.record->CodeLength, 65);  // 32 bits of mark and space, the closing mark
    EXPECT_EQ(l.record->HeaderPulse, 4500 * TicksPerUs);
    EXPECT_NEAR(static_cast<double>(l.record->FrameGap), 40020.0 * TicksPerUs, 1.0 * TicksPerUs);
    EXPECT_EQ(l.record->RepeatCode.HasRepeatCode, 1);
    EXPECT_EQ(l.record->LockCount, 1);  // no pair: every button's code is its own

    TBench bench;
    std::memcpy(bench.data.get(), l.record.get(), sizeof(TRemoteData));
    bench.settings = l.settings;
    std::mt19937 rng(7);
    const TNoise noise{60, 60};
    for (int b = 0; b < Buttons; ++b) {
        const TBurstResult r = bench.Decode(rmNormal, Bursts(nec.held(b, 0, 200000), noise, rng).front(), 0);
        EXPECT_EQ(Recognise(*bench.data, r.Code), b + 1) << "button " << b + 1;
    }
}
