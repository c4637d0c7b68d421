// The 12F629/675 and 16F630/676 keep their factory calibration (the OSCCAL word at 0x3FF and
// the band-gap bits 13:12) through every erase; a chip that lost it is refused unless the
// value is given; a burn stopped between erase and write-back tells what to give.
#include <gtest/gtest.h>

#include <csignal>

#include "chip/calibration_value.h"
#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;
using sim::VirtualPic;

// The last word of the 1024-word program memory, so every full program erase covers it unless the
// host saves it first and writes it back.
constexpr std::uint16_t kOsccalAddress = 0x3FF;

// A program with its own (different) word at 0x3FF and band-gap bits 00 in its word.
void fillImage(DeviceBench& b)
{
    // Word 3 becomes 0x2003. The tests read that cell to tell a finished burn (0x2003) from a
    // refused one, which leaves the erased 0x3FFF.
    for (int a = 0; a < 16; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x2000 + a);
    // 0x3455 is a well-formed calibration word itself, so a burn that took it from the file would
    // look plausible. Only the comparison with the chip's own value exposes it.
    b.image.HexImage[kOsccalAddress] = 0x3455;
    // Bits 7 and 8 are set, so this image leaves the chip unprotected and its calibration word
    // readable for the next command.
    b.image.ConfigWord = ConfigBits(0x01B4);
}

// The counter-check for the tests below: it drives the link directly, without the device
// operations, and shows that the simulated chip really does lose its calibration. Without this, a
// later calibrationKept() would prove nothing.
TEST(Calibration, TheStrictChipLosesItToAHostThatDoesNotKeepIt)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), VirtualPic::kFactoryOsccal);
    EXPECT_EQ(b.pic.configWord(), 0x21FF) << "bits 11:9 read 0, band-gap 10";
    // The 16F62xA's erase, as the family's own commands allow it.
    b.link.StartProgmode();
    // Sent before the erase so that the erase reaches the configuration as well as the program
    // memory. The checks after it find both 0x3FF and the band-gap bits erased.
    b.link.Kommando(CommandCode::LoadConfiguration);
    b.link.WrDaten(0x3FFF);
    b.link.Kommando(CommandCode::BulkEraseProgram);
    // The command only starts the erase, and the chip needs this time to finish before programming
    // mode is left.
    b.link.clock().sleepMs(10);
    b.link.EndProgmode();
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3FFF);
    // Only bits 13:12 changed: 0x21FF has 10 there, and erasing makes it 11, which gives 0x31FF.
    // Bits 11:9 read 0 as before.
    EXPECT_EQ(b.pic.configWord(), 0x31FF);
    EXPECT_FALSE(b.pic.calibrationKept());
}

TEST(Calibration, ProgramEraseAndUnprotectKeepItInBothProfiles)
{
    for (PicModel m : {PicModel::P12F675, PicModel::P16F676})
        for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell}) {
            SCOPED_TRACE(std::string(sim::picModelInfo(m).name) + (profile == TimingProfile::Schnell ? " Schnell" : ""));
            // A new bench for each part and profile, so no calibration, option or message carries
            // over from the previous pass.
            DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
            b.settings.Timing = profile;
            b.quiet();
            fillImage(b);
            ASSERT_TRUE(b.program());
            EXPECT_EQ(b.errors.total(), 0);
            EXPECT_TRUE(b.pic.calibrationKept());
            EXPECT_EQ(b.pic.programWord(3), 0x2003);
            // The file's 00 in bits 13:12 gives way to the chip's 10: 0x01B4 with 0x2000 added
            // reads 0x21B4. The status text shows the same two bits as the number 2.
            EXPECT_EQ(b.pic.configWord(), 0x01B4 | VirtualPic::kFactoryBandGap);
            EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"));
            EXPECT_TRUE(b.recorder.saidInMessage("0x3455: er bleibt unbeachtet"));
            EXPECT_TRUE(b.recorder.saidInMessage("Bandgap-Bits 13:12 der Configuration 0x01B4 bleiben unbeachtet"));
            // The chip now holds 0x3480 and band-gap 10 where the image says 0x3455 and 00, so a
            // plain comparison would count errors here.
            ASSERT_TRUE(b.compare());
            EXPECT_EQ(b.errors.total(), 0) << "the file's 0x3FF and band-gap bits are not compared";

            b.ops.setDataEeprom(true);
            // The erase has no image to draw on, so the calibration it writes back can only come
            // from what it read off the chip beforehand.
            ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
            EXPECT_EQ(b.errors.total(), 0);
            EXPECT_TRUE(b.pic.calibrationKept());
            // Protected, the part reads its calibration word as 0: "CP entfernen" needs it given.
            b.image.ConfigWord = ConfigBits(0x3E34);
            // This burn needs no option, because the chip is still unprotected when its
            // calibration is read. Bits 7 and 8 of 0x3E34 are 0, so the protection applies only
            // afterwards.
            ASSERT_TRUE(b.program());
            ASSERT_TRUE(b.pic.codeProtected());
            // The burns above left their own remarks about 0x3455, and the check below must find
            // the refusal among new messages.
            b.recorder.messages.clear();
            // The protected chip returns 0x0000, which is no RETLW, so it counts as a lost value.
            // The refusal comes before the erase, because afterwards the real word could no longer
            // be recovered.
            EXPECT_EQ(b.ops.removeProtection(), CommandStatus::CalibrationMissing);
            EXPECT_TRUE(b.recorder.saidInMessage("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x0000"));
            EXPECT_TRUE(b.pic.codeProtected()) << "nothing erased";
            // Only the OSCCAL word has to be given. The configuration word stays readable under
            // protection, so the band-gap bits still come from the chip.
            b.ops.setOsccal(VirtualPic::kFactoryOsccal);
            ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
            EXPECT_EQ(b.errors.total(), 0);
            EXPECT_FALSE(b.pic.codeProtected());
            EXPECT_TRUE(b.pic.calibrationKept());
            EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
        }
}

