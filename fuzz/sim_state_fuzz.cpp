// libFuzzer target: any bytes as the simulated chip's state file. Besides the sanitizers it
// checks that a refused file leaves the chip as new, and that a loaded chip survives a save
// and a load, and a copy through the state image, unchanged.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/sim_state.h"

#include "fuzz_check.h"

namespace {

using namespace kolbrix;

// Every chip the simulator knows. The input's length picks one, so a case replays on the
// same chip.
const std::vector<sim::PicModel>& models()
{
    static const std::vector<sim::PicModel> all = [] {
        std::vector<sim::PicModel> m;
        for (std::string_view name : sim::picModelNames())
            m.push_back(sim::picModelByName(name).value());
        return m;
    }();
    return all;
}

struct ScratchFiles {
    std::filesystem::path input = name("in");
    std::filesystem::path saved = name("saved");
    ~ScratchFiles()
    {
        std::error_code ec;
        std::filesystem::remove(input, ec);
        std::filesystem::remove(saved, ec);
    }
    static std::filesystem::path name(const char* what)
    {
        return std::filesystem::temp_directory_path()
            / ("kolbrix-sim-state-fuzz-" + std::to_string(::getpid()) + "-" + what + ".hex");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFiles files;
    const sim::PicModel model = models()[size % models().size()];
    {
        // A fresh file: truncating one makes ext4 flush it to disk on every run.
        std::error_code ec;
        std::filesystem::remove(files.input, ec);
        std::ofstream out(files.input, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(out));
    }

    const sim::VirtualPic erased(model);
    const ImageCells blank = simStateImage(erased);
    sim::VirtualPic pic(model);
    if (const auto problem = loadSimState(files.input.string(), pic)) {
        check(!problem->empty());
        check(simStateImage(pic) == blank);
        return 0;
    }
    const ImageCells loaded = simStateImage(pic);

    sim::VirtualPic copy(model);
    applySimStateImage(loaded, copy);
    check(simStateImage(copy) == loaded);

    check(!saveSimState(files.saved.string(), pic));
    sim::VirtualPic reloaded(model);
    check(!loadSimState(files.saved.string(), reloaded));
    check(simStateImage(reloaded) == loaded);
    return 0;
}
