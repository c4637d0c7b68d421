#include "chip/device_table.h"

#include <algorithm>

#include "chip/parts_catalogue.h"

namespace kolbrix {

std::span<const DeviceInfo> deviceTable() { return partsCatalogue().types(); }

const DeviceInfo& deviceInfo(PicType type) { return deviceTable()[static_cast<std::size_t>(type)]; }

std::optional<PicType> picTypeFromIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= deviceTable().size())
        return std::nullopt;
    return static_cast<PicType>(index);
}

std::optional<PicType> picTypeFromDeviceId(std::uint16_t maskedId)
{
    if (maskedId == 0)
        return std::nullopt;
    for (const DeviceInfo& d : deviceTable())
        if (std::ranges::find(d.deviceIds, maskedId) != d.deviceIds.end())
            return d.type;
    return std::nullopt;
}

std::optional<PicType> successorTypeFromDeviceId(std::uint16_t idWord)
{
    for (const DeviceInfo& d : deviceTable()) {
        if (!isSuccessorFamily(d.family))
            continue;
        const std::uint16_t id = idWord & d.facts().deviceIdMask;
        if (id != 0 && std::ranges::find(d.deviceIds, id) != d.deviceIds.end())
            return d.type;
    }
    return std::nullopt;
}

bool isPic16F84AId(std::uint16_t maskedId) { return maskedId == 0x0540 || maskedId == 0x0560; }

void ChipState::applyType(PicType type)
{
    SelectedType = type;
    LastProgramAddress = ProgramAddress{deviceInfo(type).lastProgramAddress()};
    LastDataAddress = DataAddress{deviceInfo(type).lastDataAddress()};
}

}  // namespace kolbrix