TEST(Calibration, AChipThatLostItIsRefusedUntilTheValueIsGiven)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    b.recorder.asksForCalibration = false;  // as on the command line
    b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
    // Sets what calibrationKept() compares with. 0x3468 differs from the simulator's usual 0x3480,
    // so a pass below shows that the given value was burnt and not a built-in one.
    b.pic.setFactoryCalibration(0x3468, VirtualPic::kFactoryBandGap);
    fillImage(b);
    EXPECT_FALSE(b.program());
    ASSERT_EQ(b.recorder.messages.size(), 1u);
    EXPECT_NE(b.recorder.messages[0].find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos);
    EXPECT_NE(b.recorder.messages[0].find("mit --osccal=0x34xx angeben"), std::string::npos);
    EXPECT_EQ(b.recorder.messages[0].find("Nachfrage"), std::string::npos) << "nobody was asked";
    EXPECT_TRUE(b.recorder.calibrationQuestions.empty());
    EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    // An erase is held to the same rule as a burn: it would destroy the word just as surely, and
    // has nothing to write back.
    EXPECT_EQ(b.ops.erase(), CommandStatus::CalibrationMissing);

    b.ops.setOsccal(0x3468);
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3468);
    EXPECT_TRUE(b.pic.calibrationKept());
    // Given where the chip has its own: the chip's stays.
    b.ops.setOsccal(0x3400);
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
        // In turn no answer, the erased value 0x3FFF, and 0x2468, whose upper bits are not those
        // of a RETLW (0x34xx). None may reach the chip.
        b.recorder.calibrationAnswer = answer;
        b.recorder.messages.clear();
        EXPECT_FALSE(b.program());
        ASSERT_EQ(b.recorder.messages.size(), 1u);
        EXPECT_NE(b.recorder.messages[0].find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos);
        // Where a person is asked, the refusal names what the window offers, no option.
        EXPECT_NE(b.recorder.messages[0].find("im Fenster \"Kalibrierwert\" eingeben (0x34xx)"), std::string::npos)
            << b.recorder.messages[0];
        EXPECT_EQ(b.recorder.messages[0].find("--osccal"), std::string::npos) << b.recorder.messages[0];
        EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    }
    // The messages are cleared in each pass but the questions are not, so three refused burns
    // leave three questions: one per burn, with no second try after an unfit answer.
    ASSERT_EQ(b.recorder.calibrationQuestions.size(), 3u);
    const CalibrationQuestion& q = b.recorder.calibrationQuestions[0];
    EXPECT_EQ(q.name, "OSCCAL");
    EXPECT_EQ(q.address, kOsccalAddress);
    EXPECT_EQ(q.kind, CalibrationKind::Osccal);
    EXPECT_NE(q.text.find("Kalibrierwert (OSCCAL an 0x3FF) fehlt"), std::string::npos);

    b.recorder.calibrationAnswer = 0x3468;
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_EQ(b.pic.programWord(kOsccalAddress), 0x3468);
    EXPECT_TRUE(b.pic.calibrationKept());
    EXPECT_TRUE(b.recorder.saidInStatus("es gilt der eingegebene Wert 0x3468"));
    // An option given beforehand is not asked again.
    b.recorder.calibrationQuestions.clear();
    // The burn above restored the word, so it must be erased again. Otherwise the chip's own value
    // would be used and no question would arise in any case.
    b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
    b.ops.setOsccal(0x3468);
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_TRUE(b.recorder.calibrationQuestions.empty());
    EXPECT_TRUE(b.pic.calibrationKept());
}

