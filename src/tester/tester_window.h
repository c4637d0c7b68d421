#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QMainWindow>

#include "appmodel/tester_model.h"
#include "base/frontend.h"
#include "gui/panel_frontend.h"

class QTimer;

namespace Ui {
class TesterWindow;
}

namespace kolbrix::tester {

class TSetupDialog;

inline constexpr std::string_view kTesterTitle = "KolbrixTester";

// The search's two failure boxes with the port's reason below them, as the programmer shows
// them: "blinder Test an LPT1" alone leaves a user without a port node guessing.
class SearchReasonFrontend final : public ForwardingFrontend {
public:
    using Reason = std::function<std::optional<std::string>()>;
    SearchReasonFrontend(Frontend& inner, Reason reason) : ForwardingFrontend(inner), reason_(std::move(reason)) {}

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    Reason reason_;
};

// The tester's main window: switches each board line by a check box and shows the
// feedback input; the model does the switching.
class TVUVizar : public QMainWindow {
    Q_OBJECT
public:
    using SettingsObserver = TesterModel::SettingsObserver;

    TVUVizar(PortIo& io, Clock& clock, Frontend& frontend, SettingsObserver settingsChanged = {},
             QWidget* parent = nullptr);
    ~TVUVizar() override;

    const HardwareSettings& settings() const { return model_.settings(); }
    const SmallPort& smallPort() const { return model_.smallPort(); }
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
    void SetupDialogClosed(const HardwareSettings& chosen);
    void showSearch(SearchResult result);

    std::unique_ptr<Ui::TesterWindow> ui_;
    gui::PanelFrontend panels_;
    SearchReasonFrontend searchBoxes_;
    TesterModel model_;
    QTimer* Timer1;
};

}  // namespace kolbrix::tester
