// Error statistics and the run gauge.
#include <gtest/gtest.h>

#include "device/progress.h"
#include "support/recording_frontend.h"

namespace kolbrix::testing {
namespace {

// Each row goes through runErrors and then errorDisplayFor, so the counts, the two flags, the
// label texts and the colours are checked as one chain.
TEST(ShowFehler, LabelsColoursAndQuestionMarks)
{
    struct Case {
        ErrorStatistics s;
        // With qd set all three texts become "?"; with data false only the middle one does.
        bool qd, data;
        std::array<const char*, 3> texts;
        std::array<bool, 3> red;
        // Expected value of errors.none(): a "?" over a zero count is no error, so the third and
        // fourth rows still give true.
        bool ok;
    };
    // The colour follows the count, not the text: in the last row the middle count is 2 with data
    // false, which gives a red "?".
    const Case cases[] = {
        {{0, 0, 0}, false, true, {"0", "0", "0"}, {false, false, false}, true},
        {{0, 0, 1}, false, true, {"0", "0", "1"}, {false, false, true}, false},
        {{0, 0, 0}, false, false, {"0", "?", "0"}, {false, false, false}, true},
        {{0, 0, 0}, true, true, {"?", "?", "?"}, {false, false, false}, true},
        {{3, 2, 0}, false, false, {"3", "?", "0"}, {true, true, false}, false},
    };
    for (const Case& c : cases) {
        const RunErrors errors = runErrors(c.s, c.qd, c.data);
        const ErrorDisplay d = errorDisplayFor(errors);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.labels[i].text, c.texts[i]);
            EXPECT_EQ(d.labels[i].colour, c.red[i] ? kRed : kBlack);
        }
        EXPECT_EQ(errors.none(), c.ok);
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

// Keeps the states in call order, so a test can look at the last one and at the one before it.
struct GaugeRecorder : RecordingFrontend {
    void runGauge(const RunGaugeState& s) override { states.push_back(s); }
    std::vector<RunGaugeState> states;
};

TEST(RunProgress, NeverMovesBackAndIsFullFor200msAtTheEnd)
{
    SimClock clock;
    GaugeRecorder fe;
    RunProgress g(clock, fe);
    g.report(10, 20);
    EXPECT_EQ(fe.states.back(), (RunGaugeState{true, 10, kGreen}));
    g.report(5, 20);
    EXPECT_EQ(fe.states.back().progress, 10) << "never back";
    // A failure changes the colour but does not stop the gauge: the next report still moves it
    // from 10 to 19.
    g.passFailed();
    g.report(19, 20);
    EXPECT_EQ(fe.states.back(), (RunGaugeState{true, 19, kRed}));
    // Nothing but the final report runs between the two clock readings, so the whole difference is
    // its wait.
    const std::int64_t before = clock.nowNs();
    g.report(20, 20);
    EXPECT_EQ(clock.nowNs() - before, 200'000'000);
    // Must abort the test here: with fewer than two states the unsigned size() - 2 below would
    // wrap around.
    ASSERT_GE(fe.states.size(), 2u);
    EXPECT_EQ(fe.states[fe.states.size() - 2], (RunGaugeState{true, 20, kRed}));
    EXPECT_EQ(fe.states.back(), RunGaugeState{}) << "hidden, empty, green again";
}

TEST(RunProgress, PositionZeroResetsWithoutWaiting)
{
    SimClock clock;
    GaugeRecorder fe;
    RunProgress g(clock, fe);
    g.report(7, 8);
    // 0 is less than 7, yet it counts as a reset and not as a step back to be ignored.
    g.report(0, 8);
    EXPECT_EQ(fe.states.back(), RunGaugeState{});
    EXPECT_EQ(clock.nowNs(), 0);
    g.report(9, 8);
    EXPECT_EQ(clock.nowNs(), 0) << "beyond the end: hidden without the full display";
}

// The end of a command completes a pass left partway, and leaves a failed one as it stands.
TEST(RunProgress, FinishCompletesAGoodPassOnly)
{
    for (const bool failed : {false, true}) {
        // A new clock per pass starts at 0, so nowNs() below is the time this pass waited.
        SimClock clock;
        GaugeRecorder fe;
        RunProgress g(clock, fe);
        g.passStarts();
        g.report(3, 8);
        if (failed)
            g.passFailed();
        g.finish();
        EXPECT_EQ(clock.nowNs(), failed ? 0 : 200'000'000) << failed;
        // The gauge has 20 steps: 3 of 8 is 3 * 20 / 8 = 7.5, cut to 7.
        EXPECT_EQ(fe.states.back(), failed ? (RunGaugeState{true, 7, kRed}) : RunGaugeState{}) << failed;
    }
}

}  // namespace
}  // namespace kolbrix::testing
