#include "link/hardware_settings.h"

namespace kolbrix {

namespace {

// The full build's rows, one for every item of the setup dialog.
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

constexpr const DriverLines& driverRow(TreiberTyp t) { return kDrivers[indexOf(t)]; }
constexpr const SwitchLines& switchRow(SchalterTyp s) { return kSwitches[indexOf(s)]; }

// The earlier build drives bit 2 as Vdd (set = on) for every switch but pnp, so the hand
// switch gets its supply from the program too; its idle state stays the full build's.
constexpr SwitchLines kEarlyHand{"von Hand",
                                 {kNoChange, PowerPrompt::Idle12VOff},
                                 {rmw(0xFF, 0x04)},
                                 {kNoChange, PowerPrompt::VppOn},
                                 {kNoChange, PowerPrompt::VppOff},
                                 {rmw(0xFB, 0x00)}};
// A stored AN589 switch: Vdd as above, Vpp neither switched nor asked for. Idle is Vdd off,
// the state every other switch is left in.
constexpr SwitchLines kEarlyAn589{"AN589 / FA", {rmw(0xFB, 0x00)}, {rmw(0xFF, 0x04)}, {}, {}, {rmw(0xFB, 0x00)}};

// The earlier build's pattern comes from Treiber + Schalter. Sums above 3 only come from a
// full-build file; they get 0x00, which switches no supply on during the probe.
constexpr TestPatternTable patternsBySum(std::array<std::uint8_t, 4> bySum)
{
    TestPatternTable table{};
    for (std::size_t t = 0; t < table.size(); ++t)
        for (std::size_t s = 0; s < table[t].size(); ++s)
            table[t][s] = t + s < bySum.size() ? bySum[t + s] : std::uint8_t{0x00};
    return table;
}

constexpr LineRules kFullBuild{
    kDrivers,
    kSwitches,
    {{
        {0x08, 0x04, 0x00, 0x00},
        {0x04, 0x08, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x30},
    }},
    true,
};

constexpr LineRules kEarlyBuild{
    {driverRow(TreiberTyp::T7406), driverRow(TreiberTyp::T7407), driverRow(TreiberTyp::T7406)},
    {switchRow(SchalterTyp::Npn4066), switchRow(SchalterTyp::Pnp), kEarlyHand, kEarlyAn589},
    patternsBySum({0x08, 0x04, 0x08, 0x00}),
    false,
};

// The tester's dialog offers no AN589 item; its rows stay the full build's, never chosen.
constexpr LineRules kTester{
    kDrivers,
    {switchRow(SchalterTyp::Npn4066), switchRow(SchalterTyp::Pnp), kEarlyHand, switchRow(SchalterTyp::AN589)},
    {{
        {0x08, 0x04, 0x08, 0x00},
        {0x04, 0x08, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x30},
    }},
    false,
};

// The data-register bits a step clears or sets.
constexpr std::uint8_t bitsOf(const LineChange& c)
{
    return c.active ? static_cast<std::uint8_t>(~c.andMask | c.orMask) : 0;
}

constexpr std::uint8_t bitsOf(const DriverLines& d)
{
    return bitsOf(d.idle) | bitsOf(d.progmodeLow) | bitsOf(d.beforeSend) | bitsOf(d.releaseData)
        | bitsOf(d.afterProgmode);
}

constexpr std::uint8_t bitsOf(const SwitchLines& s)
{
    return bitsOf(s.idle.change) | bitsOf(s.vddOn.change) | bitsOf(s.vppOn.change) | bitsOf(s.vppOff.change)
        | bitsOf(s.vddOff.change);
}

}  // namespace

const LineRules& fullBuildLines() { return kFullBuild; }
const LineRules& earlyBuildLines() { return kEarlyBuild; }
const LineRules& testerLines() { return kTester; }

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

std::optional<std::string> wiringConflict(const HardwareSettings& s, const LineRules& rules)
{
    if (indexOf(s.Treiber) >= rules.drivers.size() || indexOf(s.Schalter) >= rules.switches.size())
        return std::nullopt;
    const DriverLines& driver = rules.drivers[indexOf(s.Treiber)];
    const SwitchLines& power = rules.switches[indexOf(s.Schalter)];
    const unsigned shared = bitsOf(driver) & bitsOf(power);
    if (shared == 0)
        return std::nullopt;
    std::string bits;
    int count = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if ((shared & (1u << bit)) == 0)
            continue;
        const bool last = (shared >> (bit + 1)) == 0;
        if (count > 0)
            bits += last ? " und " : ", ";
        bits += std::to_string(bit);
        ++count;
    }
    return "Treiber " + std::string(driver.name) + " und Schalter " + std::string(power.name) + " benutzen beide "
        + (count == 1 ? "Bit " : "Bits ") + bits + " des Druckerports";
}

ProgrammerLines ProgrammerLines::of(const HardwareSettings& s, const LineRules& rules)
{
    return {rules.drivers.at(indexOf(s.Treiber)), rules.switches.at(indexOf(s.Schalter))};
}

}  // namespace kolbrix
