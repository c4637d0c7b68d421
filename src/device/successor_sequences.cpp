// The sequences of the successor families (16F62xA, 16F87xA, 16F87/88, 16F818/819), the
// same in both profiles:
// Normal waits twice the family's least times, Schnell those times plus the margin. What
// the older parts do is in chip_operations.cpp and fast_burn.cpp.

#include "device/chip_operations.h"

namespace kolbrix {

namespace {
using enum CommandCode;

constexpr std::uint16_t kBlank = 0x3FFF;
}  // namespace

const FamilyInfo& ChipOperations::facts() const
{
    return deviceInfo(chip_.SelectedType).facts(chip_.Is16F84A);
}

bool ChipOperations::successor() const { return isSuccessorFamily(deviceInfo(chip_.SelectedType).family); }

void ChipOperations::waitFamily(std::int64_t ns)
{
    if (link_.fast())
        waitMinimum(ns);
    else
        sleep(normalMs(ns));
}

void ChipOperations::successorCycle(std::int64_t ns)
{
    const FamilyInfo& f = facts();
    if (f.begin == BeginCycle::RowEraseUntilEnd) {
        // Begin Programming would erase as well and is timed by us all the same: the
        // program-only cycle on words the erase left blank.
        code(pic_code::BeginProgrammingOnly);
        waitFamily(f.times.programOnlyNs);
        code(f.endProgramming);
        waitFamily(f.times.dischargeNs);
        return;
    }
    command(BeginEraseProgramming);
    waitFamily(ns);
}

ConfigCell ChipOperations::configWord2() const
{
    if (image_.ConfigWord2.present())
        return image_.ConfigWord2;
    return ConfigCell::fromCell(image_.HexImage[kConfig2Address]);
}

void ChipOperations::checkConfig2()
{
    const std::uint16_t got = read(ReadDataProgram);
    image_.ChipImage[kConfig2Address] = got;
    const ConfigCell word = configWord2();
    const auto unimplemented = static_cast<std::uint16_t>(~facts().config2Mask & 0x3FFF);
    if (got == (word.cell() | unimplemented))
        return;
    link_.frontend().status(StatusPanel::Verdict, kConfigNotOk);
    ++errors_.ConfigIdErrors;
    report(rules_->configMismatch, kConfig2Address, word.cell(), got);
}

void ChipOperations::eraseSuccessor(bool withData)
{
    const FamilyInfo& f = facts();
    if (f.family == PicFamily::F62xA) {
        // With the counter in configuration space Bulk Erase Program Memory takes the IDs
        // and the configuration word along. Both erases run by themselves: nothing may
        // follow them before their time.
        load(LoadConfiguration, kBlank);
        command(BulkEraseProgram);
        waitFamily(f.times.bulkEraseNs);
        if (withData) {
            command(BulkEraseData);
            waitFamily(f.times.bulkEraseNs);
        }
        return;
    }
    // 16F87xA, 16F87/88, 16F818/819: Chip Erase is the only erase the hosts agree on, and
    // it takes the EEPROM too.
    // Without "incl. DataEEProm" its bytes are read first and written back after it, unless
    // CPD hides them (they read 0 then, and are lost with the protection).
    std::vector<std::uint8_t> kept;
    if (!withData && chip_.hasEeprom()) {
        for (DataAddress at : chip_.eepromBytes()) {
            kept.push_back(static_cast<std::uint8_t>(read(ReadDataData) & 0xFF));
            increment();
            (void)at;
        }
        load(LoadConfiguration, 0);
        stepToConfigWord(idLocation(0), 0);
        if ((read(ReadDataProgram) & f.eepromProtectBit) == 0)
            kept.clear();
    }
    load(LoadConfiguration, kBlank);
    code(pic_code::ChipErase);
    waitFamily(f.times.chipEraseNs);
    if (kept.empty())
        return;
    link_.EndProgmode();
    link_.StartProgmode();
    for (std::uint8_t byte : kept) {
        if (byte != 0xFF) {
            load(LoadDataData, byte);
            successorCycle(f.times.eepromNs);
        }
        increment();
    }
}

void ChipOperations::writeRows(ProgramAddress last)
{
    // The latches chosen by the counter's low bits, programmed together by 0x18 ... End
    // Programming while the counter is still in their row. The erase left every word at
    // 0x3FFF: rows without a word to program get no cycle.
    const FamilyInfo& f = facts();
    const auto& hex = image_.HexImage;
    const int words = f.latchWords;
    for (int row = 0; row <= last.value(); row += words) {
        bool any = false;
        for (int i = 0; i < words && row + i <= last.value(); ++i)
            any = any || (IsPresent(hex, row + i) && hex[row + i] != kBlank);
        for (int i = 0; i < words; ++i) {
            if (any) {
                const int a = row + i;
                const bool take = a <= last.value() && IsPresent(hex, a);
                load(LoadDataProgram, take ? hex[a] & 0x3FFF : kBlank);
            }
            if (i + 1 < words)
                increment();
        }
        if (any) {
            code(pic_code::BeginProgrammingOnly);
            waitFamily(f.times.programOnlyNs);
            code(f.endProgramming);
            waitFamily(f.times.dischargeNs);
        }
        increment();
        const ProgramAddress end{row + words - 1};
        gauge_.UpdateRunGauge(quickAndDirty() ? end.value() : end.value() / 2, last.value());
        showAddress(end < last ? end : last);
    }
}

}  // namespace kolbrix
