#include "gui/setup_dialog_base.h"

#include <QCloseEvent>
#include <QPushButton>

namespace kolbrix::gui {

TSetupDialogBase::TSetupDialogBase(SetupVariant variant, QWidget* parent) : QDialog(parent), presets_(variant) {}

void TSetupDialogBase::usePresetControls(const SetupWidgets& widgets, QPushButton* ok)
{
    widgets_ = widgets;
    // The presets chain their handlers themselves; the widgets only report the user's
    // changes and show the result.
    connectSetupControls(this, widgets_, presets_);
    connect(ok, &QPushButton::clicked, this, &TSetupDialogBase::Button1Click);
}

void TSetupDialogBase::showControls() { showSetupControls(widgets_, presets_.controls()); }

void TSetupDialogBase::Button1Click() { close(); }

void TSetupDialogBase::reject() { close(); }

void TSetupDialogBase::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace kolbrix::gui
