#include "link/programmer_link.h"

#include <cmath>

namespace kolbrix {

namespace {
constexpr int kStatusOffset = 1;
constexpr int kSettleMs = 100;
constexpr int kStartupMs = 150;
// Well inside the 250 us the 16F87/88 and 16F818/819 allow between Vdd and Vpp.
constexpr std::int64_t kVppAfterVddNs = 50'000;
constexpr int kProbeMs = 100;
constexpr int kCalibrationRounds = 10001;
constexpr double kCalibrationTargetMs = 400.0;
constexpr int kCalibrationSpeed = 100;
}  // namespace

void ProgrammerLink::change(const LineChange& c)
{
    if (!c.active)
        return;
    std::uint8_t v = ReadPort(settings_.PortBase);
    WritePort(settings_.PortBase, static_cast<std::uint8_t>((v & c.andMask) | c.orMask));
}

void ProgrammerLink::run(const SwitchStep& step)
{
    change(step.change);
    if (step.prompt)
        frontend_.powerPrompt(*step.prompt);
}

void ProgrammerLink::setLine(std::uint8_t bit, bool high)
{
    // The 7406 inverts: a set bit pulls the line low.
    bool set = high != lines().driver.inverting;
    change(set ? rmw(0xFF, bit) : rmw(static_cast<std::uint8_t>(~bit), 0x00));
}

void ProgrammerLink::Anfang()
{
    if (!PortOpen())
        return;
    const ProgrammerLines signals = lines();
    change(signals.driver.idle);
    run(signals.power.idle);
}

void ProgrammerLink::Bremse()
{
    settings_.Speed = kCalibrationSpeed;
    // A clock too coarse for the loop gives 0 ms; measure longer rather than divide by it.
    long long rounds = kCalibrationRounds;
    std::int64_t elapsed = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::int64_t t1 = clock_.monotonicMs();
        for (long long i = 0; i < rounds; ++i)
            Delay();
        elapsed = clock_.monotonicMs() - t1;
        if (elapsed > 0)
            break;
        rounds *= 10;
    }
    const double perRoundMs = static_cast<double>(elapsed > 0 ? elapsed : 1) / static_cast<double>(rounds);
    const double speed = kCalibrationTargetMs / (perRoundMs * kCalibrationRounds) * kCalibrationSpeed;
    settings_.Speed = static_cast<std::int32_t>(std::lround(speed));
}

void ProgrammerLink::pace(bool settles)
{
    if (!fast())
        Delay();
    else if (settles)
        clock_.waitNs(fastTimes_->edgeNs);
}

void ProgrammerLink::settle(int normalMs)
{
    if (fast())
        clock_.waitNs(fastTimes_->supplyNs);
    else
        clock_.sleepMs(normalMs);
}

void ProgrammerLink::sendBit(bool bit)
{
    if (!lines().driver.inverting)
        pace(false);
    setLine(kClockBit, true);
    pace(false);
    // Schnell moves the data line while the clock is high: it has an edge time to settle
    // before the falling edge latches it, and another to hold after it.
    setLine(kDataOutBit, bit);
    pace(true);
    setLine(kClockBit, false);
    pace(true);
}

void ProgrammerLink::Kommando(std::uint16_t code)
{
    change(lines().driver.beforeSend);
    for (int i = 0; i < 6; ++i) {
        sendBit(code & 1);
        code >>= 1;
    }
    frameDone();
}

void ProgrammerLink::frameDone()
{
    if (!stopCheck_)
        return;
    const int signal = stopCheck_();
    if (signal == 0)
        return;
    change(lines().driver.releaseData);
    throw CommandStopped(signal > 0 ? signal : 0, std::string(tx("Befehl unterbrochen")));
}

void ProgrammerLink::WrDaten(std::uint16_t value)
{
    change(lines().driver.beforeSend);
    std::uint16_t frame = static_cast<std::uint16_t>((value << 1) | 0x8001);
    for (int i = 0; i < 16; ++i) {
        sendBit(frame & 1);
        frame >>= 1;
    }
    frameDone();
}

std::uint16_t ProgrammerLink::RdDaten()
{
    const ProgrammerLines signals = lines();
    pace(true);
    change(signals.driver.releaseData);
    pace(true);
    std::uint16_t acc = 0;
    for (int i = 0; i < 16; ++i) {
        acc = static_cast<std::uint16_t>(acc << 1);
        setLine(kClockBit, true);
        pace(true);
        ReadPort(settings_.PortBase + kStatusOffset);
        const bool fb = (ReadPort(settings_.PortBase + kStatusOffset) & kFeedbackBit) != 0;
        acc |= (fb != signals.driver.inverting) ? 1 : 0;
        pace(false);
        setLine(kClockBit, false);
        pace(true);
    }
    // The first bit received sits in bit 15: reverse, drop the start bit, keep 14 bits.
    std::uint16_t reversed = 0;
    for (int i = 0; i < 16; ++i)
        if (acc & (1u << i))
            reversed = static_cast<std::uint16_t>(reversed | (1u << (15 - i)));
    frameDone();
    return static_cast<std::uint16_t>((reversed >> 1) & 0x3FFF);
}

