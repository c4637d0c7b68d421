#include "link/hardware_settings.h"

#include <vector>

#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

// The full build's rows, one for every item of the setup dialog.
constexpr std::array<DriverLines, kTreiberCount> kDrivers{{
    {"7406", true, rmw(0xFF, 0x03), rmw(0xFF, 0x03), kNoChange, rmw(0xFE, 0x00), kNoChange},
    {txNoop("7407 / keine"), false, rmw(0xFC, 0x00), rmw(0xFC, 0x00), kNoChange, rmw(0xFF, 0x01), kNoChange},
    {txNoop("AN589 / FA"), false, rmw(0xDC, 0x04), rmw(0xD8, 0x00), rmw(0xDB, 0x00), rmw(0xDE, 0x04), rmw(0xFF, 0x24)},
}};

constexpr std::array<SwitchLines, kSchalterCount> kSwitches{{
    {txNoop("4066 / npn / pnp+7406"),
     {rmw(0xF3, 0x00)},
     {rmw(0xFF, 0x04)},
     {rmw(0xFF, 0x08)},
     {rmw(0xF7, 0x00)},
     {rmw(0xFB, 0x00)}},
    {txNoop("pnp / pnp+7407"), {rmw(0xFF, 0x0C)}, {rmw(0xFB, 0x00)}, {rmw(0xF7, 0x00)}, {rmw(0xFF, 0x08)}, {rmw(0xFF, 0x04)}},
    {txNoop("von Hand"),
     {kNoChange, PowerPrompt::Idle12VOff},
     {},
     {kNoChange, PowerPrompt::VppOn},
     {kNoChange, PowerPrompt::VppOff},
     {}},
    {txNoop("AN589 / FA"), {rmw(0xF7, 0x10)}, {rmw(0xF7, 0x10)}, {rmw(0xEF, 0x08)}, {rmw(0xF7, 0x10)}, {}},
}};

constexpr const DriverLines& driverRow(TreiberTyp t) { return kDrivers[indexOf(t)]; }
constexpr const SwitchLines& switchRow(SchalterTyp s) { return kSwitches[indexOf(s)]; }

// The earlier build drives bit 2 as Vdd (set = on) for every switch but pnp, so the hand
// switch gets its supply from the program too; its idle state stays the full build's.
constexpr SwitchLines kEarlyHand{txNoop("von Hand"),
                                 {kNoChange, PowerPrompt::Idle12VOff},
                                 {rmw(0xFF, 0x04)},
                                 {kNoChange, PowerPrompt::VppOn},
                                 {kNoChange, PowerPrompt::VppOff},
                                 {rmw(0xFB, 0x00)}};
// A stored AN589 switch: Vdd as above, Vpp neither switched nor asked for. Idle is Vdd off,
// the state every other switch is left in.
constexpr SwitchLines kEarlyAn589{txNoop("AN589 / FA"), {rmw(0xFB, 0x00)}, {rmw(0xFF, 0x04)}, {}, {}, {rmw(0xFB, 0x00)}};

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
    std::vector<std::string> bits;
    for (unsigned bit = 0; bit < 8; ++bit)
        if ((shared & (1u << bit)) != 0)
            bits.push_back(std::to_string(bit));
    const std::string driverName(tx(driver.name));
    const std::string switchName(tx(power.name));
    if (bits.size() == 1)
        return tx("Treiber %1 und Schalter %2 benutzen beide Bit %3 des Druckerports", driverName, switchName, bits[0]);
    std::string first = bits[0];
    for (std::size_t i = 1; i + 1 < bits.size(); ++i)
        first += ", " + bits[i];
    return tx("Treiber %1 und Schalter %2 benutzen beide Bits %3 des Druckerports", driverName, switchName,
              tx("%1 und %2", first, bits.back()));
}

ProgrammerLines ProgrammerLines::of(const HardwareSettings& s, const LineRules& rules)
{
    return {rules.drivers.at(indexOf(s.Treiber)), rules.switches.at(indexOf(s.Schalter))};
}

}  // namespace kolbrix
