#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/host_ports.h"
#include "link/port_io.h"

namespace kolbrix {

// Only the programs that touch the simulated board include it: the rest gets its parts by name.
class Clock;
class Frontend;
struct HardwareSettings;
class TraceLog;
class TracingClock;
class TracingFrontend;
class TracingPort;
namespace sim {
class PicSocket;
class VirtualBoard;
class VirtualPic;
}  // namespace sim

// The options every program shares for reaching a port: which backend, where the
// simulated board answers, which chip sits in it, node mapping, trace file.
struct PortOptions {
    std::string port = "ppdev";  // the real board; the simulated one only when asked for
    std::optional<int> simLpt = kLpt1Base;  // nothing: the board answers on neither port
    std::string simChip = "16F628";
    ParportMap parports = defaultParportMap();
    std::string traceFile;
    bool realTimeSimulation = false;  // the simulated board waits as a real one would
    bool simStrict = false;  // the simulated chip in its strict setting (sim::strictPicOptions)
};

// Where the simulated board answers, by the value of --sim-lpt: "1" and "2" name the port,
// "none" (and anything the option's check lets through besides) none.
std::optional<int> simLptBase(std::string_view text);

class PortEnvironment;

// A port that could not be (fully) opened, as every program reports it: the driver's reason,
// then how to try the simulated board instead; nothing when the open went through.
std::optional<std::string> backendProblem(const std::optional<std::string>& openProblem);

// What a program adds to its caption on the simulated board, so nobody takes it for a real one.
std::string simulationCaption(std::string_view chip);

// One row of the backend table: --port=NAME builds its clock and port (and, for the
// simulator, board and chip) into the environment; the reason when it cannot.
struct PortBackend {
    std::string_view name;
    std::string_view description;
    std::optional<std::string> (*build)(PortEnvironment& env, const PortOptions& options,
                                        const HardwareSettings& settings, Frontend& user);
};

// The backends this build can run; one that cannot run here (direct I/O off x86) is absent.
std::span<const PortBackend> portBackends();
const PortBackend* portBackendByName(std::string_view name);

// Clock, port backend, simulated board and tracing, wired once for a program's run.
// Everything the link needs comes out of here; nothing else knows which backend it is.
class PortEnvironment {
public:
    PortEnvironment();
    ~PortEnvironment();
    PortEnvironment(const PortEnvironment&) = delete;
    PortEnvironment& operator=(const PortEnvironment&) = delete;

    // Wires everything once, before any other call; the reason when the options cannot be
    // honoured (unknown backend, trace file not writable, unknown simulated chip), and then
    // the environment is not to be used.
    [[nodiscard]] std::optional<std::string> open(const PortOptions& options, const HardwareSettings& settings,
                                                  Frontend& user);

    Clock& clock();
    PortIo& io();
    Frontend& frontend();
    bool simulated() const { return board_ != nullptr; }
    sim::VirtualBoard* board() { return board_.get(); }
    // The chip in the simulated socket; nothing on a real port.
    sim::VirtualPic* pic() { return pic_.get(); }
    // What the simulated chip objected to, one line a kind with its count and first text; the supply order, which the board decides, left out. Empty on a real port.
    std::vector<std::string> chipComplaints() const;
    // Keeps the simulated board wired as the settings describe it.
    void followSettings(const HardwareSettings& settings);
    // Writes out the trace; the reason ("--trace FILE: Schreibfehler") when it could not be
    // written completely, nothing when it was or no trace is kept.
    [[nodiscard]] std::optional<std::string> flushTrace();

private:
    static std::optional<std::string> buildSimulated(PortEnvironment& env, const PortOptions& options,
                                                     const HardwareSettings& settings, Frontend& user);
    static std::optional<std::string> buildPpdev(PortEnvironment& env, const PortOptions& options,
                                                 const HardwareSettings& settings, Frontend& user);
    static std::optional<std::string> buildDirect(PortEnvironment& env, const PortOptions& options,
                                                  const HardwareSettings& settings, Frontend& user);
    friend std::span<const PortBackend> portBackends();

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<sim::VirtualBoard> board_;
    std::unique_ptr<sim::VirtualPic> pic_;
    std::unique_ptr<sim::PicSocket> socket_;
    std::unique_ptr<PortIo> io_;
    std::unique_ptr<Frontend> userFrontend_;
    std::unique_ptr<std::ofstream> traceFile_;
    std::string traceName_;
    std::unique_ptr<TraceLog> trace_;
    std::unique_ptr<TracingPort> tracedPort_;
    std::unique_ptr<TracingClock> tracedClock_;
    std::unique_ptr<TracingFrontend> tracedFrontend_;
};

}  // namespace kolbrix
