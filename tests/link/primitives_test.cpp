// Serial primitives at the pins: bit order, frames, the Delay pattern and read-back.
#include <gtest/gtest.h>

#include "support/link_bench.h"

namespace kolbrix::testing {
namespace {

std::vector<int> bits(std::initializer_list<int> b) { return b; }

std::vector<int> repeat(int bit, int n) { return std::vector<int>(static_cast<std::size_t>(n), bit); }

struct SendCase {
    const char* name;
    bool command;
    std::uint16_t value;
    std::vector<int> expected;
};

class SendTest : public ::testing::TestWithParam<int> {};

TEST_P(SendTest, BitsReachTheChipLsbFirstOnFallingEdges)
{
    std::vector<int> frame0 = bits({1});
    frame0.insert(frame0.end(), 14, 0);
    frame0.push_back(1);
    const std::vector<SendCase> cases{
        {"command 0", true, 0x00, repeat(0, 6)},
        {"command 0x0E", true, 0x0E, bits({0, 1, 1, 1, 0, 0})},
        {"command 0x39 sends only six bits", true, 0x39, bits({1, 0, 0, 1, 1, 1})},
        {"frame 0", false, 0x0000, frame0},
        {"frame 0x3FFF", false, 0x3FFF, repeat(1, 16)},
        {"frame 0x7FFF equals 0x3FFF", false, 0x7FFF, repeat(1, 16)},
    };
    for (const SendCase& c : cases) {
        LinkBench bench(GetParam(), 1);
        PinRecorder recorder;
        bench.link.Anfang();
        bench.board.insert(&recorder);
        if (c.command)
            bench.link.Kommando(c.value);
        else
            bench.link.WrDaten(c.value);
        EXPECT_EQ(recorder.bitsOnFallingEdges(), c.expected) << c.name << ", Treiber " << GetParam();
        EXPECT_FALSE(recorder.samples.back().pins.clock) << "clock ends low: " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, SendTest, ::testing::Values(0, 1, 2));

TEST(DelayPattern, FourUnitsPerBitWithNonInvertingDriversThreeWith7406)
{
    struct Case {
        int treiber;
        std::vector<std::string> firstBit;
    };
    // Command 1: the first bit is a 1. From the idle state; the last unit merges with the
    // next bit's leading one where there is one.
    const std::vector<Case> cases{
        {1, {"D 1", "R 0378 0C", "W 0378 0E", "D 1", "R 0378 0E", "W 0378 0F", "D 1", "R 0378 0F", "W 0378 0D", "D 2"}},
        {0, {"R 0378 03", "W 0378 01", "D 1", "R 0378 01", "W 0378 00", "D 1", "R 0378 00", "W 0378 02", "D 1"}},
    };
    for (const Case& c : cases) {
        LinkBench bench(c.treiber, c.treiber == 1 ? 1 : 0);
        bench.link.Anfang();
        bench.clearTrace();
        bench.link.Kommando(1);
        auto lines = bench.lines();
        lines.resize(c.firstBit.size());
        EXPECT_EQ(lines, c.firstBit) << "Treiber " << c.treiber;
    }
}

// Drives a fixed frame like a chip answering a read command.
class FrameSource : public sim::SocketChip {
public:
    explicit FrameSource(std::uint16_t frame) : frame_(frame) {}
    void update(const sim::PicPins& pins, std::int64_t) override
    {
        if (pins.clock && !clock_) {
            bit_ = (frame_ >> rising_) & 1;
            ++rising_;
        }
        clock_ = pins.clock;
    }
    std::optional<bool> dataOut() const override
    {
        if (rising_ == 0)
            return std::nullopt;
        return bit_ != 0;
    }

private:
    std::uint16_t frame_;
    int rising_ = 0;
    int bit_ = 0;
    bool clock_ = false;
};

TEST(RdDaten, ReturnsTheFourteenDataBitsOfTheFrame)
{
    for (int treiber : {0, 1, 2}) {
        // start 0, data 0x2A5C, stop 0 -- start and stop must be dropped.
        FrameSource chip(static_cast<std::uint16_t>(0x2A5C << 1));
        LinkBench bench(treiber, treiber == 2 ? 3 : 1);
        bench.link.Anfang();
        bench.board.insert(&chip);
        EXPECT_EQ(bench.link.RdDaten(), 0x2A5C) << "Treiber " << treiber;
    }
}

TEST(RdDaten, StuckFeedbackReadsAllOnesOrAllZeros)
{
    struct Case {
        int treiber;
        bool lineLevel;
        std::uint16_t expected;
    };
    // A stuck-high status bit 6 is a high line with 7407/AN589 and a low line with the 7406.
    const Case cases[] = {
        {1, true, 0x3FFF},  {2, true, 0x3FFF},  {0, false, 0x0000},
        {1, false, 0x0000}, {2, false, 0x0000}, {0, true, 0x3FFF},
    };
    for (const Case& c : cases) {
        LinkBench bench(c.treiber, 1);
        bench.board.setDataStuck(c.lineLevel);
        EXPECT_EQ(bench.link.RdDaten(), c.expected) << "Treiber " << c.treiber;
    }
}

TEST(AN589, RdDatenReleasesTheDriverAndTheNextCommandTakesItBack)
{
    LinkBench bench(2, 3);
    bench.link.Anfang();
    bench.link.Kommando(4);
    bench.link.RdDaten();
    EXPECT_TRUE(bench.simPort.read(kLpt1Base) & 0x04) << "DataOut driver released after reading";
    bench.clearTrace();
    bench.link.Kommando(6);
    const auto lines = bench.lines();
    ASSERT_GE(lines.size(), 4u);
    // The very first change of the command clears bits 2 and 5, before any clock edge.
    EXPECT_EQ(lines[0], "R 0378 14") << "clock low, driver released, Vpp pair off";
    EXPECT_EQ(lines[1], "W 0378 10");
}

}  // namespace
}  // namespace kolbrix::testing
