// "Brennen" of a full 16F84A image through the main window on the simulated board with the
// real clock: wall time of the click against the time the operation prescribes itself.
//
// Two ratios. `ratio` takes every Delay unit at the length start-up calibrated; on a shared
// or frequency-scaling CPU the busy loop itself drifts by ten percent and more within
// seconds, so that figure measures the host as much as the program. `overhead_ratio` takes
// the units as long as they really ran and so shows what the window, the simulation and the
// sleeps add on top of the prescribed waits: that is the figure the goal is about.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "link/clock.h"
#include "link/port_io.h"
#include "sim/pic_socket.h"
#include "sim/virtual_board.h"
#include "sim/virtual_pic.h"

namespace kolbrix {
namespace {

// Times every top-level event delivery, so the report can say what the GUI costs.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!timing || depth_ > 0)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        ++depth_;
        QElapsedTimer t;
        t.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = static_cast<double>(t.nsecsElapsed()) * 1e-6;
        --depth_;
        eventMs += ms;
        ++events;
        if (type == QEvent::UpdateRequest || type == QEvent::Paint) {
            paintMs += ms;
            ++paints;
        }
        return result;
    }
    bool timing = false;
    double eventMs = 0;
    double paintMs = 0;
    long events = 0;
    long paints = 0;

private:
    int depth_ = 0;
};

// Answers the open dialog with the bench's file; boxes are recorded, never shown.
class BenchFrontend : public SilentFrontend {
public:
    std::optional<std::string> chooseOpenFile(const FileDialog&) override { return file; }
    std::string file;
    std::string boxes;  // the texts, for the error report

protected:
    void showMessage(std::string_view text, std::string_view) override { boxes += std::string(text) + "; "; }
};

constexpr int kWords = 1024;
constexpr int kEepromBytes = 64;
constexpr std::uint16_t kConfig = 0x3FF1;  // no code protection

std::uint16_t wordAt(int a) { return static_cast<std::uint16_t>((a * 7 + 3) & 0x3FFF); }
std::uint8_t eepromAt(int a) { return static_cast<std::uint8_t>(a * 5 + 1); }

void record(std::ofstream& out, int address, int type, const std::vector<std::uint8_t>& data)
{
    int sum = static_cast<int>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
    out << head;
    for (std::uint8_t b : data) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        out << hex;
        sum += b;
    }
    char tail[4];
    std::snprintf(tail, sizeof tail, "%02X", (-sum) & 0xFF);
    out << tail << '\n';
}

// Program memory, EEPROM at 0x2100 and the configuration word, as byte addresses.
void writeHex(const std::string& path)
{
    std::ofstream out(path);
    std::vector<std::uint8_t> bytes;
    for (int a = 0; a < kWords; ++a) {
        bytes.push_back(static_cast<std::uint8_t>(wordAt(a) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(wordAt(a) >> 8));
    }
    for (std::size_t i = 0; i < bytes.size(); i += 16)
        record(out, static_cast<int>(i), 0,
               {bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i) + 16});
    for (int a = 0; a < kEepromBytes; a += 8) {
        std::vector<std::uint8_t> e;
        for (int i = 0; i < 8; ++i) {
            e.push_back(eepromAt(a + i));
            e.push_back(0);
        }
        record(out, 0x4200 + a * 2, 0, e);
    }
    record(out, 0x400E, 0, {kConfig & 0xFF, kConfig >> 8});
    record(out, 0, 1, {});
}

