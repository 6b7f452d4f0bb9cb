// What learning achieves with the simple receiver: synthetic remotes of common protocols (NEC
// with its repeat code, RC5 and RC6 with a toggle bit, Sony 12-bit) are learned from clean
// presses through the learning steps (signal analysis, hold test, training, "Remember", the
// saved record), then every learned button is pressed 200 times with Gaussian noise on every
// duration and a constant lengthening of the marks, through the capture's glitch filter and the
// decoder. Per protocol and condition it prints the buttons learned, the presses recognised,
// missed and taken for another button, and the decode time per burst.
//
// Durations are microseconds turned into performance-counter ticks at 10 MHz; a burst is what
// the line carries within 250 ms (the default "SignalLength") of its first change. The first
// argument is the length of a press in ms (200 when none is given).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/core/ProtocolRemotes.h"

namespace {

using namespace protocols;

double PressUs = 200000;  // a short press; the first argument gives it in ms

// Which button each learned grid row is: the protocol's button index of row r.
void Run(const TProtocol& p)
{
    std::mt19937 rng(20261215);
    TBench learnBench;
    TLearned l = Learn(p, learnBench, rng, PressUs);
    std::printf("\n%s: %s", p.name, l.ok ? "" : "NOT LEARNED: ");
    if (!l.ok) {
        std::printf("%s\n", l.why);
        return;
    }
    std::printf("%d of %d buttons learned, %s, nominal length %d, %d lock-up pairs\n", l.buttons, Buttons,
                l.repeatCode ? "special repeat code" : "no special repeat code", l.record->CodeLength,
                (l.record->LockCount - 1) / 2);
    // The learned rows name their button "B<n>".
    std::vector<int> rowOf(Buttons, -1);
    for (int r = 1; r < l.record->ButtonCount; ++r) {
        const std::wstring name = GetText(l.record->Buttons[r].Name);
        if (name.size() > 1) rowOf[static_cast<std::size_t>(std::stoi(name.substr(1)) - 1)] = r;
    }
    std::printf("  sigma(us) lengthen(us) | recognised   missed    wrong | us/burst\n");
    for (double lengthen : {0.0, 60.0, 120.0, 240.0})
        for (double sigma : {0.0, 30.0, 60.0, 90.0, 120.0}) {
            TBench bench;
            std::memcpy(bench.data.get(), l.record.get(), sizeof(TRemoteData));
            bench.settings = l.settings;
            const TNoise noise{sigma, lengthen};
            long ok = 0, missed = 0, wrong = 0;
            int toggle = 0;
            for (int b = 0; b < Buttons; ++b) {
                if (rowOf[static_cast<std::size_t>(b)] < 0) continue;
                for (int i = 0; i < 200; ++i) {
                    const auto bursts = Bursts(p.held(b, toggle ^= 1, PressUs), noise, rng);
                    const TBurstResult r = bench.Decode(rmNormal, bursts.front(), 0);
                    const int got = Recognise(*bench.data, r.Code);
                    if (got < 0)
                        ++missed;
                    else if (got == rowOf[static_cast<std::size_t>(b)])
                        ++ok;
                    else
                        ++wrong;
                }
            }
            const long all = ok + missed + wrong;
            std::printf("  %9.0f %12.0f | %9.1f%% %7.1f%% %7.1f%% | %8.2f\n", sigma, lengthen, 100.0 * ok / all,
                        100.0 * missed / all, 100.0 * wrong / all, bench.decodeUs / bench.decodes);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) PressUs = 1000.0 * std::atof(argv[1]);
    std::printf("Learning benchmark: %d buttons per remote, 200 noisy presses per learned button, presses of %.0f ms\n",
                Buttons, PressUs / 1000);
    for (const TProtocol& p : Protocols) Run(p);
    return 0;
}
