#include "link/hardware_settings.h"

namespace kolbrix {

namespace {

constexpr std::array<DriverLines, kTreiberCount> kDrivers{{
    {"7406", true, rmw(0xFF, 0x03), rmw(0xFF, 0x03), kNoChange, rmw(0xFE, 0x00), kNoChange},
    {"7407 / keine", false, rmw(0xFC, 0x00), rmw(0xFC, 0x00), kNoChange, rmw(0xFF, 0x01), kNoChange},
    {"AN589 / FA", false, rmw(0xDC, 0x04), rmw(0xD8, 0x00), rmw(0xDB, 0x00), rmw(0xDE, 0x04), rmw(0xFF, 0x24)},
}};

constexpr std::array<SwitchLines, kSchalterCount> kSwitches{{
    {"4066 / npn / pnp+7406",
     {rmw(0xF3, 0x00)},
     {rmw(0xFF, 0x04)},
     {rmw(0xFF, 0x08)},
     {rmw(0xF7, 0x00)},
     {rmw(0xFB, 0x00)}},
    {"pnp / pnp+7407", {rmw(0xFF, 0x0C)}, {rmw(0xFB, 0x00)}, {rmw(0xF7, 0x00)}, {rmw(0xFF, 0x08)}, {rmw(0xFF, 0x04)}},
    {"von Hand",
     {kNoChange, PowerPrompt::Idle12VOff},
     {},
     {kNoChange, PowerPrompt::VppOn},
     {kNoChange, PowerPrompt::VppOff},
     {}},
    {"AN589 / FA", {rmw(0xF7, 0x10)}, {rmw(0xF7, 0x10)}, {rmw(0xEF, 0x08)}, {rmw(0xF7, 0x10)}, {}},
}};

constexpr TestPatternTable kPatterns{{
    {0x08, 0x04, 0x00, 0x00},
    {0x04, 0x08, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x30},
}};

}  // namespace

const std::array<SwitchLines, kSchalterCount>& switchLines() { return kSwitches; }
const TestPatternTable& proglerTestPatterns() { return kPatterns; }

std::optional<TreiberTyp> treiberFromIndex(int index)
{
    if (index < 0 || index >= kTreiberCount)
        return std::nullopt;
    return static_cast<TreiberTyp>(index);
}

std::optional<SchalterTyp> schalterFromIndex(int index)
{
    if (index < 0 || index >= kSchalterCount)
        return std::nullopt;
    return static_cast<SchalterTyp>(index);
}

ProgrammerLines ProgrammerLines::of(const HardwareSettings& s)
{
    return {kDrivers.at(indexOf(s.Treiber)), kSwitches.at(indexOf(s.Schalter))};
}

}  // namespace kolbrix
