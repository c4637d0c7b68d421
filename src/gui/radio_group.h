#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kolbrix::gui {

// A titled group of radio buttons addressed by item index, -1 meaning none selected.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    // An index outside the items leaves none selected.
    void setItemIndex(int index);
    int itemCount() const;
    QRadioButton* item(int index) const;

signals:
    // The selection changed, by a click or from code.
    void itemIndexChanged(int index);

private:
    QButtonGroup* buttons_;
};

}  // namespace kolbrix::gui
