// The 12F629/675 and 16F630/676 keep their factory calibration (the OSCCAL word at 0x3FF and
// the band-gap bits 13:12) through every erase; a chip that lost it is refused unless the
// value is given; a burn stopped between erase and write-back tells what to give.
#include <gtest/gtest.h>

#include <csignal>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;
using sim::VirtualPic;

// The last of the 1024 program words on these parts. The chip keeps its calibration here, and a
// HEX file may carry a word for the same address.
constexpr std::uint16_t kOsccalAddress = 0x3FF;

// A program with its own (different) word at 0x3FF and band-gap bits 00 in its word.
void fillImage(DeviceBench& b)
{
    // Address a gets 0x2000 + a, so word 3 becomes 0x2003. The tests read that word to tell a
    // burnt chip from an erased one, which gives 0x3FFF.
    for (int a = 0; a < 16; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x2000 + a);
    // Has the valid form 0x34xx but differs from the factory's 0x3480, so burning the file's word
    // instead of the chip's would be noticed.
    b.image.HexImage[kOsccalAddress] = 0x3455;
    b.image.ConfigWord = ConfigBits(0x01B4);
}

// Shows that the simulated chip can really lose its calibration. Without this the other tests
// could pass on a chip that never forgets.
TEST(Calibration, TheStrictChipLosesItToAHostThatDoesNotKeepIt)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), VirtualPic::kFactoryOsccal);
    EXPECT_EQ(b.pic.configWord(), 0x21FF) << "bits 11:9 read 0, band-gap 10";
    // The 16F62xA's erase, as the family's own commands allow it.
    b.link.StartProgmode();
    // Loading the configuration first makes the bulk erase reach the configuration word as well,
    // which is how the band-gap bits get lost together with OSCCAL.
    b.link.Kommando(CommandCode::LoadConfiguration);
    b.link.WrDaten(0x3FFF);
    b.link.Kommando(CommandCode::BulkEraseProgram);
    // The erase needs its time before programming mode is left.
    b.link.clock().sleepMs(10);
    b.link.EndProgmode();
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3FFF);
    // Bits 13:12 went from 10 to 11: 0x21FF before the erase, 0x31FF after it.
    EXPECT_EQ(b.pic.configWord(), 0x31FF);
    EXPECT_FALSE(b.pic.calibrationKept());
}

TEST(Calibration, ProgramEraseAndUnprotectKeepItInBothProfiles)
{
    for (PicModel m : {PicModel::P12F675, PicModel::P16F676})
        for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell}) {
            SCOPED_TRACE(std::string(sim::picModelInfo(m).name) + (profile == TimingProfile::Schnell ? " Schnell" : ""));
            DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
            b.settings.Timing = profile;
            b.quiet();
            fillImage(b);
            // Fatal, because the checks that follow mean nothing on a chip that was not burnt.
            ASSERT_TRUE(b.program());
            EXPECT_EQ(b.errors.total(), 0);
            EXPECT_TRUE(b.pic.calibrationKept());
            EXPECT_EQ(b.pic.programWord(3), 0x2003);
            // The lower bits come from the file and bits 13:12 from the chip: 0x01B4 with band-gap
            // 10 gives 0x21B4.
            EXPECT_EQ(b.pic.configWord(), 0x01B4 | VirtualPic::kFactoryBandGap);
            EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"));
            EXPECT_TRUE(b.recorder.saidInMessage("0x3455: er bleibt unbeachtet"));
            EXPECT_TRUE(b.recorder.saidInMessage("Bandgap-Bits 13:12 der Configuration 0x01B4 bleiben unbeachtet"));
            // The file still holds 0x3455 and band-gap 00, so a plain comparison with the chip
            // would report both.
            ASSERT_TRUE(b.compare());
            EXPECT_EQ(b.errors.total(), 0) << "the file's 0x3FF and band-gap bits are not compared";

            // The erase that includes the EEPROM must keep the calibration too.
            b.ops.setDataEeprom(true);
            ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
            EXPECT_EQ(b.errors.total(), 0);
            EXPECT_TRUE(b.pic.calibrationKept());
            // Protected, the part reads its calibration word as 0: "CP entfernen" needs it given.
            b.image.ConfigWord = ConfigBits(0x3E34);
            // 0x3E34 has bits 7 and 8 clear, so this burn leaves the chip protected.
            ASSERT_TRUE(b.program());
            ASSERT_TRUE(b.pic.codeProtected());
            // Cleared so that the next check sees only what the removal of the protection says.
            b.recorder.messages.clear();
            // A reading of 0 does not have the form 0x34xx, so the command stops before the erase
            // that would destroy the real word hidden behind the protection.
            EXPECT_EQ(b.ops.removeProtection(), CommandStatus::CalibrationMissing);
            EXPECT_TRUE(b.recorder.saidInMessage("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x0000"));
            EXPECT_TRUE(b.pic.codeProtected()) << "nothing erased";
            b.ops.setOsccal(VirtualPic::kFactoryOsccal);
            ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
            EXPECT_EQ(b.errors.total(), 0);
            EXPECT_FALSE(b.pic.codeProtected());
            EXPECT_TRUE(b.pic.calibrationKept());
            // The strict chip lists its objections here. An empty list covers everything done to
            // it in this round.
            EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
        }
}

