#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "device/chip_times.h"
#include "link/clock.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"
#include "link/trace.h"
#include "sim/virtual_board.h"
#include "sim/virtual_user.h"
#include "support/recording_frontend.h"

namespace kolbrix::testing {

// A link on a simulated board, every access traced, on virtual time.
struct LinkBench {
    explicit LinkBench(int treiber = 1, int schalter = 1, bool qd = false, std::optional<int> base = kLpt1Base)
        : settings(makeSettings(treiber, schalter, qd)),
          board(*sim::wiringFor(settings.Treiber, settings.Schalter, qd), clock), simPort(board, base)
    {
        driver.start();
        link.setFastWireTimes(kFastWireTimes);
    }

    static HardwareSettings makeSettings(TreiberTyp treiber, SchalterTyp schalter, bool qd)
    {
        HardwareSettings s;
        s.Treiber = treiber;
        s.Schalter = schalter;
        s.QD = qd;
        s.B1 = false;
        s.Speed = 100;
        return s;
    }

    // Tables of cases give the wiring as the settings file's numbers.
    static HardwareSettings makeSettings(int treiber, int schalter, bool qd)
    {
        return makeSettings(*treiberFromIndex(treiber), *schalterFromIndex(schalter), qd);
    }

    // Trace lines since the last clear, without the header.
    std::vector<std::string> lines()
    {
        trace.flush();
        std::vector<std::string> out;
        std::istringstream in(text.str());
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with('#'))
                out.push_back(line);
        return out;
    }
    void clearTrace()
    {
        trace.flush();
        text.str("");
    }
    // Long runs keep no trace text and no status history.
    void quiet()
    {
        clearTrace();
        text.setstate(std::ios::badbit);
        recorder.keepStatuses = false;
    }

    HardwareSettings settings;
    SimClock clock;
    std::ostringstream text;
    TraceLog trace{text};
    sim::VirtualBoard board;
    sim::SimulatedPort simPort;
    TracingPort tracedPort{simPort, trace};
    TracingClock tracedClock{clock, trace};
    RecordingFrontend recorder;
    sim::VirtualUser user{recorder, board};
    TracingFrontend frontend{user, trace};
    ZlPortIo driver{tracedPort};
    ProgrammerLink link{driver, tracedClock, frontend, settings};
};

// A logic analyser in the socket: keeps every pin state with its time.
class PinRecorder : public sim::SocketChip {
public:
    struct Sample {
        sim::PicPins pins;
        std::int64_t timeNs;
    };
    void update(const sim::PicPins& pins, std::int64_t nowNs) override
    {
        if (samples.empty() || !(samples.back().pins == pins))
            samples.push_back({pins, nowNs});
    }
    std::optional<bool> dataOut() const override { return std::nullopt; }

    // Data levels at the falling clock edges, in order.
    std::vector<int> bitsOnFallingEdges() const
    {
        std::vector<int> bits;
        for (std::size_t i = 1; i < samples.size(); ++i)
            if (samples[i - 1].pins.clock && !samples[i].pins.clock)
                bits.push_back(samples[i - 1].pins.data ? 1 : 0);
        return bits;
    }

    std::vector<Sample> samples;
};

}  // namespace kolbrix::testing
