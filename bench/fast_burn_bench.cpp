// "Schnell" over one part of every family, full images on the strict chip, with the real
// clock: the time from the first entry to the last exit against the sum of the chip's own
// least times for the cycles the burn runs plus the least time of the bits it clocks, and
// where that time goes (cycles, bit transfer, supply steps). The least times are the
// simulated chip's, never the host's: where the reference gives two, the ratio is shown
// against both readings. The same burn on the virtual clock is what the profile prescribes
// (floor); wall time over it is what the host adds. Normal's figures for the small parts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "sim_rig.h"
#include "support/device_bench.h"
#include "support/wire_waits.h"

namespace kolbrix {
namespace {

struct Part {
    sim::PicModel model;
    bool compareWithNormal;  // Normal's full burn takes a minute here, many on the others (quiet runs only)
};
// One part of every family.
const Part kParts[] = {
    {sim::PicModel::P16F84, true},    {sim::PicModel::P16F84A, true},  {sim::PicModel::P16F877, false},
    {sim::PicModel::P16F77, false},   {sim::PicModel::P16F628, false}, {sim::PicModel::P16F628A, false},
    {sim::PicModel::P16F877A, false}, {sim::PicModel::P16F88, false},  {sim::PicModel::P16F819, false},
    {sim::PicModel::P12F675, true},   {sim::PicModel::P16F887, false}, {sim::PicModel::P16F716, false},
    {sim::PicModel::P16F777, false},  {sim::PicModel::P16F72, false},  {sim::PicModel::P16F917, false},
    {sim::PicModel::P16F785, false},
};
constexpr long kPartCount = static_cast<long>(std::size(kParts));

// The edge times the strict chip checks: data set and held 100 ns around each falling clock
// (TSET1, THLD1), and 1 us after a command's last clock (TDLY2).
constexpr std::int64_t kBitNs = 200;
constexpr std::int64_t kAfterCommandNs = 1'000;

// The chip's facts with the smaller reading of each least time in place of the one the
// strict chip judges by.
sim::PicModelInfo smallerReading(const sim::PicModelInfo& info)
{
    sim::PicModelInfo smaller = info;
    smaller.waits = info.smallerWaits;
    return smaller;
}

// The sum of the least times of the cycles a burn ran, as the wire-wait test sees them.
std::int64_t leastCyclesNs(const testing::WireWaits& waits)
{
    std::int64_t ns = 0;
    for (const auto& [what, seen] : waits.seen)
        if (!what.starts_with("entry:"))
            ns += seen.count * seen.leastNs;
    return ns;
}

// Sits between the board and the chip and follows the burn at the pins: the least time of
// every cycle it runs (in both readings), the bits it clocks, and the time from the first
// entry to the last exit split into cycles (from the command that starts one to the next
// pin change), supply steps (from a Vdd or Vpp change to the next) and the rest, bits.
class BurnWatch final : public sim::SocketChip {
public:
    explicit BurnWatch(sim::VirtualPic& pic)
        : pic_(pic), socket_(pic), smallerInfo_(smallerReading(pic.info())), smaller_(socket_, smallerInfo_),
          chosen_(smaller_, pic.info())
    {
    }

    void update(const sim::PicPins& pins, std::int64_t nowNs) override
    {
        const bool wasInMode = pic_.inProgrammingMode();
        const std::uint64_t cyclesBefore = cyclesStarted();
        chosen_.update(pins, nowNs);
        if (pins == pins_)
            return;
        const sim::PicPins before = pins_;
        pins_ = pins;
        if (!wasInMode && pic_.inProgrammingMode()) {
            if (firstEntryNs_ < 0)
                firstEntryNs_ = sinceNs_ = nowNs;
            bits_ = 0;
            frameLeft_ = 0;
        }
        if (firstEntryNs_ < 0)
            return;
        spent_[static_cast<int>(current_)] += nowNs - sinceNs_;
        sinceNs_ = nowNs;
        if (pins.vdd != before.vdd || pins.vpp != before.vpp)
            current_ = Share::Supply;
        else
            current_ = cyclesStarted() > cyclesBefore ? Share::Cycles : Share::Bits;
        if (before.clock && !pins.clock && wasInMode)
            fallingEdge(before.data);
        if (wasInMode && !pic_.inProgrammingMode()) {
            lastExitNs_ = nowNs;
            atLastExit_ = spent_;
        }
    }
    std::optional<bool> dataOut() const override { return chosen_.dataOut(); }

