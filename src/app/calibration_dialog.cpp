#include "app/calibration_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/text_catalogue.h"
#include "chip/calibration_value.h"
#include "gui/conversions.h"
#include "ui_calibration_dialog.h"

namespace kolbrix::app {

TCalibrationEdit::TCalibrationEdit(const CalibrationQuestion& question, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CalibrationEdit>()), question_(question)
{
    ui_->setupUi(this);
    setModal(true);
    ui_->QuestionLabel->setText(gui::boxText(question.text));
    ui_->ValueGroupBox->setTitle(gui::qs(question.name) + QStringLiteral(" [$%1]").arg(question.address, 4, 16, QChar('0')).toUpper());
    // Whatever is typed stays as typed: a value of the wrong form is refused with the
    // reason, never cut to one that fits.
    ui_->ValueEdit->setPlaceholderText(gui::qs(calibrationForm(question.kind)));
    connect(ui_->ValueEdit, &QLineEdit::textChanged, this, &TCalibrationEdit::check);
    connect(ui_->OKButton, &QPushButton::clicked, this, &TCalibrationEdit::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &TCalibrationEdit::reject);
    check();
    ui_->ValueEdit->setFocus();
}

TCalibrationEdit::~TCalibrationEdit() = default;

QLineEdit* TCalibrationEdit::valueEdit() const { return ui_->ValueEdit; }
QLabel* TCalibrationEdit::formLabel() const { return ui_->FormLabel; }
QPushButton* TCalibrationEdit::okButton() const { return ui_->OKButton; }
QPushButton* TCalibrationEdit::cancelButton() const { return ui_->CancelButton; }

std::optional<CalibrationValue> TCalibrationEdit::typed() const
{
    return readCalibration(question_.kind, ui_->ValueEdit->text().toStdString()).value;
}

void TCalibrationEdit::check()
{
    const CalibrationEntry entry = readCalibration(question_.kind, ui_->ValueEdit->text().toStdString());
    ui_->OKButton->setEnabled(entry.value.has_value());
    if (ui_->ValueEdit->text().trimmed().isEmpty())
        ui_->FormLabel->setText(gui::qs(tx("erwartet: %1", calibrationForm(question_.kind))));
    else if (entry.value)
        ui_->FormLabel->setText(gui::qs(tx("passt zur Form %1", calibrationForm(question_.kind))));
    else
        ui_->FormLabel->setText(gui::qs(entry.problem));
}

void TCalibrationEdit::accept()
{
    // Return in the box presses "O.K." even while it is off: a value of the wrong form
    // must not get through that way.
    const std::optional<CalibrationValue> v = typed();
    if (!v)
        return;
    value_ = v;
    QDialog::accept();
}

}  // namespace kolbrix::app
