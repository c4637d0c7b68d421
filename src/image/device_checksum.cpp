/*
 * Adds up image cells into a 16-bit device checksum and wraps the number, or the reason there is
 * none, into a report with German text. The file and chip reports first rule out the cases without
 * a usable number and then go through the same summing routine, so equal cells of one type give
 * equal sums. How many program words count follows from the configuration word in the same cells,
 * so that word must be in the image before the sum is taken.
 */
#include "image/device_checksum.h"

#include "base/hex_text.h"
#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

constexpr std::uint16_t kErased = 0x3FFF;

std::uint16_t cellOrErased(const ImageCells& cells, int index)
{
    return IsPresent(cells, index) ? static_cast<std::uint16_t>(cells[index] & 0x3FFF) : kErased;
}

// The program words the checksum sums: those the configuration word leaves unprotected.
int unprotectedWords(const ImageCells& cells, const DeviceInfo& device)
{
    const std::uint16_t config = cellOrErased(cells, kConfigAddress);
    // Bits outside the type's configuration mask are set to 1 first, so what a cell holds there
    // cannot change the protection found.
    return protectedFrom(device.family, device.programWords, config | (~device.facts().configMask & 0x3FFF));
}

}  // namespace

std::uint16_t deviceChecksum(const ImageCells& cells, PicType type)
{
    const DeviceInfo& device = deviceInfo(type);
    const FamilyInfo& facts = device.facts();
    // The band-gap bits are the factory's, not the user's setting.
    unsigned sum = cellOrErased(cells, kConfigAddress) & facts.configMask & ~facts.bandGapMask;
    if (facts.configWords > 1)
        sum += cellOrErased(cells, kConfig2Address) & facts.config2Mask;
    const int unprotected = unprotectedWords(cells, device);
    // An OSCCAL address of 0 means the family has no such word; program word 0 is then summed like
    // the others.
    for (int a = 0; a < unprotected; ++a)
        if (facts.osccalAddress == 0 || a != facts.osccalAddress)
            sum += cellOrErased(cells, a);
    // The shifts are 12, 8, 4 and 0, so IDs whose low nibbles are 1, 2, 3 and 4 add 0x1234.
    if (unprotected < device.programWords)
        for (int i = 0; i < kIdLocations; ++i)
            sum += (cellOrErased(cells, cellOf(idLocation(i))) & 0xFu) << (12 - 4 * i);
    // A carry beyond 16 bits is dropped here.
    return static_cast<std::uint16_t>(sum);
}

ChecksumReport fileChecksum(const ImageCells& hex, PicType type)
{
    const DeviceInfo& device = deviceInfo(type);
    const int beyond = cellsBeyond(hex, ProgramAddress{device.lastProgramAddress()}, kLastImageByte).programWords;
    if (beyond > 0)
        return {std::nullopt,
                beyond == 1 ? tx("Prüfsumme: keine, 1 Programmwort der Datei liegt hinter dem Ende des %1", device.listText)
                            : tx("Prüfsumme: keine, %1 Programmwörter der Datei liegen hinter dem Ende des %2",
                                 std::to_string(beyond), device.listText)};
    const std::uint16_t sum = deviceChecksum(hex, type);
    return {sum, checksumText(sum)};
}

ChecksumReport chipChecksum(const ImageCells& chip, PicType type, bool idsRead)
{
    const DeviceInfo& device = deviceInfo(type);
    if (!idsRead && unprotectedWords(chip, device) < device.programWords)
        return {std::nullopt,
                std::string(tx("Prüfsumme: keine, der PIC ist geschützt und seine IDs wurden nicht gelesen"))};
    const std::uint16_t sum = deviceChecksum(chip, type);
    return {sum, checksumText(sum)};
}

std::string checksumText(std::uint16_t checksum) { return tx("Prüfsumme %1", hexText(checksum, 4)); }

}  // namespace kolbrix
