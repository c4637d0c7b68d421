// Edge cases of erase, write, read, compare and detection against the virtual chip.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicEventKind;
using sim::PicModel;

// A running total for the chip, not the cycles of the last call, so a pass that burns nothing
// leaves it unchanged.
std::uint64_t cycles(const DeviceBench& b) { return b.pic.counters().programCycles; }

TEST(WriteProgram, ReburningAnIdenticalImageSendsNoProgrammingCycle)
{
    for (PicModel m : {PicModel::P16F84A, PicModel::P16F877, PicModel::P16F628}) {
        DeviceBench b(m);
        for (int a = 0; a < 40; ++a)
            b.image.HexImage[a] = static_cast<std::uint16_t>(0x3000 | a);
        b.image.HexImage[7] = 0x3FFF;  // present and blank: already matches an erased chip
        b.link.StartProgmode();
        b.ops.WriteProgram();
        b.link.EndProgmode();
        // Addresses 0 to 39 are 40 words, less the blank one at 7. WriteProgram skips a cell that
        // already holds its word, so after the second pass the total is still 39; burning again
        // regardless would make it 78.
        EXPECT_EQ(cycles(b), 39u) << b.pic.info().name << ": every word but the blank one";
        b.link.StartProgmode();
        b.ops.WriteProgram();
        b.link.EndProgmode();
        EXPECT_EQ(cycles(b), 39u) << b.pic.info().name << ": nothing burned the second time";
        EXPECT_EQ(b.errors.total(), 0);
    }
}

TEST(WriteProgram, OnlyWordZeroGivesLastOneAndThe7xPartnerIsBlank)
{
    struct Case {
        PicModel model;
        std::uint64_t cycles;
    };
    for (Case c : {Case{PicModel::P16F628, 1}, Case{PicModel::P16F76, 1}}) {
        DeviceBench b(c.model);
        b.pic.setProgramWord(1, 0x1234);  // only the 7x (bulk erase) clears it
        b.image.HexImage[0] = 0x2ABC;
        b.link.StartProgmode();
        // Parts with the Pairs sequence take two words per programming cycle and are erased within
        // WriteProgram7x itself. Word 0 therefore goes out with 0x3FFF as its partner, in one
        // cycle, and the old 0x1234 at address 1 is gone. WriteProgram erases nothing and stops
        // after word 0, so on the 16F628 the 0x1234 stays.
        if (b.chip.facts().sequences == SequenceKind::Pairs)
            b.ops.WriteProgram7x();
        else
            b.ops.WriteProgram();
        b.link.EndProgmode();
        EXPECT_EQ(b.pic.programWord(0), 0x2ABC);
        EXPECT_EQ(b.pic.programWord(1), b.chip.facts().sequences == SequenceKind::Pairs ? 0x3FFF : 0x1234);
        EXPECT_EQ(cycles(b), c.cycles);
        EXPECT_EQ(b.errors.total(), 0);
    }
}

TEST(WriteProgram7x, VerifyPassOnAHandSwitchedBoardAsksForVppTwiceMore)
{
    DeviceBench b(PicModel::P16F74, 1, 2);
    for (int a = 0; a < 5; ++a)  // ends on an even address: partner 5 goes out as 0x3FFF
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x0100 + a);
    b.link.StartProgmode();
    // Cleared after StartProgmode, so its own prompt to switch on is not in the list. What remains
    // is the off and on around the verify pass and the final off from EndProgmode.
    b.recorder.messages.clear();
    b.ops.WriteProgram7x();
    b.link.EndProgmode();
    EXPECT_EQ(b.recorder.messages,
              (std::vector<std::string>{"+12V jetzt ausschalten", "+12V jetzt einschalten", "+12V jetzt ausschalten"}));
    EXPECT_EQ(b.pic.programWord(5), 0x3FFF);
    EXPECT_EQ(b.image.ChipImage[4], 0x0104) << "verify pass read it back";
    EXPECT_EQ(b.errors.total(), 0);
}

