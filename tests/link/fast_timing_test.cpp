// "Schnell" paces the wire on the monotonic clock, not with the calibrated Delay loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/link_bench.h"

namespace kolbrix::testing {
namespace {

// Virtual time and trace of one command, one data frame and one read frame.
struct Frames {
    // Nanoseconds on the bench's simulated clock, so tests can compare durations exactly, whatever
    // the speed of the machine.
    std::int64_t ns;
    std::vector<std::string> trace;
};
// Clears the trace first, so the result covers these three calls alone. They take 38 clocks: 6 for
// the command and 16 for each data frame.
Frames sendFrames(LinkBench& b)
{
    b.clearTrace();
    const std::int64_t start = b.clock.nowNs();
    b.link.Kommando(CommandCode::LoadDataProgram);
    b.link.WrDaten(0x1234);
    b.link.RdDaten();
    return {b.clock.nowNs() - start, b.lines()};
}

// A trace line starting with "D " records a Delay call.
bool hasDelays(const std::vector<std::string>& trace)
{
    return std::any_of(trace.begin(), trace.end(), [](const std::string& l) { return l.starts_with("D "); });
}

TEST(FastTiming, BitPeriodIsFixedAndNeedsNoDelay)
{
    for (int treiber : {0, 1, 2}) {
        std::vector<std::int64_t> times;
        // Widely different Speed values must give the same time, which shows that the setting has
        // no influence in this profile.
        for (int speed : {0, 100, 1000}) {
            // Treiber 2 is paired with Schalter 3, the AN589 values of both settings; the other
            // drivers use Schalter 1.
            LinkBench b(treiber, treiber == 2 ? 3 : 1);
            b.settings.Speed = speed;
            b.settings.Timing = TimingProfile::Schnell;
            const Frames f = sendFrames(b);
            EXPECT_FALSE(hasDelays(f.trace)) << "Treiber " << treiber << " Speed " << speed;
            times.push_back(f.ns);
        }
        EXPECT_EQ(times[0], times[1]) << "Treiber " << treiber;
        EXPECT_EQ(times[0], times[2]) << "Treiber " << treiber;
        // 38 clocks of a few microseconds each: far below Normal's 40 us Delay units.
        EXPECT_GT(times[0], 38 * 2'000) << "Treiber " << treiber;
        // With the lower bound this allows 76,000 to 380,000 ns for the whole exchange, or 2 to 10
        // us per clock.
        EXPECT_LT(times[0], 38 * 10'000) << "Treiber " << treiber;
    }
}

TEST(FastTiming, SameLineChangesAsNormal)
{
    LinkBench normal;
    LinkBench fast;
    fast.settings.Timing = TimingProfile::Schnell;
    // Keeps only port reads and writes, since the waits between them are meant to differ. What
    // remains must agree in order, address and value.
    auto ports = [](const std::vector<std::string>& trace) {
        std::vector<std::string> out;
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(out),
                     [](const std::string& l) { return l[0] == 'W' || l[0] == 'R'; });
        return out;
    };
    EXPECT_EQ(ports(sendFrames(fast).trace), ports(sendFrames(normal).trace));
}

TEST(FastTiming, SupplyStepsWaitAMillisecondInSchnell)
{
    for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell}) {
        LinkBench b;
        b.settings.Timing = profile;
        b.clearTrace();
        const std::int64_t start = b.clock.nowNs();
        b.link.StartProgmode();
        b.link.EndProgmode();
        std::vector<std::string> waits;
        for (const std::string& l : b.lines())
            if (l[0] == 'S' || l[0] == 'T')
                waits.push_back(l);
        if (profile == TimingProfile::Normal) {
            EXPECT_EQ(waits, (std::vector<std::string>{"S 100", "S 150", "S 100", "S 150"}));
        } else {
            // Entry and exit have two supply steps each, so four waits of 1,000,000 ns. The exact
            // total of 4 ms also shows that nothing else in the sequence takes simulated time.
            EXPECT_EQ(waits, (std::vector<std::string>(4, "T 1000000")));
            EXPECT_EQ(b.clock.nowNs() - start, 4'000'000);
        }
    }
}

// The line rules take precedence over the profile: Schnell is set, yet the frames are still paced
// with Delay.
TEST(FastTiming, EarlierBuildIgnoresTheProfile)
{
    LinkBench b;
    b.link.setLineRules(earlyBuildLines());
    b.settings.Timing = TimingProfile::Schnell;
    EXPECT_FALSE(b.link.fast());
    EXPECT_TRUE(hasDelays(sendFrames(b).trace));
}

TEST(FastTiming, ALinkNotGivenTheChipsTimesPacesAsNormal)
{
    LinkBench b;
    // Built on the bench's own driver, clock and settings, so its steps land in the same trace. It
    // differs from the bench's link in not having the chip's times, without which choosing Schnell
    // has no effect.
    ProgrammerLink bare(b.driver, b.tracedClock, b.frontend, b.settings);
    b.settings.Timing = TimingProfile::Schnell;
    EXPECT_FALSE(bare.fast());
    b.clearTrace();
    bare.StartProgmode();
    bare.EndProgmode();
    const std::vector<std::string> lines = b.lines();
    EXPECT_TRUE(std::ranges::none_of(lines, [](const std::string& l) { return l[0] == 'T'; }))
        << "no spun wait without the chips' times";
}

}  // namespace
}  // namespace kolbrix::testing
