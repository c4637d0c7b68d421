// "Brennen" in "Schnell": the chip operations at the parts' own timing. Normal's sequences
// stay as they are in chip_operations.cpp.

#include "device/chip_operations.h"

namespace kolbrix {

namespace {
using enum CommandCode;

constexpr std::uint16_t kBlank = 0x3FFF;
}  // namespace

void ChipOperations::fastCycle()
{
    const ChipTimes t = times();
    if (byFields()) {
        // IDs, configuration words, and the 16F62xA's program words: one word a cycle.
        successorCycle(t.cycleNs);
        return;
    }
    if (inPairs()) {
        // Begin Programming on these parts: it runs until End Programming, timed by us.
        command(BeginEraseProgramming);
        waitMinimum(t.programNs);
        command(EndProgramming);
        waitMinimum(t.dischargeNs);
        return;
    }
    command(t.programOnly ? BeginProgrammingOnly : BeginEraseProgramming);
    waitMinimum(t.programNs);
}

void ChipOperations::eraseForBurn()
{
    if (chipProtected())
        link_.frontend().note(tx(kProtectedErase));
    keepingEeprom([this] {
        if (byFields())
            eraseSuccessor(dataEeprom_ && chip_.hasEeprom());
        else
            chipErase(true);
    });
}

void ChipOperations::writeProgramFast()
{
    gauge_.passStarts();
    const ProgramAddress last = burnLast();
    if (inPairs()) {
        writePairs(last, [this] { fastCycle(); });
        return;
    }
    if (facts().latchWords > 1) {
        writeRows(last);
        return;
    }
    const auto& hex = image_.HexImage;
    for (ProgramAddress at : programWordsUpTo(last)) {
        const int a = cellOf(at);
        // The erase left every word at 0x3FFF: those need no cycle. The calibration word
        // holds the chip's own value, whatever the file has there.
        if (IsPresent(hex, a) && hex[a] != kBlank && at.value() != calibrationAddress()) {
            load(LoadDataProgram, hex[a]);
            fastCycle();
        }
        increment();
        if (IsPresent(hex, a)) {
            gauge_.report(quickAndDirty() ? at.value() : at.value() / 2, last.value());
            showAddress(at);
        }
    }
}

void ChipOperations::verifyProgramFast() { verifyProgram(burnLast(), inPairs()); }

void ChipOperations::writeDataFast()
{
    for (DataAddress at : chip_.eepromBytes()) {
        if (IsPresent(image_.HexImage, cellOf(at))) {
            load(LoadDataData, image_.HexImage[cellOf(at)]);
            successorCycle(times().eepromNs);
        }
        increment();
        showAddress(at);
    }
}

void ChipOperations::verifyData()
{
    for (DataAddress at : chip_.eepromBytes()) {
        if (IsPresent(image_.HexImage, cellOf(at)) && !checkDataByte(at))
            return;
        increment();
        showAddress(at);
    }
}

void ChipOperations::writeConfigurationFast()
{
    const bool readBack = !quickAndDirty();
    load(LoadConfiguration, image_.ConfigWord.cell());
    // The erase left the IDs at 0x3FFF; absent ones stay so, except on the 16F7x, which
    // writes all four as Normal does.
    for (int i = 0; i < (rules_->idLocations ? kIdLocations : 0); ++i) {
        if (inPairs() || (image_.IdValues[i] & 0x8000) == 0) {
            load(LoadDataProgram, idWord(i));
            fastCycle();
            if (readBack && !inPairs())
                checkId(i, read(ReadDataProgram));
        }
        increment();
    }
    stepToConfigWord(idLocation(rules_->idLocations ? kIdLocations : 0), 0);
    std::uint16_t config = image_.ConfigWord.cell();
    if (keepsCalibration() && calibration_)
        config = static_cast<std::uint16_t>((config & ~facts().bandGapMask) | calibration_->bandGap);
    load(LoadDataProgram, config);
    fastCycle();
    if (readBack)
        checkConfig();
    if (!byFields() || facts().configWords < 2)
        return;
    // The second word follows; without one in the file or the options it stays erased.
    increment();
    if (const ConfigCell word2 = configWord2(); word2.present()) {
        load(LoadDataProgram, word2.cell());
        fastCycle();
        if (readBack)
            checkConfig2();
    }
}

}  // namespace kolbrix
