#include "gui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kolbrix::gui {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), buttons_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    // Moving the selection unchecks the old item too; only the new one is news.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent) : TRadioGroup(parent)
{
    setTitle(title);
    setItems(items);
}

int TRadioGroup::itemIndex() const { return buttons_->checkedId(); }

int TRadioGroup::itemCount() const { return static_cast<int>(buttons_->buttons().size()); }

void TRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
        return;
    }
    QAbstractButton* selected = buttons_->checkedButton();
    if (!selected)
        return;
    // An exclusive group refuses to uncheck its last item.
    buttons_->setExclusive(false);
    selected->setChecked(false);
    buttons_->setExclusive(true);
    emit itemIndexChanged(-1);
}

QRadioButton* TRadioGroup::item(int index) const
{
    return static_cast<QRadioButton*>(buttons_->button(index));
}

QStringList TRadioGroup::items() const
{
    QStringList captions;
    for (int i = 0; i < itemCount(); ++i)
        captions << item(i)->text();
    return captions;
}

void TRadioGroup::setItems(const QStringList& items)
{
    // Items that stay keep their buttons, and with them their place in the focus order.
    buttons_->setExclusive(false);
    const int count = std::max(itemCount(), static_cast<int>(items.size()));
    for (int i = 0; i < count; ++i) {
        QRadioButton* button = item(i);
        if (i >= items.size()) {
            buttons_->removeButton(button);
            delete button;
        } else if (button) {
            button->setChecked(false);
            button->setText(items[i]);
        } else {
            button = new QRadioButton(items[i], this);
            buttons_->addButton(button, i);
            // The stretch stays last, below the items.
            static_cast<QVBoxLayout*>(layout())->insertWidget(i, button);
        }
    }
    buttons_->setExclusive(true);
}

}  // namespace kolbrix::gui
