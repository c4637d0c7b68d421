#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QStringList>

#include "link/hardware_settings.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

namespace kolbrix::tester {

// A titled group of radio buttons addressed by item index.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

private:
    QButtonGroup* buttons_;
};

// The tester's reduced hardware setup: driver, switch and the two board presets.
// Modeless; closing it stores the controls in the settings and emits settingsStored.
class TSetupDialog : public QDialog {
    Q_OBJECT
public:
    TSetupDialog(HardwareSettings& settings, QWidget* parent = nullptr);

signals:
    void settingsStored();

public slots:
    void QDCheckBoxClick();
    void B1CheckBoxClick();
    void Button1Click();
    // Escape closes like every other way out, so the settings are stored too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void enableSelectors(bool enabled);
    void presetClicked(QCheckBox* preset, QCheckBox* other, SchalterTyp schalter);

    HardwareSettings& settings_;
    TRadioGroup* TreiberRadioGroup;
    TRadioGroup* SchalterRadioGroup;
    QCheckBox* B1CheckBox;
    QCheckBox* QDCheckBox;
    QPushButton* Button1;
};

}  // namespace kolbrix::tester
