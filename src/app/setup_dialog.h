#pragma once

#include <QDialog>

#include <cstdint>

#include "appmodel/setup_presets.h"
#include "gui/setup_controls.h"
#include "ui_setup_dialog.h"

namespace kolbrix {
struct BuildProfile;
class Frontend;
class HardwareSetup;
}  // namespace kolbrix

namespace kolbrix::app {

// The hardware setup: driver, switch, the three board presets and the speed. Modeless;
// closing it (OK, close box or Escape) stores the settings through the setup model (in
// effect, lines idle, file written), then emits settingsStored so the main window redraws.
// When the write fails the window stays open; the settings are already in effect.
// The controls are the form's, named as on it; those the build lacks are null.
class TSetupDialog : public QDialog, public Ui::SetupDialog {
    Q_OBJECT
public:
    TSetupDialog(HardwareSetup& setup, const BuildProfile& build, Frontend& display, QWidget* parent = nullptr);

signals:
    void settingsStored();

public slots:
    void CheckBox1Click();
    void SButtonClick();
    void Button1Click();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // False when the file could not be written; the error box has been shown.
    bool FormClose();
    // The settings file is another version's record: may it be replaced?
    bool askReplace(std::int32_t marker);
    gui::SetupWidgets widgets() const;
    void showControls();

    HardwareSetup& setup_;
    Frontend& display_;
    SetupPresets presets_;

};

}  // namespace kolbrix::app
