#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "link/clock.h"
#include "link/command_code.h"
#include "base/frontend.h"
#include "base/text_catalogue.h"
#include "link/hardware_settings.h"
#include "link/port_driver.h"

namespace kolbrix {

inline constexpr std::string_view kFoundStatusLpt1 = txNoop("Progler gefunden an LPT 1");
inline constexpr std::string_view kFoundStatusLpt2 = txNoop("Progler gefunden an LPT 2");
inline constexpr std::string_view kFoundMessage =
    txNoop("OK: Progler gefunden,\r\rHardwareeinstellung des Proglers prüfen,\r\rPIC kann dann in die "
           "Fassung eingesetzt werden");
inline constexpr std::string_view kNotFoundStatus = txNoop("kein Progler gefunden, \"Progler suchen\"-Taste drücken");
inline constexpr std::string_view kNotFoundMessage =
    txNoop("kein Progler gefunden, deshalb:\r\r1. OK-Schaltfläche anklicken\r2. Progler an Druckerport "
           "anschließen\r3. PIC aus dem Progler entfernen\r4. Progler mit Spannung versorgen\r\rdann "
           "wieder versuchen\r\rQuick and Dirty-Progler Benutzer einfach weiterklicken\r"
           "Hardwareeinstellung vornehmen und \"Progler suchen\" drücken");

enum class [[nodiscard]] SearchResult {
    DriverUnusable,
    Found,
    NotFound
};

// A chip command stopped between two frames: by a signal (its number), a close request of
// the window, or the end of input at a prompt. Programming-mode guards end the mode while
// it unwinds.
class CommandStopped : public std::runtime_error {
public:
    CommandStopped(int signal, const std::string& reason) : std::runtime_error(reason), signal_(signal) {}
    // The signal's number; 0 when no signal stopped the command.
    int signal() const { return signal_; }

private:
    int signal_;
};

// Asked after every frame whether the command is to stop: 0 goes on, a signal's number (or
// -1 for a stop without signal) stops it.
using StopCheck = std::function<int()>;

// Schnell's waits on the wire. The chips' times decide them, so the layer that knows the
// chips gives them; a link without them paces as Normal.
struct FastWireTimes {
    std::int64_t edgeNs;  // per clock edge
    std::int64_t supplyNs;  // after each supply step
};

// The status-panel text for a board found at portBase.
std::string_view foundStatus(int portBase);

// The wire to the programmer board: line control and timing, the serial primitives,
// programming mode and the board search. Every line change is a read-modify-write of the
// data register; nothing here keeps a copy of it.
class ProgrammerLink {
public:
    ProgrammerLink(PortDriver& port, Clock& clock, Frontend& frontend, HardwareSettings& settings,
                   const LineRules& rules = fullBuildLines())
        : port_(port), clock_(clock), frontend_(frontend), settings_(settings), rules_(&rules)
    {
    }

    // The build's wiring tables; every line change looks the settings up in them.
    const LineRules& lineRules() const { return *rules_; }
    void setLineRules(const LineRules& rules) { rules_ = &rules; }
    // The signals of the current settings under these rules.
    ProgrammerLines lines() const { return ProgrammerLines::of(settings_, *rules_); }

    HardwareSettings& settings() { return settings_; }
    const HardwareSettings& settings() const { return settings_; }
    Clock& clock() { return clock_; }
    Frontend& frontend() { return frontend_; }
    PortDriver& port() { return port_; }

    // Port access; a negative address throws PortAddressError and writes nothing.
    void WritePort(int address, std::uint8_t value) { port_.write(address, value); }
    std::uint8_t ReadPort(int address) { return port_.read(address); }
    bool PortOpen() const { return port_.PortOpen(); }
    void PortAuf() { port_.PortAuf(); }
    void PortZu() { port_.PortZu(); }

    // The status register of the current port.
    std::uint8_t ReadStatus();

    void Anfang();
    void Delay() { clock_.delayUnit(settings_.Speed); }
    // "Schnell" is chosen and this build offers it: chip times instead of Delay and the long waits.
    bool fast() const
    {
        return fastTimes_ && rules_->fastTiming && settings_.Timing == TimingProfile::Schnell;
    }
    void setFastWireTimes(const FastWireTimes& times) { fastTimes_ = times; }
    void Bremse();

    void Kommando(std::uint16_t code);
    void Kommando(CommandCode code) { Kommando(static_cast<std::uint16_t>(code)); }
    void WrDaten(std::uint16_t value);
    std::uint16_t RdDaten();