    enum class Share {
        Cycles,
        Bits,
        Supply
    };
    double spanS() const { return static_cast<double>(lastExitNs_ - firstEntryNs_) * 1e-9; }
    double share(Share s) const { return static_cast<double>(atLastExit_[static_cast<int>(s)]) * 1e-9 / spanS(); }
    double leastCyclesS(bool smaller) const
    {
        return static_cast<double>(leastCyclesNs(smaller ? smaller_ : chosen_)) * 1e-9;
    }
    double leastBitsS() const
    {
        return static_cast<double>(commands_ * (6 * kBitNs + kAfterCommandNs) + frames_ * 16 * kBitNs) * 1e-9;
    }
    double leastS(bool smaller) const { return leastCyclesS(smaller) + leastBitsS(); }
    // What the strict chip judges by against the host's waits, the shortest of each kind.
    const testing::WireWaits& waits() const { return chosen_; }

private:
    std::uint64_t cyclesStarted() const { return pic_.counters().programCycles + pic_.counters().eraseCycles; }

    // Commands and their frames, as the chip takes them at the falling clock.
    void fallingEdge(bool data)
    {
        if (frameLeft_ > 0) {
            --frameLeft_;
            return;
        }
        shift_ = static_cast<std::uint8_t>(shift_ | (data ? 1u << bits_ : 0u));
        if (++bits_ < 6)
            return;
        using namespace sim::pic_cmd;
        const std::uint8_t code = shift_ & 0x3F;
        bits_ = 0;
        shift_ = 0;
        ++commands_;
        if (code == LoadConfiguration || code == LoadProgram || code == LoadData || code == ReadProgram
            || code == ReadData) {
            ++frames_;
            frameLeft_ = 16;
        }
    }