TEST(Calibration, AChipThatLostItIsRefusedUntilTheValueIsGiven)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
    // The value later checks count as kept. It differs from the usual 0x3480, so a built-in
    // default could not pass for it.
    b.pic.setFactoryCalibration(0x3468, VirtualPic::kFactoryBandGap);
    fillImage(b);
    EXPECT_FALSE(b.program());
    ASSERT_EQ(b.recorder.messages.size(), 1u);
    EXPECT_NE(b.recorder.messages[0].find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos);
    EXPECT_NE(b.recorder.messages[0].find("--osccal=0x34xx"), std::string::npos);
    EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    // Refused as well, since erase ends with writing the calibration back and has no value to
    // write.
    EXPECT_EQ(b.ops.erase(), CommandStatus::CalibrationMissing);

    b.ops.setOsccal(0x3468);
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3468);
    EXPECT_TRUE(b.pic.calibrationKept());
    // Given where the chip has its own: the chip's stays.
    b.ops.setOsccal(0x3400);
    // 0x3400 is well formed and would be taken by a chip without a value. This one reads a valid
    // 0x3468 of its own, and that wins.
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3468);
    EXPECT_TRUE(b.recorder.saidInStatus("--osccal bleibt ohne Wirkung"));
}

TEST(Calibration, ALostValueIsAskedForAndAnAnswerThatDoesNotFitIsNoAnswer)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
    b.pic.setFactoryCalibration(0x3468, VirtualPic::kFactoryBandGap);
    fillImage(b);
    // Nobody answers, or the answer is no RETLW: refused as without the question.
    for (const std::optional<CalibrationValue> answer : {std::optional<CalibrationValue>(), std::optional<CalibrationValue>(0x3FFF),
                                                         std::optional<CalibrationValue>(0x2468)}) {
        // The three rounds cover no answer, an erased word, and 0x2468, whose low byte is right
        // but whose upper part is not 0x34.
        b.recorder.calibrationAnswer = answer;
        b.recorder.messages.clear();
        EXPECT_FALSE(b.program());
        ASSERT_EQ(b.recorder.messages.size(), 1u);
        EXPECT_NE(b.recorder.messages[0].find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos);
        EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    }
    // One question for each of the three burns: an answer that does not fit is not followed by a
    // second question.
    ASSERT_EQ(b.recorder.calibrationQuestions.size(), 3u);
    const CalibrationQuestion& q = b.recorder.calibrationQuestions[0];
    EXPECT_EQ(q.name, "OSCCAL");
    EXPECT_EQ(q.address, kOsccalAddress);
    EXPECT_EQ(q.form, "0x34xx");
    EXPECT_NE(q.text.find("Kalibrierwert (OSCCAL an 0x3FF) fehlt"), std::string::npos);
    EXPECT_TRUE(q.fits(0x3400) && q.fits(0x34FF));
    // 0x7468 is 0x3468 with bit 14 set. It must be refused as it stands and not cut down to 14
    // bits first.
    EXPECT_FALSE(q.fits(0x3500) || q.fits(0x3FFF) || q.fits(0x0034) || q.fits(0x7468));

    b.recorder.calibrationAnswer = 0x3468;
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3468);
    EXPECT_TRUE(b.pic.calibrationKept());
    EXPECT_TRUE(b.recorder.saidInStatus("es gilt der eingegebene Wert 0x3468"));
    // An option given beforehand is not asked again.
    b.recorder.calibrationQuestions.clear();
    // The value is taken away again, since a chip with a valid word of its own would give no
    // reason to ask at all.
    b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
    b.ops.setOsccal(0x3468);
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_TRUE(b.recorder.calibrationQuestions.empty());
    EXPECT_TRUE(b.pic.calibrationKept());
}

