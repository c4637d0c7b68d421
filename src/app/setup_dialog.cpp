/*
 * Runs the hardware setup dialog on top of the HardwareSetup model. The constructor deletes the
 * controls the build lacks, hands the rest to the base class, connects the signals and only then
 * fills the controls, because filling relies on a connected handler. While the dialog is open, the
 * automatic-speed box and the measure button act on the model at once. Everything else is gathered
 * on closing into one copy of the settings, which is stored as a whole.
 */
#include "app/setup_dialog.h"

#include <QCheckBox>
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
#include "base/text_catalogue.h"
#include "gui/conversions.h"
#include "gui/help_window.h"
#include "gui/radio_group.h"
#include "ui_setup_dialog.h"

namespace kolbrix::app {

namespace {

constexpr int kHelpSetup = 107;
constexpr int kTrackBarMax = 10;
// The division drops the remainder, so a speed of 750 shows at 7 and is stored as 700 on closing;
// 2500 is clamped to position 10.
constexpr int kSpeedPerStep = 100;

// Trackbar position of a speed: Speed div 100 within the trackbar's range.
int trackBarPosition(int speed) { return std::clamp(speed / kSpeedPerStep, 0, kTrackBarMax); }

}  // namespace

TSetupDialog::TSetupDialog(HardwareSetup& setup, const BuildProfile& build, Frontend& display, QWidget* parent)
    : TSetupDialogBase(build.an589 ? SetupVariant::WithFA : SetupVariant::WithoutFA, parent),
      ui_(std::make_unique<Ui::SetupDialog>()), setup_(setup), display_(display)
{
    ui_->setupUi(this);
    if (build.help)
        gui::installHelpKey(this, kHelpSetup);
    if (!presets_.hasFA()) {
        // Without FA the AN589 item, the last of each group, is missing.
        ui_->TreiberRadioGroup->setItems(ui_->TreiberRadioGroup->items().mid(0, presets_.treiberItemCount()));
        ui_->SchalterRadioGroup->setItems(ui_->SchalterRadioGroup->items().mid(0, presets_.schalterItemCount()));
        ui_->B1CheckBox->setToolTip(gui::qs(tx("Tavrik-Progler1 oder 3 ")));
        // The null pointer left behind goes on to usePresetControls in place of a dangling one.
        delete std::exchange(ui_->FACheckBox, nullptr);
    }
    // FormCreate and FormClose test this pointer for null before they use the box.
    if (!build.lines().fastTiming)
        delete std::exchange(ui_->FastCheckBox, nullptr);
    // Hidden with the automatic speed, its place stays: the window keeps its size.
    QSizePolicy keepPlace = ui_->GroupBox1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    ui_->GroupBox1->setSizePolicy(keepPlace);

    usePresetControls(
        {ui_->TreiberRadioGroup, ui_->SchalterRadioGroup, ui_->QDCheckBox, ui_->B1CheckBox, ui_->FACheckBox},
        ui_->Button1);
    connect(ui_->CheckBox1, &QCheckBox::toggled, this, &TSetupDialog::CheckBox1Click);
    connect(ui_->SButton, &QPushButton::clicked, this, &TSetupDialog::SButtonClick);

    FormCreate();
}

TSetupDialog::~TSetupDialog() = default;

void TSetupDialog::FormCreate()
{
    setup_.openDialog(presets_);
    const HardwareSettings& settings = setup_.settings();
    showControls();
    // Ticking it from code runs its handler: an automatic speed is measured at once.
    ui_->CheckBox1->setChecked(settings.AutoSpeed);
    ui_->STrackBar->setValue(trackBarPosition(settings.Speed));
    if (ui_->FastCheckBox)
        ui_->FastCheckBox->setChecked(settings.Timing == TimingProfile::Schnell);
}

void TSetupDialog::CheckBox1Click()
{
    const bool automatic = ui_->CheckBox1->isChecked();
    ui_->GroupBox1->setVisible(!automatic);
    // The model comes before the trackbar, which then shows the speed that holds after the switch.
    // Switching off leaves the trackbar where it was.
    setup_.setAutoSpeed(automatic);
    if (automatic)
        ui_->STrackBar->setValue(trackBarPosition(setup_.settings().Speed));
}

void TSetupDialog::SButtonClick() { ui_->STrackBar->setValue(trackBarPosition(setup_.measureSpeed())); }

bool TSetupDialog::FormClose()
{
    // Works on a copy, so nothing reaches the model before store().
    HardwareSettings next = setup_.settings();
    presets_.FormClose(next);
    // Replaces a measured speed also when the automatic speed is on.
    next.Speed = ui_->STrackBar->value() * kSpeedPerStep;
    if (ui_->FastCheckBox)
        next.Timing = ui_->FastCheckBox->isChecked() ? TimingProfile::Schnell : TimingProfile::Normal;
    SetupStoreResult stored = setup_.store(next);
    if (!stored.ok()) {
        // Only a Yes leads to a second attempt; after a No the first failure stays in stored and
        // is reported below.
        if (const auto marker = setup_.foreignRecord(); marker && askReplace(*marker))
            stored = setup_.replaceForeignRecord(next);
    }
    // Emitted before the result is examined, so also after a failed write.
    emit settingsStored();
    if (stored.status == SetupStoreStatus::AfterCommand)
        showAfterCommandNotice(parentWidget(), stored.reason);
    else if (!stored.ok())
        display_.message(stored.reason);
    return stored.ok();
}

bool TSetupDialog::askReplace(std::int32_t marker)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kolbrix"), gui::boxText(setup_.replaceQuestion(marker)),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("ReplaceForeignRecord");
    // Return alone answers No, and the foreign record is kept.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace kolbrix::app
