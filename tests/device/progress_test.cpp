// Error statistics, the run gauge, the memory-use gauges and the "O.K." blink.
#include <gtest/gtest.h>

#include "device/progress.h"
#include "support/recording_frontend.h"

namespace kolbrix::testing {
namespace {

// Checks the values shown to the user for error counts, run position and memory use. The error
// labels and the memory gauges are compared with tables of inputs, and the blink is stepped by
// hand through tick(). The run gauge gets a simulated clock and a recording frontend, so its
// waiting time and the states it passes through can be measured without real delay.
TEST(ShowFehler, LabelsColoursAndQuestionMarks)
{
    struct Case {
        ErrorStatistics s;
        bool qd, data;
        std::array<const char*, 3> texts;
        std::array<bool, 3> red;
        bool ok;
    };
    // With data off the middle label is "?", with qd on all three are, but the colour still
    // follows the count: 3, 2, 0 without data gives "3", "?", "0" with the first two red. okBlinks
    // looks at the counts alone, so a row full of question marks still blinks.
    const Case cases[] = {
        {{0, 0, 0}, false, true, {"0", "0", "0"}, {false, false, false}, true},
        {{0, 0, 1}, false, true, {"0", "0", "1"}, {false, false, true}, false},
        {{0, 0, 0}, false, false, {"0", "?", "0"}, {false, false, false}, true},
        {{0, 0, 0}, true, true, {"?", "?", "?"}, {false, false, false}, true},
        {{3, 2, 0}, false, false, {"3", "?", "0"}, {true, true, false}, false},
    };
    for (const Case& c : cases) {
        const ErrorDisplay d = errorDisplayFor(c.s, c.qd, c.data);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.labels[i].text, c.texts[i]);
            EXPECT_EQ(d.labels[i].colour, c.red[i] ? kRed : kBlack);
        }
        EXPECT_EQ(okBlinks(c.s), c.ok);
    }
}

// ClearFehler changes the text only: a red count of the last run stays red under its "?".
TEST(ClearFehler, QuestionMarksWithoutAColour)
{
    for (const ErrorLabel& l : clearedErrorDisplay().labels) {
        EXPECT_EQ(l.text, "?");
        EXPECT_EQ(l.colour, std::nullopt);
    }
}

TEST(OkBlink, ThreeFlashesThenIdleAndARestartCountsAgain)
{
    OkBlink blink;
    EXPECT_FALSE(blink.tick()) << "idle timer does nothing";
    blink.OK();
    std::vector<bool> seen;
    // The sixth tick both hides the text and stops the timer, which ends this loop.
    while (blink.running())
        seen.push_back(blink.tick());
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false}));
    blink.OK();
    blink.tick();
    blink.tick();
    blink.tick();  // visible
    blink.OK();  // restart keeps the current visibility and counts from 0
    // Three ticks left the text visible, so the first one after the restart hides it.
    EXPECT_FALSE(blink.tick());
    // Starts at 1 for the tick in the assertion above; a total of 6 shows that the three ticks
    // before the restart are not deducted.
    int more = 1;
    while (blink.running()) {
        blink.tick();
        ++more;
    }
    EXPECT_EQ(more, 6);
}

// Keeps the whole sequence, because state() alone cannot show the full gauge that is replaced
// before the call returns.
struct GaugeRecorder : RecordingFrontend {
    void runGauge(const RunGaugeState& s) override { states.push_back(s); }
    std::vector<RunGaugeState> states;
};

TEST(RunGauge, NeverMovesBackAndIsFullFor200msAtTheEnd)
{
    SimClock clock;
    GaugeRecorder fe;
    RunGauge g(clock, fe);
    g.UpdateRunGauge(10, 20);
    EXPECT_EQ(g.state(), (RunGaugeState{true, 10, kGreen}));
    g.UpdateRunGauge(5, 20);
    EXPECT_EQ(g.state().progress, 10) << "never back";
    g.setColour(kRed);
    g.UpdateRunGauge(19, 20);
    EXPECT_EQ(g.state(), (RunGaugeState{true, 19, kRed}));
    const std::int64_t before = clock.nowNs();
    g.UpdateRunGauge(20, 20);
    EXPECT_EQ(clock.nowNs() - before, 200'000'000);
    // Guards the index below, which would wrap around with fewer than two states. The full gauge
    // is the last but one, since the reset after it is recorded too.
    ASSERT_GE(fe.states.size(), 2u);
    EXPECT_EQ(fe.states[fe.states.size() - 2], (RunGaugeState{true, 20, kRed}));
    EXPECT_EQ(g.state(), RunGaugeState{}) << "hidden, empty, green again";
}

TEST(RunGauge, PositionZeroResetsWithoutWaiting)
{
    SimClock clock;
    GaugeRecorder fe;
    RunGauge g(clock, fe);
    g.UpdateRunGauge(7, 8);
    g.UpdateRunGauge(0, 8);
    EXPECT_EQ(g.state(), RunGaugeState{});
    // The simulated clock starts at 0, so 0 here means no wait at all.
    EXPECT_EQ(clock.nowNs(), 0);
    g.UpdateRunGauge(9, 8);
    EXPECT_EQ(clock.nowNs(), 0) << "beyond the end: hidden without the full display";
}

TEST(UpdateGauge, PercentagesAndColours)
{
    struct Case {
        int type;
        int lastWord;  // -1: none
        int lastByte;  // -1: none
        MemoryGauges expected;
    };
    // The percentages fit highest used address over last address, cut to a whole number: 511 * 100
    // / 1023 is 49, not 50. Exactly full is yellow, one word past the end stays at 100 but turns
    // red. Type 4 expects 0 for data although a byte is present at 0x10.
    const Case cases[] = {
        {0, 0x3FF, -1, {100, kYellow, true, 0, kBlue}},    {0, 0x400, -1, {100, kRed, true, 0, kBlue}},
        {0, 0x1FF, 0x3F, {49, kBlue, true, 100, kYellow}}, {1, 0x1FFF, 0x80, {100, kYellow, true, 50, kBlue}},
        {4, 0x10, 0x10, {0, kBlue, false, 0, kBlue}},      {0, -1, -1, {0, kBlue, true, 0, kBlue}},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        ChipState chip;
        chip.applyType(static_cast<PicType>(c.type));
        // One cell is enough, as the gauge goes by the highest used address and not by the number
        // of words.
        if (c.lastWord >= 0)
            image.HexImage[c.lastWord] = 0;
        if (c.lastByte >= 0)
            image.HexImage[kEepromAddress + c.lastByte] = 0;
        EXPECT_EQ(UpdateGauge(image, chip), c.expected) << c.type << " " << c.lastWord;
    }
}

}  // namespace
}  // namespace kolbrix::testing