TEST(WriteData, WholeCellIsSentAndTheLowByteVerifies)
{
    DeviceBench b(PicModel::P16F628);
    // The value is wider than an EEPROM byte on purpose: 0x1A5 & 0xFF = 0xA5 is what the chip
    // keeps and what comes back. A verify that compared the whole cell would report 0x1A5 against
    // 0xA5 as an error.
    b.image.HexImage[kEepromAddress + 3] = 0x1A5;
    b.link.StartProgmode();
    b.ops.WriteData();
    b.link.EndProgmode();
    EXPECT_EQ(b.pic.eepromByte(3), 0xA5);
    EXPECT_EQ(b.image.ChipImage[kEepromAddress + 3], 0xA5);
    EXPECT_EQ(b.errors.DataErrors, 0);
}

TEST(WriteConfiguration, AnIdMismatchIsCountedOnceAndTheRestIsStillWritten)
{
    DeviceBench b(PicModel::P16F877);
    b.pic.addDeadCell(0x2001);
    b.image.IdValues = {1, 2, 0x13, 4};  // ID 2 carries extra bits: written OR 0x3F80, verified low 4
    b.image.ConfigWord = ConfigBits(0x3F72);
    b.link.StartProgmode();
    b.ops.WriteConfiguration();
    b.link.EndProgmode();
    EXPECT_EQ(b.errors.ConfigIdErrors, 1);
    // The dead cell at 0x2001 (8193) stays blank, and the low four bits of 0x3FFF are the 15 in
    // the message. Unlike a bad program word, it does not end the writing: the IDs after it and
    // the configuration word are still burned.
    EXPECT_EQ(b.recorder.messages, (std::vector<std::string>{"Brennen der ID fehlgeschlagen!  8193: 2 -> 15"}));
    // 0x13 | 0x3F80 = 0x3F93. The verify compares 3 with 3, the low four bits on both sides, so
    // the extra bit is no error.
    EXPECT_EQ(b.pic.idWord(2), 0x3F93);
    EXPECT_EQ(b.pic.idWord(3) & 0x0F, 4);
    EXPECT_EQ(b.pic.configWord(), 0x3F72);
    EXPECT_EQ(b.recorder.lastStatus(1), "") << "the configuration verdict clears the ID verdict";
}

TEST(QuickAndDirty, WritesWithoutReadingAndCountsNothing)
{
    DeviceBench b(PicModel::P16F84A, 1, 2, true);
    // Read back, this cell would show 0x3FFF instead of 0x0A03 and end the burn with an error.
    // Here program() must still succeed with a count of 0, which shows that nothing looked.
    b.pic.addDeadCell(3);
    for (int a = 0; a < 6; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x0A00 + a);
    b.image.HexImage[kEepromAddress] = 0x42;
    b.image.IdValues = {1, 2, 3, 4};
    b.image.ConfigWord = ConfigBits(0x3FF1);
    b.ops.setDataEeprom(true);
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.pic.counters().reads, 0u);
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_EQ(b.pic.programWord(2), 0x0A02);
    EXPECT_EQ(b.pic.eepromByte(0), 0x42);
    for (const std::string& m : b.recorder.messages)
        EXPECT_NE(m.find("12V"), std::string::npos) << "only the switch prompts: " << m;
}

TEST(Erase, OlderSequenceOnlyForA16F84WithoutTheAFlag)
{
    sim::PicOptions strict;
    // With this off, the chip refuses the newer erase commands as an older 16F84 does. On a
    // lenient chip the wrong sequence would erase as well, and the third case could not be told
    // from the others.
    strict.f84AcceptsNewCommands = false;
    struct Case {
        PicModel model;
        bool forceA;  // as "/p16f84a" would
        bool erased;
    };
    for (Case c : {Case{PicModel::P16F84, false, true}, Case{PicModel::P16F84A, false, true},
                   Case{PicModel::P16F84, true, false}}) {
        DeviceBench b(c.model, 1, 1, false, strict);
        b.pic.setProgramWord(5, 0x0123);  // word 0 is rewritten by the erase's own load anyway
        b.ops.Autodetect();
        if (c.forceA)
            b.chip.Is16F84A = true;
        b.link.StartProgmode();
        b.ops.ErasePIC();
        b.link.EndProgmode();
        EXPECT_EQ(b.pic.programWord(5) == 0x3FFF, c.erased) << b.pic.info().name << " forceA " << c.forceA;
        EXPECT_EQ(b.pic.hasEvent(PicEventKind::UnknownCommand), !c.erased);
    }
}

