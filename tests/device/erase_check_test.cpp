// "Löschen", "CP entfernen" and the blank check read back what they cleared: on the strict
// chip every type ends blank, and a chip that keeps a cell is counted and named.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicEventKind;
using sim::PicModel;

// A name is kept only if it resolves to a model and that model has a list type. A newly listed
// model therefore joins the tests by itself, and its family then needs a value in protectedConfig.
std::vector<PicModel> listedModels()
{
    std::vector<PicModel> models;
    for (std::string_view name : sim::picModelNames())
        if (const auto m = sim::picModelByName(name); m && listTypeFor(*m))
            models.push_back(*m);
    return models;
}

// Every program word and EEPROM byte written, none blank; a factory calibration word stays.
void fill(sim::VirtualPic& pic)
{
    // An address is skipped only if it is osccalAddress and the chip keeps its calibration. On
    // other chips that address is filled like the rest.
    for (std::uint16_t a = 0; a < pic.info().programWords; ++a)
        if (a != pic.info().facts->osccalAddress || !pic.info().facts->keepsCalibration())
            pic.setProgramWord(a, static_cast<std::uint16_t>(0x2000 | a));
    for (std::uint16_t a = 0; a < pic.info().eepromBytes; ++a)
        pic.setEepromByte(a, static_cast<std::uint8_t>(a));
}

// Blank but for the calibration, which the erase must have kept.
bool programBlank(const sim::VirtualPic& pic)
{
    // The calibration address is exempt from the 0x3FFF test, but the final calibrationKept()
    // makes up for it: a chip with every other word blank still fails if its calibration was lost.
    // That call also covers the 16F88x, whose word at 0x2009 lies outside this loop.
    const sim::PicModelInfo& info = pic.info();
    for (std::uint16_t a = 0; a < info.programWords; ++a)
        if (pic.programWord(a) != 0x3FFF && (!info.facts->keepsCalibration() || a != info.facts->osccalAddress))
            return false;
    return pic.calibrationKept();
}

// Without EEPROM the loop does not run and the answer is true, which callers have to allow for.
bool eepromBlank(const sim::VirtualPic& pic)
{
    for (std::uint16_t a = 0; a < pic.info().eepromBytes; ++a)
        if (pic.eepromByte(a) != 0xFF)
            return false;
    return true;
}

// What the strict chip objected to; the supply order is left out (a board cannot help it).
std::string objections(const sim::VirtualPic& pic)
{
    // One line for each event, so a failed comparison with "" prints all objections together.
    std::string all;
    for (const sim::PicEvent& e : pic.events())
        if (e.kind != PicEventKind::ModeEntryOrder)
            all += std::string(sim::picEventKindName(e.kind)) + ": " + e.text + "\n";
    return all;
}

// A protected configuration word per family that still lets a 62x be entered Vdd first.
std::uint16_t protectedConfig(PicType type)
{
    switch (deviceInfo(type).family) {
    case PicFamily::F84: return 0x0001;
    case PicFamily::F87x: return 0x0E42;
    case PicFamily::F7x: return 0x3FEA;
    case PicFamily::F62x: return 0x0262;
    case PicFamily::F62xA: return 0x1E62;
    case PicFamily::F87xA: return 0x1E72;
    case PicFamily::F88:
    case PicFamily::F81x: return 0x1E72;
    case PicFamily::F12F6: return 0x2074;  // the factory's band-gap bits 10
    case PicFamily::F88x:
    case PicFamily::F91x:
    case PicFamily::F785:
    case PicFamily::F683:
    case PicFamily::F635: return 0x3F32;
    case PicFamily::F716:
    case PicFamily::F7x7: return 0x1FF2;
    case PicFamily::F72: return 0x3FEA;
    case PicFamily::F61x: return 0x3FB4;
    }
    return 0;
}