// The one check of a value typed by hand, for the command line's options and the form alike.
TEST(Calibration, AValueByHandIsTakenOnlyWholeAndOfItsKind)
{
    using enum CalibrationKind;
    struct Case {
        CalibrationKind kind;
        const char* text;
        int value;  // -1: refused
        // Empty for accepted texts. Searching for an empty string succeeds at position 0, so the
        // same check serves both kinds of case.
        const char* reason;  // part of the refusal
    } cases[] = {
        {Osccal, "0x3480", 0x3480, ""},
        {Osccal, "$34fe", 0x34FE, ""},
        {Osccal, " 3400 ", 0x3400, ""},
        {Osccal, "0x34801", -1, "zu lang (5 Ziffern, höchstens 4)"},
        {Osccal, "0x3FFF", -1, "0x3FFF ist der gelöschte Wert"},
        {Osccal, "0x3500", -1, "0x3500 ist kein RETLW-Befehl"},
        {Osccal, "0x80", -1, "0x0080 ist kein RETLW-Befehl"},
        {Osccal, "34G8", -1, "keine Hexziffer: G"},
        {Osccal, "0x", -1, "keine Ziffer"},
        {Osccal, "", -1, "erwartet den Kalibrierwert 0x3400 bis 0x34FF (RETLW)"},
        {BandGap, "2", 2, ""},
        {BandGap, "0", 0, ""},
        {BandGap, "3", -1, "3 ist der gelöschte Wert"},
        {BandGap, "4", -1, "4 passt nicht in zwei Bits"},
        {BandGap, "12", -1, "zu lang"},
        {BandGap, "0x1", -1, "keine Ziffer"},
        {Word, "0x2C8A", 0x2C8A, ""},
        {Word, "0x0001", 0x0001, ""},
        {Word, "0x12345", -1, "zu lang (5 Ziffern, höchstens 4)"},
        {Word, "0x0000", -1, "0x0000 ist kein Kalibrierwort"},
        {Word, "0x3FFF", -1, "0x3FFF ist der gelöschte Wert"},
        {Word, "0x4000", -1, "0x4000 hat mehr als 14 Bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The digit limit does not count the prefix: 0x3480 has four digits and passes, 0x34801
        // has five and is refused before its value matters. Band-gap values are plain decimal, so
        // the x in 0x1 is already an error.
        const CalibrationEntry e = readCalibration(c.kind, c.text);
        EXPECT_EQ(e.value ? int(*e.value) : -1, c.value);
        // A result carries either a value or a problem, not both and not neither.
        EXPECT_EQ(e.problem.empty(), c.value >= 0);
        EXPECT_NE(e.problem.find(c.reason), std::string::npos) << e.problem;
        if (c.value < 0) {  // every refusal says what is wanted
            EXPECT_NE(e.problem.find("erwartet"), std::string::npos) << e.problem;
        }
    }
}

// The chip's word with its band-gap bits erased (13:12 = 11), the rest as the part reads it.
constexpr std::uint16_t kBandGapErased = 0x31FF;

TEST(Calibration, ErasedBandGapBitsAreALostValueToo)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    b.recorder.asksForCalibration = false;
    b.pic.setConfigWord(kBandGapErased);
    // The factory band-gap is given in its place in the word: 0x1000 is 01 in bits 13:12, the
    // value 1. It differs from the usual 2, so the test can tell the given value from the default.
    b.pic.setFactoryCalibration(VirtualPic::kFactoryOsccal, 0x1000);
    fillImage(b);
    EXPECT_FALSE(b.program());
    EXPECT_TRUE(b.recorder.saidInMessage("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt: gelesen 3 (gelöscht)"));
    EXPECT_TRUE(b.recorder.saidInMessage("mit --bandgap=0-2 angeben"));
    EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    // The refused burn left the configuration alone too, so the chip is exactly as it was and the
    // next attempt starts from the same state.
    EXPECT_EQ(b.pic.configWord(), kBandGapErased);

    // The option takes the bare number 0 to 2, not the shifted bits: 1 ends up as 0x1000 in the
    // word.
    b.ops.setBandGap(1);
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_TRUE(b.pic.calibrationKept());
    EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 1"));
    // Now the chip has them: the option says it changes nothing.
    b.ops.setBandGap(2);
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_TRUE(b.recorder.saidInStatus("--bandgap bleibt ohne Wirkung: der Chip hat seine Bandgap-Bits (1)"));
    EXPECT_TRUE(b.pic.calibrationKept());
}