TEST(Erase, DataEepromOnlyWhenTicked)
{
    for (bool withData : {false, true}) {
        DeviceBench b(PicModel::P16F628);
        b.pic.setEepromByte(0, 0x12);
        b.ops.setDataEeprom(withData);
        static_cast<void>(b.ops.erase());
        // Unticked, the byte must survive the erase of the program memory; ticked, it must read as
        // blank, 0xFF.
        EXPECT_EQ(b.pic.eepromByte(0), withData ? 0xFF : 0x12);
    }
}

TEST(RemoveProtection, On7xItIsTheEraseCommand)
{
    auto traceOf = [](bool unprotect) {
        DeviceBench b(PicModel::P16F77);
        b.pic.setProgramWord(9, 0x0042);
        b.pic.setConfigWord(0x3FEF);  // protected
        // The trace has to start after the setup, since the test compares the two runs line by
        // line: equal traces mean both commands put the same signals on the board.
        b.clearTrace();
        unprotect ? b.ops.removeProtection() : b.ops.erase();
        EXPECT_FALSE(b.pic.codeProtected());
        EXPECT_EQ(b.pic.programWord(9), 0x3FFF);
        return b.lines();
    };
    EXPECT_EQ(traceOf(true), traceOf(false));
}

TEST(RemoveProtection, DisableSequenceClearsAProtected628)
{
    DeviceBench b(PicModel::P16F628);
    b.pic.setProgramWord(0, 0x0555);
    b.pic.setConfigWord(0x0002);  // everything protected
    ASSERT_TRUE(b.pic.codeProtected());
    static_cast<void>(b.ops.removeProtection());
    EXPECT_FALSE(b.pic.codeProtected());
    // Protection goes only together with the contents it guards, so the 0x0555 in word 0 must be
    // blank afterwards.
    EXPECT_EQ(b.pic.programWord(0), 0x3FFF);
    EXPECT_TRUE(b.recorder.messages.empty());
}