// Runs "Löschen" on filled, unprotected chips, with and without the EEPROM ticked. Besides the
// blank cells it demands that the error counters stay at zero and that the strict chip objects to
// nothing in the sequence.
TEST(EraseCheck, EveryTypeOfTheStrictChipEndsBlankInBothBuilds)
{
    // The 1.8 build on one part of each erase sequence: its operations differ in detection only.
    const std::vector<PicModel> early18 = {PicModel::P16F84, PicModel::P16F84A, PicModel::P16F877, PicModel::P16F77,
                                           PicModel::P16F628};
    for (PicModel m : listedModels())
        for (bool early : {false, true})
            for (bool withData : {false, true}) {
                // Leaves out the early build for models not in early18, and the EEPROM run for
                // chips that have none.
                if ((early && std::find(early18.begin(), early18.end(), m) == early18.end())
                    || (withData && sim::picModelInfo(m).eepromBytes == 0))
                    continue;
                DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
                b.quiet();
                if (early)
                    b.useEarlyBuild();
                fill(b.pic);
                // The word must be an unprotected one, because a protected strict part can refuse
                // the bulk erase, as the protected cases further down show.
                b.pic.setConfigWord(unprotectedConfig(b.chip.SelectedType));
                b.ops.setDataEeprom(withData);
                const std::string what = std::string(b.pic.info().name) + (early ? " 1.8" : "") +
                                         (withData ? " with EEPROM" : "");
                ASSERT_EQ(b.ops.erase(), CommandStatus::Done) << what;
                EXPECT_TRUE(programBlank(b.pic)) << what;
                // This checks both directions: ticked, the EEPROM must be blank; unticked, it must
                // not be. A chip without EEPROM counts as blank either way.
                EXPECT_EQ(eepromBlank(b.pic), withData || b.pic.info().eepromBytes == 0) << what;
                EXPECT_EQ(b.errors.total(), 0) << what;
                EXPECT_EQ(objections(b.pic), "") << what;
                // The 1.8 build tells of the 16F84's missing device ID in a box.
                for (const std::string& m : b.recorder.messages)
                    EXPECT_EQ(m, kNoChipDetected) << what;
            }
}

// Protection is set after the cells are filled, then removed by the operation under test. Program
// and EEPROM protection must both be gone, with the program memory blank and the calibration kept.
TEST(EraseCheck, UnprotectLeavesEveryProtectedTypeBlankAndOpen)
{
    for (PicModel m : listedModels()) {
        DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
        b.quiet();
        fill(b.pic);
        b.pic.setConfigWord(protectedConfig(b.chip.SelectedType));
        // A protected 12F629 reads its calibration word as 0: the person gives it.
        b.ops.setOsccal(sim::VirtualPic::kFactoryOsccal);
        // Without this check, a configuration word that protects nothing would let the test pass
        // without showing anything.
        ASSERT_TRUE(b.pic.codeProtected()) << b.pic.info().name;
        ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
        EXPECT_FALSE(b.pic.codeProtected()) << b.pic.info().name;
        EXPECT_FALSE(b.pic.eepromProtected()) << b.pic.info().name;
        EXPECT_TRUE(programBlank(b.pic)) << b.pic.info().name;
        EXPECT_EQ(b.errors.total(), 0) << b.pic.info().name;
        EXPECT_EQ(objections(b.pic), "") << b.pic.info().name;
        EXPECT_TRUE(b.recorder.messages.empty()) << b.pic.info().name;
    }
}

