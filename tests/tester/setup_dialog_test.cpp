// The tester's setup dialog: how the presets tie the selectors, and what closing it does
// to the settings, the QaD label and the lines.
#include <QPointer>
#include <QtTest>

#include "tester_bench.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

struct DialogView {
    tester::TSetupDialog* dialog;

    QAbstractButton* box(const char* name) const { return dialog->findChild<QAbstractButton*>(name); }
    gui::TRadioGroup* group(const char* name) const
    {
        return dialog->findChild<gui::TRadioGroup*>(name);
    }
    // Treiber, Schalter, QD, B1 and whether the selectors take clicks, as one string.
    QString state() const
    {
        const bool treiberOn = group("TreiberRadioGroup")->isEnabled();
        const bool schalterOn = group("SchalterRadioGroup")->isEnabled();
        return QString("T%1 S%2 QD%3 B1%4 %5")
            .arg(group("TreiberRadioGroup")->itemIndex())
            .arg(group("SchalterRadioGroup")->itemIndex())
            .arg(box("QDCheckBox")->isChecked())
            .arg(box("B1CheckBox")->isChecked())
            .arg(treiberOn && schalterOn ? "frei" : (!treiberOn && !schalterOn ? "gesperrt" : "halb"));
    }
};

}  // namespace

class SetupDialogTest : public QObject {
    Q_OBJECT

private slots:
    void presetsTieTheSelectors();
    void closingStoresTheControlsAndIdlesTheLines();
};

void SetupDialogTest::presetsTieTheSelectors()
{
    TesterBench bench;
    bench.start();
    DialogView d{bench.openSetup()};
    QCOMPARE(d.dialog->windowTitle(), QString("Setup"));
    QCOMPARE(d.state(), QString("T1 S1 QD0 B11 gesperrt")); // defaults: the B1 preset

    d.box("QDCheckBox")->click();
    QCOMPARE(d.state(), QString("T1 S2 QD1 B10 gesperrt"));
    d.box("QDCheckBox")->click();
    QCOMPARE(d.state(), QString("T1 S2 QD0 B10 frei"));
    d.group("TreiberRadioGroup")->item(0)->click();
    d.group("SchalterRadioGroup")->item(0)->click();
    QCOMPARE(d.state(), QString("T0 S0 QD0 B10 frei"));
    d.box("B1CheckBox")->click();
    QCOMPARE(d.state(), QString("T1 S1 QD0 B11 gesperrt"));
    d.box("QDCheckBox")->click();
    QCOMPARE(d.state(), QString("T1 S2 QD1 B10 gesperrt"));
    // A locked group ignores clicks.
    d.group("TreiberRadioGroup")->item(0)->click();
    QCOMPARE(d.group("TreiberRadioGroup")->itemIndex(), 1);
}

void SetupDialogTest::closingStoresTheControlsAndIdlesTheLines()
{
    TesterBench bench;
    bench.start();
    bench.click("VddCheckBox"); // pnp: bit 2 cleared, register 0x08
    auto* qdLabel = bench.widget<QLabel>("QDLabel");
    QVERIFY(qdLabel->isHidden());
    bench.link.clearTrace();

    QPointer<tester::TSetupDialog> dialog = bench.openSetup();
    DialogView{dialog}.box("QDCheckBox")->click();
    DialogView{dialog}.box("Button1")->click();
    QVERIFY(!dialog || !dialog->isVisible());
    const HardwareSettings& s = bench.window->settings();
    QCOMPARE(s.Treiber, TreiberTyp::T7407);
    QCOMPARE(s.Schalter, SchalterTyp::Hand);
    QVERIFY(s.QD && !s.B1);
    QVERIFY(!qdLabel->isHidden());
    QCOMPARE(bench.link.board.wiring().driver, sim::DriverChip::QuickAndDirty);
    // Idle for the hand switch: clock and data low, then only the prompt.
    QCOMPARE(bench.trace(), QStringList({"R 0378 08", "W 0378 08", "M 12V ausschalten"}));
    QVERIFY2(bench.checked("VddCheckBox"), "the switch boxes keep their check marks");

    // Opened again it shows the stored preset; Escape stores like OK does.
    DialogView again{bench.openSetup()};
    QCOMPARE(again.state(), QString("T1 S2 QD1 B10 gesperrt"));
    again.box("B1CheckBox")->click();
    QTest::keyClick(again.dialog, Qt::Key_Escape);
    QVERIFY(s.B1 && !s.QD);
    QCOMPARE(s.Schalter, SchalterTyp::Pnp);
    QVERIFY(qdLabel->isHidden());

    // With the driver closed ("Ende") closing the dialog leaves the port alone.
    bench.click("ToolButton5");
    bench.link.clearTrace();
    bench.configure(0, 0);
    QCOMPARE(bench.window->settings().Treiber, TreiberTyp::T7406);
    QVERIFY(bench.trace().isEmpty());
}

QTEST_MAIN(SetupDialogTest)
#include "setup_dialog_test.moc"