TEST(Autodetect, DeviceIdsAndTheirTexts)
{
    struct Case {
        std::uint16_t id;
        int type;
        const char* revision;
        const char* panel1;
        bool is84A;
    };
    // For a known ID the revision is the low five bits: 0x0E2B & 0x1F = 11. For an unknown one the
    // text gives the remaining bits in decimal: 0x30A5 & ~0x1F = 0x30A0 = 12448. An unknown ID
    // selects type 0, and so does 0x3FFF, which counts as no chip. The 0x0561 of the 16F84A also
    // gives type 0, with Is16F84A telling it apart.
    const Case cases[] = {
        {0x0D25, 3, "Chip-Revision: 5", "", false},
        {0x3FFF, 0, "Chip-Revision: ?", "kein PIC erkannt, wähle PIC16F84", false},
        // 0x2080 is the 16F887's now: an ID no part has.
        {0x30A5, 0, "Chip-Revision: 12448", "", false},
        {0x0561, 0, "Chip-Revision: 1", "", true},
        {0x07C3, 7, "Chip-Revision: 3", "", false},
        {0x1045, 8, "Chip-Revision: 5", "", false},
        {0x0E2B, 12, "Chip-Revision: 11", "", false},
        // The list gives 0x0720 to the 16F628 as well; it is the 16F87's, which this build knows.
        {0x0722, 13, "Chip-Revision: 2", "", false},
        {0x0765, 13, "Chip-Revision: 5", "", false},
        {0x04E3, 15, "Chip-Revision: 3", "", false},
        {0x0F93, 16, "Chip-Revision: 19", "", false},
        {0x0FC2, 16, "Chip-Revision: 2", "", false},
        {0x10C1, 17, "Chip-Revision: 1", "", false},
        {0x10FF, 17, "Chip-Revision: 31", "", false},
        {0x2003, 18, "Chip-Revision: 3", "", false},
        {0x2045, 19, "Chip-Revision: 5", "", false},
        {0x2085, 20, "Chip-Revision: 5", "", false},
        {0x1143, static_cast<int>(*listTypeFor(PicModel::P16F716)), "Chip-Revision: 3", "", false},
        {0x0BA1, static_cast<int>(*listTypeFor(PicModel::P16F737)), "Chip-Revision: 1", "", false},
        {0x0BE0, static_cast<int>(*listTypeFor(PicModel::P16F747)), "Chip-Revision: 0", "", false},
        {0x0EA5, static_cast<int>(*listTypeFor(PicModel::P16F767)), "Chip-Revision: 5", "", false},
        {0x0DFF, static_cast<int>(*listTypeFor(PicModel::P16F777)), "Chip-Revision: 31", "", false},
        {0x00A2, static_cast<int>(*listTypeFor(PicModel::P16F72)), "Chip-Revision: 2", "", false},
        {0x0FA3, static_cast<int>(*listTypeFor(PicModel::P12F635)), "Chip-Revision: 3", "", false},
        // The 16F636's and 16F639's one ID: their one entry, whichever of the two was chosen.
        {0x10A4, static_cast<int>(*listTypeFor(PicModel::P16F639)), "Chip-Revision: 4", "", false},
    };
    for (const Case& c : cases) {
        DeviceBench b(PicModel::P16F877);
        b.pic.setDeviceIdOverride(c.id);
        b.ops.Autodetect2();
        EXPECT_EQ(b.chip.SelectedType, static_cast<PicType>(c.type)) << std::hex << c.id;
        EXPECT_EQ(b.recorder.lastStatus(0), c.revision);
        EXPECT_EQ(b.recorder.lastStatus(1), c.panel1);
        EXPECT_EQ(b.chip.Is16F84A, c.is84A);
        // The address range has to follow the detected type. The bench starts as a 16F877, so a
        // range left over from it would show here.
        EXPECT_EQ(b.chip.LastProgramAddress.value(), deviceInfo(static_cast<PicType>(c.type)).lastProgramAddress());
    }
}

// The 16F913-946 keep their revision in bits 3:0: bit 4 is part of the ID.
TEST(Autodetect, The16F91xRevisionIsFourBits)
{
    const PicType f913 = *listTypeFor(PicModel::P16F913);
    for (const auto& [id, revision] : {std::pair{0x13E0, "Chip-Revision: 0"}, std::pair{0x13EF, "Chip-Revision: 15"},
                                       std::pair{0x13CF, "Chip-Revision: 15"}}) {
        DeviceBench b(PicModel::P16F877);
        b.pic.setDeviceIdOverride(static_cast<std::uint16_t>(id));
        b.ops.Autodetect2();
        EXPECT_EQ(b.chip.SelectedType, f913) << std::hex << id;
        EXPECT_EQ(b.recorder.lastStatus(0), revision);
    }
    DeviceBench b(PicModel::P16F877);
    // Five revision bits would turn 0x13F0 into 0x13E0 with revision 16 and accept it as a 16F913.
    // With four bits the ID stays 0x13F0, which is not in that entry.
    b.pic.setDeviceIdOverride(0x13F0);
    b.ops.Autodetect2();
    EXPECT_NE(b.chip.SelectedType, f913);
}

TEST(Autodetect, TheEarlyBuildDoesNotKnowThe12F675)
{
    DeviceBench b(PicModel::P16F877);
    b.useEarlyBuild();
    // The full build gives this same ID type 16 in the table above, so the difference comes from
    // the build's list alone.
    b.pic.setDeviceIdOverride(0x0FC2);
    b.ops.Autodetect2();
    EXPECT_NE(b.chip.SelectedType, PicType::Pic12F629_675);
}

