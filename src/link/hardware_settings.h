#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/frontend.h"
#include "link/port_io.h"

namespace kolbrix {

// The driver chip of the clock and data lines. The numbers are those of the settings file
// and of the setup dialog's radio items.
enum class TreiberTyp : std::int32_t {
    T7406 = 0,  // "7406"
    T7407 = 1,  // "7407 / keine"
    AN589 = 2,  // "AN589 / FA"
};
// The switch of Vdd and Vpp, numbered like TreiberTyp.
enum class SchalterTyp : std::int32_t {
    Npn4066 = 0,  // "4066 / npn / pnp+7406"
    Pnp = 1,  // "pnp / pnp+7407"
    Hand = 2,  // "von Hand"
    AN589 = 3,  // "AN589 / FA"
};
inline constexpr int kTreiberCount = 3;
inline constexpr int kSchalterCount = 4;
constexpr std::size_t indexOf(TreiberTyp t) { return static_cast<std::size_t>(t); }
constexpr std::size_t indexOf(SchalterTyp s) { return static_cast<std::size_t>(s); }
// The value of a radio item or a stored number; nothing outside the table.
std::optional<TreiberTyp> treiberFromIndex(int index);
std::optional<SchalterTyp> schalterFromIndex(int index);

// How a build drives the chip. "Normal" paces every edge with Delay and keeps the long waits
// that have always worked; "Schnell" keeps the chips' own minimum times. The numbers are
// those of the settings record.
enum class TimingProfile : std::uint8_t {
    Normal = 0,
    Schnell = 1,
};

// The programmer board as the user described it; process-wide, passed by reference.
struct HardwareSettings {
    TreiberTyp Treiber = TreiberTyp::T7407;
    SchalterTyp Schalter = SchalterTyp::Pnp;
    bool QD = false;  // Quick-and-Dirty board: no read-back, LPT1 only
    bool B1 = true;  // preset "Progler1, 3 oder 5"
    bool AutoSpeed = true;
    std::int32_t Speed = 0;  // loop count of Delay
    std::int32_t PortBase = kLpt1Base;
    TimingProfile Timing = TimingProfile::Normal;
};

// One read-modify-write of the data register: AND, then OR. An inactive step touches nothing.
struct LineChange {
    std::uint8_t andMask = 0xFF;
    std::uint8_t orMask = 0x00;
    bool active = false;
};
constexpr LineChange rmw(std::uint8_t andMask, std::uint8_t orMask) { return {andMask, orMask, true}; }
inline constexpr LineChange kNoChange{};

// Port bits shared by every wiring.
inline constexpr std::uint8_t kDataOutBit = 0x01;
inline constexpr std::uint8_t kClockBit = 0x02;
inline constexpr std::uint8_t kFeedbackBit = 0x40;  // status register

// Clock and data lines of one driver chip.
struct DriverLines {
    std::string_view name;
    bool inverting;  // 7406: a set bit pulls the line low, feedback reads inverted
    LineChange idle;  // idle state: clock and data low
    LineChange progmodeLow;  // before power-up: clock and data low (AN589: driver on)
    LineChange beforeSend;  // before a command or frame (AN589: DataOut driver on)
    LineChange releaseData;  // let the chip drive the data line
    LineChange afterProgmode;  // after power-down (AN589: driver off, line 5 set)
};

// Vdd and Vpp of one switch kind. A prompt replaces the port change where the user switches.
struct SwitchStep {
    LineChange change{};
    std::optional<PowerPrompt> prompt{};
};
struct SwitchLines {
    std::string_view name;
    SwitchStep idle;
    SwitchStep vddOn;
    SwitchStep vppOn;
    SwitchStep vppOff;
    SwitchStep vddOff;
};

// The search's loop-back base pattern, by Treiber and Schalter.
using TestPatternTable = std::array<std::array<std::uint8_t, kSchalterCount>, kTreiberCount>;

// How one build drives the board: the driver row and the switch row each selector value
// takes, and the search's test patterns. Every value a settings file can hold has a row,
// so a file written by the other build is driven by this build's own rules.
struct LineRules {
    std::array<DriverLines, kTreiberCount> drivers;
    std::array<SwitchLines, kSchalterCount> switches;
    TestPatternTable testPatterns;
    // The build offers "Schnell"; without it every run is "Normal", whatever the settings say.
    bool fastTiming;
};
// The full build: every driver and switch of the setup dialog, AN589 included.
const LineRules& fullBuildLines();
// The earlier build knows no AN589 board: every driver but "7407 / keine" takes the 7406
// steps, "von Hand" switches Vdd by bit 2 like the npn switch, a stored AN589 switch
// switches only Vdd, and the test pattern follows Treiber + Schalter.
const LineRules& earlyBuildLines();
// The hardware tester: the full build's rows, except that "von Hand" switches Vdd by bit 2
// as the npn switch does (the earlier build's hand row), and the 7406 with the hand switch
// probes with bit 3 high. It has no timing profile.
const LineRules& testerLines();

// Why the chosen driver and switch cannot be wired together: both drive the same port bit
// (the AN589 driver keeps its DataOut enable on bit 2, where npn and pnp switch Vdd). A German
// text naming the two and the bits; nothing when they fit or a selector is outside its table.
// The settings stay usable as they are; the text is a warning.
std::optional<std::string> wiringConflict(const HardwareSettings& s, const LineRules& rules = fullBuildLines());

// The signals of the current settings under a build's rules; throws std::out_of_range for a
// selector outside its table.
struct ProgrammerLines {
    const DriverLines& driver;
    const SwitchLines& power;
    static ProgrammerLines of(const HardwareSettings& s, const LineRules& rules = fullBuildLines());
};

}  // namespace kolbrix