TEST(Calibration, AWordThatReadsDifferentlyTwiceIsNoValue)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    // With bit 0 unsteady the word reads as 0x3480 or 0x3481. Both have the valid form, so only
    // comparing two readings can tell that neither may be trusted.
    b.pic.addFlakyBit(kOsccalAddress, 0);
    fillImage(b);
    EXPECT_FALSE(b.program());
    EXPECT_TRUE(b.recorder.saidInMessage("fehlt"));
    // The fault is removed before the chip is asked, so the answer concerns the stored word and
    // not a disturbed reading.
    b.pic.clearFaults();
    EXPECT_TRUE(b.pic.calibrationKept());
}

// The frames of one burn from the bulk erase (OSCCAL gone) to the end of the write-back
// (OSCCAL and band-gap bits back).
std::pair<int, int> riskWindow()
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    // Has to match the profile of the test that uses the result, because the frame numbers are
    // only valid for the same burn.
    b.settings.Timing = TimingProfile::Schnell;
    b.quiet();
    fillImage(b);
    int frame = 0;
    int first = -1;
    int last = -1;
    // The stop check serves as a probe here: it counts its calls and looks at the chip on each of
    // them.
    b.link.setStopCheck([&] {
        ++frame;
        const bool kept = b.pic.calibrationKept();
        if (!kept && first < 0)
            first = frame;
        // The first frame after the loss at which OSCCAL and the band-gap bits are both back. Both
        // numbers stay -1 if their moment never comes, which the caller checks.
        if (first >= 0 && last < 0 && kept)
            last = frame;
        // Zero lets the burn go on; a signal number would stop it.
        return 0;
    });
    EXPECT_TRUE(b.program());
    return {first, last};
}

TEST(Calibration, AStopBetweenEraseAndWriteBackTellsWhatToGiveBack)
{
    // Measured on a bench set up like those below, with the same chip, profile and image, so the
    // frame numbers carry over.
    const auto [first, last] = riskWindow();
    ASSERT_GT(first, 0);
    ASSERT_GT(last, first);
    // Every frame near both ends; the 1023 increments to 0x3FF in between by samples.
    for (int stopAt = first - 1; stopAt <= last; stopAt += (stopAt - first < 40 || last - stopAt < 40) ? 1 : 97) {
        SCOPED_TRACE("stopped at frame " + std::to_string(stopAt));
        DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
        b.settings.Timing = TimingProfile::Schnell;
        b.quiet();
        fillImage(b);
        int frame = 0;
        // Keeps returning the signal from that frame on, not just once.
        b.link.setStopCheck([&] { return ++frame >= stopAt ? SIGINT : 0; });
        EXPECT_THROW(b.program(), CommandStopped);
        // A stopped command must leave neither supply voltage nor programming voltage on the chip.
        EXPECT_FALSE(b.board.pins().vdd || b.board.pins().vpp);
        EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"));
        // The calibration is gone at first and back at last, so the range includes the one and
        // excludes the other. Stops at first - 1 and at last need no advice on restoring.
        if (stopAt >= first && stopAt < last) {
            EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert womöglich verloren (OSCCAL 0x3480, Bandgap 2), mit "
                                              "--osccal=0x3480 --bandgap=2 wiederherstellen"));
        }
        // What the person was told is enough to burn it back.
        b.link.setStopCheck({});
        // The values are given after every stop, also where nothing was lost. A chip that still
        // has its own word keeps it, so the same steps serve both cases.
        b.ops.setOsccal(0x3480);
        b.ops.setBandGap(2);
        ASSERT_TRUE(b.program());
        EXPECT_EQ(b.errors.total(), 0);
        EXPECT_TRUE(b.pic.calibrationKept());
        EXPECT_EQ(b.pic.programWord(3), 0x2003);
    }
}

TEST(Calibration, AWriteBackThatFailsItsVerifyIsToldWithTheValue)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.settings.Timing = TimingProfile::Schnell;
    b.quiet();
    fillImage(b);
    // The calibration word stops taking writes once the erase has taken it.
    b.link.setStopCheck([&] {
        // The fault is set from inside the burn because the word must still read 0x3480 at the
        // start; otherwise the burn would be refused before the erase. 0x3FFF shows that the erase
        // has happened.
        if (b.pic.programWord(kOsccalAddress) == 0x3FFF)
            b.pic.addDeadCell(kOsccalAddress);
        return 0;
    });
    // The burn runs to its end and returns true all the same. The failed write-back shows in the
    // error count and in the message.
    ASSERT_TRUE(b.program());
    EXPECT_GT(b.errors.total(), 0);
    EXPECT_TRUE(b.recorder.saidInMessage("Kalibrierwert nicht zurückgeschrieben: 0x03FF ist 0x3FFF statt 0x3480.\rVor dem "
                                       "Löschen: OSCCAL 0x3480, Bandgap 2, mit --osccal=0x3480 --bandgap=2 wiederherstellen"));
}

}  // namespace
}  // namespace kolbrix::testing
