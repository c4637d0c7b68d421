/*
 * Joins each row of the chip parts table with its family's facts into one PicModelInfo and answers
 * lookups by model, by name and by configuration word. The rows are built once, on first use, and
 * live until the program ends, so the references and name views handed out stay valid.
 */
#include "sim/pic_models.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kolbrix::sim {

namespace {

// The row number becomes the PicModel value, so the enum has to keep the order of parts(). A
// part's own latch size wins over the family's when it is not zero.
PicModelInfo rowOf(std::size_t i)
{
    const PartInfo& part = parts()[i];
    const FamilyInfo& f = part.info();
    const FamilyTimes& t = f.times;
    return PicModelInfo{static_cast<PicModel>(i),
                        part.name,
                        part.family,
                        static_cast<std::uint16_t>(part.programWords),
                        static_cast<std::uint16_t>(part.eepromBytes),
                        part.deviceId != 0,
                        part.deviceId,
                        f.configMask,
                        f.protectionMask,
                        f.commands,
                        f.disputedCommands,
                        PicWaits{t.beginNs, t.programOnlyNs, t.eepromNs, t.bulkEraseNs, t.chipEraseNs},
                        &f,
                        part.latchWords != 0 ? part.latchWords : f.latchWords};
}

const std::array<PicModelInfo, kPicModelCount>& models()
{
    static const std::array<PicModelInfo, kPicModelCount> rows = [] {
        std::array<PicModelInfo, kPicModelCount> r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = rowOf(i);
        return r;
    }();
    return rows;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values away from toupper(), where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const PicModelInfo& picModelInfo(PicModel model) { return models()[static_cast<std::size_t>(model)]; }

std::optional<PicModel> picModelByName(std::string_view name)
{
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
        name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.remove_suffix(1);
    // The blanks have to be gone before the prefix is looked for: " pic16f73 " becomes "pic16f73",
    // then "16f73", which matches the row "16F73".
    if (name.size() > 3 && equalsIgnoreCase(name.substr(0, 3), "PIC"))
        name.remove_prefix(3);
    for (const auto& row : models()) {
        if (equalsIgnoreCase(name, row.name))
            return row.model;
    }
    return std::nullopt;
}

std::vector<std::string_view> picModelNames()
{
    std::vector<std::string_view> names;
    names.reserve(kPicModelCount);
    for (const auto& row : models())
        names.push_back(row.name);
    return names;
}

std::uint16_t picProtectedFrom(const PicModelInfo& info, std::uint16_t config)
{
    return static_cast<std::uint16_t>(protectedFrom(info.family, info.programWords, config));
}

bool picEepromProtectBit(const PicModelInfo& info, std::uint16_t config)
{
    // The bit is active low: a cleared bit means protected. Parts without EEPROM or without such a
    // bit are never reported as protected here.
    const std::uint16_t cpd = info.facts->eepromProtectBit;
    if (info.eepromBytes == 0 || cpd == 0)
        return false;
    return (config & cpd) == 0;
}

}  // namespace kolbrix::sim
