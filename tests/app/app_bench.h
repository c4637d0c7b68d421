#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "link/settings_file.h"
#include "runtime/sim_state.h"
#include "sim/pic_socket.h"
#include "sim/virtual_pic.h"
#include "support/link_bench.h"
#include "support/widget_probe.h"

namespace kolbrix::testing {

// Passes every access on and, while recording, keeps which thread made it.
class ThreadRecordingPort final : public PortIo {
public:
    explicit ThreadRecordingPort(PortIo& inner) : inner_(inner) {}
    PortOpenResult open() override { return inner_.open(); }
    bool isOpen() const override { return inner_.isOpen(); }
    std::uint8_t read(int address) override
    {
        note();
        return inner_.read(address);
    }
    void write(int address, std::uint8_t value) override
    {
        note();
        inner_.write(address, value);
    }
    void close() override { inner_.close(); }

    std::atomic<bool> recording = false;
    // Called at every access, on the thread that makes it.
    std::function<void()> onAccess;
    std::vector<std::thread::id> threads;  // one per access while recording

private:
    void note()
    {
        if (onAccess)
            onAccess();
        if (recording) {
            const std::lock_guard lock(lock_);
            threads.push_back(std::this_thread::get_id());
        }
    }
    PortIo& inner_;
    std::mutex lock_;
};

// The main window on a simulated board with a virtual PIC, every port access, wait and
// message traced on virtual time. Boxes and file dialogs are answered by the recorder.
struct AppBench : WidgetProbe<AppBench> {
    struct Setup {
        std::optional<sim::PicModel> chip = sim::PicModel::P16F628;
        bool board = true;  // the board answers on LPT1
        bool qd = false;  // Quick and Dirty board, stored in the settings file
    };

    AppBench() : AppBench(Setup{}) {}
    explicit AppBench(Setup setup) : link(1, 1, setup.qd, setup.board ? std::optional<int>(kLpt1Base) : std::nullopt)
    {
        link.driver.stop();  // the window's model starts its own
        if (setup.chip) {
            pic = std::make_unique<sim::VirtualPic>(*setup.chip);
            socket = std::make_unique<sim::PicSocket>(*pic);
            link.board.insert(socket.get());
        }
        if (setup.qd) {
            HardwareSettings s = LinkBench::makeSettings(1, 1, true);
            if (const auto problem = SettingsFile(settingsPath()).write(s))
                qFatal("%s", problem->c_str());
        }
        link.clearTrace();
    }

    std::filesystem::path settingsPath() const { return dir.filePath("Kolbrix.ini").toStdString(); }

    // Creates the window; its FormCreate runs the command line and the search.
    void start(std::vector<std::string> arguments = {}, std::optional<std::string> simulated = std::nullopt)
    {
        app::WindowOptions o;
        o.build = build;
        o.settingsFile = settingsPath();
        o.settingsCalls = settingsCalls;
        o.switches = parseStartSwitches(arguments, build->operations().knowsSuccessors);
        o.simulatedChip = std::move(simulated);
        o.runFiles = {{"die Einstellungsdatei", settingsPath().string()}};
        o.settingsChanged = [this](const HardwareSettings& s) {
            link.board.setWiring(*sim::wiringFor(s.Treiber, s.Schalter, s.QD));
        };
        o.signalPending = [this] { return signal; };
        if (!simStateFile.empty() && pic) {
            simState = std::make_unique<SimStateTurns>(simStateFile, *pic);
            o.beforeChipCommand = [this] { return simState->before(); };
            o.afterChipCommand = [this] { return simState->after(); };
        }
        window = std::make_unique<app::TVUVizar>(ports, link.tracedClock, link.frontend, std::move(o));
    }

    // A click as the user makes it; a chip command it starts has ended when this returns.
    void click(const char* name)
    {
        WidgetProbe<AppBench>::click(name);
        waitForCommand();
    }
    void waitForCommand()
    {
        QDeadlineTimer deadline(60000);
        while (window && window->commandRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }

    // Runs `gui` once on the GUI thread while the next chip command runs on its worker,
    // at the command's first status report; the worker waits until it has run.
    void duringCommand(std::function<void()> gui)
    {
        auto fired = std::make_shared<bool>(false);
        link.recorder.onStatus = [this, fired, gui = std::move(gui)] {
            if (*fired || QThread::currentThread() == window->thread())
                return;
            *fired = true;
            QMetaObject::invokeMethod(window.get(), gui, Qt::BlockingQueuedConnection);
        };
    }

    // A file in the bench's folder.
    std::string writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path.toStdString();
    }
    static std::string example(const char* name) { return std::string(KOLBRIX_SOURCE_DIR) + "/examples/" + name; }

    // Loads a file through "HEX-File laden", the dialog answered with path.
    void load(const std::string& path)
    {
        link.recorder.openAnswer = path;
        click("ToolButton1");
    }

    QTemporaryDir dir;
    LinkBench link;
    ThreadRecordingPort ports{link.tracedPort};
    std::unique_ptr<sim::VirtualPic> pic;
    std::unique_ptr<sim::PicSocket> socket;
    int signal = 0;  // what the signal guard reports
    const FileCalls* settingsCalls = nullptr;  // the window writes its settings file with these
    const BuildProfile* build = &fullBuild();
    std::string simStateFile;  // --sim-state: the chip is loaded and stored around each command
    std::unique_ptr<SimStateTurns> simState;
    std::unique_ptr<app::TVUVizar> window;
};

}  // namespace kolbrix::testing
