#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kolbrix::gui {

// A titled group of radio buttons addressed by item index, -1 meaning none selected.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    // The forms give the items as a list of captions.
    Q_PROPERTY(QStringList items READ items WRITE setItems)
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    // An index outside the items leaves none selected.
    void setItemIndex(int index);
    int itemCount() const;
    QRadioButton* item(int index) const;
    QStringList items() const;
    // New captions for the items, as many as given; none of them is selected afterwards.
    void setItems(const QStringList& items);

signals:
    // The selection changed, by a click or from code.
    void itemIndexChanged(int index);

private:
    QButtonGroup* buttons_;
};

}  // namespace kolbrix::gui