TEST(Autodetect, TheEarlyBuildDoesNotKnowThe16F88x)
{
    for (std::uint16_t id : {0x2001, 0x2042, 0x2063}) {
        DeviceBench b(PicModel::P16F877);
        b.useEarlyBuild();
        b.pic.setDeviceIdOverride(id);
        b.ops.Autodetect2();
        // Compares the family rather than one type, so a match with another 16F88x entry would
        // fail too.
        EXPECT_NE(deviceInfo(b.chip.SelectedType).family, PicFamily::F88x) << std::hex << id;
    }
}

TEST(Autodetect, TheEarlyBuildKeepsTheListsIdOfThe16F628)
{
    DeviceBench b(PicModel::P16F877);
    b.useEarlyBuild();
    // The full build takes this ID for type 13, as the table above shows; the early build must go
    // on selecting the 16F628.
    b.pic.setDeviceIdOverride(0x0722);
    b.ops.Autodetect2();
    EXPECT_EQ(b.chip.SelectedType, PicType::Pic16F628);
}

TEST(Autodetect, CodeProtectionMarkersByFamily)
{
    struct Marker : RecordingFrontend {
        void codeProtection(bool f, bool e) override { flash = f, eeprom = e; }
        bool flash = false, eeprom = false;
    };
    struct Case {
        PicModel model;
        std::uint16_t config;
        bool flash, eeprom;
    };
    // A 0 switches protection on, but its place depends on the family. With 0x0FFF bits 13:12 are
    // 0, which marks the flash on the 16F877 and 16F628. With 0x3EFF bit 8 is 0, which marks the
    // EEPROM on the 16F877 but means nothing here on the 16F77 and 16F84A. The 16F77 has its flash
    // bit at bit 4, as 0x3FEF shows.
    const Case cases[] = {
        {PicModel::P16F877, 0x3FFF, false, false},
        {PicModel::P16F877, 0x3EFF, false, true},
        {PicModel::P16F877, 0x0FFF, true, false},
        {PicModel::P16F77, 0x3FEF, true, false},
        {PicModel::P16F77, 0x3EFF, false, false},
        {PicModel::P16F84A, 0x3EFF, false, false},
        // The older types' detection reads CP from bits 13:12 alone, whatever the others say.
        {PicModel::P16F877, 0x3FCF, false, false},
        {PicModel::P16F628, 0x33FF, false, false},
        {PicModel::P16F628, 0x0FFF, true, false},
        {PicModel::P16F84A, 0x3FEF, false, false},
    };
    for (const Case& c : cases) {
        DeviceBench b(c.model);
        Marker marker;
        // The bench's own link reports to its recorder. Link, gauge and operations are built again
        // around the marker so that codeProtection() reaches it, while chip, image and error
        // counts stay those of the bench.
        ProgrammerLink link(b.driver, b.tracedClock, marker, b.settings);
        RunProgress gauge(b.tracedClock, marker);
        ChipOperations ops(link, b.image, b.chip, b.errors, gauge);
        b.pic.setConfigWord(c.config);
        const Detection d = ops.Autodetect();
        EXPECT_EQ(marker.flash, c.flash) << b.pic.info().name << std::hex << " " << c.config;
        EXPECT_EQ(marker.eeprom, c.eeprom) << b.pic.info().name << std::hex << " " << c.config;
        EXPECT_EQ(d.flashProtected, c.flash);
    }
}

TEST(TypeCheck, WrongChipStopsEveryCommandBeforeAnythingIsWritten)
{
    for (int command = 0; command < 5; ++command) {
        DeviceBench b(PicModel::P16F628);
        b.chip.applyType(PicType::Pic16F876_877);
        b.image.HexImage[0] = 0x0001;
        b.pic.setProgramWord(0, 0x0555);
        // Setting up the bench may already have entered programming mode, so only the difference
        // counts. Exactly one entry means the command read the device ID and went no further.
        const std::uint64_t entriesBefore = b.pic.counters().entries;
        switch (command) {
        case 0: EXPECT_FALSE(b.program()); break;
        case 1: EXPECT_FALSE(b.read()); break;
        case 2: EXPECT_FALSE(b.compare()); break;
        case 3: static_cast<void>(b.ops.erase()); break;
        case 4: static_cast<void>(b.ops.removeProtection()); break;
        }
        EXPECT_TRUE(b.chip.TypeMismatch);
        EXPECT_EQ(b.recorder.messages, (std::vector<std::string>{"Falscher PIC-Typ ausgewählt\rim Sockel: 16F628"}))
            << command;
        EXPECT_EQ(cycles(b) + b.pic.counters().eraseCycles, 0u) << command;
        EXPECT_EQ(b.pic.counters().entries - entriesBefore, 1u) << "only the detection entered programming mode";
        EXPECT_EQ(b.pic.programWord(0), 0x0555);
    }
}

