#pragma once

// The hardware tester without its window: the board search, one line switched at a time
// with the wait that lets a voltmeter settle, and the feedback input.

#include <functional>
#include <string>
#include <string_view>

#include "base/frontend.h"
#include "base/text_catalogue.h"
#include "link/clock.h"
#include "link/hardware_settings.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"

namespace kolbrix {

inline constexpr std::string_view kTesterFoundMessage =
    txNoop("OK: Progler gefunden,\r\rHardwareeinstellung des Proglers prüfen");
inline constexpr std::string_view kTesterNotFoundStatus = txNoop("kein Progler gefunden");
inline constexpr std::string_view kTesterNotFoundMessage =
    txNoop("kein Progler gefunden, deshalb:\r\rim Weiteren blinder Test an LPT1\r\rQuick and "
           "Dirty-Progler: O.K. ");

// "Programminfo": three lines, the last the project's web address.
std::string testerInfo();

// The tester's board: settings held in memory only, the SmallPort driver that the search
// opens, and the tester's own wiring rules. Every switch waits before it returns; the data
// line's wait is followed by a read of the feedback.
class TesterModel {
public:
    // Told after the setup is stored and before the lines go idle (a simulated board rewires).
    using SettingsObserver = std::function<void(const HardwareSettings&)>;

    TesterModel(PortIo& io, Clock& clock, Frontend& frontend, SettingsObserver settingsChanged = {});
    ~TesterModel();
    TesterModel(const TesterModel&) = delete;
    TesterModel& operator=(const TesterModel&) = delete;

    const HardwareSettings& settings() const { return settings_; }
    const SmallPort& smallPort() const { return port_; }

    // Start: default settings, then the search.
    SearchResult start();
    // "Progler suchen": opens the driver and probes LPT2, then LPT1. Reports its result in
    // the verdict panel and a box; a failed search leaves the driver open for blind tests
    // on LPT1.
    SearchResult search();

    void setVdd(bool on);
    void setVpp(bool on);
    void setClock(bool high);
    // Returns the feedback input as read after the data line's wait.
    bool setData(bool high);
    // Status bit 6 as read: true = the feedback box is checked.
    bool feedback();

    // The setup dialog closed: its driver, switch and presets take effect, the lines go idle.
    void storeSetup(const HardwareSettings& chosen);
    // "Ende" and the end of the window: the driver is closed.
    void end();

private:
    HardwareSettings settings_;
    SmallPort port_;
    Frontend& frontend_;
    ProgrammerLink link_;
    SettingsObserver settingsChanged_;
};

}  // namespace kolbrix
