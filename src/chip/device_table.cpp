/*
 * Holds the constant facts of the selectable PIC types and finds a type by list index or device
 * ID. A type found this way goes to ChipState::applyType, which derives the last addresses from
 * its row; the chip state's address ranges follow from those. The lookups only read the table.
 */
#include "chip/device_table.h"

#include <algorithm>

namespace kolbrix {

namespace {
using enum PicType;
using enum PicFamily;
// A row's position has to equal its PicType value, because deviceInfo indexes by it: Pic16F818 is
// 14 and stands in the fifteenth row. A missing row would still compile and leave a zeroed one at
// the end.
constexpr std::array<DeviceInfo, kPicTypeCount> kTable{{
    {Pic16F84, "16F84/84A", F84, 1024, 64, {0x0540, 0x0560, 0}},
    {Pic16F876_877, "16F876/877", F87x, 8192, 256, {0x09A0, 0x09E0, 0}},
    {Pic16F873_874, "16F873/874", F87x, 4096, 128, {0x0920, 0x0960, 0}},
    {Pic16F870_872, "16F870..872", F87x, 2048, 64, {0x08E0, 0x0D00, 0x0D20}},
    {Pic16F76_77, "16F76/77", F7x, 8192, 0, {0x0640, 0x0660, 0}},
    {Pic16F73_74, "16F73/74", F7x, 4096, 0, {0x0600, 0x0620, 0}},
    {Pic16F627, "16F627", F62x, 1024, 128, {0x07A0, 0x07E0, 0}},
    {Pic16F628, "16F628", F62x, 2048, 128, {0x07C0, 0x0720, 0}},
    {Pic16F627A, "16F627A", F62xA, 1024, 128, {0x1040, 0, 0}},
    {Pic16F628A, "16F628A", F62xA, 2048, 128, {0x1060, 0, 0}},
    {Pic16F648A, "16F648A", F62xA, 4096, 256, {0x1100, 0, 0}},
    {Pic16F873A_874A, "16F873A/874A", F87xA, 4096, 128, {0x0E40, 0x0E60, 0}},
    {Pic16F876A_877A, "16F876A/877A", F87xA, 8192, 256, {0x0E00, 0x0E20, 0}},
    {Pic16F87_88, "16F87/88", F88, 4096, 256, {0x0720, 0x0760, 0}},
    {Pic16F818, "16F818", F81x, 1024, 128, {0x04C0, 0, 0}},
    {Pic16F819, "16F819", F81x, 2048, 256, {0x04E0, 0, 0}},
    {Pic12F629_675, "12F629/675", F12F6, 1024, 128, {0x0F80, 0x0FC0, 0}},
    {Pic16F630_676, "16F630/676", F12F6, 1024, 128, {0x10C0, 0x10E0, 0}},
    {Pic16F882, "16F882", F88x, 2048, 128, {0x2000, 0, 0}},
    {Pic16F883_884, "16F883/884", F88x, 4096, 256, {0x2020, 0x2040, 0}},
    {Pic16F886_887, "16F886/887", F88x, 8192, 256, {0x2060, 0x2080, 0}},
}};
}  // namespace

const std::array<DeviceInfo, kPicTypeCount>& deviceTable() { return kTable; }

// No range check here; a plain number has to pass picTypeFromIndex first.
const DeviceInfo& deviceInfo(PicType type) { return kTable[static_cast<std::size_t>(type)]; }

std::string_view boardNotice(PicType type)
{
    switch (deviceInfo(type).family) {
    case F12F6:
        return "passt nicht in die 18-polige Fassung des Proglers (andere Anschlüsse): "
               "nur über einen Adapter oder den ICSP-Stecker programmieren";
    case F88x:
        // The boards give about 13 V; these parts take at most 12 V (vppMaxMv).
        return "will eine Programmierspannung (Vpp) von 10 bis 12 V, der Progler gibt etwa 13 V: Vpp über einen "
               "Vorwiderstand und eine Z-Diode (etwa 11 V) unter 12 V bringen, oder den PIC über den ICSP-Stecker "
               "eines Programmers brennen, der 10 bis 12 V gibt";
    // A family added without a case of its own lands here and gets no notice.
    default: return {};
    }
}

std::optional<PicType> picTypeFromIndex(int index)
{
    // The cast would accept any int, and deviceInfo would then read outside the table.
    if (index < 0 || index >= kPicTypeCount)
        return std::nullopt;
    return static_cast<PicType>(index);
}

std::optional<PicType> picTypeFromDeviceId(std::uint16_t maskedId)
{
    // Unused ID slots hold 0, so a zero ID would otherwise match the very first row.
    if (maskedId == 0)
        return std::nullopt;
    // The first match wins: 0x0720 stands in two rows and gives Pic16F628 here.
    for (const DeviceInfo& d : kTable)
        if (std::ranges::find(d.deviceIds, maskedId) != d.deviceIds.end())
            return d.type;
    return std::nullopt;
}

std::optional<PicType> successorTypeFromDeviceId(std::uint16_t idWord)
{
    for (const DeviceInfo& d : kTable) {
        if (!isSuccessorFamily(d.family))
            continue;
        // The mask belongs to the family, so the word is masked afresh for each row and has to
        // come in with its revision bits.
        const std::uint16_t id = idWord & d.facts().deviceIdMask;
        if (id != 0 && std::ranges::find(d.deviceIds, id) != d.deviceIds.end())
            return d.type;
    }
    return std::nullopt;
}

// These two IDs repeat those of the Pic16F84 row; change both together.
bool isPic16F84AId(std::uint16_t maskedId) { return maskedId == 0x0540 || maskedId == 0x0560; }

void ChipState::applyType(PicType type)
{
    SelectedType = type;
    // Pic16F76_77 with 8192 words and no EEPROM gives 0x1FFF here and -1 below, which makes
    // eepromBytes() empty. The detection fields keep their old values.
    LastProgramAddress = ProgramAddress{deviceInfo(type).lastProgramAddress()};
    LastDataAddress = DataAddress{deviceInfo(type).lastDataAddress()};
}

}  // namespace kolbrix
