/*
 * Fills the tester's setup form from a copy of the settings and, on closing, writes the controls
 * back into that copy and emits it.
 */
#include "tester/setup_dialog.h"

#include "ui_setup_dialog.h"

namespace kolbrix::tester {

TSetupDialog::TSetupDialog(const HardwareSettings& current, QWidget* parent)
    : TSetupDialogBase(SetupVariant::WithoutFA, parent), settings_(current),
      ui_(std::make_unique<Ui::TesterSetupDialog>())
{
    ui_->setupUi(this);
    // Closing deletes the dialog, so take the result from settingsStored and don't keep the
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    usePresetControls({ui_->TreiberRadioGroup, ui_->SchalterRadioGroup, ui_->QDCheckBox, ui_->B1CheckBox, nullptr},
                      ui_->Button1);
    FormCreate();
}

TSetupDialog::~TSetupDialog() = default;

void TSetupDialog::FormCreate()
{
    presets_.FormCreate(settings_);
    showControls();
}

// The tester keeps no settings file: storing cannot fail.
bool TSetupDialog::FormClose()
{
    presets_.FormClose(settings_);
    emit settingsStored(settings_);
    return true;
}

}  // namespace kolbrix::tester
