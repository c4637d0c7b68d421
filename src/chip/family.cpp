/*
 * Answers questions about families and parts from the parts catalogue in use: a family's facts,
 * the parts by name or device ID, and where code protection begins for a configuration word. The
 * ID searches mask the word with each part's own family mask, since the number of revision bits
 * may differ between families.
 */
#include "chip/family.h"

#include <algorithm>
#include <cctype>

#include "chip/parts_catalogue.h"

namespace kolbrix {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads b for the whole length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const FamilyInfo& familyInfo(PicFamily family, bool is16F84A) { return partsCatalogue().family(family, is16F84A); }

int protectedFrom(PicFamily family, int programWords, std::uint16_t config)
{
    const FamilyInfo& f = familyInfo(family);
    const int none = programWords;
    switch (f.protection) {
    case ProtectionKind::AnyCpBit:
        // Any cleared one counts, so a half-written CP field still protects.
        return (config & f.cpBits) == f.cpBits ? none : 0;
    case ProtectionKind::TwoCopies87x: {
        // Both CP1:CP0 copies; the stronger setting wins when they differ.
        const unsigned cp = ((config >> 12) & 3u) & ((config >> 4) & 3u);
        // For 8192 words, CP 10 in one copy and 11 in the other give 2: protected from 7936
        // (0x1F00).
        switch (cp) {
        case 3: return none;
        case 2: return programWords - 256;
        case 1: return programWords / 2;
        default: return 0;
        }
    }
    case ProtectionKind::TwoCopies62x: {
        const unsigned cp = ((config >> 12) & 3u) & ((config >> 10) & 3u);
        switch (cp) {
        case 3: return none;
        // With 1024 words the last address is 0x3FF, so a range from 0x400 would hold nothing.
        case 2: return programWords > 1024 ? 0x400 : none;
        case 1: return 0x200;
        default: return 0;
        }
    }
    }
    return none;
}

std::span<const PartInfo> parts() { return partsCatalogue().parts(); }

std::optional<PartInfo> partByName(std::string_view name)
{
    for (const PartInfo& p : parts())
        if (equalsIgnoreCase(p.name, name))
            return p;
    return std::nullopt;
}

std::optional<PartInfo> partByDeviceId(std::uint16_t idWord)
{
    // The first match wins; partNamesByDeviceId lists all that share the ID.
    for (const PartInfo& p : parts())
        if (p.deviceId != 0 && (idWord & p.info().deviceIdMask) == p.deviceId)
            return p;
    return std::nullopt;
}

std::string partNamesByDeviceId(std::uint16_t idWord)
{
    std::string names;
    for (const PartInfo& p : parts())
        if (p.deviceId != 0 && (idWord & p.info().deviceIdMask) == p.deviceId)
            names += (names.empty() ? "" : "/") + std::string(p.name);
    return names;
}

}  // namespace kolbrix
