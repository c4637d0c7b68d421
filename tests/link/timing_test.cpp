// Speed calibration on controllable clocks.
#include <gtest/gtest.h>

#include "support/link_bench.h"

namespace kolbrix::testing {
namespace {

// A clock whose time moves only in whole steps, far coarser than the loop.
class CoarseClock : public Clock {
public:
    explicit CoarseClock(std::int64_t unitsPerMs) : unitsPerMs_(unitsPerMs) {}
    void delayUnit(int) override { ++units; }
    void sleepMs(int) override {}
    std::int64_t nowNs() const override { return units / unitsPerMs_ * 1'000'000; }
    std::int64_t units = 0;

private:
    std::int64_t unitsPerMs_;
};

TEST(Bremse, NominalUnitsGiveSpeed100)
{
    LinkBench bench;
    bench.settings.Speed = 7;
    bench.link.Bremse();
    EXPECT_EQ(bench.settings.Speed, 100);
}

TEST(Bremse, ScalesInverselyWithTheMeasuredTime)
{
    struct Case {
        std::int64_t unitsPerMs;
        int speed;
    };
    // 10001 units at 25/ms take 400 ms; at 100/ms 100 ms (machine 4x faster: 4x the loop).
    for (Case c : {Case{25, 100}, Case{100, 400}, Case{50, 200}}) {
        CoarseClock clock(c.unitsPerMs);
        RecordingFrontend fe;
        HardwareSettings s;
        LinkBench bench;
        ProgrammerLink link(bench.driver, clock, fe, s);
        link.Bremse();
        EXPECT_EQ(s.Speed, c.speed) << c.unitsPerMs;
    }
}

TEST(Bremse, ZeroElapsedMeasuresLongerInsteadOfDividingByZero)
{
    // 10001 units pass within one millisecond: the first round reads 0 ms.
    CoarseClock clock(20'000);
    RecordingFrontend fe;
    HardwareSettings s;
    LinkBench bench;
    ProgrammerLink link(bench.driver, clock, fe, s);
    link.Bremse();
    EXPECT_GT(clock.units, 10001) << "measured again with more rounds";
    // 50 ns per unit: 10001 units take 0.5 ms, so Speed is about 400 / 0.5 * 100; the
    // millisecond-coarse clock reads 5 ms for 5.5 ms.
    EXPECT_GT(s.Speed, 70'000);
    EXPECT_LT(s.Speed, 90'000);
}

}  // namespace
}  // namespace kolbrix::testing