TEST(Calibration, BothLostAreAskedForOneAfterTheOther)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
    b.pic.setConfigWord(kBandGapErased);
    b.pic.setFactoryCalibration(0x3468, VirtualPic::kFactoryBandGap);
    fillImage(b);
    // The OSCCAL word alone given (as --osccal would) is not enough: the bits are asked for.
    b.recorder.onCalibration = [](const CalibrationQuestion& q) -> std::optional<CalibrationValue> {
        return q.kind == CalibrationKind::Osccal ? std::optional<CalibrationValue>(0x3468) : std::nullopt;
    };
    EXPECT_FALSE(b.program());
    EXPECT_TRUE(b.recorder.saidInMessage("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt"));
    EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    // The order is fixed: the OSCCAL word first, then the band-gap bits, which are asked for at
    // the address of the configuration word.
    ASSERT_EQ(b.recorder.calibrationQuestions.size(), 2u);
    EXPECT_EQ(b.recorder.calibrationQuestions[1].kind, CalibrationKind::BandGap);
    EXPECT_EQ(b.recorder.calibrationQuestions[1].address, 0x2007);

    b.recorder.onCalibration = [](const CalibrationQuestion& q) -> std::optional<CalibrationValue> {
        return q.kind == CalibrationKind::Osccal ? 0x3468 : 2;
    };
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_TRUE(b.pic.calibrationKept());
    EXPECT_TRUE(b.recorder.saidInStatus("Bandgap-Bits 3 auf dem Chip ungültig, es gilt der eingegebene Wert 2"));
}

