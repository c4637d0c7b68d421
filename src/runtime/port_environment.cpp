/*
 * Wires clock, port and user frontend for one run and, when a trace file is named, puts a tracing
 * wrapper around each. open() picks a row of the backend table by name, the row's build function
 * fills the members, and clock(), io() and frontend() hand out the wrapper if there is one, else
 * the plain object. These accessors dereference their pointers, so open() must have succeeded
 * before they are called. Only the simulated backend creates a board and a chip, which is why
 * chipComplaints and followSettings test for them first.
 */
#include "runtime/port_environment.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "base/frontend.h"
#include "base/text_catalogue.h"
#include "link/clock.h"
#include "link/hardware_settings.h"
#include "link/trace.h"
#include "runtime/parts_files.h"
#include "sim/pic_socket.h"
#include "sim/virtual_board.h"
#include "sim/virtual_pic.h"
#include "sim/virtual_user.h"

namespace kolbrix {

namespace {
// A combination of settings that wiringFor does not know gives the default wiring instead of an
// error. Building the board and followSettings both go through here, so they treat the same
// settings alike.
sim::BoardWiring wiringOrDefault(const HardwareSettings& s)
{
    return sim::wiringFor(s.Treiber, s.Schalter, s.QD).value_or(sim::BoardWiring{});
}
}  // namespace

std::optional<int> simLptBase(std::string_view text)
{
    if (text == "1")
        return kLpt1Base;
    if (text == "2")
        return kLpt2Base;
    return std::nullopt;
}

std::string simulationCaption(std::string_view chip)
{
    return tx(" — simuliert: kein echter Progler, virtueller PIC %1", chip);
}

// A destructor cannot report anything, so the result is dropped. A program that wants to tell the
// user about an incomplete trace has to call flushTrace itself beforehand.
PortEnvironment::~PortEnvironment() { static_cast<void>(flushTrace()); }

std::optional<std::string> backendProblem(const std::optional<std::string>& openProblem)
{
    if (!openProblem)
        return std::nullopt;
    return *openProblem + "\n"
        + std::string(
            tx("Ohne Hardware ausprobieren: mit --port=sim arbeitet das Programm an einem simulierten Progler"));
}

std::optional<std::string> PortEnvironment::buildSimulated(PortEnvironment& env, const PortOptions& options,
                                                           const HardwareSettings& settings, Frontend& user)
{
    // Looked up before anything is built, so an unknown chip leaves the environment untouched.
    // Names from parts files work only once usePartsFiles has run.
    const auto part = simulatedPart(options.simChip);
    if (!part)
        return tx("unbekannter simulierter PIC: %1", options.simChip);
    std::unique_ptr<Clock> clock;
    if (options.realTimeSimulation)
        clock = std::make_unique<RealClock>();
    else
        clock = std::make_unique<SimClock>();
    // Each object is built on an earlier one: the socket on the chip, the port and the virtual
    // user on the board. The socket is inserted before the port exists, so the first port access
    // already meets a chip.
    env.board_ = std::make_unique<sim::VirtualBoard>(wiringOrDefault(settings), *clock);
    env.pic_ = std::make_unique<sim::VirtualPic>(*part, options.simStrict ? sim::strictPicOptions() : sim::PicOptions{});
    env.socket_ = std::make_unique<sim::PicSocket>(*env.pic_);
    env.board_->insert(env.socket_.get());
    env.io_ = std::make_unique<sim::SimulatedPort>(*env.board_, options.simLpt);
    env.userFrontend_ = std::make_unique<sim::VirtualUser>(user, *env.board_);
    // Moving the pointer does not move the clock, so the reference given to the board above stays
    // valid. Members are destroyed in reverse order of declaration: the user and the port go
    // before the board, and the board before the clock.
    env.clock_ = std::move(clock);
    return std::nullopt;
}

std::optional<std::string> PortEnvironment::buildPpdev(PortEnvironment& env, const PortOptions& options,
                                                       const HardwareSettings&, Frontend& user)
{
    env.clock_ = std::make_unique<RealClock>();
    env.io_ = std::make_unique<PpdevPort>(options.parports);
    env.userFrontend_ = std::make_unique<ForwardingFrontend>(user);
    return std::nullopt;
}

// Uses neither options nor settings; the node mapping of --parport matters to buildPpdev only.
std::optional<std::string> PortEnvironment::buildDirect(PortEnvironment& env, const PortOptions&,
                                                        const HardwareSettings&, Frontend& user)
{
    env.clock_ = std::make_unique<RealClock>();
    env.io_ = std::make_unique<DirectPort>();
    env.userFrontend_ = std::make_unique<ForwardingFrontend>(user);
    return std::nullopt;
}

std::span<const PortBackend> portBackends()
{
    // Built at the first call and never changed afterwards, so the span and the pointers from
    // portBackendByName stay valid for the rest of the run. The build functions are private; the
    // friend declaration in the class lets this function name them.
    static const std::vector<PortBackend> backends = [] {
        std::vector<PortBackend> b{
            {"ppdev", txNoop("Linux ppdev (/dev/parportN), Gruppe lp"), &PortEnvironment::buildPpdev}};
        // Where direct access is not supported the row is missing, so "direct" is then an unknown
        // name both for the check of --port and for open().
        if (directPortSupported())
            b.push_back(
                {"direct", txNoop("direkter Portzugriff mit ioperm (nur root, x86)"), &PortEnvironment::buildDirect});
        b.push_back({"sim", txNoop("simulierter Progler mit virtuellem PIC"), &PortEnvironment::buildSimulated});
        return b;
    }();
    return backends;
}

const PortBackend* portBackendByName(std::string_view name)
{
    for (const PortBackend& b : portBackends())
        if (b.name == name)
            return &b;
    return nullptr;
}

PortEnvironment::PortEnvironment() = default;

// Fetch clock, port and frontend after open() only: the wrappers are set at its end, and calls
// made on the plain objects do not reach the trace.
Clock& PortEnvironment::clock() { return tracedClock_ ? static_cast<Clock&>(*tracedClock_) : *clock_; }

PortIo& PortEnvironment::io() { return tracedPort_ ? static_cast<PortIo&>(*tracedPort_) : *io_; }

Frontend& PortEnvironment::frontend()
{
    return tracedFrontend_ ? static_cast<Frontend&>(*tracedFrontend_) : *userFrontend_;
}

std::optional<std::string> PortEnvironment::open(const PortOptions& options, const HardwareSettings& settings,
                                                 Frontend& user)
{
    const PortBackend* backend = portBackendByName(options.port);
    if (!backend)
        return tx("unbekannter Portzugriff: %1", options.port);
    // Has to come before the tracing part, which wraps the objects made here. It also means that a
    // failed build leaves an existing trace file as it was, since that is emptied only below.
    if (auto problem = backend->build(*this, options, settings, user))
        return problem;
    if (!options.traceFile.empty()) {
        traceFile_ = std::make_unique<std::ofstream>(options.traceFile, std::ios::out | std::ios::trunc);
        traceName_ = options.traceFile;
        // Returning here leaves trace_ empty, so flushTrace and the destructor take it as a run
        // without a trace.
        if (!*traceFile_)
            return tx("Trace-Datei kann nicht geschrieben werden: %1", options.traceFile);
        trace_ = std::make_unique<TraceLog>(*traceFile_);
        // The three wrappers share one log, so port accesses, waits and messages end up in a
        // single sequence. The simulated board keeps the plain clock it was built with.
        tracedPort_ = std::make_unique<TracingPort>(*io_, *trace_);
        tracedClock_ = std::make_unique<TracingClock>(*clock_, *trace_);
        tracedFrontend_ = std::make_unique<TracingFrontend>(*userFrontend_, *trace_);
    }
    return std::nullopt;
}

std::vector<std::string> PortEnvironment::chipComplaints() const
{
    std::vector<std::string> lines;
    if (!pic_)
        return lines;
    for (std::size_t k = 0; k < sim::kPicEventKinds; ++k) {
        const auto kind = static_cast<sim::PicEventKind>(k);
        if (kind == sim::PicEventKind::ModeEntryOrder || !pic_->hasEvent(kind))
            continue;
        const auto& events = pic_->events();
        // The count and the list of events are separate: a kind may have been counted without an
        // entry in the list, and then the line goes out without an example text.
        const auto first =
            std::find_if(events.begin(), events.end(), [kind](const sim::PicEvent& e) { return e.kind == kind; });
        const std::string count = std::to_string(pic_->eventCount(kind));
        const std::string_view name = sim::picEventKindName(kind);
        lines.push_back(first != events.end()
                            ? tx("simulierter PIC bemängelt %1x %2, zuerst: %3", count, name, first->text)
                            : tx("simulierter PIC bemängelt %1x %2", count, name));
    }
    return lines;
}

// Lets changed settings take effect on the simulated board after open(); on a real port it does
// nothing.
void PortEnvironment::followSettings(const HardwareSettings& settings)
{
    if (board_)
        board_->setWiring(wiringOrDefault(settings));
}

std::optional<std::string> PortEnvironment::flushTrace()
{
    if (!trace_)
        return std::nullopt;
    trace_->flush();
    // A stream keeps its error state, so a write that failed earlier in the run is noticed here
    // too, not just a failed flush. traceFile_ is set whenever trace_ is.
    if (traceFile_->good())
        return std::nullopt;
    return tx("--trace %1: Schreibfehler", traceName_);
}

}  // namespace kolbrix
