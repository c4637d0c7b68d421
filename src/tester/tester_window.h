#pragma once

#include <functional>
#include <string_view>

#include <QMainWindow>

#include "gui/panel_frontend.h"
#include "link/clock.h"
#include "base/frontend.h"
#include "link/hardware_settings.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;

namespace kolbrix::tester {

class TSetupDialog;

inline constexpr std::string_view kTesterCaption = "ParallelportProglerTester V 1.1 (Tavrik)";
inline constexpr std::string_view kTesterTitle = "KolbrixTester";
inline constexpr std::string_view kTesterFoundMessage =
    "OK: Progler gefunden,\r\rHardwareeinstellung des Proglers prüfen";
inline constexpr std::string_view kTesterNotFoundStatus = "kein Progler gefunden";
inline constexpr std::string_view kTesterNotFoundMessage =
    "kein Progler gefunden, deshalb:\r\rim Weiteren blinder Test an LPT1\r\rQuick and "
    "Dirty-Progler: O.K. ";
// "Programminfo", followed by the project's web address.
inline constexpr std::string_view kTesterInfo = "  Quelm-Progler-Tester\rVersion 1.1  (02.10.01)\r     ";

// The tester's loop-back base values: the application's, except that the 7406 with the
// hand switch also holds bit 3 high.
TestPatternTable testerTestPatterns();

// The tester's main window: switches each board line by a check box and shows the
// feedback input. All port traffic goes through SmallPort1, opened by the search.
class TVUVizar : public QMainWindow {
    Q_OBJECT
public:
    // Told after the setup dialog has stored new settings (a simulated board rewires).
    using SettingsObserver = std::function<void(const HardwareSettings&)>;

    TVUVizar(PortIo& io, Clock& clock, Frontend& frontend, SettingsObserver settingsChanged = {},
             QWidget* parent = nullptr);
    ~TVUVizar() override;

    const HardwareSettings& settings() const { return settings_; }
    const SmallPort& smallPort() const { return SmallPort1; }
    // Ends the program as "Ende" does as soon as pending() reports a signal (non-zero), so
    // no signal leaves the board powered.
    void endOnSignal(std::function<int()> pending);

signals:
    // "Ende": the driver is closed; the program ends now.
    void programEnded();

public slots:
    void ToolButton3Click();
    TSetupDialog* ToolButton6Click();
    void ToolButton7Click();
    void ToolButton5Click();
    void VddCheckBoxClick();
    void VppCheckBoxClick();
    void TCheckBoxClick();
    void DCheckBoxClick();
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Unticks the four line boxes, so their handlers put the lines into the idle state:
    // no program ends with 5 V or 12 V on the socket.
    void switchOff();
    void FormCreate();
    void Sync();
    void SetupDialogClosed();
    void showFeedback();

    HardwareSettings settings_;
    SmallPort SmallPort1;
    gui::PanelFrontend panels_;
    ProgrammerLink link_;
    SettingsObserver settingsChanged_;

    QToolButton* ToolButton3;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QToolButton* ToolButton5;
    QCheckBox* VddCheckBox;
    QCheckBox* VppCheckBox;
    QCheckBox* TCheckBox;
    QCheckBox* DCheckBox;
    QCheckBox* FCheckBox;
    QLabel* QDLabel;
    QTimer* Timer1;
};

}  // namespace kolbrix::tester
