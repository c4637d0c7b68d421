#include "sim/virtual_user.h"

#include "base/text_catalogue.h"
#include "support/recording_frontend.h"

#include <gtest/gtest.h>

namespace kolbrix::sim {
namespace {

// The person at the hand switch goes by which prompt it is, never by its words: an English
// run switches as a German one does.
TEST(VirtualUser, WorksTheHandSwitchInEitherLanguage)
{
    struct Run {
        Language language;
        std::string_view on, off;
    };
    const Run runs[] = {
        {Language::German, "+12V jetzt einschalten", "+12V jetzt ausschalten"},
        {Language::English, "Switch +12V on now", "Switch +12V off now"},
    };
    for (const Run& run : runs) {
        setLanguage(run.language);
        SimClock clock;
        VirtualBoard board({DriverChip::NonInverting7407, VoltageSwitch::Manual}, clock);
        testing::RecordingFrontend person;
        VirtualUser user(person, board);
        user.powerPrompt(PowerPrompt::VppOn);
        EXPECT_TRUE(board.pins().vpp) << run.on;
        user.powerPrompt(PowerPrompt::VppOff);
        EXPECT_FALSE(board.pins().vpp) << run.off;
        EXPECT_EQ(person.messages, (std::vector<std::string>{std::string(run.on), std::string(run.off)}));
    }
    setLanguage(Language::German);
}

}  // namespace
}  // namespace kolbrix::sim
