#pragma once

#include <QDialog>

#include <memory>

#include "appmodel/setup_presets.h"
#include "gui/setup_controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace Ui {
class SetupDialog;
}

namespace kolbrix {
struct BuildProfile;
class Frontend;
class HardwareSetup;
}  // namespace kolbrix

namespace kolbrix::gui {
class TRadioGroup;
}

namespace kolbrix::app {

// The hardware setup: driver, switch, the three board presets and the speed. Modeless;
// closing it (OK, close box or Escape) stores the settings through the setup model (in
// effect, lines idle, file written), then emits settingsStored so the main window redraws.
// When the write fails the window stays open; the settings are already in effect.
class TSetupDialog : public QDialog {
    Q_OBJECT
public:
    TSetupDialog(HardwareSetup& setup, const BuildProfile& build, Frontend& display, QWidget* parent = nullptr);
    ~TSetupDialog() override;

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
    gui::SetupWidgets widgets() const;
    void showControls();

    HardwareSetup& setup_;
    Frontend& display_;
    SetupPresets presets_;
    std::unique_ptr<Ui::SetupDialog> ui_;

public:
    // The controls of the form; those the build lacks are null.
    gui::TRadioGroup* TreiberRadioGroup = nullptr;
    gui::TRadioGroup* SchalterRadioGroup = nullptr;
    QCheckBox* B1CheckBox = nullptr;
    QCheckBox* QDCheckBox = nullptr;
    QCheckBox* FACheckBox = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // "Schnell (Datenblattzeiten)": the timing profile; absent where the build has none.
    QCheckBox* FastCheckBox = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;  // "schnell"
    QLabel* Label2 = nullptr;  // "sicher"
    QSlider* STrackBar = nullptr;
    QPushButton* SButton = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace kolbrix::app
