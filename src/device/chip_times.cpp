#include "device/chip_times.h"

namespace kolbrix {

ChipTimes chipTimes(PicType type, bool is16F84A)
{
    const FamilyInfo& f = deviceInfo(type).facts(is16F84A);
    const FamilyTimes& t = f.times;
    const bool programOnly = f.decodes(pic_code::BeginProgrammingOnly) && f.begin != BeginCycle::RowEraseAndProgram;
    ChipTimes c{};
    switch (f.begin) {
    case BeginCycle::ExternalUntilEnd:
        // Its erase is the self-timed bulk erase; a word pair runs from Begin to End.
        c = {t.bulkEraseNs, t.programOnlyNs, t.eepromNs, t.dischargeNs, false};
        break;
    case BeginCycle::ProgramOnly:
        // Begin Programming programs only; the erase is the two self-timed bulk erases.
        c = {t.bulkEraseNs, t.beginNs, t.eepromNs, 0, false};
        break;
    case BeginCycle::RowEraseAndProgram:
        // Chip Erase; rows by 0x18 ... End Programming; IDs, configuration word and EEPROM
        // bytes by Begin Programming.
        c = {t.chipEraseNs, t.programOnlyNs, t.eepromNs, t.dischargeNs, false};
        c.cycleNs = t.beginNs;
        return c;
    case BeginCycle::RowEraseUntilEnd:
        // Chip Erase; rows, IDs, configuration words and EEPROM bytes by 0x18 ... End
        // Programming.
        c = {t.chipEraseNs, t.programOnlyNs, t.eepromNs, t.dischargeNs, true};
        break;
    case BeginCycle::EraseAndProgram:
        c = {t.chipEraseNs, programOnly ? t.programOnlyNs : t.beginNs, t.eepromNs, 0, programOnly};
        break;
    }
    c.cycleNs = c.programNs;
    return c;
}

}  // namespace kolbrix
