#pragma once

#include <cstdint>
#include <memory>

#include "gui/setup_dialog_base.h"

namespace Ui {
class SetupDialog;
}

namespace kolbrix {
struct BuildProfile;
class Frontend;
class HardwareSetup;
}  // namespace kolbrix

namespace kolbrix::app {

// The hardware setup: driver, switch, the three board presets and the speed. Closing it
// stores the settings through the setup model (in effect, lines idle, file written), then
// emits settingsStored so the main window redraws. When the write fails the window stays
// open; the settings are already in effect. The controls the build lacks are removed.
class TSetupDialog : public gui::TSetupDialogBase {
    Q_OBJECT
public:
    TSetupDialog(HardwareSetup& setup, const BuildProfile& build, Frontend& display, QWidget* parent = nullptr);
    ~TSetupDialog() override;

signals:
    void settingsStored();

public slots:
    void CheckBox1Click();
    void SButtonClick();

private:
    void FormCreate();
    // False when the file could not be written; the error box has been shown.
    bool FormClose() override;
    // The settings file is another version's record: may it be replaced?
    bool askReplace(std::int32_t marker);

    std::unique_ptr<Ui::SetupDialog> ui_;
    HardwareSetup& setup_;
    Frontend& display_;
};

}  // namespace kolbrix::app