// The box says what is in the socket, so the user knows which entry to choose.
TEST(TypeCheck, MismatchNamesTheChipInTheSocket)
{
    struct Case {
        PicModel model;
        std::optional<std::uint16_t> id;  // the chip answers with this word instead of its own
        bool early;
        PicType selected;
        const char* socket;
    };
    // An empty id leaves the chip its own device ID. The text depends on the selected list: a part
    // missing from the early build's list is still named, with a note that the list does not know
    // it. An ID that belongs to no part is shown whole in hex, revision bits included.
    const Case cases[] = {
        {PicModel::P16F628A, {}, false, PicType::Pic16F628, "16F628A"},
        {PicModel::P16F877, {}, false, PicType::Pic16F876A_877A, "16F877"},
        {PicModel::P16F873, {}, false, PicType::Pic16F876_877, "16F873"},
        {PicModel::P12F675, {}, false, PicType::Pic16F630_676, "12F675"},
        // One ID for two parts: both are named.
        {PicModel::P16F639, {}, false, PicType::Pic16F630_676, "16F636/16F639"},
        {PicModel::P16F636, {}, true, PicType::Pic16F628, "16F636/16F639, den diese Typliste nicht kennt"},
        {PicModel::P16F628, 0x3FFF, false, PicType::Pic16F627, "kein PIC erkannt"},
        {PicModel::P16F628, 0x3A45, false, PicType::Pic16F628, "unbekannte Device-ID 0x3A45"},
        // The earlier build's list ends with the 16F628.
        {PicModel::P16F628A, {}, true, PicType::Pic16F628, "16F628A, den diese Typliste nicht kennt"},
    };
    for (const Case& c : cases) {
        DeviceBench b(c.model);
        // The list must be switched before applyType and the detection, since both the selection
        // and the text in the box depend on it.
        if (c.early)
            b.useEarlyBuild();
        b.quiet();
        if (c.id)
            b.pic.setDeviceIdOverride(*c.id);
        b.chip.applyType(c.selected);
        b.recorder.messages.clear();
        EXPECT_FALSE(b.ops.Autodetect3());
        ASSERT_FALSE(b.recorder.messages.empty()) << c.socket;
        EXPECT_EQ(b.recorder.messages.back(), "Falscher PIC-Typ ausgewählt\rim Sockel: " + std::string(c.socket));
    }
}

TEST(Compare, CountsOnlyWhatTheFileHolds)
{
    struct Case {
        int differAt;
        int programErrors;
    };
    // -1 changes nothing. Address 50 lies in the gap between the file's two words, so a difference
    // there is not an error; 0 and 100 are in the file and count once each.
    for (Case c : {Case{-1, 0}, Case{50, 0}, Case{100, 1}, Case{0, 1}}) {
        DeviceBench b(PicModel::P16F84A);
        b.image.HexImage[0] = 0x0011;
        b.image.HexImage[100] = 0x0022;
        b.pic.setProgramWord(0, 0x0011);
        b.pic.setProgramWord(100, 0x0022);
        if (c.differAt >= 0)
            b.pic.setProgramWord(static_cast<std::uint16_t>(c.differAt), 0x0033);
        b.image.IdValues = {5, kAbsentId, kAbsentId, kAbsentId};
        b.pic.setIdWord(0, 0x3F85);
        b.pic.setIdWord(1, 0x0000);  // absent in the file: not compared
        b.image.ConfigWord = ConfigBits(0x3FFF);
        ASSERT_TRUE(b.compare());
        EXPECT_EQ(b.errors.ProgramErrors, c.programErrors) << c.differAt;
        EXPECT_EQ(b.errors.DataErrors, 0);
        EXPECT_EQ(b.errors.ConfigIdErrors, 0);
        // The gap is still read, though not compared: the programming interface steps through the
        // addresses one at a time, so reaching word 100 passes 1 to 99. That makes 2 + 101 + 5 =
        // 108 reads.
        EXPECT_EQ(b.pic.counters().reads, 2u + 101u + 5u) << "detection, 0..100, IDs and config";
    }
}

