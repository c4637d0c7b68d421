#include "tester/setup_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/radio_group.h"
#include "gui/setup_controls.h"

namespace kolbrix::tester {

TSetupDialog::TSetupDialog(HardwareSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setObjectName("SetupDialog");
    setWindowTitle("Setup");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(450, 152);

    TreiberRadioGroup = new gui::TRadioGroup("Treiberschaltkreis", {"7406", "7407 / keine"}, this);
    TreiberRadioGroup->setObjectName("TreiberRadioGroup");
    TreiberRadioGroup->setToolTip("Einstellund des Datenleitungsttreibers");
    SchalterRadioGroup =
        new gui::TRadioGroup("Schalter", {"4066 / npn / pnp+7406", "pnp / pnp+7407", "von Hand"}, this);
    SchalterRadioGroup->setObjectName("SchalterRadioGroup");
    SchalterRadioGroup->setToolTip("Einstellung des Spannungsschaltertyps");
    B1CheckBox = new QCheckBox("Progler1, 3 oder 5", this);
    B1CheckBox->setObjectName("B1CheckBox");
    B1CheckBox->setToolTip("Tavrik-Progler1 oder 3 ");
    QDCheckBox = new QCheckBox("Quick u. Dirty (LPT1)", this);
    QDCheckBox->setObjectName("QDCheckBox");
    QDCheckBox->setToolTip("biliiger Progler ohne Lesefunktion, Treiber oder Schalter (nur an LPT1)");
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setToolTip("Setup beenden");
    Button1->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(B1CheckBox);
    right->addWidget(QDCheckBox);
    right->addStretch();
    right->addWidget(Button1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(TreiberRadioGroup);
    layout->addWidget(SchalterRadioGroup);
    layout->addLayout(right);

    // The presets chain their handlers themselves; the widgets only report the user's
    // changes and show the result.
    gui::connectSetupControls(this, widgets(), presets_);
    connect(Button1, &QPushButton::clicked, this, &TSetupDialog::Button1Click);

    FormCreate();
}

void TSetupDialog::FormCreate()
{
    presets_.FormCreate(settings_);
    showControls();
}

gui::SetupWidgets TSetupDialog::widgets() const
{
    return {TreiberRadioGroup, SchalterRadioGroup, QDCheckBox, B1CheckBox, nullptr};
}

void TSetupDialog::showControls() { gui::showSetupControls(widgets(), presets_.controls); }

void TSetupDialog::Button1Click() { close(); }

void TSetupDialog::reject() { close(); }

void TSetupDialog::FormClose()
{
    presets_.FormClose(settings_);
    emit settingsStored();
}

void TSetupDialog::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

}  // namespace kolbrix::tester
