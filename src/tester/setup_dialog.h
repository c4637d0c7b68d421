#pragma once

#include <memory>

#include "gui/setup_dialog_base.h"
#include "link/hardware_settings.h"

namespace Ui {
class TesterSetupDialog;
}

namespace kolbrix::tester {

// The tester's reduced hardware setup: driver, switch and the two board presets. Closing it
// emits settingsStored with the controls' choice.
class TSetupDialog : public gui::TSetupDialogBase {
    Q_OBJECT
public:
    TSetupDialog(const HardwareSettings& current, QWidget* parent = nullptr);
    ~TSetupDialog() override;

signals:
    void settingsStored(const kolbrix::HardwareSettings& chosen);

private:
    void FormCreate();
    bool FormClose() override;

    HardwareSettings settings_;
    std::unique_ptr<Ui::TesterSetupDialog> ui_;
};

}  // namespace kolbrix::tester
