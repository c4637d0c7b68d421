// Timing unit calibration and the cost of one port access per backend.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <chrono>

#include "link/host_ports.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"
#include "sim/virtual_board.h"

namespace kolbrix {
namespace {

// After calibration 10001 Delay calls should take 400 ms: prints measured / 400 ms.
void BM_DelayCalibration(benchmark::State& state)
{
    // The link waits on the real clock while the board runs on its own SimClock, so the ratio
    // measures host time.
    RealClock clock;
    SimClock simClock;
    sim::VirtualBoard board(sim::BoardWiring{}, simClock);
    sim::SimulatedPort io(board, kLpt1Base);
    ZlPortIo driver(io);
    SilentFrontend fe;
    HardwareSettings s;
    ProgrammerLink link(driver, clock, fe, s);
    // Calibrates once, ahead of the timed loop, because the Delay calls below are only comparable
    // with 400 ms afterwards.
    link.Bremse();
    double ratio = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10001; ++i)
            link.Delay();
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t0;
        // A pass that takes 420 ms gives 1.05. Each pass overwrites the last, so the counter shows
        // the final iteration, not a mean.
        ratio = ms.count() / 400.0;
    }
    state.counters["Speed"] = s.Speed;
    state.counters["ratio_to_400ms"] = ratio;
}
BENCHMARK(BM_DelayCalibration)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each pass writes one byte and reads one back; the next write is that reading plus one, wrapping
// from 255 to 0, which chains the accesses together.
void accessLoop(benchmark::State& state, PortIo& io)
{
    std::uint8_t v = 0;
    for (auto _ : state) {
        io.write(kLpt1Base, v);
        v = static_cast<std::uint8_t>(io.read(kLpt1Base) + 1);
        benchmark::DoNotOptimize(v);
    }
    // Counts a pass as two accesses: 1000 iterations report 2000 items.
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_PortAccessSimulated(benchmark::State& state)
{
    SimClock clock;
    sim::VirtualBoard board(sim::BoardWiring{}, clock);
    sim::SimulatedPort io(board, kLpt1Base);
    static_cast<void>(io.open());  // a simulated port always opens
    accessLoop(state, io);
}
BENCHMARK(BM_PortAccessSimulated);

void BM_PortAccessPpdev(benchmark::State& state)
{
    PpdevPort io({{kLpt1Base, "/dev/parport0"}});
    // The read runs only after a successful open. An 0xFF from the register after the base counts
    // as no usable port, and returning here keeps accessLoop from timing it.
    if (!io.open().ok() || io.read(kLpt1Base + 1) == 0xFF) {
        state.SkipWithError("no usable /dev/parport0 on this machine");
        return;
    }
    accessLoop(state, io);
}
BENCHMARK(BM_PortAccessPpdev);

void BM_PortAccessDirect(benchmark::State& state)
{
    DirectPort io;
    if (!io.open().ok()) {
        state.SkipWithError("raw port I/O not allowed here");
        return;
    }
    accessLoop(state, io);
}
BENCHMARK(BM_PortAccessDirect);

}  // namespace
}  // namespace kolbrix

BENCHMARK_MAIN();
