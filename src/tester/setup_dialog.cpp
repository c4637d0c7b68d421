#include "tester/setup_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kolbrix::tester {

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch();
}

int TRadioGroup::itemIndex() const { return buttons_->checkedId(); }

void TRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = buttons_->button(index))
        b->setChecked(true);
}

QRadioButton* TRadioGroup::item(int index) const
{
    return static_cast<QRadioButton*>(buttons_->button(index));
}

TSetupDialog::TSetupDialog(HardwareSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName("SetupDialog");
    setWindowTitle("Setup");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(450, 152);

    TreiberRadioGroup = new TRadioGroup("Treiberschaltkreis", {"7406", "7407 / keine"}, this);
    TreiberRadioGroup->setObjectName("TreiberRadioGroup");
    TreiberRadioGroup->setToolTip("Einstellund des Datenleitungsttreibers");
    SchalterRadioGroup = new TRadioGroup(
        "Schalter", {"4066 / npn / pnp+7406", "pnp / pnp+7407", "von Hand"}, this);
    SchalterRadioGroup->setObjectName("SchalterRadioGroup");
    SchalterRadioGroup->setToolTip("Einstellung des Spannungsschaltertyps");
    B1CheckBox = new QCheckBox("Progler1, 3 oder 5", this);
    B1CheckBox->setObjectName("B1CheckBox");
    B1CheckBox->setToolTip("Tavrik-Progler1 oder 3 ");
    QDCheckBox = new QCheckBox("Quick u. Dirty (LPT1)", this);
    QDCheckBox->setObjectName("QDCheckBox");
    QDCheckBox->setToolTip(
        "biliiger Progler ohne Lesefunktion, Treiber oder Schalter (nur an LPT1)");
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

    // toggled, not clicked: setting a box from code runs its handler like a click does,
    // and only when the state really changes.
    connect(QDCheckBox, &QCheckBox::toggled, this, &TSetupDialog::QDCheckBoxClick);
    connect(B1CheckBox, &QCheckBox::toggled, this, &TSetupDialog::B1CheckBoxClick);
    connect(Button1, &QPushButton::clicked, this, &TSetupDialog::Button1Click);

    FormCreate();
}

void TSetupDialog::FormCreate()
{
    TreiberRadioGroup->setItemIndex(static_cast<int>(settings_.Treiber));
    SchalterRadioGroup->setItemIndex(static_cast<int>(settings_.Schalter));
    if (settings_.B1)
        settings_.QD = false;
    QDCheckBox->setChecked(settings_.QD);
    B1CheckBox->setChecked(settings_.B1);
}

void TSetupDialog::enableSelectors(bool enabled)
{
    TreiberRadioGroup->setEnabled(enabled);
    SchalterRadioGroup->setEnabled(enabled);
}

// A ticked preset clears the other one, fixes both selectors to its pair and locks them.
void TSetupDialog::presetClicked(QCheckBox* preset, QCheckBox* other, SchalterTyp schalter)
{
    if (preset->isChecked()) {
        other->setChecked(false);
        TreiberRadioGroup->setItemIndex(static_cast<int>(TreiberTyp::T7407));
        SchalterRadioGroup->setItemIndex(static_cast<int>(schalter));
    }
    enableSelectors(!preset->isChecked());
}

void TSetupDialog::QDCheckBoxClick() { presetClicked(QDCheckBox, B1CheckBox, SchalterTyp::Hand); }

void TSetupDialog::B1CheckBoxClick() { presetClicked(B1CheckBox, QDCheckBox, SchalterTyp::Pnp); }

void TSetupDialog::Button1Click() { close(); }

void TSetupDialog::reject() { close(); }

void TSetupDialog::FormClose()
{
    settings_.Treiber = treiberFromIndex(TreiberRadioGroup->itemIndex()).value_or(settings_.Treiber);
    settings_.Schalter = schalterFromIndex(SchalterRadioGroup->itemIndex()).value_or(settings_.Schalter);
    settings_.QD = QDCheckBox->isChecked();
    settings_.B1 = B1CheckBox->isChecked();
    emit settingsStored();
}

void TSetupDialog::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

}  // namespace kolbrix::tester