TEST(Calibration, ABlankCheckNamesALostOsccalAndHowToGiveItBack)
{
    // Only the band-gap bits erased: named too, as the configuration's count.
    {
        DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
        b.quiet();
        b.recorder.asksForCalibration = false;
        b.pic.setConfigWord(kBandGapErased);
        // A blank check erases nothing, so a lost value does not stop it: it finishes as Done and
        // reports the loss in the counts and a message.
        ASSERT_EQ(b.ops.checkBlank(), CommandStatus::Done);
        EXPECT_EQ(b.errors.ProgramErrors, 0);
        EXPECT_EQ(b.errors.ConfigIdErrors, 1);
        EXPECT_TRUE(b.recorder.saidInMessage("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt: gelesen 3 (gelöscht).\r"
                                             "Den Wert, der auf dem Chip stand, beim nächsten Brennen oder Löschen mit "
                                             "--bandgap=0-2 angeben."));
    }
    for (const bool asks : {false, true}) {
        DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
        b.quiet();
        b.recorder.asksForCalibration = asks;
        b.pic.setProgramWord(kOsccalAddress, 0x3FFF);
        ASSERT_EQ(b.ops.checkBlank(), CommandStatus::Done);
        // An erased 0x3FF counts as an error although 0x3FFF is what blank cells hold, because on
        // these parts a blank chip still carries its calibration word.
        EXPECT_EQ(b.errors.ProgramErrors, 1);
        ASSERT_EQ(b.recorder.messages.size(), 1u);
        const std::string& m = b.recorder.messages[0];
        EXPECT_NE(m.find("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), std::string::npos) << m;
        EXPECT_NE(m.find(asks ? "im Fenster \"Kalibrierwert\"" : "mit --osccal=0x34xx angeben"), std::string::npos)
            << m;
    }
}

TEST(Calibration, AWordThatReadsDifferentlyTwiceIsNoValue)
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    // Bit 0 makes the word read as 0x3480 or 0x3481. Both are valid RETLW words, so only comparing
    // two readings can show that neither may be relied on.
    b.pic.addFlakyBit(kOsccalAddress, 0);
    fillImage(b);
    EXPECT_FALSE(b.program());
    EXPECT_TRUE(b.recorder.saidInMessage("fehlt"));
    b.pic.clearFaults();
    // With the fault gone the cell still holds the factory value, which shows that the refusal
    // came before any erase.
    EXPECT_TRUE(b.pic.calibrationKept());
}

// The frames of one burn from the bulk erase (OSCCAL gone) to the end of the write-back
// (OSCCAL and band-gap bits back).
std::pair<int, int> riskWindow()
{
    DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
    b.settings.Timing = TimingProfile::Schnell;
    b.quiet();
    fillImage(b);
    int frame = 0;
    int first = -1;
    int last = -1;
    // The stop check serves as a probe here: the link calls it as it works, and returning 0 lets
    // the burn go on. Counting the calls numbers the frames from 1.
    b.link.setStopCheck([&] {
        ++frame;
        const bool kept = b.pic.calibrationKept();
        if (!kept && first < 0)
            first = frame;
        // The first frame at which the calibration is back, so the window is half open: a stop at
        // first finds it lost, a stop at last finds it restored. Without any loss both stay -1,
        // and the caller's assertions fail.
        if (first >= 0 && last < 0 && kept)
            last = frame;
        return 0;
    });
    // An ASSERT macro cannot be used here, since it returns without a value and this function
    // returns a pair.
    EXPECT_TRUE(b.program());
    return {first, last};
}

TEST(Calibration, AStopBetweenEraseAndWriteBackTellsWhatToGiveBack)
{
    // The frame numbers carry over to the burns below only because those use the same part, timing
    // profile and image.
    const auto [first, last] = riskWindow();
    ASSERT_GT(first, 0);
    ASSERT_GT(last, first);
    // Every frame near both ends; the 1023 increments to 0x3FF in between by samples.
    for (int stopAt = first - 1; stopAt <= last; stopAt += (stopAt - first < 40 || last - stopAt < 40) ? 1 : 97) {
        SCOPED_TRACE("stopped at frame " + std::to_string(stopAt));
        DeviceBench b(PicModel::P12F675, 1, 1, false, sim::strictPicOptions());
        b.settings.Timing = TimingProfile::Schnell;
        b.quiet();
        b.recorder.asksForCalibration = false;
        fillImage(b);
        int frame = 0;
        // Once stopAt is reached, every later check asks for the stop as well, so the check has to
        // be removed before this bench can burn again.
        b.link.setStopCheck([&] { return ++frame >= stopAt ? SIGINT : 0; });
        EXPECT_THROW(b.program(), CommandStopped);
        // The exception must not leave the chip powered: both supplies are off by the time it
        // reaches the caller.
        EXPECT_FALSE(b.board.pins().vdd || b.board.pins().vpp);
        EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"));
        // Advice is demanded only while the value is really gone. At first - 1 the erase has not
        // yet taken it, and at last it has been written back.
        if (stopAt >= first && stopAt < last) {
            ASSERT_EQ(b.recorder.calibrationAdvice.size(), 1u);
            EXPECT_NE(
                b.recorder.calibrationAdvice[0].find("Kalibrierwert womöglich verloren (OSCCAL 0x3480, Bandgap 2), "
                                                     "mit --osccal=0x3480 --bandgap=2 wiederherstellen"),
                std::string::npos)
                << b.recorder.calibrationAdvice[0];
        }
        // What the person was told is enough to burn it back.
        b.link.setStopCheck({});
        // Both values are given at every stop point. Where the chip still has its own they have no
        // effect, so the same recovery works whether or not the erase had happened.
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
    b.recorder.asksForCalibration = false;
    fillImage(b);
    // The calibration word stops taking writes once the erase has taken it.
    b.link.setStopCheck([&] {
        // Before the erase the cell holds 0x3480, so the condition first holds once the erase has
        // gone through. The fault then hits the write-back and not the reading that saves the
        // value.
        if (b.pic.programWord(kOsccalAddress) == 0x3FFF)
            b.pic.addDeadCell(kOsccalAddress);
        return 0;
    });
    // A failed verify does not make the burn return false: it runs to its end and the failure
    // shows in the error count, so a caller has to look at both.
    ASSERT_TRUE(b.program());
    EXPECT_GT(b.errors.total(), 0);
    // Told where it outlives the run, as after a stop.
    ASSERT_EQ(b.recorder.calibrationAdvice.size(), 1u);
    // The text gives the cell, what it reads and what it should hold, then both options. That is
    // enough to restore the chip later, when the saved value is gone from memory.
    EXPECT_EQ(b.recorder.calibrationAdvice[0],
              "Kalibrierwert nicht zurückgeschrieben: 0x03FF ist 0x3FFF statt 0x3480.\rVor dem "
              "Löschen: OSCCAL 0x3480, Bandgap 2, mit --osccal=0x3480 --bandgap=2 wiederherstellen.");
}

}  // namespace
}  // namespace kolbrix::testing
