#include "app/setup_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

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

template <class W>
W* named(W* widget, const char* name, std::string_view hint)
{
    widget->setObjectName(name);
    if (!hint.empty())
        widget->setToolTip(gui::qs(hint));
    return widget;
}

QLabel* colouredLabel(const char* text, const char* name, Qt::GlobalColor colour, QWidget* parent)
{
    auto* label = named(new QLabel(gui::qs(text), parent), name, {});
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

}  // namespace

TSetupDialog::TSetupDialog(HardwareSetup& setup, const BuildProfile& build, Frontend& display, QWidget* parent)
    : QDialog(parent), setup_(setup), display_(display),
      presets_(build.an589 ? SetupVariant::WithFA : SetupVariant::WithoutFA)
{
    setObjectName("SetupDialog");
    setWindowTitle("Setup");
    setModal(false);
    if (build.help)
        gui::installHelpKey(this, kHelpSetup);

    // Without FA the AN589 item, the last of each group, is missing.
    QStringList treiber{"7406", "7407 / keine", "AN589 / FA"};
    QStringList schalter{"4066 / npn / pnp+7406", "pnp / pnp+7407", "von Hand", "AN589 / FA"};
    treiber = treiber.mid(0, presets_.treiberItemCount());
    schalter = schalter.mid(0, presets_.schalterItemCount());
    TreiberRadioGroup = named(new gui::TRadioGroup(gui::qs("Treiberschaltkreis"), treiber, this), "TreiberRadioGroup",
                              "Einstellund des Datenleitungsttreibers");
    SchalterRadioGroup = named(new gui::TRadioGroup("Schalter", schalter, this), "SchalterRadioGroup",
                               "Einstellung des Spannungsschaltertyps");
    B1CheckBox = named(new QCheckBox("Progler1, 3 oder 5", this), "B1CheckBox",
                       presets_.hasFA() ? "Tavrik-Progler1, 3 oder 5 " : "Tavrik-Progler1 oder 3 ");
    QDCheckBox = named(new QCheckBox("Quick and Dirty (LPT1)", this), "QDCheckBox",
                       "biliiger Progler ohne Lesefunktion, Treiber oder Schalter (nur an LPT1)");
    if (presets_.hasFA())
        FACheckBox = named(new QCheckBox("AN589 / FA-Progler", this), "FACheckBox",
                           "Progler nach AN589 oder der Zeitschrift Funkamateur");
    CheckBox1 = named(new QCheckBox("auto. Speedregelung", this), "CheckBox1", "automatische Geschwindigkeitsregelung");
    if (build.lines().fastTiming)
        FastCheckBox = named(new QCheckBox(gui::qs(kSchnellName), this), "FastCheckBox",
                             "mit den Mindestzeiten aus den Datenblättern brennen statt mit den langen, "
                             "erprobten Wartezeiten");

    GroupBox1 = named(new QGroupBox("Geschwindigkeit manuell", this), "GroupBox1", {});
    // Hidden with the automatic speed, its place stays: the window keeps its size.
    QSizePolicy keepPlace = GroupBox1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    GroupBox1->setSizePolicy(keepPlace);
    Label1 = colouredLabel("schnell", "Label1", Qt::red, GroupBox1);
    Label2 = colouredLabel("sicher", "Label2", Qt::darkGreen, GroupBox1);
    STrackBar = named(new QSlider(Qt::Horizontal, GroupBox1), "STrackBar", "schnell oder sicher brennen?");
    STrackBar->setRange(0, kTrackBarMax);
    STrackBar->setTickPosition(QSlider::TicksBelow);
    STrackBar->setTickInterval(1);
    STrackBar->setPageStep(1);
    STrackBar->setValue(0);
    SButton = named(new QPushButton("Test", GroupBox1), "SButton", "Geschwindigkeit messen");
    SButton->setAutoDefault(false);
    Button1 = named(new QPushButton("OK", this), "Button1", "Setup beenden");
    Button1->setAutoDefault(false);

    auto* speed = new QGridLayout(GroupBox1);
    speed->addWidget(Label1, 0, 0, Qt::AlignLeft);
    speed->addWidget(Label2, 0, 1, Qt::AlignRight);
    speed->addWidget(STrackBar, 1, 0, 1, 2);
    speed->addWidget(SButton, 2, 0, 1, 2, Qt::AlignHCenter);

    auto* presets = new QVBoxLayout;
    presets->addWidget(B1CheckBox);
    presets->addWidget(QDCheckBox);
    if (FACheckBox)
        presets->addWidget(FACheckBox);
    presets->addWidget(CheckBox1);
    presets->addWidget(GroupBox1);
    if (FastCheckBox)
        presets->addWidget(FastCheckBox);
    presets->addStretch();
    presets->addWidget(Button1, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(TreiberRadioGroup);
    layout->addWidget(SchalterRadioGroup);
    layout->addLayout(presets);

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

void TSetupDialog::showControls() { gui::showSetupControls(widgets(), presets_.controls); }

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
    const SetupStoreResult stored = setup_.store(next);
    emit settingsStored();
    if (!stored.ok())
        display_.message(stored.reason);
    return stored.ok();
}

void TSetupDialog::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace kolbrix::app