    // Vdd, then Vpp; with vppFirst Vpp, then Vdd. Leaving is always Vpp off, then Vdd off.
    void StartProgmode();
    void EndProgmode();
    // The supply order of the next entries; Vdd first unless set.
    void setVppFirst(bool on) { vppFirst_ = on; }
    bool vppFirst() const { return vppFirst_; }
    // Vdd first, Vpp a few microseconds later (parts that start their own program soon
    // after Vdd); only where the port switches Vdd without a prompt.
    void setVppSoonAfterVdd(bool on) { vppSoon_ = on; }
    bool vppSoonAfterVdd() const { return vppSoon_; }
    // The board switches Vdd itself. The hand switch and the AN589 switch never switch it
    // off: Vdd is on all the time there, and Vpp cannot come first.
    bool switchesVdd() const
    {
        const SwitchStep& off = lines().power.vddOff;
        return off.change.active || off.prompt.has_value();
    }
    bool switchesVddAtOnce() const
    {
        const SwitchStep& on = lines().power.vddOn;
        return switchesVdd() && on.change.active && !on.prompt.has_value();
    }

    // One line to a level (high/low as the board sees it), by the driver's polarity.
    void setLine(std::uint8_t bit, bool high);
    // One Vdd/Vpp step of a switch kind: its port change, or its prompt.
    void run(const SwitchStep& step);

    // Loop-back probe of one port: both halves always run. True when status bit 6
    // followed data bit 0.
    bool probe(int base, std::uint8_t pattern);
    // The loop-back base pattern of the current Treiber and Schalter in a table.
    std::uint8_t testPattern(const TestPatternTable& patterns) const;
    // The search step of every Sync: with QD the board counts as found on LPT1 untested;
    // otherwise LPT2 is probed, then LPT1. PortBase ends at the port that answered, or at
    // LPT1 when neither did. Reports nothing.
    bool locateProgrammer(std::uint8_t pattern);
    // Checked after each command and data frame; see CommandStopped.
    void setStopCheck(StopCheck check) { stopCheck_ = std::move(check); }

    // Finds the board (LPT2 first, then LPT1) and reports it; sets PortBase. Without a
    // table the rules' test patterns are used.
    bool Sync() { return Sync(rules_->testPatterns); }
    bool Sync(const TestPatternTable& patterns);
    // The "Progler suchen" action: driver check, then Sync.
    SearchResult searchProgrammer();

private:
    void change(const LineChange& c);
    void sendBit(bool bit);
    // One step of a bit: Normal paces every step with Delay; Schnell waits one edge time,
    // and only where a line must settle before the chip or the host looks at it.
    void pace(bool settles);
    // After a supply step: Normal's long wait, or Schnell's short one.
    void settle(int normalMs);
    // At a frame boundary: when a stop is asked for, the data line is released as RdDaten
    // does and CommandStopped is thrown.
    void frameDone();
    // A search message followed by the port's own reason, where it has one.
    std::string withReason(std::string_view message) const;

    PortDriver& port_;
    Clock& clock_;
    Frontend& frontend_;
    HardwareSettings& settings_;
    const LineRules* rules_;
    StopCheck stopCheck_;
    std::optional<FastWireTimes> fastTimes_;
    bool vppFirst_ = false;
    bool vppSoon_ = false;
};

// Leaves programming mode unless the body ran to its end and left it itself: while an
// exception unwinds, the power-down runs as far as the port lets it and the first error wins.
class ProgmodeGuard {
public:
    explicit ProgmodeGuard(ProgrammerLink& link) : link_(link) {}
    ~ProgmodeGuard();
    ProgmodeGuard(const ProgmodeGuard&) = delete;
    ProgmodeGuard& operator=(const ProgmodeGuard&) = delete;
    // The normal end: a stop at the power-down's prompt reaches the caller.
    void end()
    {
        ended_ = true;
        link_.EndProgmode();
    }

private:
    ProgrammerLink& link_;
    bool ended_ = false;
};

// Runs body in programming mode and always leaves it, also when the body or the power-up
// stops, so no supply stays on the chip.
template <typename Body>
decltype(auto) inProgmode(ProgrammerLink& link, Body&& body)
{
    ProgmodeGuard guard(link);
    link.StartProgmode();
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
        body();
        guard.end();
    } else {
        auto result = body();
        guard.end();
        return result;
    }
}

}  // namespace kolbrix
