#pragma once

#include <QDialog>

#include <memory>

#include "appmodel/setup_presets.h"
#include "gui/setup_controls.h"
#include "link/hardware_settings.h"

namespace Ui {
class TesterSetupDialog;
}

namespace kolbrix::tester {

// The tester's reduced hardware setup: driver, switch and the two board presets.
// Modeless; closing it emits settingsStored with the controls' choice.
class TSetupDialog : public QDialog {
    Q_OBJECT
public:
    TSetupDialog(const HardwareSettings& current, QWidget* parent = nullptr);
    ~TSetupDialog() override;

signals:
    void settingsStored(const kolbrix::HardwareSettings& chosen);

public slots:
    void Button1Click();
    // Escape closes like every other way out, so the settings are stored too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    // The presets' state onto the widgets, without running the handlers again.
    gui::SetupWidgets widgets() const;
    void showControls();

    HardwareSettings settings_;
    SetupPresets presets_{SetupVariant::WithoutFA};
    std::unique_ptr<Ui::TesterSetupDialog> ui_;
};

}  // namespace kolbrix::tester
