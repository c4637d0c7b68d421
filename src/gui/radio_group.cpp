#include "gui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kolbrix::gui {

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
    // Moving the selection unchecks the old item too; only the new one is news.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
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

}  // namespace kolbrix::gui
