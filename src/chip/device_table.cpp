/*
 * Finds the type list entry for an index, a device ID or a part, with the rows coming from the
 * parts catalogue in use. The ID lookups go from exact to coarse: listedTypeFromDeviceId asks for
 * the part by its family's mask and falls back to the entries' ID lists. applyType puts the chosen
 * entry's sizes into the shared ChipState.
 */
#include "chip/device_table.h"

#include <algorithm>

#include "chip/parts_catalogue.h"
#include "chip/type_switches.h"

namespace kolbrix {

std::span<const DeviceInfo> deviceTable() { return partsCatalogue().types(); }

// Indexes without a check; picTypeFromIndex is the gate for a plain number.
const DeviceInfo& deviceInfo(PicType type) { return deviceTable()[static_cast<std::size_t>(type)]; }

std::optional<PicType> picTypeFromIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= deviceTable().size())
        return std::nullopt;
    return static_cast<PicType>(index);
}

std::optional<PicType> picTypeFromDeviceId(std::uint16_t maskedId)
{
    // Unused deviceIds slots hold 0, so a zero ID would match an entry with a free slot.
    if (maskedId == 0)
        return std::nullopt;
    for (const DeviceInfo& d : deviceTable())
        if (std::ranges::find(d.deviceIds, maskedId) != d.deviceIds.end())
            return d.type;
    return std::nullopt;
}

std::optional<PicType> partTypeFromDeviceId(std::uint16_t idWord)
{
    const auto part = partByDeviceId(idWord);
    if (!part)
        return std::nullopt;
    const auto entry = typeSwitchByName(part->name);
    return entry ? std::optional(entry->type) : std::nullopt;
}

std::optional<PicType> listedTypeFromDeviceId(std::uint16_t idWord)
{
    if (const auto t = partTypeFromDeviceId(idWord))
        return t;
    const auto t = picTypeFromDeviceId(idWord & kDeviceIdMask);
    // With a family mask of 0x3FF0, the word 0x0E35 gives 0x0E30 against 0x0E20, so bit 4 rules
    // the entry out.
    if (t && (idWord & deviceInfo(*t).facts().deviceIdMask) != (idWord & kDeviceIdMask))
        return std::nullopt;
    return t;
}

bool isPic16F84AId(std::uint16_t maskedId)
{
    // The older 16F84 has no ID: any ID of an entry with a 16F84A marks the newer part.
    for (const TypeSwitch& s : typeSwitches())
        if (s.is16F84A && maskedId != 0
            && std::ranges::find(deviceInfo(s.type).deviceIds, maskedId) != deviceInfo(s.type).deviceIds.end())
            return true;
    return false;
}

void ChipState::applyType(PicType type)
{
    SelectedType = type;
    LastProgramAddress = ProgramAddress{deviceInfo(type).lastProgramAddress()};
    LastDataAddress = DataAddress{deviceInfo(type).lastDataAddress()};
}

}  // namespace kolbrix
