#pragma once

#include <QDialog>

#include <memory>
#include <optional>

#include "base/frontend.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class CalibrationEdit;
}

namespace kolbrix::app {

// "Kalibrierwert": a lost calibration value typed in by hand before an erase, in the ID
// editor's look. Modal; "O.K." only takes a value of the question's kind as the command
// line's option would, "Abbrechen" and the close box give nothing.
class TCalibrationEdit : public QDialog {
    Q_OBJECT
public:
    explicit TCalibrationEdit(const CalibrationQuestion& question, QWidget* parent = nullptr);
    ~TCalibrationEdit() override;

    QLineEdit* valueEdit() const;
    QLabel* formLabel() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;
    // The value given with "O.K."; nothing otherwise.
    std::optional<CalibrationValue> value() const { return value_; }

    void accept() override;

private:
    // The typed text as a value of the question's form; nothing while it is none.
    std::optional<CalibrationValue> typed() const;
    void check();

    std::unique_ptr<Ui::CalibrationEdit> ui_;
    CalibrationQuestion question_;
    std::optional<CalibrationValue> value_;
};

}  // namespace kolbrix::app
