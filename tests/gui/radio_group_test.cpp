// The shared radio group: selection by index, its change signal, and no selection at all.
#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "gui/radio_group.h"

using kolbrix::gui::TRadioGroup;

class RadioGroupTest : public QObject {
    Q_OBJECT

private slots:
    void itemsInOrderAndNoneSelectedAtFirst();
    void changeSignalFiresOnceForEachRealChange();
    void anIndexOutsideTheItemsClearsTheSelection();
    void aDisabledGroupIgnoresClicks();
    void itemsGivenLaterReplaceTheOldOnes();
};

void RadioGroupTest::itemsInOrderAndNoneSelectedAtFirst()
{
    TRadioGroup group("Schalter", {"a", "b", "c"});
    QCOMPARE(group.title(), QString("Schalter"));
    QCOMPARE(group.itemCount(), 3);
    QCOMPARE(group.item(2)->text(), QString("c"));
    QCOMPARE(group.item(3), nullptr);
    QCOMPARE(group.itemIndex(), -1);
}

void RadioGroupTest::changeSignalFiresOnceForEachRealChange()
{
    TRadioGroup group("G", {"a", "b", "c"});
    QSignalSpy changed(&group, &TRadioGroup::itemIndexChanged);

    group.setItemIndex(1);          // from code
    group.item(2)->click();         // by the user
    group.item(2)->click();         // already selected: no change
    group.setItemIndex(2);          // the same from code
    QCOMPARE(group.itemIndex(), 2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.at(1).at(0).toInt(), 2);

    // Blocking the group's signals silences code changes, as a dialog showing its model needs.
    {
        const QSignalBlocker quiet(&group);
        group.setItemIndex(0);
    }
    QCOMPARE(group.itemIndex(), 0);
    QCOMPARE(changed.count(), 2);
}

void RadioGroupTest::anIndexOutsideTheItemsClearsTheSelection()
{
    TRadioGroup group("G", {"a", "b"});
    QSignalSpy changed(&group, &TRadioGroup::itemIndexChanged);
    group.setItemIndex(-1);  // nothing selected yet: no change
    QCOMPARE(changed.count(), 0);

    group.setItemIndex(1);
    group.setItemIndex(5);
    QCOMPARE(group.itemIndex(), -1);
    QVERIFY(!group.item(0)->isChecked() && !group.item(1)->isChecked());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), -1);

    // Still one choice at a time afterwards.
    group.item(0)->click();
    group.item(1)->click();
    QVERIFY(!group.item(0)->isChecked());
    QCOMPARE(group.itemIndex(), 1);
}

void RadioGroupTest::aDisabledGroupIgnoresClicks()
{
    TRadioGroup group("G", {"a", "b"});
    group.setItemIndex(0);
    group.setEnabled(false);
    group.item(1)->click();
    QCOMPARE(group.itemIndex(), 0);
}

// As a form builds it: the group first, its items afterwards.
void RadioGroupTest::itemsGivenLaterReplaceTheOldOnes()
{
    TRadioGroup group;
    group.setItems({"a", "b", "c"});
    group.setItemIndex(2);
    QSignalSpy changed(&group, &TRadioGroup::itemIndexChanged);
    group.setItems({"x", "y"});
    QCOMPARE(group.items(), QStringList({"x", "y"}));
    QCOMPARE(group.itemCount(), 2);
    QCOMPARE(group.itemIndex(), -1);
    QCOMPARE(group.findChildren<QRadioButton*>().size(), 2);
    // The items sit above the stretch, in order.
    const auto* column = group.layout();
    QCOMPARE(column->itemAt(0)->widget(), group.item(0));
    QCOMPARE(column->itemAt(1)->widget(), group.item(1));
    QVERIFY(column->itemAt(2)->spacerItem());
    group.item(1)->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(group.itemIndex(), 1);
}

QTEST_MAIN(RadioGroupTest)
#include "radio_group_test.moc"
