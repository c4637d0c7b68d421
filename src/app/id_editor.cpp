/*
 * Connects the widgets of a four-row ID editor to an IdEditorModel, which decides what each row
 * shows. A user's change runs a handler that passes the row number and new state to the model,
 * then showRows() draws all four rows again from it. The stored values come in through
 * FormActivate(), on showing and on window activation, and go back through storeEditorIds() only
 * when the window closes.
 */
#include "app/id_editor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "app/command_runner.h"
#include "appmodel/app_model.h"
#include "gui/conversions.h"
#include "gui/help_window.h"
#include "ui_id_editor.h"

namespace kolbrix {

// ---- TIdGroupBox -----------------------------------------------------------------------

namespace {

// An enabled control takes its own clicks; the frame and disabled controls belong to the
// group, so a click on a switched-off track bar switches its ID on.
bool hitsFrame(const QGroupBox* box, QPoint pos)
{
    // The mouse stays grabbed after a press, so a release can arrive from outside the box.
    // childAt() gives null there too, which would otherwise count as a hit on the frame.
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
    // Decided before the signal goes out, because the handler redraws the rows and may enable the
    // very track bar that was clicked.
    const bool click = pressed_ && event->button() == Qt::LeftButton && hitsFrame(this, event->position().toPoint());
    pressed_ = false;
    QGroupBox::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

// ---- TIdEdit ---------------------------------------------------------------------------

TIdEdit::TIdEdit(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(model), ui_(std::make_unique<Ui::IdEditor>())
{
    ui_->setupUi(this);
    // Closing also deletes the window, so a pointer to it must not be used after control returns
    // to the event loop following closed().
    setAttribute(Qt::WA_DeleteOnClose);
    groupBoxes_ = {ui_->ID0GroupBox, ui_->ID1GroupBox, ui_->ID2GroupBox, ui_->ID3GroupBox};
    trackBars_ = {ui_->ID0TrackBar, ui_->ID1TrackBar, ui_->ID2TrackBar, ui_->ID3TrackBar};
    checkBoxes_ = {ui_->ID0CheckBox, ui_->ID1CheckBox, ui_->ID2CheckBox, ui_->ID3CheckBox};
    labels_ = {ui_->ID0Label, ui_->ID1Label, ui_->ID2Label, ui_->ID3Label};
    for (int x = 0; x < 4; ++x) {
        // The model chains its handlers itself; the widgets report the user's changes.
        connect(checkBoxes_[x], &QCheckBox::toggled, this, [this, x] { CheckBoxClick(x); });
        connect(trackBars_[x], &QSlider::valueChanged, this, [this, x] { TrackBarChange(x); });
        connect(groupBoxes_[x], &TIdGroupBox::clicked, this, [this, x] { GroupBoxClick(x); });
    }
    connect(ui_->Button1, &QPushButton::clicked, this, &TIdEdit::Button1Click);

    gui::installHelpKey(this, kHelpTopic);
    showRows();
}

TIdEdit::~TIdEdit() = default;

QPushButton* TIdEdit::button() const { return ui_->Button1; }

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

// Goes through closeEvent(), so the button and the close box store the values by the same path.
void TIdEdit::Button1Click() { close(); }

void TIdEdit::FormClose()
{
    // While a command holds the values back, the user gets a notice; its parent is the main
    // window, as this one is about to go. closed() follows either way.
    if (app_.storeEditorIds(editor_) == CommandSession::Applied::AfterCommand)
        app::showAfterCommandNotice(parentWidget(), tx(kIdsAfterCommand));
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
        const IdEditorRow& row = editor_.rows()[x];
        // setChecked() and setValue() emit toggled and valueChanged on a change. Unblocked,
        // drawing row 0 would call CheckBoxClick(0) and write half-drawn widget state back into
        // the model.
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
