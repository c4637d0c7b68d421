#include "tester/setup_dialog.h"

#include <QCloseEvent>

#include "gui/setup_controls.h"
#include "ui_setup_dialog.h"

namespace kolbrix::tester {

TSetupDialog::TSetupDialog(const HardwareSettings& current, QWidget* parent)
    : QDialog(parent), settings_(current), ui_(std::make_unique<Ui::TesterSetupDialog>())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // The presets chain their handlers themselves; the widgets only report the user's
    // changes and show the result.
    gui::connectSetupControls(this, widgets(), presets_);
    connect(ui_->Button1, &QPushButton::clicked, this, &TSetupDialog::Button1Click);

    FormCreate();
}

TSetupDialog::~TSetupDialog() = default;

void TSetupDialog::FormCreate()
{
    presets_.FormCreate(settings_);
    showControls();
}

gui::SetupWidgets TSetupDialog::widgets() const
{
    return {ui_->TreiberRadioGroup, ui_->SchalterRadioGroup, ui_->QDCheckBox, ui_->B1CheckBox, nullptr};
}

void TSetupDialog::showControls() { gui::showSetupControls(widgets(), presets_.controls()); }

void TSetupDialog::Button1Click() { close(); }

void TSetupDialog::reject() { close(); }

void TSetupDialog::FormClose()
{
    presets_.FormClose(settings_);
    emit settingsStored(settings_);
}

void TSetupDialog::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

}  // namespace kolbrix::tester