    sim::VirtualPic& pic_;
    sim::PicSocket socket_;
    sim::PicModelInfo smallerInfo_;
    testing::WireWaits smaller_;
    testing::WireWaits chosen_;
    sim::PicPins pins_{};
    std::int64_t firstEntryNs_ = -1;
    std::int64_t lastExitNs_ = -1;
    std::int64_t sinceNs_ = 0;
    Share current_ = Share::Supply;
    std::array<std::int64_t, 3> spent_{};
    std::array<std::int64_t, 3> atLastExit_{};
    int bits_ = 0;
    std::uint8_t shift_ = 0;
    int frameLeft_ = 0;
    std::int64_t commands_ = 0;
    std::int64_t frames_ = 0;
};

// The type list's entry that covers the part.
PicType typeOf(const Part& part) { return *testing::listTypeFor(part.model); }

// Every program word, the whole EEPROM, the four IDs and an unprotected configuration word.
void fullImage(Rig& rig)
{
    std::mt19937 random(1);
    for (int a = 0; a <= rig.chip.LastProgramAddress.value(); ++a)
        rig.image.HexImage[a] = static_cast<std::uint16_t>(random() % 0x3FFF);
    for (int a = 0; a <= rig.chip.LastDataAddress.value(); ++a)
        rig.image.HexImage[kEepromAddress + a] = static_cast<std::uint16_t>(random() & 0xFF);
    rig.image.IdValues = {1, 2, 3, 4};
    rig.image.ConfigWord = ConfigBits(testing::unprotectedConfig(rig.chip.SelectedType));
    rig.ops.setDataEeprom(rig.chip.hasEeprom());
}

// A burn with the pins watched: the first thing the chip objected to, empty when clean.
std::string burn(Rig& rig, BurnWatch& watch)
{
    rig.board.insert(&watch);
    const bool done = rig.program();
    if (!rig.pic.events().empty()) {
        const sim::PicEvent& e = rig.pic.events().front();
        return std::string(sim::picEventKindName(e.kind)) + ": " + e.text;
    }
    return done && rig.errors.total() == 0 ? "" : "the burn reported errors";
}

// Schnell's own floor: the same burn on the virtual clock, where a port access takes no
// time, so what passes is exactly the waits the profile prescribes.
double floorSeconds(const Part& part)
{
    SimClock virtualTime;
    Rig rig(virtualTime, part.model, typeOf(part), sim::strictPicOptions());
    rig.settings.Timing = TimingProfile::Schnell;
    fullImage(rig);
    BurnWatch watch(rig.pic);
    burn(rig, watch);
    return watch.spanS();
}

// Every family of the simulated chips has its part above.
void checkCoverage()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    std::set<int> covered;
    for (const Part& p : kParts)
        covered.insert(static_cast<int>(sim::picModelInfo(p.model).family));
    for (std::string_view name : sim::picModelNames()) {
        const sim::PicModelInfo& info = sim::picModelInfo(*sim::picModelByName(name));
        if (covered.insert(static_cast<int>(info.family)).second)
            std::printf("note: the family of %.*s has no part in this benchmark\n", static_cast<int>(name.size()),
                        name.data());
    }
}

// Args: part, second core busy (0/1).
void BM_FastBurn(benchmark::State& state)
{
    checkCoverage();
    const Part& part = kParts[state.range(0)];
    const std::string name(sim::picModelInfo(part.model).name);
    std::atomic<bool> busy{state.range(1) != 0};
    std::thread load([&busy] {
        volatile std::uint64_t n = 0;
        while (busy)
            n = n + 1;
    });
    for (auto _ : state) {
        RealClock real;
        Rig fast(real, part.model, typeOf(part), sim::strictPicOptions());
        fast.settings.Timing = TimingProfile::Schnell;
        fullImage(fast);
        BurnWatch watch(fast.pic);
        const std::string objection = burn(fast, watch);
        const double span = watch.spanS();
        const double floor = floorSeconds(part);
        using S = BurnWatch::Share;
        state.counters["span_s"] = span;
        state.counters["least_s"] = watch.leastS(false);
        state.counters["least_smaller_s"] = watch.leastS(true);
        state.counters["over_least"] = span / watch.leastS(false);
        state.counters["over_least_smaller"] = span / watch.leastS(true);
        state.counters["floor_over_least"] = floor / watch.leastS(false);
        state.counters["over_floor"] = span / floor;
        state.counters["share_cycles"] = watch.share(S::Cycles);
        state.counters["share_bits"] = watch.share(S::Bits);
        state.counters["share_supply"] = watch.share(S::Supply);
        char line[400];
        std::snprintf(line, sizeof line,
                      "%-8s %s: entry to exit %.3f s = %.2f x least %.3f s (cycles %.3f + bits %.3f), "
                      "%.2f x smaller %.3f s; floor %.2f x least; cycles %.1f %%, bits %.1f %%, supply %.1f %%%s%s",
                      name.c_str(), state.range(1) ? "busy " : "quiet", span, span / watch.leastS(false),
                      watch.leastS(false), watch.leastCyclesS(false), watch.leastBitsS(), span / watch.leastS(true),
                      watch.leastS(true), floor / watch.leastS(false), 100 * watch.share(S::Cycles),
                      100 * watch.share(S::Bits), 100 * watch.share(S::Supply),
                      objection.empty() ? "" : "; NOT CLEAN: ", objection.c_str());
        std::printf("%s\n", line);
        if (state.range(1) == 0) {
            // Each kind of cycle: how many, the least time, the host's shortest wait.
            std::string kinds = "         cycles:";
            for (const auto& [what, seen] : watch.waits().seen)
                if (!what.starts_with("entry:")) {
                    char kind[160];
                    std::snprintf(kind, sizeof kind, " %s %d x %.3f ms (waited %.3f),", what.c_str(), seen.count,
                                  static_cast<double>(seen.leastNs) * 1e-6,
                                  static_cast<double>(seen.shortestNs) * 1e-6);
                    kinds += kind;
                }
            kinds.pop_back();
            std::printf("%s\n", kinds.c_str());
        }
        std::fflush(stdout);
        if (part.compareWithNormal && state.range(1) == 0) {
            Rig normal(real, part.model, typeOf(part), sim::strictPicOptions());
            normal.link.Bremse();
            fullImage(normal);
            BurnWatch normalWatch(normal.pic);
            const std::string normalObjection = burn(normal, normalWatch);
            state.counters["normal_span_s"] = normalWatch.spanS();
            state.counters["schnell_over_normal"] = span / normalWatch.spanS();
            std::printf("%-8s %s: Normal entry to exit %.3f s = %.2f x least; Schnell/Normal %.3f; "
                        "cycles %.1f %%, bits %.1f %%, supply %.1f %%%s%s\n",
                        name.c_str(), state.range(1) ? "busy " : "quiet", normalWatch.spanS(),
                        normalWatch.spanS() / normalWatch.leastS(false), span / normalWatch.spanS(),
                        100 * normalWatch.share(S::Cycles), 100 * normalWatch.share(S::Bits),
                        100 * normalWatch.share(S::Supply),
                        normalObjection.empty() ? "" : "; NOT CLEAN: ", normalObjection.c_str());
            std::fflush(stdout);
        }
        state.SetLabel(name + (state.range(1) ? ", other core busy" : ", quiet")
                       + (objection.empty() ? "" : ", not clean: " + objection));
    }
    busy = false;
    load.join();
}
BENCHMARK(BM_FastBurn)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kPartCount - 1, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace kolbrix

BENCHMARK_MAIN();
