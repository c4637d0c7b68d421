// The earlier build's chip operations on the virtual chip: the configuration word without
// ID locations, the short verification messages, "Lesen" and "Vergleichen" without IDs,
// and the detection that reads the device ID alone.
#include <gtest/gtest.h>

#include "support/device_bench.h"
#include "support/protocol_recorder.h"

namespace kolbrix::testing {
namespace {

using sim::PicEventKind;
using sim::PicModel;
using Lines = std::vector<std::string>;

// The bench's chip behind a protocol recorder, driven by an earlier-build link whose waits
// are written down as well.
struct Listening {
    // Uses the bench's own frontend, so messages and status texts land in the bench's usual
    // recorder.
    explicit Listening(DeviceBench& b) : Listening(b, b.frontend) {}
    // Takes another frontend for a test that must watch calls the bench's own recorder does not
    // count. The link and the operations use the bench's driver, image, chip and error counters,
    // so results are read from the bench afterwards.
    Listening(DeviceBench& b, Frontend& frontend)
        : recorder(b.socket), sleeps(b.tracedClock, recorder),
          link(b.driver, sleeps, frontend, b.settings, earlyBuildLines()),
          ops(link, b.image, b.chip, b.errors, b.gauge, earlyBuildOperations())
    {
        // The recorder is passed by address, so this object has to stay alive and in place while
        // the board is driven.
        b.board.insert(&recorder);
    }
    // The order of these four members matters: they are constructed in this order, and each later
    // one is given a reference to an earlier one. Moving the link above the sleeps, for example,
    // would hand it an object that does not exist yet.
    ProtocolRecorder recorder;
    ProtocolRecorder::Sleeps sleeps;
    ProgrammerLink link;
    ChipOperations ops;
};

// Zero or negative times give an empty list. Two lines repeated 7 times give 14 entries, in their
// original order.
Lines repeat(int times, const Lines& lines)
{
    Lines out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// The left operand is taken by value, so the caller's list is unchanged and several additions can
// be chained into one expected log.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The low digits are 5 to 8 while the images in these tests carry the IDs 1 to 4, so an ID written
// by mistake shows up as a changed word.
constexpr std::array<std::uint16_t, 4> kChipIds{0x3F85, 0x3F86, 0x3F87, 0x3F88};

// What the chip found wrong in the host's writing. The supply order is left out: the
// 16F62x asks for Vpp first, which neither build does.
Lines writeFaults(const sim::VirtualPic& pic)
{
    // An empty list means no objection. The text of each event is kept so that a failed comparison
    // prints the reason and not just a count.
    Lines faults;
    for (const sim::PicEvent& e : pic.events())
        if (e.kind != PicEventKind::ModeEntryOrder)
            faults.push_back(std::string(sim::picEventKindName(e.kind)) + ": " + e.text);
    return faults;
}

TEST(EarlyWriteConfiguration, CommandsAndWaitsWithoutIdLocations)
{
    // Load Configuration puts the chip's address at 0x2000, and seven increments bring it to the
    // configuration word at 0x2007. Each increment has its own wait and one more follows at the
    // end, which makes 15 entries.
    const Lines toConfig = repeat(7, {"IncrementAddress", "S 1"}) + Lines{"S 1"};
    struct Case {
        PicModel model;
        Lines cycle;
    };
    const Case cases[] = {
        // Begin Erase Programming Cycle on the word Load Configuration latched.
        {PicModel::P16F84A, {"BeginEraseProgramming", "S 15"}},
        {PicModel::P16F84, {"BeginEraseProgramming", "S 15"}},
        {PicModel::P16F877, {"BeginEraseProgramming", "S 15"}},
        {PicModel::P16F628, {"BeginEraseProgramming", "S 15"}},
        // The 16F7x loads the word as in the full build.
        {PicModel::P16F77, {"LoadDataProgram 3FFA", "BeginEraseProgramming", "S 4", "EndProgramming", "S 1"}},
        {PicModel::P16F73, {"LoadDataProgram 3FFA", "BeginEraseProgramming", "S 4", "EndProgramming", "S 1"}},
    };
    for (const Case& c : cases) {
        DeviceBench b(c.model);
        Listening w(b);
        // The IDs are put on the chip first; they must read the same after the write.
        for (int i = 0; i < 4; ++i)
            b.pic.setIdWord(i, kChipIds[i]);
        b.image.IdValues = {1, 2, 3, 4};  // not the earlier build's business
        b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
        char load[32];
        // The expected command is built from the image's word because the unprotected word differs
        // between the types.
        std::snprintf(load, sizeof load, "LoadConfiguration %04X", b.image.ConfigWord.cell());
        w.link.StartProgmode();
        // Drops the lines logged while entering programming mode, so the comparison covers
        // WriteConfiguration alone.
        w.recorder.log.clear();
        w.ops.WriteConfiguration();
        // For the 16F84A this is 1 + 15 + 2 + 1 = 19 entries, for the 16F77 with its longer cycle
        // 1 + 15 + 5 + 1 = 22. The closing read is the verification.
        EXPECT_EQ(w.recorder.log, Lines{load} + toConfig + c.cycle + Lines{"ReadDataProgram"}) << b.pic.info().name;
        w.link.EndProgmode();

        EXPECT_EQ(b.pic.configWord(), b.image.ConfigWord.cell()) << b.pic.info().name;
        // The word read back for verification is also stored in the chip image.
        EXPECT_EQ(b.image.ChipImage[kConfigAddress], b.image.ConfigWord.cell());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b.pic.idWord(i), kChipIds[i]) << b.pic.info().name << " ID " << i;
        EXPECT_EQ(b.errors.total(), 0);
        EXPECT_EQ(writeFaults(b.pic), Lines{}) << b.pic.info().name;
    }
}

TEST(EarlyReadConfiguration, SevenIncrementsWithoutWaitsAndNoIds)
{
    DeviceBench b(PicModel::P16F877);
    Listening w(b);
    b.pic.setConfigWord(0x3F72);
    // Gives the first ID cell a real value, so that reading it would replace the mark checked at
    // the end.
    b.pic.setIdWord(0, 0x3F85);
    w.link.StartProgmode();
    w.recorder.log.clear();
    w.ops.ReadConfiguration();
    // Unlike the write, the read has a single wait, after the seventh increment, so the log is 1 +
    // 7 + 2 = 10 entries.
    const Lines expected =
        Lines{"LoadConfiguration 0000"} + repeat(7, {"IncrementAddress"}) + Lines{"S 1", "ReadDataProgram"};
    EXPECT_EQ(w.recorder.log, expected);
    w.link.EndProgmode();
    EXPECT_EQ(b.image.ChipImage[kConfigAddress], 0x3F72);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.image.ChipImage[kIdAddress + i], AbsentMark) << "ID cell " << i << " keeps its start-up value";
}

TEST(EarlyAutodetect, ReadsTheDeviceIdAloneAndLeaves)
{
    // Counts the calls that would show the protection, whatever their arguments.
    struct Marker : RecordingFrontend {
        void codeProtection(bool, bool) override { ++shown; }
        int shown = 0;
    };
    DeviceBench b(PicModel::P16F877);
    Marker marker;
    Listening w(b, marker);
    b.pic.setConfigWord(0x0F72);  // protected: the earlier build shows nothing of it
    // Autodetect enters and leaves programming mode by itself, so there is no StartProgmode here
    // and the log is compared from its very first line.
    const Detection d = w.ops.Autodetect();
    // Six increments lead from 0x2000 to the device ID at 0x2006, one short of the configuration
    // word.
    const Lines expected = Lines{"S 100", "enter", "S 150", "LoadConfiguration 0000"}
        + repeat(6, {"IncrementAddress", "S 1"}) + Lines{"ReadDataProgram", "leave", "S 100", "S 150"};
    EXPECT_EQ(w.recorder.log, expected);
    EXPECT_EQ(d.type, PicType::Pic16F876_877);
    // The configuration word was not read, so the false in flashProtected says nothing about the
    // chip, which is in fact protected here.
    EXPECT_FALSE(d.configRead);
    EXPECT_FALSE(d.flashProtected);
    EXPECT_EQ(marker.shown, 0);
}

TEST(EarlyAutodetect, VerdictPanelIsLeftAndNoChipIsAMessageBox)
{
    struct Case {
        std::uint16_t id;
        PicType type;
        const char* revision;
        Lines messages;
    };
    // The low five bits of the ID are the revision: 0x0D25 splits into 0x0D20 and 5, 0x0561 into
    // 0x0560 and 1. For the unknown 0x2085 the panel shows the rest, 0x2080, as decimal 8320, and
    // the type falls back to the 16F84 without a message. An ID of 0x3FFF counts as no chip.
    const Case cases[] = {
        {0x0D25, PicType::Pic16F870_872, "Chip-Revision: 5", {}},
        {0x3FFF, PicType::Pic16F84, "Chip-Revision: ?", {"kein PIC erkannt, wähle PIC16F84"}},
        {0x2085, PicType::Pic16F84, "Chip-Revision: 8320", {}},
        {0x0561, PicType::Pic16F84, "Chip-Revision: 1", {}},
    };
    for (const Case& c : cases) {
        DeviceBench b(PicModel::P16F877);
        b.useEarlyBuild();
        // Only the reported ID changes; the simulated part underneath stays a 16F877.
        b.pic.setDeviceIdOverride(c.id);
        b.frontend.status(StatusPanel::Verdict, "Configuration nicht OK");
        // Forgets the verdict just shown, so that the loop below sees only what the detection
        // itself writes.
        b.recorder.statuses.clear();
        b.ops.Autodetect2();
        EXPECT_EQ(b.chip.SelectedType, c.type) << std::hex << c.id;
        EXPECT_EQ(b.recorder.lastStatus(0), c.revision);
        EXPECT_EQ(b.recorder.messages, c.messages) << std::hex << c.id;
        for (const auto& [panel, text] : b.recorder.statuses)
            EXPECT_NE(panel, 1) << "panel 1 written: \"" << text << "\"";
        // The 16F84 and the 16F84A share one selected type, and this flag alone tells them apart.
        EXPECT_EQ(b.chip.Is16F84A, c.id == 0x0561);
        // A second read would mean that the configuration word was fetched as well.
        EXPECT_EQ(b.pic.counters().reads, 1u);
    }
}

// A program image on the chip's own type: words, EEPROM bytes where there are any, and the
// unprotected configuration word.
void fillImage(DeviceBench& b)
{
    // The words run from 0x2800 to 0x2800 + 8 * 0x123 = 0x3118, so they fit in 14 bits and none
    // looks erased. Nine is an odd count, which leaves the last pair half filled on parts written
    // in pairs.
    for (int a = 0; a < 9; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x2800 + a * 0x123);
    // At most five bytes, 0x05 to 0x89, none of them the erased 0xFF. With a negative last address
    // the loop does not run.
    for (int i = 0; i <= std::min(b.chip.LastDataAddress.value(), 4); ++i)
        b.image.HexImage[kEepromAddress + i] = static_cast<std::uint16_t>(0x21 * i + 5);
    b.image.IdValues = {1, 2, 3, 4};
    b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
    b.ops.setDataEeprom(b.chip.hasEeprom());
}

TEST(EarlyRoundTrip, BurnAndCompareOnEveryFamilyAndBoard)
{
    struct Board {
        int treiber, schalter;
        std::optional<sim::BoardWiring> wiring;  // when the stored values name another board
    };
    const Board boards[] = {
        {1, 1, {}},
        {0, 2, {}},  // 7406 by hand: Vdd comes from bit 2 now
        {2, 0, sim::BoardWiring{sim::DriverChip::Inverting7406, sim::VoltageSwitch::Npn4066}},
    };
    for (PicModel model : {PicModel::P16F84, PicModel::P16F84A, PicModel::P16F873, PicModel::P16F877, PicModel::P16F74,
                           PicModel::P16F76, PicModel::P16F627, PicModel::P16F628}) {
        for (const Board& board : boards) {
            DeviceBench b(model, board.treiber, board.schalter);
            if (board.wiring)
                b.board.setWiring(*board.wiring);
            b.useEarlyBuild();
            b.quiet();
            const std::string what = std::string(b.pic.info().name) + " T" + std::to_string(board.treiber) + " S"
                + std::to_string(board.schalter);
            for (int i = 0; i < 4; ++i)
                b.pic.setIdWord(i, kChipIds[i]);
            fillImage(b);

            // A failed ASSERT leaves the whole test, so the remaining boards and models are not
            // tried; the label names the combination that stopped it.
            ASSERT_TRUE(b.program()) << what;
            EXPECT_EQ(b.errors.total(), 0)
                << what << ": " << (b.recorder.messages.empty() ? "" : b.recorder.messages[0]);
            for (int a = 0; a < 9; ++a)
                ASSERT_EQ(b.pic.programWord(static_cast<std::uint16_t>(a)), b.image.HexImage[a]) << what << " @" << a;
            for (int i = 0; i <= std::min(b.chip.LastDataAddress.value(), 4); ++i)
                ASSERT_EQ(b.pic.eepromByte(static_cast<std::uint16_t>(i)), b.image.HexImage[kEepromAddress + i])
                    << what;
            EXPECT_EQ(b.pic.configWord(), b.image.ConfigWord.cell()) << what;
            // No ID is written; only the 16F7x's bulk erase before the program words clears them.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(b.pic.idWord(i), b.chip.facts().sequences == SequenceKind::Pairs ? 0x3FFF : kChipIds[i])
                    << what << ": ID " << i;

            ASSERT_TRUE(b.compare()) << what;
            EXPECT_EQ(b.errors.total(), 0) << what;
            // Checked after the comparison too, so the events of both commands are covered.
            EXPECT_EQ(writeFaults(b.pic), Lines{}) << what;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(b.image.ChipImage[kIdAddress + i], AbsentMark) << what;
        }
    }
}

TEST(EarlyMessages, ShortTextsOnAFailedVerification)
{
    struct Case {
        std::uint16_t deadCell;
        // The program message gives address, wanted and read value in decimal: word 3 of the image
        // is 0x2800 + 3 * 0x123 = 0x2B69, or 11113.
        std::string message;
        int program, data, config;
    };
    // Dead cells keep the erased value: 16383 for a word.
    const Case cases[] = {
        {3, "Programmbrennen wegen eines Fehlers abgebrochen!3: 11113 -> 16383", 1, 0, 0},
        {kEepromAddress + 2, "EEPROM-Brennen wegen eines Fehlers abgebrochen", 0, 1, 0},
        {kConfigAddress, "Brennen der Configuration fehlgeschlagen!", 0, 0, 1},
    };
    for (const Case& c : cases) {
        DeviceBench b(PicModel::P16F628);
        b.useEarlyBuild();
        fillImage(b);
        b.pic.addDeadCell(c.deadCell);
        // The call returns true although the verification fails; the failure appears only in the
        // message, the counters and the status.
        ASSERT_TRUE(b.program());
        EXPECT_EQ(b.recorder.messages, Lines{c.message});
        EXPECT_EQ(b.errors.ProgramErrors, c.program) << c.message;
        EXPECT_EQ(b.errors.DataErrors, c.data) << c.message;
        EXPECT_EQ(b.errors.ConfigIdErrors, c.config) << c.message;
        EXPECT_EQ(b.recorder.lastStatus(1), c.config ? "Configuration nicht OK" : "") << c.message;
    }
}

TEST(EarlyCompare, ThirdCounterCountsTheConfigurationWordOnly)
{
    for (bool configDiffers : {false, true}) {
        DeviceBench b(PicModel::P16F84A);
        b.useEarlyBuild();
        fillImage(b);
        ASSERT_TRUE(b.program());
        for (int i = 0; i < 4; ++i)
            b.pic.setIdWord(i, 0x3F80);  // every ID differs from the image's
        if (configDiffers)
            b.pic.setConfigWord(0x3FF5);
        // Taken after the burn, so its own verification reads are not counted.
        const std::uint64_t readsBefore = b.pic.counters().reads;
        ASSERT_TRUE(b.compare());
        EXPECT_EQ(b.errors.ConfigIdErrors, configDiffers ? 1 : 0);
        EXPECT_EQ(b.errors.ProgramErrors + b.errors.DataErrors, 0);
        const auto eepromBytes = static_cast<std::uint64_t>(b.chip.LastDataAddress.value() + 1);
        // Program words are read only up to the image's last one, but the EEPROM in full. With the
        // 64 bytes of a 16F84A that is 2 + 9 + 64 + 1 = 76; ID reads would raise it.
        EXPECT_EQ(b.pic.counters().reads - readsBefore, 2u + 9u + eepromBytes + 1u)
            << "device ID and protection, words 0..8, EEPROM, configuration word";
    }
}

TEST(EarlyRead, DataEepromOnlyWhenTicked)
{
    for (bool ticked : {false, true}) {
        DeviceBench b(PicModel::P16F84A);
        b.useEarlyBuild();
        b.pic.setEepromByte(0, 0x42);
        b.pic.setConfigWord(0x3FF1);
        b.image.ChipImage[kEepromAddress] = 0x17;  // left from an earlier read
        b.ops.setDataEeprom(ticked);
        ASSERT_TRUE(b.read());
        // Unticked, the old 0x17 has to survive, which shows that the cell was neither read nor
        // cleared.
        EXPECT_EQ(b.image.ChipImage[kEepromAddress], ticked ? 0x42 : 0x17) << ticked;
        EXPECT_EQ(b.image.ChipImage[kConfigAddress], 0x3FF1);
        EXPECT_EQ(b.image.ChipImage[kIdAddress], AbsentMark);
    }
    // The full build reads the EEPROM whatever the box says.
    DeviceBench full(PicModel::P16F84A);
    full.pic.setEepromByte(0, 0x42);
    full.ops.setDataEeprom(false);
    ASSERT_TRUE(full.read());
    EXPECT_EQ(full.image.ChipImage[kEepromAddress], 0x42);
}

}  // namespace
}  // namespace kolbrix::testing
