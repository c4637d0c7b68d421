#pragma once

#include <QDialog>

#include "appmodel/setup_presets.h"
#include "gui/setup_controls.h"
#include "link/hardware_settings.h"

class QCheckBox;
class QPushButton;

namespace kolbrix::gui {
class TRadioGroup;
}

namespace kolbrix::tester {

// The tester's reduced hardware setup: driver, switch and the two board presets.
// Modeless; closing it stores the controls in the settings and emits settingsStored.
class TSetupDialog : public QDialog {
    Q_OBJECT
public:
    TSetupDialog(HardwareSettings& settings, QWidget* parent = nullptr);

signals:
    void settingsStored();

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

    HardwareSettings& settings_;
    SetupPresets presets_{SetupVariant::WithoutFA};
    gui::TRadioGroup* TreiberRadioGroup;
    gui::TRadioGroup* SchalterRadioGroup;
    QCheckBox* B1CheckBox;
    QCheckBox* QDCheckBox;
    QPushButton* Button1;
};

}  // namespace kolbrix::tester
