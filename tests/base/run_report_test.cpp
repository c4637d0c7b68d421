// How the run's events are shown: in English each event's default turns its values into one
// sentence of the catalogue, in the box or the status panel it always used; the "O.K." blink.
#include <gtest/gtest.h>

#include <functional>

#include "base/frontend.h"
#include "support/recording_frontend.h"

namespace kolbrix::testing {
namespace {

// The events take their wording from the language set for the whole process, so it is switched for
// the scope of the test and then set to German, which the tests outside an English scope expect.
struct English {
    English() { setLanguage(Language::English); }
    ~English() { setLanguage(Language::German); }
};

TEST(RunReport, EventsAreShownInEnglishWithTheirValues)
{
    const English english;
    struct Case {
        std::function<void(Frontend&)> report;
        // A null here is a check of its own: the event must open no box at all.
        const char* box;  // nothing: no box
        // A null here means that the status texts are not looked at, not that there must be none.
        const char* status;  // the last status text
    };
    // Addresses and words appear in decimal, calibration values in hex. The short EEPROM wording
    // leaves out address and values although the event carries them. When no chip is found, the
    // box and the status are both used, and the missing revision becomes "?".
    const Case cases[] = {
        {[](Frontend& f) {
             f.mismatch({.region = MemoryRegion::Program, .address = 5, .expected = 12303, .read = 16383});
         },
         "Burning stopped because of an error!  5: 12303 -> 16383", nullptr},
        {[](Frontend& f) {
             f.mismatch({.region = MemoryRegion::Eeprom,
                         .address = 8449,
                         .expected = 52,
                         .read = 53,
                         .wording = MismatchWording::Short});
         },
         "EEPROM burning stopped because of an error", nullptr},
        {[](Frontend& f) { f.mismatch({.region = MemoryRegion::Id, .address = 8193, .expected = 2, .read = 15}); },
         "Burning the ID failed!  8193: 2 -> 15", nullptr},
        {[](Frontend& f) { f.chipDetected({.found = true, .revision = 5, .type = "16F628", .noChipInBox = true}); },
         nullptr, "Chip revision: 5"},
        {[](Frontend& f) { f.chipDetected({.found = false, .revision = {}, .type = {}, .noChipInBox = true}); },
         "no PIC detected, choosing PIC16F84", "Chip revision: ?"},
        {[](Frontend& f) { f.verdict(Verdict::ConfigNotOk); }, nullptr, "Configuration not OK"},
        {[](Frontend& f) {
             f.calibrationValues({{CalibrationKind::Osccal, 0x3FF, 0x3480}, {CalibrationKind::BandGap, 0x2007, 2}});
         },
         nullptr, "Calibration before the erase: OSCCAL 0x3480, band gap 2"},
        {[](Frontend& f) {
             f.calibrationValues({{CalibrationKind::Word, 0x2008, 0x1F5C}, {CalibrationKind::Word, 0x2009, 0x2C8A}});
         },
         nullptr, "Calibration before the erase: calibration words 0x1F5C, 0x2C8A"},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that no box or status of an earlier event can satisfy
        // a later one.
        RecordingFrontend f;
        c.report(f);
        // Comparing the whole list also catches a second box, not just a wrong text.
        EXPECT_EQ(f.messages, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        if (c.status) {
            // Must be an ASSERT: back() on an empty list is undefined. It leaves the test, so the
            // cases after it do not run.
            ASSERT_FALSE(f.statuses.empty()) << c.status;
            EXPECT_EQ(f.statuses.back().second, c.status);
        }
    }
}

TEST(OkBlink, ThreeFlashesThenIdleAndARestartCountsAgain)
{
    OkBlink blink;
    // A tick before the first OK() must report invisible and must not start the blink.
    EXPECT_FALSE(blink.tick()) << "idle timer does nothing";
    blink.OK();
    std::vector<bool> seen;
    // Each tick flips the visibility and returns it; the sixth ends the run, with the text
    // invisible again.
    while (blink.running())
        seen.push_back(blink.tick());
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false}));
    // From invisible, three ticks give true, false, true, so the restart below happens halfway
    // through, with the text showing.
    blink.OK();
    blink.tick();
    blink.tick();
    blink.tick();  // visible
    blink.OK();  // restart keeps the current visibility and counts from 0
    // False here shows that the restart kept the text visible: had it been reset to invisible, the
    // first tick would have returned true.
    EXPECT_FALSE(blink.tick());
    // Starts at 1 for the tick just taken. A full six after the restart shows that the three ticks
    // before it were forgotten; otherwise the count would end at 3.
    int more = 1;
    while (blink.running()) {
        blink.tick();
        ++more;
    }
    EXPECT_EQ(more, 6);
}

}  // namespace
}  // namespace kolbrix::testing
