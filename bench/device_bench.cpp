// Simulator throughput on virtual time, and the real-clock overhead of an operation.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "sim_rig.h"

#include <chrono>
#include <ctime>


namespace kolbrix {
namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Host CPU seconds to program and verify a full 8K-word image on the simulated chip.
double programAndVerify8K(benchmark::State& state, sim::PicModel model, PicType type)
{
    SimClock clock;
    Rig rig(clock, model, type);
    for (int a = 0; a < 0x2000; ++a)
        rig.image.HexImage[a] = static_cast<std::uint16_t>((a * 7) & 0x3FFF);
    rig.image.ConfigWord = ConfigBits(0x3F72);
    const double t0 = cpuSeconds();
    rig.program();
    rig.compare();
    const double cpu = cpuSeconds() - t0;
    if (rig.errors.total() != 0)
        state.SkipWithError("the run counted mismatches");
    return cpu;
}

// Program and verify a full 8K-word 16F877 image: words per second of host CPU.
void BM_Simulated16F877Full(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state)
        cpu = programAndVerify8K(state, sim::PicModel::P16F877, PicType::Pic16F876_877);
    state.counters["cpu_s_per_8K_run"] = cpu;
    state.counters["words_per_cpu_s"] = 0x2000 / cpu;
}
BENCHMARK(BM_Simulated16F877Full)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same image on a 16F877A (rows of eight), against the 16F877 in the same process:
// the ratio should stay at 1 or below.
void BM_Simulated16F877AFull(benchmark::State& state)
{
    double cpu = 0;
    double parent = 0;
    for (auto _ : state) {
        cpu = programAndVerify8K(state, sim::PicModel::P16F877A, PicType::Pic16F876A_877A);
        state.PauseTiming();
        parent = programAndVerify8K(state, sim::PicModel::P16F877, PicType::Pic16F876_877);
        state.ResumeTiming();
    }
    state.counters["cpu_s_per_8K_run"] = cpu;
    state.counters["words_per_cpu_s"] = 0x2000 / cpu;
    state.counters["cpu_to_16F877"] = cpu / parent;
}
BENCHMARK(BM_Simulated16F877AFull)->Iterations(1)->Unit(benchmark::kMillisecond);

// Wall time of "Brennen" on a 16F84A against the time it prescribes itself.
void BM_RealClockOverhead(benchmark::State& state)
{
    RealClock real;
    double ratio = 0;
    for (auto _ : state) {
        PrescribedTime clock(real);
        Rig rig(clock, sim::PicModel::P16F84A, PicType::Pic16F84);
        rig.link.Bremse();
        // The calibrated length of one unit, measured right here.
        const auto c0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i)
            rig.link.Delay();
        const double unitMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count() / 2000;
        for (int a = 0; a < 16; ++a)
            rig.image.HexImage[a] = static_cast<std::uint16_t>(0x2000 + a);
        rig.image.ConfigWord = ConfigBits(0x3FF1);
        clock.units = 0;
        clock.sleptMs = 0;
        const auto t0 = std::chrono::steady_clock::now();
        rig.program();
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ratio = wallMs / (static_cast<double>(clock.sleptMs) + static_cast<double>(clock.units) * unitMs);
        state.counters["prescribed_ms"] =
            static_cast<double>(clock.sleptMs) + static_cast<double>(clock.units) * unitMs;
    }
    state.counters["wall_to_prescribed"] = ratio;
}
BENCHMARK(BM_RealClockOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolbrix

BENCHMARK_MAIN();
