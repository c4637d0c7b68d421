#include "sim/pic_models.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kolbrix::sim {

namespace {

constexpr std::int64_t ms(std::int64_t n) { return n * 1'000'000; }

constexpr std::uint32_t cmds(std::initializer_list<std::uint8_t> codes)
{
    std::uint32_t mask = 0;
    for (auto c : codes)
        mask |= picCommandBit(c);
    return mask;
}

using namespace pic_cmd;

// The commands each group of parts decodes.
constexpr std::uint32_t kCmd84 = cmds({LoadConfiguration, LoadProgram, LoadData, ReadProgram, ReadData,
                                       IncrementAddress, BeginProgramming, BulkEraseSetup1, BulkEraseSetup2});
constexpr std::uint32_t kCmd84A = kCmd84 | cmds({BeginProgrammingOnly, BulkEraseProgram, BulkEraseData});
constexpr std::uint32_t kCmd87x = kCmd84 | cmds({BeginProgrammingOnly});
constexpr std::uint32_t kCmd7x = cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgramming,
                                       BulkEraseProgram, EndProgramming});
constexpr std::uint32_t kCmd62x = kCmd84A;

// Nobody documents these for the part, but some hosts send them.
constexpr std::uint32_t kDisputed84 = cmds({BeginProgrammingOnly, BulkEraseProgram, BulkEraseData});
constexpr std::uint32_t kDisputed87x = cmds({BulkEraseProgram, BulkEraseData});

// The least of the waits hosts are told to keep.
constexpr PicWaits kWaits84{ms(10), ms(10), ms(20), ms(10), ms(10)};
constexpr PicWaits kWaits84A{ms(8), ms(8), ms(8), ms(8), ms(10)};
constexpr PicWaits kWaits87x{ms(8), ms(4), ms(4), ms(8), ms(8)};
constexpr PicWaits kWaits7x{0, ms(1), 0, ms(30), 0};
constexpr PicWaits kWaits62x{ms(13), ms(8), ms(8), ms(5), ms(13)};

constexpr std::uint16_t kCfg84 = 0x3FFF, kProt84 = 0x3FF0;
constexpr std::uint16_t kCfg87x = 0x3BFF, kProt87x = 0x3130;
constexpr std::uint16_t kCfg7x = 0x005F, kProt7x = 0x0010;
constexpr std::uint16_t kCfg62x = 0x3DFF, kProt62x = 0x3D00;

using F = PicFamily;
using M = PicModel;

constexpr std::array<PicModelInfo, 16> kModels{{
    {M::P16F84, "16F84", F::F84, 1024, 64, false, 0x0000, kCfg84, kProt84, kCmd84, kDisputed84, kWaits84},
    {M::P16F84A, "16F84A", F::F84, 1024, 64, true, 0x0560, kCfg84, kProt84, kCmd84A, 0, kWaits84A},
    {M::P16F870, "16F870", F::F87x, 2048, 64, true, 0x0D00, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F871, "16F871", F::F87x, 2048, 64, true, 0x0D20, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F872, "16F872", F::F87x, 2048, 64, true, 0x08E0, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F873, "16F873", F::F87x, 4096, 128, true, 0x0960, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F874, "16F874", F::F87x, 4096, 128, true, 0x0920, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F876, "16F876", F::F87x, 8192, 256, true, 0x09E0, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F877, "16F877", F::F87x, 8192, 256, true, 0x09A0, kCfg87x, kProt87x, kCmd87x, kDisputed87x, kWaits87x},
    {M::P16F73, "16F73", F::F7x, 4096, 0, true, 0x0600, kCfg7x, kProt7x, kCmd7x, 0, kWaits7x},
    {M::P16F74, "16F74", F::F7x, 4096, 0, true, 0x0620, kCfg7x, kProt7x, kCmd7x, 0, kWaits7x},
    {M::P16F76, "16F76", F::F7x, 8192, 0, true, 0x0640, kCfg7x, kProt7x, kCmd7x, 0, kWaits7x},
    {M::P16F77, "16F77", F::F7x, 8192, 0, true, 0x0660, kCfg7x, kProt7x, kCmd7x, 0, kWaits7x},
    {M::P16F627, "16F627", F::F62x, 1024, 128, true, 0x07A0, kCfg62x, kProt62x, kCmd62x, 0, kWaits62x},
    {M::P16F628, "16F628", F::F62x, 2048, 128, true, 0x07C0, kCfg62x, kProt62x, kCmd62x, 0, kWaits62x},
    {M::P16F628A, "16F628A", F::F62x, 2048, 128, true, 0x1060, kCfg62x, kProt62x, kCmd62x, 0, kWaits62x},
}};

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const PicModelInfo& picModelInfo(PicModel model) { return kModels[static_cast<std::size_t>(model)]; }

std::optional<PicModel> picModelByName(std::string_view name)
{
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
        name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.remove_suffix(1);
    if (name.size() > 3 && equalsIgnoreCase(name.substr(0, 3), "PIC"))
        name.remove_prefix(3);
    for (const auto& row : kModels) {
        if (equalsIgnoreCase(name, row.name))
            return row.model;
    }
    return std::nullopt;
}

std::vector<std::string_view> picModelNames()
{
    std::vector<std::string_view> names;
    names.reserve(kModels.size());
    for (const auto& row : kModels)
        names.push_back(row.name);
    return names;
}

std::uint16_t picProtectedFrom(const PicModelInfo& info, std::uint16_t config)
{
    const std::uint16_t none = info.programWords;
    switch (info.family) {
    case PicFamily::F84:
        // Ten CP bits; any cleared one counts, so a half-written CP field still protects.
        return (config & 0x3FF0) == 0x3FF0 ? none : 0;
    case PicFamily::F7x: return (config & 0x0010) != 0 ? none : 0;
    case PicFamily::F87x: {
        // Both CP1:CP0 copies; the stronger setting wins when they differ.
        const unsigned cp = ((config >> 12) & 3u) & ((config >> 4) & 3u);
        switch (cp) {
        case 3: return none;
        case 2: return static_cast<std::uint16_t>(info.programWords - 256);
        case 1: return static_cast<std::uint16_t>(info.programWords / 2);
        default: return 0;
        }
    }
    case PicFamily::F62x: {
        const unsigned cp = ((config >> 12) & 3u) & ((config >> 10) & 3u);
        switch (cp) {
        case 3: return none;
        case 2: return info.programWords > 1024 ? std::uint16_t{0x400} : none;
        case 1: return 0x200;
        default: return 0;
        }
    }
    }
    return none;
}

bool picEepromProtectBit(const PicModelInfo& info, std::uint16_t config)
{
    if (info.eepromBytes == 0 || info.family == PicFamily::F84)
        return false;
    return (config & 0x0100) == 0;
}

}  // namespace kolbrix::sim
