#pragma once

#include <memory>
#include <string>

#include "chip/type_switches.h"
#include "device/chip_operations.h"
#include "device/workflow.h"
#include "sim/pic_socket.h"
#include "support/link_bench.h"

namespace kolbrix::testing {

// The type that covers a virtual chip model, by its "/p" switch; nothing for parts the
// list does not know.
inline std::optional<PicType> listTypeFor(sim::PicModel m)
{
    const auto s = typeSwitchByName(sim::picModelInfo(m).name);
    return s ? std::optional<PicType>(s->type) : std::nullopt;
}

// A configuration word without protection whose unused bits read back as 1.
inline std::uint16_t unprotectedConfig(PicType type)
{
    switch (deviceInfo(type).family) {
    case PicFamily::F84: return 0x3FF1;
    case PicFamily::F87x: return 0x3F72;
    case PicFamily::F7x: return 0x3FFA;
    case PicFamily::F62x: return 0x3F62;
    case PicFamily::F62xA: return 0x3F62;
    case PicFamily::F87xA: return 0x3F72;
    case PicFamily::F88:
    case PicFamily::F81x: return 0x3F72;
    case PicFamily::F12F6: return 0x21F4;  // with the factory's band-gap bits 10
    case PicFamily::F88x:
    case PicFamily::F91x:
    case PicFamily::F785:
    case PicFamily::F683:
    case PicFamily::F635: return 0x3FF2;
    case PicFamily::F716:
    case PicFamily::F7x7: return 0x3FF2;
    case PicFamily::F72: return 0x3FFA;
    case PicFamily::F61x: return 0x3FF4;
    }
    return 0x3FFF;
}

// What the virtual chip objected to, one line each, for a failure's message.
inline std::string events(const sim::VirtualPic& pic)
{
    std::string all;
    for (const sim::PicEvent& e : pic.events())
        all += std::string(sim::picEventKindName(e.kind)) + ": " + e.text + "\n";
    return all;
}

// The chip operations on a simulated board with a virtual PIC in the socket.
struct DeviceBench : LinkBench {
    explicit DeviceBench(sim::PicModel model, int treiber = 1, int schalter = 1, bool qd = false,
                         sim::PicOptions options = {})
        : LinkBench(treiber, schalter, qd), pic(model, options), socket(pic)
    {
        board.insert(&socket);
        link.Anfang();
        chip.applyType(listTypeFor(model).value_or(PicType::Pic16F84));
        recorder.messages.clear();
    }

    // The workflow with the image already in memory: no file, ConfigWord as set.
    Workflow workflow()
    {
        return Workflow(ops, link, chip, {[] { return true; }, [] {}});
    }
    // The earlier build's rules for lines and operations, as its program constructs them.
    void useEarlyBuild()
    {
        link.setLineRules(earlyBuildLines());
        ops.setRules(earlyBuildOperations());
    }

    bool program() { return workflow().program() == CommandStatus::Done; }
    bool read() { return workflow().read() == CommandStatus::Done; }
    bool compare() { return workflow().compare() == CommandStatus::Done; }

    sim::VirtualPic pic;
    sim::PicSocket socket;
    MemoryImage image;
    ChipState chip;
    ErrorStatistics errors;
    RunProgress gauge{tracedClock, frontend};
    ChipOperations ops{link, image, chip, errors, gauge};
};

}  // namespace kolbrix::testing