void ProgrammerLink::StartProgmode()
{
    const ProgrammerLines signals = lines();
    change(signals.driver.progmodeLow);
    // Where Vdd stays on, its step only holds MCLR low (AN589): Vpp cannot come first.
    if (vppFirst_ && switchesVdd()) {
        // MCLR rises next: clock and data are to be low a while before it (TSET0, 100 ns),
        // and the lines settle through the board's pull-ups and the cable.
        settle(1);
        // The chip wants 5 us between Vpp and Vdd; a millisecond lets the switch settle.
        run(signals.power.vppOn);
        settle(1);
        run(signals.power.vddOn);
        settle(kStartupMs);
        return;
    }
    run(signals.power.vddOn);
    if (vppSoon_ && switchesVddAtOnce())
        clock_.waitNs(kVppAfterVddNs);
    else
        settle(kSettleMs);
    run(signals.power.vppOn);
    settle(kStartupMs);
}

void ProgrammerLink::EndProgmode()
{
    const ProgrammerLines signals = lines();
    run(signals.power.vppOff);
    settle(kSettleMs);
    run(signals.power.vddOff);
    change(signals.driver.afterProgmode);
    settle(kStartupMs);
}

bool ProgrammerLink::probe(int base, std::uint8_t pattern)
{
    WritePort(base, pattern | 0x02);
    clock_.sleepMs(kProbeMs);
    const bool lowOk = (ReadPort(base + kStatusOffset) & kFeedbackBit) == 0;
    WritePort(base, pattern | 0x03);
    clock_.sleepMs(kProbeMs);
    const bool highOk = (ReadPort(base + kStatusOffset) & kFeedbackBit) != 0;
    return lowOk && highOk;
}

std::string_view foundStatus(int portBase) { return tx(portBase == kLpt1Base ? kFoundStatusLpt1 : kFoundStatusLpt2); }

std::uint8_t ProgrammerLink::ReadStatus() { return ReadPort(settings_.PortBase + kStatusOffset); }

std::uint8_t ProgrammerLink::testPattern(const TestPatternTable& patterns) const
{
    return patterns.at(indexOf(settings_.Treiber)).at(indexOf(settings_.Schalter));
}

bool ProgrammerLink::locateProgrammer(std::uint8_t pattern)
{
    if (settings_.QD) {
        settings_.PortBase = kLpt1Base;  // no feedback on that board: nothing to test
        return true;
    }
    settings_.PortBase = kLpt2Base;
    if (probe(kLpt2Base, pattern))
        return true;
    settings_.PortBase = kLpt1Base;
    return probe(kLpt1Base, pattern);
}

std::string ProgrammerLink::withReason(std::string_view message) const
{
    const auto reason = port_.openProblem();
    return reason ? std::string(message) + "\r\r" + *reason : std::string(message);
}

bool ProgrammerLink::Sync(const TestPatternTable& patterns)
{
    const bool found = locateProgrammer(testPattern(patterns));
    if (found) {
        Anfang();
        frontend_.status(StatusPanel::Verdict, foundStatus(settings_.PortBase));
        frontend_.message(tx(kFoundMessage));
    } else {
        frontend_.status(StatusPanel::Verdict, tx(kNotFoundStatus));
        frontend_.message(withReason(tx(kNotFoundMessage)));
        PortZu();
    }
    return found;
}

SearchResult ProgrammerLink::searchProgrammer()
{
    PortAuf();
    if (!PortOpen()) {
        frontend_.message(withReason(port_.unusableMessage()));
        return SearchResult::DriverUnusable;
    }
    if (Sync())
        return SearchResult::Found;
    // A driver the search opens is closed again; the next search opens it anew.
    PortZu();
    return SearchResult::NotFound;
}

ProgmodeGuard::~ProgmodeGuard()
{
    if (ended_)
        return;
    try {
        link_.EndProgmode();
    } catch (const CommandStopped&) {
        // A prompt of the power-down ended too; the stop that brought us here is reported.
    } catch (const PortAddressError&) {
        // The port that failed the body fails here as well.
    }
}

}  // namespace kolbrix
