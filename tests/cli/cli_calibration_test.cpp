// kolbrix-cli keeps the factory calibration of a 12F675 and 16F676 on the strict simulated
// part: after program, erase and unprotect the OSCCAL word and the band-gap bits are what they
// were, for a file with its own word at 0x3FF and for a chip that had lost them (--osccal);
// likewise the 16F886's word at 0x2009 (--calword).
#include "cli_harness.h"

#include <algorithm>

#include "runtime/sim_state.h"

namespace kolbrix::testing {
namespace {

// Drives the command line through a chain of runs that share one simulated chip, whose cells live
// in chip.hex between runs. A test either lets the first run start a new chip or prepares one with
// keepChip() or writeText(), then calls run() and compares exit code, messages and the cells that
// chipCells() loads. The order of runs matters, because each starts from what the one before left
// in chip.hex. Refusals are checked twice, by ExitWrongChip and by cells that still hold their
// earlier values.
constexpr int kOsccalCell = 0x3FF;

// Fixture that ties the runs of a test together through chip.hex: run() names it as the state
// file, keepChip() writes it ahead of a run and chipCells() reads it afterwards.
class CalibrationCliTest : public CliTest {
protected:
    // Takes args by value because it puts the simulator options in front of them; the caller's own
    // options and command keep their order behind these.
    CliResult run(const char* chip, std::vector<std::string> args)
    {
        args.insert(args.begin(),
                    {"--sim-strict", std::string("--sim-chip=") + chip, "--sim-state=" + path("chip.hex"), "--yes"});
        return cli(args);
    }
    // Loads the state file anew on every call, so it shows the chip after the latest run. The
    // index is the word address, for example 0x3FF for OSCCAL or 0x2100 for the first EEPROM byte.
    ImageCells chipCells() { return loadCells(path("chip.hex")); }
    // The simulated chip as a run leaves it in its state file.
    void keepChip(const sim::VirtualPic& pic) { ASSERT_FALSE(saveSimState(path("chip.hex"), pic)); }
};

// Lets a test demand that a notice appears exactly once, which a plain find() can't tell from a
// repeated one. The search resumes one character after each hit, so overlapping hits count too:
// "aa" is found twice in "aaa". An empty search text would give the length plus one.
std::size_t count(const std::string& text, std::string_view what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(CalibrationCliTest, ProgramEraseAndUnprotectKeepTheFactoryValues)
{
    // The file's own RETLW at 0x3FF and band-gap bits 00; CP and CPD on.
    writeText(path("in.hex"), wordRecord(0, {0x2801, 0x0123}) + wordRecord(kOsccalCell, {0x3455})
                                  + wordRecord(0x2007, {0x0E34}) + kEndRecord);
    // Two chips by two profiles make four rounds, and each goes through program, unprotect and
    // erase on the same chip.
    for (const char* chip : {"12F675", "16F676"})
        for (const char* profile : {"--normal", "--fast"}) {
            SCOPED_TRACE(std::string(chip) + " " + profile);
            // Without a state file the round starts on a new chip with the simulator's own
            // calibration. A chip left by the previous round would carry over its contents and
            // belong to another type or profile.
            std::filesystem::remove(path("chip.hex"));
            CliResult r = run(chip, {profile, "--eeprom", "program", path("in.hex")});
            // ASSERT rather than EXPECT, since the unprotect and erase steps below mean nothing if
            // this burn failed.
            ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
            EXPECT_NE(r.out.find("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("den Wert 0x3455: er bleibt unbeachtet"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Bandgap-Bits 13:12 der Configuration 0x0E34 bleiben unbeachtet"), std::string::npos)
                << r.out;
            EXPECT_EQ(count(r.err, "passt nicht in die 18-polige Fassung"), 1u) << r.err;
            ImageCells cells = chipCells();
            // The simulated chip's own word, not the 0x3455 that the file has for this cell.
            EXPECT_EQ(cells[kOsccalCell], 0x3480);
            EXPECT_EQ(cells[1], 0x0123);
            // The file's bits 8:0 (INTOSC, whose FOSC2 is bit 2) with the chip's band-gap bits.
            EXPECT_EQ(cells[kConfigAddress], 0x2034);

            // Protected, the word reads 0: unprotect only with the value noted before.
            r = run(chip, {profile, "unprotect"});
            EXPECT_EQ(r.code, ExitWrongChip) << r.out << r.err;
            EXPECT_NE((r.out + r.err).find("Kalibrierwert (OSCCAL an 0x3FF) fehlt"), std::string::npos) << r.out << r.err;
            r = run(chip, {profile, "--osccal=0x3480", "unprotect"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            // Needs no --osccal any more: the unprotect before it lifted the protection and wrote
            // 0x3480 back, so the word can be read from the chip again.
            r = run(chip, {profile, "--eeprom", "erase"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            cells = chipCells();
            EXPECT_EQ(cells[kOsccalCell], 0x3480);
            // Band-gap value 2 in bits 13:12 gives 0x2000, and the erased bits 8:0 give 0x1FF;
            // bits 11:9 read 0.
            EXPECT_EQ(cells[kConfigAddress], 0x21FF);
            EXPECT_EQ(cells[1], 0x3FFF) << "erased";
        }
}

TEST_F(CalibrationCliTest, AChipThatLostItIsRefusedWithoutOsccal)
{
    // The simulated chip as a lost one: OSCCAL erased, band-gap bits still 01.
    sim::VirtualPic lost(sim::PicModel::P12F675);
    lost.setProgramWord(kOsccalCell, 0x3FFF);
    // 0x11FF is band-gap value 1 (0x1000) with bits 8:0 erased. The value differs from the 2 of a
    // new simulated chip, so the test can tell a kept value from a default one.
    lost.setConfigWord(0x11FF);
    keepChip(lost);
    // The file's 0x31F4 has band-gap bits 11, unlike the chip's 01, so the configuration word
    // after the burn shows whose bits were used.
    writeText(path("in.hex"), wordRecord(0, {0x2801, 0x0123}) + wordRecord(0x2007, {0x31F4}) + kEndRecord);
    CliResult r = run("12F675", {"--fast", "program", path("in.hex")});
    EXPECT_EQ(r.code, ExitWrongChip) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos)
        << r.out << r.err;
    // The file would put 0x0123 into cell 1, so an erased 0x3FFF there proves that the refusal
    // came before any programming.
    EXPECT_EQ(chipCells()[1], 0x3FFF) << "nothing burnt";
    // The command line asks nobody: its refusal names the option, not a question.
    EXPECT_NE((r.out + r.err).find("mit --osccal=0x34xx angeben"), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("Nachfrage"), std::string::npos) << r.out << r.err;

    // 0x3470 is deliberately not the 0x3480 of a new simulated chip: finding it later proves that
    // the option's value was burnt.
    r = run("12F675", {"--fast", "--osccal=0x3470", "program", path("in.hex")});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    ImageCells cells = chipCells();
    EXPECT_EQ(cells[kOsccalCell], 0x3470);
    // The file's 0x31F4 gives its bits 8:0, 0x1F4, and the chip its band-gap value 1, 0x1000;
    // together 0x11F4.
    EXPECT_EQ(cells[kConfigAddress], 0x11F4);
    // No --osccal here: once restored, the word is read from the chip and survives an erase like a
    // factory one.
    r = run("12F675", {"--fast", "erase"});
    EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_EQ(chipCells()[kOsccalCell], 0x3470);

    // The form's check, with its reasons.
    for (const auto& [bad, reason] : {std::pair{"--osccal=0x3FFF", "0x3FFF ist der gelöschte Wert"},
                                      {"--osccal=0x2480", "kein RETLW-Befehl"},
                                      {"--osccal=0x34801", "zu lang"},
                                      {"--osccal=x", "keine Hexziffer"},
                                      {"--bandgap=4", "passt nicht in zwei Bits"},
                                      {"--bandgap=3", "3 ist der gelöschte Wert"}}) {
        r = run("12F675", {bad, "erase"});
        // A malformed value is a usage error, ExitUsage, as opposed to ExitWrongChip for a chip
        // whose value is missing.
        EXPECT_EQ(r.code, ExitUsage) << bad << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << bad << r.err;
    }
    // An option the type has no use for brings a notice. Just the message is checked, not the exit
    // code, as chip.hex still holds what the 12F675 runs left.
    r = run("16F628A", {"--osccal=0x3480", "erase"});
    EXPECT_NE(r.err.find("hat keinen Kalibrierwert, --osccal bleibt ohne Wirkung"), std::string::npos) << r.err;
}

TEST_F(CalibrationCliTest, The16F886KeepsItsWordAt0x2009AndALostOneIsGivenByCalword)
{
    constexpr int kWordCell = 0x2009;
    // The value a new simulated 16F886 has at 0x2009. The file's 0x1111 for that cell must never
    // replace it.
    constexpr std::uint16_t kFactory = 0x2C8A;
    // A file with its own word at 0x2009: burnt, erased with and without EEPROM, unprotected.
    writeText(path("in.hex"), wordRecord(0, {0x2801, 0x0123}) + wordRecord(0x2007, {0x3F32}) + wordRecord(kWordCell, {0x1111})
                                  + wordRecord(0x2100, {0x12}) + kEndRecord);
    CliResult r = run("16F886", {"--eeprom", "program", path("in.hex")});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Die Datei hat an 0x2009 den Wert 0x1111: er bleibt unbeachtet"), std::string::npos) << r.out;
    EXPECT_NE((r.out + r.err).find("Kalibrierwert vor dem Löschen: Kalibrierwort 0x2C8A"), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(count(r.err, "Programmierspannung (Vpp) von 10 bis 12 V"), 1u) << r.err;
    EXPECT_EQ(chipCells()[kWordCell], kFactory);
    // CP and CPD are set (0x3F32): "Löschen" without the EEPROM, which it would clear, is refused.
    r = run("16F886", {"erase"});
    EXPECT_EQ(r.code, ExitWrongChip) << r.out << r.err;
    EXPECT_NE(r.err.find("CPD verbirgt seine Bytes"), std::string::npos) << r.err;
    // The order counts: the first command clears program memory and protection together with the
    // EEPROM, which the refused erase above could not do. The three after it work on that erased
    // chip.
    for (std::vector<std::string> args : {std::vector<std::string>{"--eeprom", "erase"}, {"unprotect"},
                                          {"read", path("back.hex")}, {"verify", path("in.hex")}}) {
        r = run("16F886", args);
        // Success is not demanded, because verify compares the file with a chip that was just
        // erased and finds differences. What must not happen is a refusal over the calibration
        // word.
        EXPECT_NE(r.code, ExitWrongChip) << args[0] << r.out << r.err;
        EXPECT_EQ(chipCells()[kWordCell], kFactory) << args[0];
    }

    // A chip whose word was erased elsewhere: refused until --calword gives it.
    sim::VirtualPic lost(sim::PicModel::P16F886);
    // The first argument is an offset into the configuration space at 0x2000, not an address;
    // offset 9 would be cell 0x2009.
    lost.setConfigSpaceWord(sim::VirtualPic::kCalibrationWordOffset, 0x3FFF);
    keepChip(lost);
    r = run("16F886", {"--fast", "program", path("in.hex")});
    EXPECT_EQ(r.code, ExitWrongChip) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Kalibrierwert (Kalibrierwort an 0x2009) fehlt: gelesen 0x3FFF"), std::string::npos)
        << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("mit --calword=0xNNNN angeben"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(chipCells()[1], 0x3FFF) << "nothing burnt";
    r = run("16F886", {"--fast", "--calword=0x2C70", "program", path("in.hex")});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    // 0x2C70 differs from the factory's 0x2C8A, so a match can come from the option alone.
    EXPECT_EQ(chipCells()[kWordCell], 0x2C70);
    EXPECT_EQ(chipCells()[1], 0x0123);

    for (const char* bad :
         {"--calword=0x3FFF", "--calword=0x4000", "--calword=x", "--calword=0x0000", "--calword=0x12345"}) {
        // These are the erased value, one that needs a fifteenth bit, a non-hex digit, zero and
        // one with five digits. The words of the part have 14 bits, so 0x3FFF is the largest that
        // fits.
        r = run("16F886", {bad, "erase"});
        EXPECT_EQ(r.code, ExitUsage) << bad << r.err;
    }
    r = run("12F675", {"--calword=0x2C8A", "erase"});
    EXPECT_NE(r.err.find("12F629/675 hat kein Kalibrierwort, --calword bleibt ohne Wirkung"), std::string::npos) << r.err;
}

// The 16F917's two words: each lost one names its own option, and each option gives its word.
TEST_F(CalibrationCliTest, The16F917sTwoWordsAreGivenByCalwordAndCalword2)
{
    writeText(path("in.hex"), wordRecord(0, {0x2801, 0x0123}) + wordRecord(0x2007, {0x3FF2}) + kEndRecord);
    // The loop value is the offset of the erased word, 0x2008 or 0x2009. keepChip() overwrites
    // chip.hex, so neither round sees the other's chip.
    for (const int lost : {8, 9}) {
        SCOPED_TRACE(lost);
        sim::VirtualPic chip(sim::PicModel::P16F917);
        chip.setConfigSpaceWord(lost, 0x3FFF);
        keepChip(chip);
        // On this type --calword stands for 0x2008 and --calword2 for 0x2009, whereas on the
        // 16F886 --calword stands for 0x2009.
        const std::string option = lost == 8 ? "--calword" : "--calword2";
        CliResult r = run("16F917", {"program", path("in.hex")});
        EXPECT_EQ(r.code, ExitWrongChip) << r.out << r.err;
        const std::string said = r.out + r.err;
        EXPECT_NE(said.find("Kalibrierwert (Kalibrierwort an 0x200" + std::to_string(lost) + ") fehlt"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("mit " + option + "=0xNNNN angeben"), std::string::npos) << said;
        EXPECT_EQ(chipCells()[1], 0x3FFF) << "nothing burnt";
        r = run("16F917", {option + "=0x2C70", "program", path("in.hex")});
        ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
        EXPECT_EQ(chipCells()[0x2000 + lost], 0x2C70);
        // The word that was not lost must keep its factory value, which shows that giving one word
        // does not touch the other.
        EXPECT_EQ(chipCells()[0x2000 + (lost == 8 ? 9 : 8)],
                  lost == 8 ? sim::VirtualPic::kFactoryCalibrationWord : sim::VirtualPic::kFactoryCalibrationWord1);
        EXPECT_EQ(chipCells()[1], 0x0123);
    }
    // The 16F886 has a word at 0x2009 but no second one, so --calword2 brings a notice even though
    // --calword would apply.
    const CliResult r = run("16F886", {"--calword2=0x2C8A", "erase"});
    EXPECT_NE(r.err.find("hat kein zweites Kalibrierwort, --calword2 bleibt ohne Wirkung"), std::string::npos) << r.err;
    EXPECT_EQ(run("16F917", {"--calword2=0x3FFF", "erase"}).code, ExitUsage);
}

TEST_F(CalibrationCliTest, ErasedBandGapBitsAreRefusedWithoutBandgap)
{
    // An erase stopped before the write-back: OSCCAL and the band-gap bits erased.
    writeText(path("chip.hex"), wordRecord(kOsccalCell, {0x3FFF}) + wordRecord(0x2007, {0x31FF}) + kEndRecord);
    // Gives one of the two lost values on purpose: a valid --osccal must not hide that the
    // band-gap bits are missing too.
    CliResult r = run("12F675", {"--osccal=0x3480", "erase"});
    EXPECT_EQ(r.code, ExitWrongChip) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt: gelesen 3 (gelöscht)"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("mit --bandgap=0-2 angeben"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(chipCells()[kOsccalCell], 0x3FFF) << "nothing erased, nothing written";

    r = run("12F675", {"--osccal=0x3480", "--bandgap=2", "erase"});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"), std::string::npos) << r.out;
    EXPECT_EQ(chipCells()[kOsccalCell], 0x3480);
    // The option's value 2 gives 0x2000, to which the erased bits 8:0 add 0x1FF.
    EXPECT_EQ(chipCells()[kConfigAddress], 0x21FF);

    // Where it does nothing, --bandgap says so, as --osccal and --calword do.
    r = run("12F675", {"--bandgap=1", "erase"});
    EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("--bandgap bleibt ohne Wirkung: der Chip hat seine Bandgap-Bits (2)"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(chipCells()[kConfigAddress], 0x21FF);
    for (const char* chip : {"16F628A", "16F887"}) {
        // Clears the 12F675's state so that each of these types starts on a chip of its own.
        std::filesystem::remove(path("chip.hex"));
        r = run(chip, {"--bandgap=1", "erase"});
        EXPECT_NE(r.err.find("hat keine Bandgap-Bits, --bandgap bleibt ohne Wirkung"), std::string::npos)
            << chip << r.err;
    }
}

TEST_F(CalibrationCliTest, BlankNamesALostOsccalAndTheOptionThatRestoresIt)
{
    // The lost OSCCAL is the one cell given here, and it reads like any erased cell. A blank check
    // still has to report it and end with ExitMismatches.
    writeText(path("chip.hex"), wordRecord(kOsccalCell, {0x3FFF}) + kEndRecord);
    const CliResult r = run("12F675", {"blank"});
    EXPECT_EQ(r.code, ExitMismatches) << r.out << r.err;
    const std::string said = r.out + r.err;
    EXPECT_NE(said.find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos) << said;
    EXPECT_NE(said.find("beim nächsten Brennen oder Löschen mit --osccal=0x34xx angeben"), std::string::npos) << said;
}

}  // namespace
}  // namespace kolbrix::testing
