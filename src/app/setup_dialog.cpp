#include "app/setup_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <string>
#include <utility>

#include "app/command_runner.h"
#include "appmodel/build_profile.h"
#include "appmodel/hardware_setup.h"
#include "base/frontend.h"
#include "gui/conversions.h"
#include "gui/help_window.h"
#include "gui/radio_group.h"
#include "gui/setup_controls.h"

namespace kolbrix::app {

namespace {

constexpr int kHelpSetup = 107;
constexpr int kTrackBarMax = 10;
constexpr int kSpeedPerStep = 100;

// Trackbar position of a speed: Speed div 100 within the trackbar's range.
int trackBarPosition(int speed) { return std::clamp(speed / kSpeedPerStep, 0, kTrackBarMax); }

}  // namespace

TSetupDialog::TSetupDialog(HardwareSetup& setup, const BuildProfile& build, Frontend& display, QWidget* parent)
    : QDialog(parent), setup_(setup), display_(display),
      presets_(build.an589 ? SetupVariant::WithFA : SetupVariant::WithoutFA)
{
    setupUi(this);
    if (build.help)
        gui::installHelpKey(this, kHelpSetup);
    if (!presets_.hasFA()) {
        // Without FA the AN589 item, the last of each group, is missing.
        TreiberRadioGroup->setItems(TreiberRadioGroup->items().mid(0, presets_.treiberItemCount()));
        SchalterRadioGroup->setItems(SchalterRadioGroup->items().mid(0, presets_.schalterItemCount()));
        B1CheckBox->setToolTip("Tavrik-Progler1 oder 3 ");
        delete std::exchange(FACheckBox, nullptr);
    }
    if (!build.lines().fastTiming)
        delete std::exchange(FastCheckBox, nullptr);
    // Hidden with the automatic speed, its place stays: the window keeps its size.
    QSizePolicy keepPlace = GroupBox1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    GroupBox1->setSizePolicy(keepPlace);

    // The presets chain their handlers themselves; the widgets only report the user's
    // changes and show the result.
    gui::connectSetupControls(this, widgets(), presets_);
    connect(CheckBox1, &QCheckBox::toggled, this, &TSetupDialog::CheckBox1Click);
    connect(SButton, &QPushButton::clicked, this, &TSetupDialog::SButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TSetupDialog::Button1Click);

    FormCreate();
}

void TSetupDialog::FormCreate()
{
    setup_.openDialog(presets_);
    const HardwareSettings& settings = setup_.settings();
    showControls();
    // Ticking it from code runs its handler: an automatic speed is measured at once.
    CheckBox1->setChecked(settings.AutoSpeed);
    STrackBar->setValue(trackBarPosition(settings.Speed));
    if (FastCheckBox)
        FastCheckBox->setChecked(settings.Timing == TimingProfile::Schnell);
}

gui::SetupWidgets TSetupDialog::widgets() const
{
    return {TreiberRadioGroup, SchalterRadioGroup, QDCheckBox, B1CheckBox, FACheckBox};
}

void TSetupDialog::showControls() { gui::showSetupControls(widgets(), presets_.controls()); }

void TSetupDialog::CheckBox1Click()
{
    const bool automatic = CheckBox1->isChecked();
    GroupBox1->setVisible(!automatic);
    setup_.setAutoSpeed(automatic);
    if (automatic)
        STrackBar->setValue(trackBarPosition(setup_.settings().Speed));
}

void TSetupDialog::SButtonClick()
{
    STrackBar->setValue(trackBarPosition(setup_.measureSpeed()));
}

void TSetupDialog::Button1Click() { close(); }

// Escape is one more way to close, so it stores like the others.
void TSetupDialog::reject() { close(); }

bool TSetupDialog::FormClose()
{
    HardwareSettings next = setup_.settings();
    presets_.FormClose(next);
    // Replaces a measured speed also when the automatic speed is on.
    next.Speed = STrackBar->value() * kSpeedPerStep;
    if (FastCheckBox)
        next.Timing = FastCheckBox->isChecked() ? TimingProfile::Schnell : TimingProfile::Normal;
    SetupStoreResult stored = setup_.store(next);
    if (!stored.ok()) {
        if (const auto marker = setup_.foreignRecord(); marker && askReplace(*marker))
            stored = setup_.replaceForeignRecord(next);
    }
    emit settingsStored();
    if (stored.status == SetupStoreStatus::AfterCommand)
        showAfterCommandNotice(parentWidget(), stored.reason);
    else if (!stored.ok())
        display_.message(stored.reason);
    return stored.ok();
}

bool TSetupDialog::askReplace(std::int32_t marker)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kolbrix"),
                    gui::boxText(setup_.replaceQuestion(marker)), QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("ReplaceForeignRecord");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TSetupDialog::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace kolbrix::app
