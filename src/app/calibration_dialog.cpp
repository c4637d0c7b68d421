#include "app/calibration_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "gui/conversions.h"
#include "ui_calibration_dialog.h"

namespace kolbrix::app {

namespace {

// Up to four hex digits, as the memory map shows them, with "0x" or "$" if one likes.
QString digitsOf(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith("0x", Qt::CaseInsensitive))
        t = t.mid(2);
    else if (t.startsWith('$'))
        t = t.mid(1);
    return t;
}

}  // namespace

TCalibrationEdit::TCalibrationEdit(const CalibrationQuestion& question, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CalibrationEdit>()), question_(question)
{
    ui_->setupUi(this);
    setModal(true);
    ui_->QuestionLabel->setText(gui::boxText(question.text));
    ui_->ValueGroupBox->setTitle(gui::qs(question.name) + QStringLiteral(" [$%1]").arg(question.address, 4, 16, QChar('0')).toUpper());
    // Only hex digits get in; whether the value has the right form is checked below.
    ui_->ValueEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("(0[xX]?|\\$)?[0-9A-Fa-f]{0,4}"), ui_->ValueEdit));
    ui_->ValueEdit->setPlaceholderText(gui::qs(question.form));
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
    const QString digits = digitsOf(ui_->ValueEdit->text());
    bool ok = false;
    const unsigned word = digits.toUInt(&ok, 16);
    if (digits.isEmpty() || !ok || !question_.fits(word))
        return std::nullopt;
    return static_cast<CalibrationValue>(word);
}

void TCalibrationEdit::check()
{
    const bool fits = typed().has_value();
    ui_->OKButton->setEnabled(fits);
    const QString form = gui::qs(question_.form);
    if (ui_->ValueEdit->text().trimmed().isEmpty())
        ui_->FormLabel->setText("erwartet: " + form);
    else
        ui_->FormLabel->setText((fits ? "passt zur Form " : "kein Wert der Form ") + form);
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
