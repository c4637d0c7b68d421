// Faulty boards and chips: every run ends with counted mismatches, never with "O.K.".
#include <gtest/gtest.h>

#include <functional>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;

// Counts okBlink() on top of the recorded messages. That signal is the O.K. verdict, so oks has to
// stay 0 through a faulty run.
struct Verdicts : RecordingFrontend {
    void okBlink() override { ++oks; }
    void errorStatistics(const ErrorDisplay& d) override { shown = d; }
    int oks = 0;
    ErrorDisplay shown;
};

// A 16F628 image with program words, EEPROM, IDs and a configuration word.
void ordinaryImage(DeviceBench& b)
{
    // No word equals the blank 0x3FFF, so a cell that stays blank always mismatches. Address 5
    // gets 0x3000 | 15 = 0x300F, the 12303 in the messages below.
    for (int a = 0; a < 16; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x3000 | (a * 3));
    b.image.HexImage[kEepromAddress] = 0x12;
    b.image.HexImage[kEepromAddress + 1] = 0x34;
    b.image.IdValues = {1, 2, 3, 4};
    b.image.ConfigWord = ConfigBits(0x3F62);
    b.ops.setDataEeprom(true);
}

TEST(Faults, EveryFaultEndsWithCountsAndMessagesNeverOk)
{
    struct Case {
        const char* name;
        std::function<void(DeviceBench&)> inject;
        ErrorStatistics expected;
        std::vector<std::string> messages;
        bool compareFinds = true;  // a flaky bit may read right the next time
    };
    // The counts are program, EEPROM, then IDs with configuration. Program and EEPROM writing stop
    // at their first bad cell, while the four IDs and the configuration word are each tried, hence
    // 1, 1 and 5. The messages are decimal: 8448 is EEPROM address 0x2100, and 52 -> 53 is 0x34
    // with bit 0 flipped.
    const std::vector<Case> cases{
        {"empty socket",
         [](DeviceBench& b) { b.board.insert(nullptr); },
         {1, 1, 5},
         {"Programmbrennen wegen eines Fehlers abgebrochen!  0: 12288 -> 16383",
          "EEPROM-Brennen wegen eines Fehlers abgebrochen!  8448: 18 -> 255",
          "Brennen der ID fehlgeschlagen!  8192: 1 -> 15", "Brennen der ID fehlgeschlagen!  8193: 2 -> 15",
          "Brennen der ID fehlgeschlagen!  8194: 3 -> 15", "Brennen der ID fehlgeschlagen!  8195: 4 -> 15",
          "Brennen der Configuration fehlgeschlagen!  8199: 16226 -> 16383"}},
        {"data line stuck high", [](DeviceBench& b) { b.board.setDataStuck(true); }, {1, 1, 5}, {}},
        {"cell that will not program",
         [](DeviceBench& b) { b.pic.addDeadCell(5); },
         {1, 0, 0},
         {"Programmbrennen wegen eines Fehlers abgebrochen!  5: 12303 -> 16383"}},
        {"flaky bit",
         [](DeviceBench& b) { b.pic.addFlakyBit(kEepromAddress + 1, 0); },
         {0, 1, 0},
         {"EEPROM-Brennen wegen eines Fehlers abgebrochen!  8449: 52 -> 53"},
         false},
    };
    for (const Case& c : cases) {
        DeviceBench b(PicModel::P16F628);
        Verdicts v;
        ProgrammerLink link(b.driver, b.tracedClock, v, b.settings);
        RunProgress gauge(b.tracedClock, v);
        ChipOperations ops(link, b.image, b.chip, b.errors, gauge);
        // ordinaryImage sets this option on b.ops only. The burn goes through the local ops, built
        // so that its messages reach v, and needs the option itself.
        ops.setDataEeprom(true);
        ordinaryImage(b);
        c.inject(b);
        Workflow wf(ops, link, b.chip, {[] { return true; }, [] {}});
        // A dead socket or stuck line detects as "no chip": select what that gives.
        ops.Autodetect2();
        // Anything shown during detection has to go, because the check below expects exactly one
        // box for each counted error of the burn.
        v.messages.clear();
        ASSERT_EQ(wf.program(), CommandStatus::Done) << c.name;
        EXPECT_EQ(b.errors.ProgramErrors, c.expected.ProgramErrors) << c.name;
        EXPECT_EQ(b.errors.DataErrors, c.expected.DataErrors) << c.name;
        EXPECT_EQ(b.errors.ConfigIdErrors, c.expected.ConfigIdErrors) << c.name;
        // An empty list means the texts are not compared; the number of boxes is still checked
        // against the counts.
        if (!c.messages.empty()) {
            EXPECT_EQ(v.messages, c.messages) << c.name;
        }
        EXPECT_EQ(static_cast<int>(v.messages.size()), b.errors.total()) << c.name << ": one box per count";
        EXPECT_EQ(v.oks, 0) << c.name;
        // A failed program word leaves the hidden gauge red until the next run resets it.
        EXPECT_EQ(v.gauge.colour, b.errors.ProgramErrors ? kRed : kGreen) << c.name;
        v.oks = 0;
        ASSERT_EQ(wf.compare(), CommandStatus::Done) << c.name;
        if (c.compareFinds) {
            EXPECT_GT(b.errors.total(), 0) << c.name << ": the compare finds it too";
            EXPECT_EQ(v.oks, 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace kolbrix::testing
