#include "app/id_editor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "appmodel/app_model.h"
#include "gui/conversions.h"
#include "gui/help_window.h"

namespace kolbrix {

// ---- TIdGroupBox -----------------------------------------------------------------------

namespace {

// An enabled control takes its own clicks; the frame and disabled controls belong to the
// group, so a click on a switched-off track bar switches its ID on.
bool hitsFrame(const QGroupBox* box, QPoint pos)
{
    if (!box->rect().contains(pos))
        return false;
    const QWidget* child = box->childAt(pos);
    return child == nullptr || !child->isEnabled();
}

}  // namespace

void TIdGroupBox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton && hitsFrame(this, event->position().toPoint());
    QGroupBox::mousePressEvent(event);
}

void TIdGroupBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && hitsFrame(this, event->position().toPoint());
    pressed_ = false;
    QGroupBox::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

// ---- TIdEdit ---------------------------------------------------------------------------

TIdEdit::TIdEdit(AppModel& model, QWidget* parent) : QWidget(parent, Qt::Window), app_(model)
{
    setObjectName("IdEdit");
    setWindowTitle("ID Location Editor");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout;
    for (int x = 0; x < 4; ++x) {
        const QString n = QString::number(x);
        auto* box = new TIdGroupBox(QString("ID %1 [$200%1]").arg(x), this);
        box->setObjectName("ID" + n + "GroupBox");
        auto* bar = new QSlider(Qt::Horizontal, box);
        bar->setObjectName("ID" + n + "TrackBar");
        bar->setRange(0, 15);
        bar->setPageStep(1);
        bar->setTickInterval(1);
        bar->setTickPosition(QSlider::TicksBelow);
        bar->setToolTip("ID" + n + "-Wert 0..15");
        bar->setMinimumWidth(160);
        auto* check = new QCheckBox("ein", box);
        check->setObjectName("ID" + n + "CheckBox");
        check->setToolTip("ID" + n + " ein/aus");
        auto* value = new QLabel(box);
        value->setObjectName("ID" + n + "Label");
        value->setMinimumWidth(24);

        auto* row = new QHBoxLayout;
        row->addWidget(check);
        row->addStretch();
        row->addWidget(value);
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(bar);
        inner->addLayout(row);
        grid->addWidget(box, x / 2, x % 2);

        groupBoxes_[x] = box;
        trackBars_[x] = bar;
        checkBoxes_[x] = check;
        labels_[x] = value;

        // The model chains its handlers itself; the widgets report the user's changes.
        connect(check, &QCheckBox::toggled, this, [this, x] { CheckBoxClick(x); });
        connect(bar, &QSlider::valueChanged, this, [this, x] { TrackBarChange(x); });
        connect(box, &TIdGroupBox::clicked, this, [this, x] { GroupBoxClick(x); });
    }

    Button1 = new QPushButton("O.K.", this);
    Button1->setObjectName("Button1");
    Button1->setToolTip("fertig");
    connect(Button1, &QPushButton::clicked, this, &TIdEdit::Button1Click);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    gui::installHelpKey(this, kHelpTopic);
    showRows();
}

bool TIdEdit::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TIdEdit::showEvent(QShowEvent* event)
{
    // A window manager may show a new window without activating it; closing an editor
    // that never followed the stored values would overwrite them with the design state.
    if (!event->spontaneous())
        FormActivate();
    QWidget::showEvent(event);
}

void TIdEdit::FormActivate()
{
    editor_.FormActivate(app_.image());
    showRows();
}

void TIdEdit::CheckBoxClick(int x)
{
    editor_.setChecked(x, checkBoxes_[x]->isChecked(), app_.image());
    showRows();
}

void TIdEdit::TrackBarChange(int x)
{
    editor_.setPosition(x, trackBars_[x]->value());
    showRows();
}

void TIdEdit::GroupBoxClick(int x)
{
    editor_.GroupBoxClick(x, app_.image());
    showRows();
}

void TIdEdit::Button1Click() { close(); }

void TIdEdit::FormClose()
{
    app_.storeEditorIds(editor_);
    emit closed();
}

void TIdEdit::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TIdEdit::showRows()
{
    for (int x = 0; x < 4; ++x) {
        const IdEditorRow& row = editor_.rows[x];
        const QSignalBlocker quietCheck(checkBoxes_[x]);
        const QSignalBlocker quietBar(trackBars_[x]);
        checkBoxes_[x]->setChecked(row.checked);
        trackBars_[x]->setValue(row.position);
        trackBars_[x]->setEnabled(row.trackBarEnabled);
        labels_[x]->setText(gui::qs(row.label));
        labels_[x]->setEnabled(row.labelEnabled);
    }
}

}  // namespace kolbrix
