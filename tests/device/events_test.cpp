// What the chip operations report as values on the simulator: a burn's progress and result,
// a failed read-back's region, address and values, the calibration read before an erase.
#include <gtest/gtest.h>

#include <utility>

#include "sim/virtual_pic.h"
#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;
using sim::VirtualPic;

// Keeps the events and shows them as every frontend does.
struct EventRecorder : RecordingFrontend {
    // Like the other overrides here, it notes the event first and then passes it to the Frontend
    // handling. Without that second step the gauge, messages and status lines derived from events
    // would be missing, and the tests check those too.
    void progress(std::int32_t done, std::int32_t total) override
    {
        progressed.emplace_back(done, total);
        Frontend::progress(done, total);
    }
    void progressEnded() override
    {
        // Counted rather than flagged, though the burn test only asks for at least one end.
        ++ends;
        Frontend::progressEnded();
    }
    void passOutcome(PassOutcome outcome) override
    {
        outcomes.push_back(outcome);
        Frontend::passOutcome(outcome);
    }
    void runErrors(const RunErrors& errors) override
    {
        results.push_back(errors);
        Frontend::runErrors(errors);
    }
    void mismatch(const Mismatch& m) override
    {
        mismatches.push_back(m);
        Frontend::mismatch(m);
    }
    void chipDetected(const ChipDetection& d) override
    {
        detections.push_back(d);
        Frontend::chipDetected(d);
    }
    void calibrationValues(const CalibrationReading& reading) override
    {
        readings.push_back(reading);
        Frontend::calibrationValues(reading);
    }
    // Pairs of done and total, in the order they were reported.
    std::vector<std::pair<std::int32_t, std::int32_t>> progressed;
    int ends = 0;
    std::vector<PassOutcome> outcomes;
    std::vector<RunErrors> results;
    std::vector<Mismatch> mismatches;
    std::vector<ChipDetection> detections;
    std::vector<CalibrationReading> readings;
};

// The operations on the bench's board, reporting to the recorder.
struct EventBench {
    // Driver and switch are fixed at 1 and 1. The default options give the lenient chip; the erase
    // test passes the strict ones.
    explicit EventBench(PicModel model, sim::PicOptions options = {}) : b(model, 1, 1, false, options) {}
    Workflow workflow()
    {
        // Returns a fresh workflow that works on this bench's members, so the bench must outlive
        // it. The first callback always answers true and the second does nothing.
        return Workflow(ops, link, b.chip, {[] { return true; }, [] {}});
    }
    // The bench and the recorder come first because the link, the gauge and the operations below
    // are built on references to them. Tests must use this struct's own link and ops: those inside
    // the bench report to its own frontend, and the recorder would stay empty.
    DeviceBench b;
    EventRecorder events;
    ProgrammerLink link{b.driver, b.tracedClock, events, b.settings};
    RunProgress gauge{b.tracedClock, events};
    ChipOperations ops{link, b.image, b.chip, b.errors, gauge};
};

// 16 program words, two EEPROM bytes, IDs and a configuration word for a 16F628.
void fill(EventBench& e)
{
    // The words run from 0x3000 to 0x3000 | 45 = 0x302D. None equals the erased 0x3FFF, so a dead
    // cell in this range is bound to differ.
    for (int a = 0; a < 16; ++a)
        e.b.image.HexImage[a] = static_cast<std::uint16_t>(0x3000 | (a * 3));
    e.b.image.HexImage[kEepromAddress] = 0x12;
    e.b.image.HexImage[kEepromAddress + 1] = 0x34;
    e.b.image.IdValues = {1, 2, 3, 4};
    e.b.image.ConfigWord = ConfigBits(0x3F62);
    // The burn test expects the data region to be marked as checked, so the EEPROM is ticked here.
    e.ops.setDataEeprom(true);
}

TEST(Events, ABurnReportsItsTypeItsProgressToTheEndAndNoErrors)
{
    EventBench e(PicModel::P16F628);
    fill(e);
    ASSERT_EQ(e.workflow().program(), CommandStatus::Done);

    ASSERT_EQ(e.events.detections.size(), 1u);
    EXPECT_TRUE(e.events.detections[0].found);
    EXPECT_EQ(e.events.detections[0].type, "16F628");
    EXPECT_TRUE(e.events.detections[0].revision.has_value());
    EXPECT_EQ(e.events.outcomes, std::vector<PassOutcome>{PassOutcome::Good});
    // Word by word up to the file's last, the gauge's steps being the frontend's business.
    ASSERT_FALSE(e.events.progressed.empty());
    // The total is the last address, 15, not the count of 16 words. The done value must rise
    // strictly, so a repeated report fails as well.
    for (std::size_t i = 0; i < e.events.progressed.size(); ++i) {
        EXPECT_EQ(e.events.progressed[i].second, 15) << i;
        if (i > 0) {
            EXPECT_GT(e.events.progressed[i].first, e.events.progressed[i - 1].first) << i;
        }
    }
    EXPECT_EQ(e.events.progressed.back().first, 15);
    EXPECT_GE(e.events.ends, 1) << "the pass is over";
    // A default state means that nothing of the finished pass is left on display.
    EXPECT_EQ(e.events.gauge, RunGaugeState{}) << "and its gauge gone";
    EXPECT_TRUE(e.events.mismatches.empty());
    ASSERT_EQ(e.events.results.size(), 1u);
    const RunErrors& r = e.events.results[0];
    EXPECT_TRUE(r.none());
    // These flags show that the clean result comes from three comparisons that were made, not from
    // regions that were skipped.
    EXPECT_TRUE(r.program.checked && r.data.checked && r.configId.checked);
}