TEST(EraseCheck, WhatStaysIsCountedAndTheFirstCellNamed)
{
    enum class Command { Erase, Unprotect, Blank };
    struct Case {
        const char* what;
        PicModel model;
        Command command;
        bool eeprom;
        std::function<void(sim::VirtualPic&)> spoil;
        ErrorStatistics expected;
        const char* message;
    };
    const Case cases[] = {
        {"dead program word", PicModel::P16F877, Command::Erase, false,
         [](sim::VirtualPic& p) {
             p.setProgramWord(0x123, 0x0ABC);
             p.addDeadCell(0x123);
         },
         {1, 0, 0}, "PIC nicht leer: Programmwort 0x0123 ist 0x0ABC"},
        {"dead EEPROM byte", PicModel::P16F628, Command::Erase, true,
         [](sim::VirtualPic& p) {
             p.setEepromByte(5, 0x12);
             p.addDeadCell(0x2105);
         },
         {0, 1, 0}, "PIC nicht leer: EEPROM-Byte 0x05 ist 0x12"},
        {"dead EEPROM byte not asked for", PicModel::P16F628, Command::Erase, false,
         [](sim::VirtualPic& p) {
             p.setEepromByte(5, 0x12);
             p.addDeadCell(0x2105);
         },
         {0, 0, 0}, nullptr},
        // A protected strict part refuses the bulk erase of "Löschen": the detection saw the
        // protection, so the erase is the one of "CP entfernen".
        {"protected 16F84A", PicModel::P16F84A, Command::Erase, false,
         [](sim::VirtualPic& p) { p.setConfigWord(0x0001); }, {0, 0, 0}, nullptr},
        {"protected 16F628", PicModel::P16F628, Command::Erase, true,
         [](sim::VirtualPic& p) { p.setConfigWord(0x0262); }, {0, 0, 0}, nullptr},
        {"configuration word that keeps its protection", PicModel::P16F628, Command::Unprotect, false,
         [](sim::VirtualPic& p) {
             p.setConfigWord(0x3F62 & ~0x0100);  // only the EEPROM protected
             p.addDeadCell(0x2007);
         },
         {0, 0, 1}, "Codeprotection nicht entfernt: Configuration 0x3E62"},
        {"blank check of a written word", PicModel::P16F76, Command::Blank, false,
         [](sim::VirtualPic& p) { p.setProgramWord(0x1FFF, 0x0000); }, {1, 0, 0},
         "PIC nicht leer: Programmwort 0x1FFF ist 0x0000"},
        {"blank check of the EEPROM", PicModel::P16F84, Command::Blank, true,
         [](sim::VirtualPic& p) {
             p.setEepromByte(0x3F, 0x00);
             p.setEepromByte(0x01, 0x80);
         },
         {0, 2, 0}, "PIC nicht leer: EEPROM-Byte 0x01 ist 0x80"},
    };
    for (const Case& c : cases) {
        DeviceBench b(c.model, 1, 1, false, sim::strictPicOptions());
        c.spoil(b.pic);
        b.ops.setDataEeprom(c.eeprom);
        b.errors.ConfigIdErrors = 7;  // from an earlier command: cleared first
        const std::uint64_t erasesBefore = b.pic.counters().eraseCycles;
        switch (c.command) {
        case Command::Erase: static_cast<void>(b.ops.erase()); break;
        case Command::Unprotect: static_cast<void>(b.ops.removeProtection()); break;
        case Command::Blank: static_cast<void>(b.ops.checkBlank()); break;
        }
        EXPECT_EQ(b.errors.ProgramErrors, c.expected.ProgramErrors) << c.what;
        EXPECT_EQ(b.errors.DataErrors, c.expected.DataErrors) << c.what;
        EXPECT_EQ(b.errors.ConfigIdErrors, c.expected.ConfigIdErrors) << c.what;
        EXPECT_EQ(b.recorder.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
        if (c.command == Command::Blank) {
            EXPECT_EQ(b.pic.counters().eraseCycles + b.pic.counters().programCycles, erasesBefore) << c.what;
        }
    }
}

// The erase does happen, but with no read-back there is nothing to check. The earlier count of 2
// therefore stays, whereas the checked commands above clear old counts first.
TEST(EraseCheck, QuickAndDirtyBoardErasesUncheckedAndLeavesTheCounters)
{
    DeviceBench b(PicModel::P16F628, 1, 2, true);
    b.pic.setProgramWord(3, 0x0123);
    b.errors.ProgramErrors = 2;
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_EQ(b.pic.programWord(3), 0x3FFF);
    EXPECT_EQ(b.pic.counters().reads, 0u) << "that board has no read-back";
    EXPECT_EQ(b.errors.ProgramErrors, 2);
}

// "Löschen" without the EEPROM on a part whose erase clears it (CPD set, or a Quick-and-Dirty
// board that cannot read the bytes first) asks before anything is erased: "Nein" leaves the
// chip as it is, "Ja" erases the EEPROM and says so. Where CPD is clear the bytes stay.
TEST(EraseCheck, AnEraseThatCannotKeepTheEepromAsksFirst)
{
    struct Case {
        PicModel model;
        std::uint16_t config;  // as burnt
        bool qd;
        bool asks;
    };
    const Case cases[] = {
        {PicModel::P16F877A, 0x3EFF, false, true}, {PicModel::P16F628A, 0x3E7F, false, true},
        {PicModel::P16F88, 0x3EFF, false, true},   {PicModel::P16F819, 0x3EFF, false, true},
        {PicModel::P16F887, 0x3F74, false, true},  {PicModel::P16F877, 0x3E72, false, true},
        {PicModel::P16F628, 0x3E62, false, true},  {PicModel::P16F873A, 0x3FFF, true, true},
        {PicModel::P16F818, 0x3FFF, true, true},
        // CP alone: the bytes are read first and written back.
        {PicModel::P16F877A, 0x1FFF, false, false}, {PicModel::P16F628, 0x0362, false, false},
        {PicModel::P16F877A, 0x3FFF, false, false},
    };
    for (const Case& c : cases)
        for (bool yes : {false, true}) {
            const std::string what = std::string(sim::picModelInfo(c.model).name) + " " + std::to_string(c.config)
                + (c.qd ? " QD" : "") + (yes ? " Ja" : " Nein");
            DeviceBench b(c.model, 1, c.qd ? 2 : 1, c.qd, sim::strictPicOptions());  // QD: 7407, by hand
            b.pic.setEepromByte(0, 0x11);
            b.pic.setEepromByte(1, 0x22);
            b.pic.setProgramWord(5, 0x2805);
            b.pic.setConfigWord(c.config);
            b.ops.setDataEeprom(false);
            // The hand switch of the Quick-and-Dirty board asks about the 818's supply order first.
            const auto aboutEeprom = [](std::string_view text) { return text.find("Daten-EEPROM") != text.npos; };
            b.recorder.onConfirm = [&](std::string_view text) { return !aboutEeprom(text) || yes; };
            const CommandStatus status = b.ops.erase();
            std::erase_if(b.recorder.confirmations, [&](const std::string& text) { return !aboutEeprom(text); });
            EXPECT_EQ(b.recorder.confirmations.size(), c.asks ? 1u : 0u) << what;
            const bool erased = c.asks && yes;
            EXPECT_EQ(status, c.asks && !yes ? CommandStatus::EepromNotKept : CommandStatus::Done) << what;
            EXPECT_EQ(b.ops.eepromErased(), erased) << what;
            EXPECT_EQ(b.pic.eepromByte(1), erased ? 0xFF : 0x22) << what;
            EXPECT_EQ(programBlank(b.pic), c.asks ? yes : true) << what;
            EXPECT_EQ(objections(b.pic), "") << what;
            if (c.asks) {
                const std::string& q = b.recorder.confirmations.front();
                EXPECT_NE(q.find(c.qd ? "Quick-and-Dirty-Progler kann es vorher nicht lesen" : "CPD verbirgt"),
                          std::string::npos)
                    << q;
                EXPECT_NE(q.find("Trotzdem löschen?"), std::string::npos) << q;
            }
        }
}

// A protected chip of the older families is erased and burnt over without "CP entfernen"
// first, in both builds and both profiles: the type check reads the protection, and the
// erase is the chip erase in configuration space (their bulk erase would be refused).
TEST(EraseCheck, AProtectedOlderPartIsErasedAndBurntOverInBothBuilds)
{
    const std::pair<PicModel, std::uint16_t> parts[] = {
        {PicModel::P16F84A, 0x0001}, {PicModel::P16F877, 0x0E42}, {PicModel::P16F77, 0x3FEA}, {PicModel::P16F628, 0x0262}};
    for (auto [model, closed] : parts)
        for (bool early : {false, true})
            for (TimingProfile timing : {TimingProfile::Normal, TimingProfile::Schnell}) {
                DeviceBench b(model, 1, 1, false, sim::strictPicOptions());
                b.quiet();
                if (early)
                    b.useEarlyBuild();
                b.settings.Timing = timing;
                const std::string what = std::string(b.pic.info().name) + (early ? " 1.8 " : " 2.2 ")
                    + (timing == TimingProfile::Schnell ? "Schnell" : "Normal");
                const bool eeprom = b.pic.info().eepromBytes > 0;
                fill(b.pic);
                b.pic.setConfigWord(closed);
                b.ops.setDataEeprom(eeprom);
                ASSERT_EQ(b.ops.erase(), CommandStatus::Done) << what;
                EXPECT_TRUE(programBlank(b.pic)) << what;
                EXPECT_FALSE(b.pic.codeProtected()) << what;
                EXPECT_EQ(b.errors.total(), 0) << what;

                b.pic.setConfigWord(closed);
                b.image.ClearHexImage();
                b.image.HexImage[0] = 0x2805;
                b.image.HexImage[1] = 0x1683;
                b.image.HexImage[kEepromAddress] = 0x11;
                b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
                ASSERT_TRUE(b.program()) << what;
                EXPECT_EQ(b.pic.programWord(1), 0x1683) << what;
                EXPECT_EQ(b.pic.eepromByte(0), eeprom ? 0x11 : 0xFF) << what;
                EXPECT_FALSE(b.pic.codeProtected()) << what;
                EXPECT_EQ(b.errors.total(), 0) << what;
                EXPECT_EQ(objections(b.pic), "") << what;
            }
}

// "Brennen" starts with that erase: the same question, "Trotzdem brennen?".
TEST(EraseCheck, ABurnThatCannotKeepTheEepromAsksFirst)
{
    for (bool yes : {false, true}) {
        DeviceBench b(PicModel::P16F877A, 1, 1, false, sim::strictPicOptions());
        b.pic.setEepromByte(1, 0x22);
        b.pic.setConfigWord(0x3EFF);  // CPD
        b.ops.setDataEeprom(false);
        b.recorder.confirmAnswer = yes;
        b.image.ClearHexImage();
        b.image.HexImage[0] = 0x2805;
        b.image.ConfigWord = ConfigBits(0x3FFF);
        EXPECT_EQ(b.workflow().program(), yes ? CommandStatus::Done : CommandStatus::EepromNotKept);
        ASSERT_EQ(b.recorder.confirmations.size(), 1u);
        EXPECT_NE(b.recorder.confirmations[0].find("Das Brennen des 16F876A/877A löscht vorher auch das Daten-EEPROM"),
                  std::string::npos)
            << b.recorder.confirmations[0];
        EXPECT_NE(b.recorder.confirmations[0].find("Trotzdem brennen?"), std::string::npos);
        EXPECT_EQ(b.pic.programWord(0), yes ? 0x2805 : 0x3FFF);
        EXPECT_EQ(b.pic.eepromByte(1), yes ? 0xFF : 0x22);
        EXPECT_EQ(objections(b.pic), "");
    }
}

}  // namespace
}  // namespace kolbrix::testing
