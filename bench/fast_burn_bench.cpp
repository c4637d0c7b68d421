// "Schnell" on the simulated board with the real clock: its wall time against the chip's
// own minimum cycle times for the image (goal: at most 1.3) and against Normal's wall time
// (goal: at most 0.25 on the 16F877), once on a quiet machine and once with a second core
// kept busy. Normal's full 16F877 takes minutes. Two more ratios split the first:
// floor_over_minimum is what the profile itself prescribes (margin, edges, supply steps),
// schnell_over_floor what the host adds on top.
#include <benchmark/benchmark.h>

#include <atomic>
#include <random>
#include <thread>

#include "device/chip_times.h"
#include "sim_rig.h"

namespace kolbrix {
namespace {

struct Part {
    sim::PicModel model;
    PicType type;
    bool compareWithNormal;
};
const Part kParts[] = {
    {sim::PicModel::P16F877, PicType::Pic16F876_877, true},
    {sim::PicModel::P16F84A, PicType::Pic16F84, false},
    {sim::PicModel::P16F77, PicType::Pic16F76_77, false},
};

// Every program word, the whole EEPROM, the four IDs and an unprotected configuration word.
void fullImage(Rig& rig)
{
    std::mt19937 random(1);
    for (int a = 0; a <= rig.chip.LastProgramAddress.value(); ++a)
        rig.image.HexImage[a] = static_cast<std::uint16_t>(random() % 0x3FFF);
    for (int a = 0; a <= rig.chip.LastDataAddress.value(); ++a)
        rig.image.HexImage[kEepromAddress + a] = static_cast<std::uint16_t>(random() & 0xFF);
    rig.image.IdValues = {1, 2, 3, 4};
    rig.image.ConfigWord = ConfigBits(is7xFamily(rig.chip.SelectedType) ? 0x3FFA : 0x3FF1);
    if (deviceInfo(rig.chip.SelectedType).family == PicFamily::F87x)
        rig.image.ConfigWord = ConfigBits(0x3F72);
    rig.ops.setDataEeprom(rig.chip.hasEeprom());
}

// The sum of the chip's minimum cycle times for a full image, as its data sheet gives them.
double minimumSeconds(const Rig& rig)
{
    const ChipTimes& t = chipTimes(rig.chip.SelectedType, rig.chip.Is16F84A);
    const std::int64_t words = rig.chip.LastProgramAddress.value() + 1;
    const std::int64_t cycle = t.programNs + t.dischargeNs;
    std::int64_t ns = t.eraseNs + 5 * cycle;  // erase, four IDs and the configuration word
    ns += is7xFamily(rig.chip.SelectedType) ? words / 2 * cycle : words * cycle;
    ns += (rig.chip.LastDataAddress.value() + 1) * t.eepromNs;
    return static_cast<double>(ns) * 1e-9;
}

// Schnell's own floor: the same burn on the virtual clock, where a port access takes no
// time, so what passes is exactly the waits the profile prescribes (the chip's minimums
// plus the margin, the edge times, the supply steps). Wall time over it is what the host adds.
double floorSeconds(const Part& part)
{
    SimClock virtualTime;
    Rig rig(virtualTime, part.model, part.type, sim::strictPicOptions());
    rig.settings.Timing = TimingProfile::Schnell;
    fullImage(rig);
    rig.program();
    return static_cast<double>(virtualTime.nowNs()) * 1e-9;
}

double burnSeconds(Rig& rig)
{
    const auto t0 = std::chrono::steady_clock::now();
    rig.program();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Args: part, second core busy (0/1).
void BM_FastBurnRealClock(benchmark::State& state)
{
    const Part& part = kParts[state.range(0)];
    std::atomic<bool> busy{state.range(1) != 0};
    std::thread load([&busy] {
        volatile std::uint64_t n = 0;
        while (busy)
            n = n + 1;
    });
    for (auto _ : state) {
        RealClock real;
        Rig fast(real, part.model, part.type, sim::strictPicOptions());
        fast.settings.Timing = TimingProfile::Schnell;
        fullImage(fast);
        const double fastS = burnSeconds(fast);
        if (fast.errors.total() != 0 || fast.pic.hasEvent(sim::PicEventKind::WaitTooShort)
            || fast.pic.hasEvent(sim::PicEventKind::TimingViolation))
            state.SkipWithError("Schnell did not burn cleanly");
        const double minimum = minimumSeconds(fast);
        const double floor = floorSeconds(part);
        state.counters["schnell_s"] = fastS;
        state.counters["minimum_s"] = minimum;
        state.counters["schnell_over_minimum"] = fastS / minimum;  // goal: at most 1.3
        state.counters["floor_over_minimum"] = floor / minimum;
        state.counters["schnell_over_floor"] = fastS / floor;
        if (part.compareWithNormal) {
            Rig normal(real, part.model, part.type);
            normal.link.Bremse();
            fullImage(normal);
            const double normalS = burnSeconds(normal);
            state.counters["normal_s"] = normalS;
            state.counters["schnell_over_normal"] = fastS / normalS;  // goal: at most 0.25
        }
    }
    busy = false;
    load.join();
    state.SetLabel(std::string(sim::picModelInfo(part.model).name) + (state.range(1) ? ", other core busy" : ", quiet"));
}
BENCHMARK(BM_FastBurnRealClock)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace kolbrix

BENCHMARK_MAIN();
