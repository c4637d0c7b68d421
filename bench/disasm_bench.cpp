// Listing a full 8K program: the window rebuilds it on every activation, so it must stay far
// below what a user notices. Goal: under 20 ms per listing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "image/memory_image.h"
#include "viewers/disassembler.h"

namespace kolbrix {
namespace {

constexpr double kGoalMs = 20.0;
constexpr int kLast = 0x1FFF;

// Every group of the instruction set, many jumps and calls (label lines), skips and RETLW
// runs, from a fixed pseudo-random sequence.
ImageCells variedImage()
{
    ImageCells cells;
    cells.fill(AbsentMark);
    std::uint32_t x = 0x2545F491;
    for (int a = 0; a <= kLast; ++a) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        cells[static_cast<std::size_t>(a)] = static_cast<std::uint16_t>(x & 0x3FFF);
    }
    return cells;
}

void BM_Listing8K(benchmark::State& state)
{
    const ImageCells image = variedImage();
    std::size_t bytes = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string text = listing(image, kLast, "/home/user/projekt/programm.hex");
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["ms_per_8K_listing"] = ms;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["share_of_goal"] = ms / kGoalMs;
    state.counters["listing_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Listing8K)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolbrix

BENCHMARK_MAIN();