TEST(Compare, ChipDifferingAtChosenAddressesGivesExactCounts)
{
    DeviceBench b(PicModel::P16F877);
    for (int a = 0; a < 20; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(a);
    for (int i = 0; i < 4; ++i)
        b.image.HexImage[kEepromAddress + i] = static_cast<std::uint16_t>(0x100 | i);  // high bits ignored
    b.image.IdValues = {1, 2, 3, 4};
    b.image.ConfigWord = ConfigBits(0x3F72);
    b.ops.setDataEeprom(true);
    ASSERT_TRUE(b.program());
    ASSERT_EQ(b.errors.total(), 0);
    // Two bad words give a count of 2 because the compare runs on to the end, where a burn stops
    // at its first bad word. The ID now has 0 in its low four bits instead of 4, and 0x3F7A
    // differs from 0x3F72 in bit 3; those two share ConfigIdErrors.
    b.pic.setProgramWord(3, 0);
    b.pic.setProgramWord(17, 0x3FFF);
    b.pic.setEepromByte(2, 0x77);
    b.pic.setIdWord(3, 0x3F80);
    b.pic.setConfigWord(0x3F7A);
    ASSERT_TRUE(b.compare());
    EXPECT_EQ(b.errors.ProgramErrors, 2);
    EXPECT_EQ(b.errors.DataErrors, 1);
    EXPECT_EQ(b.errors.ConfigIdErrors, 2);
    EXPECT_TRUE(b.recorder.messages.empty()) << "the compare shows no message box";
}

// Stands in for a host that sleeps less than it says.
class ShortSleeps : public Clock {
public:
    explicit ShortSleeps(Clock& inner) : inner_(inner) {}
    void delayUnit(int speed) override { inner_.delayUnit(speed); }
    // Only a sleep of exactly 20 ms is cut, to 2 ms; other waits pass through unchanged. If the
    // product waited a different time for the programming cycle, this clock would shorten nothing.
    void sleepMs(int ms) override { inner_.sleepMs(ms == 20 ? 2 : ms); }
    std::int64_t nowNs() const override { return inner_.nowNs(); }

private:
    // Not owned: the wrapped clock has to outlive this object. In the test below it belongs to the
    // bench, which is declared first and so destroyed last.
    Clock& inner_;
};

TEST(VirtualChip, ReportsAProgrammingCycleTheHostCutShort)
{
    DeviceBench b(PicModel::P16F84A);
    ShortSleeps hasty(b.tracedClock);
    // Only this link runs on the short clock. b.ops keeps the bench's own link and clock, yet both
    // drive the same chip, so the erase at the end can show the proper waits on it.
    ProgrammerLink link(b.driver, hasty, b.frontend, b.settings);
    ChipOperations ops(link, b.image, b.chip, b.errors, b.gauge);
    b.image.HexImage[0] = 0x1111;
    b.image.HexImage[1] = 0x2222;
    link.StartProgmode();
    ops.WriteProgram();
    link.EndProgmode();
    EXPECT_TRUE(b.pic.hasEvent(PicEventKind::WaitTooShort));
    // Both words would be cut short, but the write ends at the first mismatch, so the count is 1
    // and not 2.
    EXPECT_EQ(b.errors.ProgramErrors, 1) << "the cut-short word reads back wrong and ends the write";
    // Without this, the event from the short cycle would still be there and the last check would
    // fail whatever the erase did.
    b.pic.clearEvents();
    static_cast<void>(b.ops.erase());  // the product's own waits
    EXPECT_FALSE(b.pic.hasEvent(PicEventKind::WaitTooShort));
}

}  // namespace
}  // namespace kolbrix::testing
