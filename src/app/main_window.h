#pragma once

#include <QWidget>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_runner.h"
#include "appmodel/app_model.h"
#include "base/frontend.h"
#include "device/progress.h"
#include "gui/message_box_frontend.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace kolbrix {
class THexdatei;
class TMem;
class TReass;
class TStartForm;
}  // namespace kolbrix

namespace kolbrix::gui {
class PanelLabel;
class TRadioGroup;
}  // namespace kolbrix::gui

namespace kolbrix::app {

class ConfigPanelView;
class MainToolBar;
class TGauge;
class TSetupDialog;
class ViewerWindows;

// What main tells the window about the run beyond port and clock.
struct WindowOptions {
    const BuildProfile* build = &fullBuild();
    std::filesystem::path settingsFile;
    // The system calls the setup dialog writes the settings file with (tests make them fail).
    const FileCalls* settingsCalls = nullptr;
    std::vector<StartSwitch> switches;  // the "/" switches, in order
    // Set when the board is simulated: the window says so after its caption.
    std::optional<std::string> simulatedChip;
    // Files the run already uses, by role; a HEX file the user picks may be none of them.
    std::vector<std::pair<std::string, std::string>> runFiles;
    // The simulated board follows the stored wiring.
    std::function<void(const HardwareSettings&)> settingsChanged;
    // Around every chip command (the simulated chip's state file): a reason stops the
    // command before it starts, or reports a failed store after it.
    std::function<std::optional<std::string>()> beforeChipCommand;
    std::function<std::optional<std::string>()> afterChipCommand;
    // A caught SIGINT/SIGTERM/SIGHUP, 0 when none.
    std::function<int()> signalPending;
};

// The caption's note while the board is simulated.
QString simulationSuffix(const std::string& chip);

// The main window: every control at its design place, each handler one call into the
// application model and a redraw of the controls from its state.
class TVUVizar : public QWidget, private AppEvents {
    Q_OBJECT
public:
    TVUVizar(PortIo& io, Clock& clock, Frontend& user, WindowOptions options = {}, QWidget* parent = nullptr);
    ~TVUVizar() override;

    AppModel& model() { return model_; }
    // The frontend the model reports through: the window's displays, then the user's boxes.
    Frontend& display();
    bool commandRunning() const;
    // A signal or close request stopped the start-up or a command; the window is closing.
    bool endRequested() const { return endRequested_; }
    // "Hardwareeinstellung": a new setup window at every click.
    TSetupDialog* ToolButton6Click();
    // The viewers: a new window at every click, living until the program ends; the info
    // window removes itself after its time.
    TStartForm* ToolButton7Click();
    TMem* ToolButton8Click();
    THexdatei* ToolButton9Click();
    TReass* ToolButton11Click();
    // The setup window stored the settings: adapt to the board.
    void SetupDialogClosed();

signals:
    // "Ende": the driver is closed; the program ends now.
    void programEnded();

public slots:
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton5Click();
    void ToolButton12Click();
    void ToolButton13Click();
    // "Leertest": the chip read, and the first cell that is not erased named.
    void ToolButton14Click();
    void ProgBTNClick();
    void ReadBTNClick();
    void CompBTNClick();
    void EraseBTNClick();
    void AntiCpBTNClick();
    void DetectBTNClick();
    // An entry of the type list picked (with the click's own work where the build has it).
    void TypComboBoxChange(int index);
    void ConfigCheckBoxClick();
    void IDCheckBoxClick();
    void DATACheckBoxClick();
    void CP1CheckBoxClick();
    void TaktRadioGroup1Click();
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Display;
    friend class Display;

    void buildControls();
    void buildStatusBar();
    void orderTabStops();
    void styleDisplays();
    void connectControls();
    void installHelpKeys();
    void FormCreate();
    // Starts one chip command on the worker, with the state file around it; after: on the GUI
    // thread once it has ended, unless the window is closing.
    void chipCommand(std::function<void()> run, std::function<void()> after = {});
    template <class Status>
    void chipCommand(Status (AppModel::*click)());
    void commandEnded(std::exception_ptr failure);
    // On the worker, after a command: what the user must know of one that did not run.
    void sayNotRun(CommandStatus status);
    bool takesInputDuringCommand(QWidget* receiver) const;
    // Shows the model's state on every control, signals blocked.
    void redraw();
    void adaptToBoard();
    // The chosen type's board notice, the first time it comes up in this run.
    void showBoardNotice();
    const BuildProfile& build() const { return model_.profile(); }
    void drawGauges();
    void copyConfigControls();
    void configClick(void (AppModel::*handler)());
    int stopRequest() const;

    void hexFileLoaded(bool reload) override;
    void settingsChanged(const HardwareSettings& settings) override;

    std::unique_ptr<Ui::MainWindow> ui_;
    WindowOptions options_;
    std::unique_ptr<Display> display_;
    // The configuration controls and their fields of the panel model.
    std::unique_ptr<ConfigPanelView> configView_;
    std::unique_ptr<MainToolBar> toolBar_;
    AppModel model_;
    std::unique_ptr<ViewerWindows> viewers_;
    OkBlink blink_;
    CommandRunner* runner_ = nullptr;
    // Set on the GUI thread, read by the worker at every frame.
    std::atomic<bool> closeRequested_ = false;
    bool endRequested_ = false;
    // The calibration the running or last command read, and what restores it after a stop
    // that left it erased.
    QString calibrationLine_;
    std::string calibrationAtRisk_;
    bool tellingCalibration_ = false;  // its box is shown
    // The controls the form does not hold.
    gui::PanelLabel* StatusPanel0 = nullptr;
    gui::PanelLabel* StatusPanel1 = nullptr;
    QLabel* ChecksumPanel = nullptr;
    QTimer* Timer1 = nullptr;
};

// The boxes and dialogs a person answers: the plain message box and Qt's file dialogs.
class DialogFrontend final : public Frontend {
public:
    void setParentWidget(QWidget* parent);
    void setGiveUpCheck(std::function<bool()> check) { boxes_.setGiveUpCheck(std::move(check)); }
    void status(StatusPanel /*panel*/, std::string_view /*text*/) override {}
    std::optional<std::string> chooseOpenFile(const FileDialog& dialog) override;
    std::optional<std::string> chooseSaveFile(const FileDialog& dialog) override;
    void openWebAddress(std::string_view address) override;
    // The Ja/Nein box.
    bool confirm(std::string_view text) override { return boxes_.confirm(text); }
    // The "Kalibrierwert" form; a give-up check that fires closes it as "Abbrechen".
    std::optional<CalibrationValue> askCalibration(const CalibrationQuestion& question) override;
    bool asksCalibration() const override;

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    std::optional<std::string> choose(const FileDialog& dialog, bool save);
    QWidget* parent_ = nullptr;
    gui::MessageBoxFrontend boxes_;
};

}  // namespace kolbrix::app