// Keeps the other core busy for as long as it lives, as a compiler or a browser would.
class BusyCore {
public:
    BusyCore()
        : thread_([this] {
              volatile unsigned long spins = 0;
              while (!stop_.load(std::memory_order_relaxed))
                  spins = spins + 1;
          })
    {
    }
    ~BusyCore()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

void BM_WindowBurn16F84A(benchmark::State& state, bool otherCoreBusy)
{
    auto* app = static_cast<TimedApplication*>(qApp);
    for (auto _ : state) {
        std::optional<BusyCore> load;
        if (otherCoreBusy)
            load.emplace();
        QTemporaryDir dir;
        const std::string hex = QDir(dir.path()).filePath("full16f84a.hex").toStdString();
        writeHex(hex);

        RealClock real;
        PrescribedTime clock(real);
        sim::VirtualBoard board(sim::BoardWiring{}, clock);
        sim::VirtualPic pic(sim::PicModel::P16F84A);
        sim::PicSocket socket(pic);
        board.insert(&socket);
        sim::SimulatedPort port(board, kLpt1Base);
        BenchFrontend user;
        user.file = hex;

        app::WindowOptions o;
        o.settingsFile = QDir(dir.path()).filePath("Kolbrix.ini").toStdString();
        o.switches = {StartSwitch::selectType(typeSwitchByName("16f84"))};
        o.simulatedChip = "16F84A";
        o.settingsChanged = [&board](const HardwareSettings& s) {
            if (const auto w = sim::wiringFor(s.Treiber, s.Schalter, s.QD))
                board.setWiring(*w);
        };
        // Start-up calibrates the unit loop (Bremse) on the real clock.
        app::TVUVizar window(port, clock, user, std::move(o));
        window.show();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        // The window's controls by their names on its form, as the tests find them.
        const auto button = [&window](const char* name) { return window.findChild<QAbstractButton*>(name); };
        button("ToolButton1")->click();  // "HEX-File laden"
        user.boxes.clear();  // start-up's notes (no settings file yet) are not the burn's
        if (!button("DATACheckBox")->isChecked())
            button("DATACheckBox")->click();
        if (!window.model().image().HexFileLoaded || !button("ProgBTN")->isEnabled()) {
            state.SkipWithError("the window did not load the file or find the board");
            return;
        }

        // The real length of one calibrated unit, waited as the link's Delay waits it.
        constexpr int kProbe = 5000;
        const auto c0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kProbe; ++i)
            clock.delayUnit(window.model().settings().Speed);
        const double unitMs = Ms(std::chrono::steady_clock::now() - c0).count() / kProbe;
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();

        clock.reset();
        app->eventMs = app->paintMs = 0;
        app->events = app->paints = 0;
        app->timing = true;
        const auto t0 = std::chrono::steady_clock::now();
        button("ProgBTN")->click();  // "Brennen": starts the worker and returns
        while (window.commandRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double wallMs = Ms(std::chrono::steady_clock::now() - t0).count();
        app->timing = false;

        const ErrorStatistics& e = window.model().errors();
        if (e.total() != 0 || !user.boxes.empty()) {
            const std::string why = "the burn reported errors (" + std::to_string(e.ProgramErrors) + "/"
                + std::to_string(e.DataErrors) + "/" + std::to_string(e.ConfigIdErrors) + ") or boxes: " + user.boxes;
            state.SkipWithError(why.c_str());
            return;
        }
        for (int a = 0; a < kWords; ++a)
            if (pic.programWord(static_cast<std::uint16_t>(a)) != wordAt(a)) {
                state.SkipWithError("the chip does not hold the image");
                return;
            }
        for (int a = 0; a < kEepromBytes; ++a)
            if (pic.eepromByte(static_cast<std::uint16_t>(a)) != eepromAt(a)) {
                state.SkipWithError("the chip's EEPROM does not hold the image");
                return;
            }

        const double unitsMs = static_cast<double>(clock.units) * unitMs;
        const double prescribedMs = static_cast<double>(clock.sleptMs) + unitsMs;
        const double ratio = wallMs / prescribedMs;
        const double overheadRatio = wallMs / (static_cast<double>(clock.sleptMs) + clock.unitRealMs);
        state.counters["wall_ms"] = wallMs;
        state.counters["prescribed_ms"] = prescribedMs;
        state.counters["ratio"] = ratio;
        state.counters["overhead_ratio"] = overheadRatio;
        state.counters["sleep_ms"] = static_cast<double>(clock.sleptMs);
        state.counters["units"] = static_cast<double>(clock.units);
        state.counters["unit_us"] = unitMs * 1000;
        state.counters["sleeps"] = static_cast<double>(clock.sleeps);
        state.counters["sleep_real_ms"] = clock.sleepRealMs;
        state.counters["units_ms"] = unitsMs;
        state.counters["units_real_ms"] = clock.unitRealMs;
        state.counters["outside_clock_ms"] = wallMs - clock.insideMs();
        state.counters["events"] = static_cast<double>(app->events);
        state.counters["event_ms"] = app->eventMs;
        state.counters["paints"] = static_cast<double>(app->paints);
        state.counters["paint_ms"] = app->paintMs;
        char label[240];
        std::snprintf(label, sizeof label,
                      "%s: wall %.0f ms / (waits %lld ms + units as run %.0f ms) = %.4f (goal <= 1.01); "
                      "units at calibrated length: ratio %.4f",
                      otherCoreBusy ? "other core busy" : "idle", wallMs, static_cast<long long>(clock.sleptMs), clock.unitRealMs, overheadRatio, ratio);
        state.SetLabel(label);
        std::printf("%s\n", label);
    }
}
BENCHMARK_CAPTURE(BM_WindowBurn16F84A, idle, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowBurn16F84A, other_core_busy, true)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kolbrix

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kolbrix::TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
