#pragma once

#include <QDialog>

#include "appmodel/setup_presets.h"
#include "gui/setup_controls.h"

class QCloseEvent;
class QPushButton;

namespace kolbrix::gui {

// What the programs' hardware setups share: the presets of their variant drive the driver,
// switch and board controls, and every way out ("OK", the close box, Escape) stores through
// FormClose. Modeless; a store that fails keeps the window open.
class TSetupDialogBase : public QDialog {
    Q_OBJECT
public slots:
    void Button1Click();
    // Escape is one more way to close, so it stores like the others.
    void reject() override;

protected:
    TSetupDialogBase(SetupVariant variant, QWidget* parent);

    // Once the form is set up: the controls the presets drive and the button that closes.
    void usePresetControls(const SetupWidgets& widgets, QPushButton* ok);
    // The presets' state onto the widgets, without running the handlers again.
    void showControls();
    // False keeps the window open; the reason has been shown.
    virtual bool FormClose() = 0;
    void closeEvent(QCloseEvent* event) override;

    SetupPresets presets_;

private:
    SetupWidgets widgets_;
};

}  // namespace kolbrix::gui