TEST(Events, AFailedReadBackNamesRegionAddressAndBothValues)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*inject)(VirtualPic&);
        Mismatch expected;
        // The dead program word ends the pass as Failed. The flaky EEPROM bit turns 0x34 into 0x35
        // and is reported, yet the pass does not end as Failed.
        bool failsThePass;
    };
    const Case cases[] = {
        // A dead cell reads erased; the word the file has there is 0x3000 | 15.
        {"dead program word",
         [](VirtualPic& p) { p.addDeadCell(5); },
         {.region = MemoryRegion::Program, .address = 5, .expected = 0x300F, .read = 0x3FFF},
         true},
        {"flaky EEPROM bit",
         [](VirtualPic& p) { p.addFlakyBit(kEepromAddress + 1, 0); },
         {.region = MemoryRegion::Eeprom, .address = kEepromAddress + 1, .expected = 0x34, .read = 0x35},
         false},
    };
    for (const Case& c : cases) {
        EventBench e(PicModel::P16F628);
        fill(e);
        c.inject(e.b.pic);
        // Done says that the command ran to its end, not that the chip verified; the failure has
        // to be taken from the events.
        ASSERT_EQ(e.workflow().program(), CommandStatus::Done) << c.name;
        // One bad cell gives exactly one report, which also makes the index below valid.
        ASSERT_EQ(e.events.mismatches.size(), 1u) << c.name;
        const Mismatch& m = e.events.mismatches[0];
        EXPECT_EQ(m.region, c.expected.region) << c.name;
        // EEPROM addresses are reported in the image's numbering, so the second byte is
        // kEepromAddress + 1 and not 1.
        EXPECT_EQ(m.address, c.expected.address) << c.name;
        EXPECT_EQ(m.expected, c.expected.expected) << c.name;
        EXPECT_EQ(m.read, c.expected.read) << c.name;
        EXPECT_EQ(m.wording, MismatchWording::Full) << c.name;
        // The box says it as it always did.
        EXPECT_EQ(e.events.messages, std::vector<std::string>{mismatchText(m)}) << c.name;
        EXPECT_EQ(e.events.outcomes.back() == PassOutcome::Failed, c.failsThePass) << c.name;
        ASSERT_EQ(e.events.results.size(), 1u) << c.name;
        // Holds for both cases: even where the pass is not Failed, the mismatch keeps the run from
        // counting as free of errors.
        EXPECT_FALSE(e.events.results[0].none()) << c.name << ": no O.K.";
    }
}

TEST(Events, TheCalibrationReadBeforeAnEraseNamesEachValueAndItsCell)
{
    struct Case {
        PicModel model;
        // Each entry is kind, address and value. The order counts, since the test compares entry
        // by entry.
        CalibrationReading expected;
        const char* line;
    };
    // The 12F675 keeps OSCCAL in its last program word, 0x3FF, and the band gap in the top two
    // bits of the configuration word at 0x2007, where binary 10 reads as 2. The 16F917 has two
    // calibration words, expected in rising address order, and its status line uses the plural.
    const Case cases[] = {
        {PicModel::P12F675,
         {{CalibrationKind::Osccal, 0x3FF, VirtualPic::kFactoryOsccal}, {CalibrationKind::BandGap, 0x2007, 2}},
         "Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"},
        {PicModel::P16F886,
         {{CalibrationKind::Word, 0x2009, VirtualPic::kFactoryCalibrationWord}},
         "Kalibrierwert vor dem Löschen: Kalibrierwort 0x2C8A"},
        {PicModel::P16F917,
         {{CalibrationKind::Word, 0x2008, VirtualPic::kFactoryCalibrationWord1},
          {CalibrationKind::Word, 0x2009, VirtualPic::kFactoryCalibrationWord}},
         "Kalibrierwert vor dem Löschen: Kalibrierwörter 0x1F5C, 0x2C8A"},
    };
    for (const Case& c : cases) {
        const std::string name(sim::picModelInfo(c.model).name);
        EventBench e(c.model, sim::strictPicOptions());
        // No separate read command is given: the erase itself has to fetch and report the values
        // before it clears anything.
        ASSERT_EQ(e.ops.erase(), CommandStatus::Done) << name;
        ASSERT_EQ(e.events.readings.size(), 1u) << name;
        const CalibrationReading& r = e.events.readings[0];
        // An ASSERT, because the loop indexes the expected list by the size of the reading and a
        // longer reading would run past its end.
        ASSERT_EQ(r.size(), c.expected.size()) << name;
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].kind, c.expected[i].kind) << name << " " << i;
            EXPECT_EQ(r[i].address, c.expected[i].address) << name << " " << i;
            EXPECT_EQ(r[i].value, c.expected[i].value) << name << " " << i;
        }
        EXPECT_TRUE(e.events.saidInStatus(c.line)) << name;
    }
}

}  // namespace
}  // namespace kolbrix::testing
