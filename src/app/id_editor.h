#pragma once

#include <QGroupBox>
#include <QWidget>

#include <array>
#include <memory>

#include "appmodel/id_panel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace Ui {
class IdEditor;
}

namespace kolbrix {

class AppModel;

// The frame of one ID: a click on the frame itself, or on a disabled control inside it,
// is a click on the group.
class TIdGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// "ID Location Editor": the four editor ID values, each switched on with "ein" and set
// with a track bar 0-15. Modeless; closing it by "O.K." or the close box stores the values
// in EditorIdValues and refreshes the main window's ID controls, then emits closed().
class TIdEdit : public QWidget {
    Q_OBJECT
public:
    explicit TIdEdit(AppModel& model, QWidget* parent = nullptr);
    ~TIdEdit() override;

    static constexpr int kHelpTopic = 120;

    QGroupBox* groupBox(int x) const { return groupBoxes_[x]; }
    QSlider* trackBar(int x) const { return trackBars_[x]; }
    QCheckBox* checkBox(int x) const { return checkBoxes_[x]; }
    QLabel* label(int x) const { return labels_[x]; }
    QPushButton* button() const;

signals:
    // The values are stored and the main window's ID controls are up to date.
    void closed();

public slots:
    void FormActivate();
    void Button1Click();
    void CheckBoxClick(int x);
    void TrackBarChange(int x);
    void GroupBoxClick(int x);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    // The model's rows onto the widgets, without running the handlers again.
    void showRows();

    AppModel& app_;
    std::unique_ptr<Ui::IdEditor> ui_;
    IdEditorModel editor_;
    std::array<TIdGroupBox*, 4> groupBoxes_{};
    std::array<QSlider*, 4> trackBars_{};
    std::array<QCheckBox*, 4> checkBoxes_{};
    std::array<QLabel*, 4> labels_{};
};

}  // namespace kolbrix
