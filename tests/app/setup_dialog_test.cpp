// The hardware setup window on the real main window and a simulated board: presets, speed,
// what closing applies, and the settings file it writes and the next start reads.
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include "app/setup_dialog.h"
#include "app_bench.h"
#include "gui/help_window.h"
#include "gui/radio_group.h"

using namespace kolbrix;
using namespace kolbrix::testing;
using app::TSetupDialog;

namespace {

// Gives the file's bytes as one settings record. A file that cannot be opened, or whose length is
// not exactly that of SettingsBytes, comes back as all zeros instead of an error, so a comparison
// with a real record, whose first byte is 5, fails on its own.
SettingsBytes fileBytes(const std::filesystem::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    SettingsBytes bytes{};
    if (!f.open(QIODevice::ReadOnly) || f.size() != static_cast<qint64>(bytes.size()))
        return bytes;
    const QByteArray data = f.readAll();
    std::memcpy(bytes.data(), data.constData(), bytes.size());
    return bytes;
}

// Puts a record in place through the program's own encoder. A window reads the file when it
// starts, so this comes before start() unless a test wants the file changed under a running
// window.
void storeRecord(AppBench& b, const SettingsRecord& record)
{
    const SettingsBytes bytes = encodeSettingsRecord(record);
    // The length is passed along because a record is full of zero bytes; built as a C string, the
    // array would end at the first one.
    b.writeFile("Kolbrix.ini", QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads back what a close has written. The decoded result is dereferenced unchecked, so call it
// only where a valid record must be on disk.
SettingsRecord storedRecord(AppBench& b) { return *decodeSettingsRecord(fileBytes(b.settingsPath())); }

// True only if one recorded message equals the text as a whole; a part of a message does not
// count.
bool prompted(const AppBench& b, const char* text) { return b.messages().contains(QString::fromUtf8(text)); }

// A machine whose timing loop runs faster than the nominal one, once switched on.
class FastMachine final : public Clock {
public:
    // Only a reference is kept, so the inner clock must outlive this one.
    explicit FastMachine(Clock& inner) : inner_(inner) {}
    // Set after the window has been built, so that the start-up still runs on the inner clock. A
    // nonzero value is what one unit costs, whatever speed is asked for.
    std::int64_t unitNs = 0;  // 0: the inner clock's unit
    void delayUnit(int speed) override
    {
        // The fast branch waits for nothing and leaves the inner clock alone: it only moves
        // offset_. At 2600 ns, 10001 units add 26,002,600 ns, about 26 ms.
        if (unitNs == 0)
            inner_.delayUnit(speed);
        else
            offset_ += unitNs;
    }
    void sleepMs(int ms) override { inner_.sleepMs(ms); }
    // Adding to the inner time keeps the clock continuous when unitNs is switched on or off;
    // offset_ is never taken back, so time already added stays.
    std::int64_t nowNs() const override { return inner_.nowNs() + offset_; }

private:
    Clock& inner_;
    std::int64_t offset_ = 0;
};

}  // namespace

// Qt Test runs these slots in turn, and a slot ending in _data fills the table for the slot of the
// same name. The class has no fields, and each test builds its own AppBench.
class SetupDialogTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlOfTheForm();
    void quickAndDirtyClosedAdaptsTheWindow_data();
    void quickAndDirtyClosedAdaptsTheWindow();
    void everyClickOpensANewWindow();
    void storedB1AndQdOpenWithOnlyB1();
    void untickedFaComesBackWithEitherGroup_data();
    void untickedFaComesBackWithEitherGroup();
    void autoSpeedHidesTheGroupAndTheNextStartMeasures();
    void fastMachineFillsTheTrackbarAndStoresTheMaximum();
    void unusableRecordIsIgnoredAndOverwritten();
    void whatIsNoSettingsRecordIsNeverOverwritten();
    void anotherVersionsRecordIsReplacedOnlyWhenTheUserAgrees();
    void recordWrittenByOneRunIsReadByTheNext();
    void unwritableFileKeepsTheWindowOpen_data();
    void unwritableFileKeepsTheWindowOpen();
    void fastProfileIsStoredAndNamedInTheCaption();
};

void SetupDialogTest::everyControlOfTheForm()
{
    AppBench b;
    b.start();
    TSetupDialog* d = b.window->ToolButton6Click();
    QCOMPARE(d->windowTitle(), QString("Setup"));
    QVERIFY(!d->isModal());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->title(), QString("Treiberschaltkreis"));
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->title(), QString("Schalter"));
    const QStringList treiber{"7406", "7407 / keine", "AN589 / FA"};
    const QStringList schalter{"4066 / npn / pnp+7406", "pnp / pnp+7407", "von Hand", "AN589 / FA"};
    // Counts come first: the loops below run over the expected texts only, so they would not
    // notice a surplus item and would ask for one that is not there if the group were short.
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemCount(), treiber.size());
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemCount(), schalter.size());
    for (int i = 0; i < treiber.size(); ++i)
        QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->item(i)->text(), treiber[i]);
    for (int i = 0; i < schalter.size(); ++i)
        QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->item(i)->text(), schalter[i]);
    const struct {
        QWidget* widget;
        QString text;
        QString hint;
    } rows[] = {
        {control<gui::TRadioGroup>(*d, "TreiberRadioGroup"), "", "Einstellund des Datenleitungsttreibers"},
        {control<gui::TRadioGroup>(*d, "SchalterRadioGroup"), "", "Einstellung des Spannungsschaltertyps"},
        {control<QCheckBox>(*d, "B1CheckBox"), "Progler1, 3 oder 5", "Tavrik-Progler1, 3 oder 5 "},
        {control<QCheckBox>(*d, "QDCheckBox"), "Quick and Dirty (LPT1)",
         "biliiger Progler ohne Lesefunktion, Treiber oder Schalter (nur an LPT1)"},
        {control<QCheckBox>(*d, "FACheckBox"), "AN589 / FA-Progler",
         "Progler nach AN589 oder der Zeitschrift Funkamateur"},
        {control<QCheckBox>(*d, "CheckBox1"), "auto. Speedregelung", "automatische Geschwindigkeitsregelung"},
        {control<QSlider>(*d, "STrackBar"), "", "schnell oder sicher brennen?"},
        {control<QPushButton>(*d, "SButton"), "Test", "Geschwindigkeit messen"},
        {control<QPushButton>(*d, "Button1"), "OK", "Setup beenden"},
    };
    for (const auto& row : rows) {
        QCOMPARE(row.widget->toolTip(), row.hint);
        // Check boxes and push buttons are both QAbstractButton. For the slider the cast gives
        // null, so just its hint is compared.
        if (auto* button = qobject_cast<QAbstractButton*>(row.widget))
            QCOMPARE(button->text(), row.text);
    }
    QCOMPARE(control<QGroupBox>(*d, "GroupBox1")->title(), QString("Geschwindigkeit manuell"));
    QCOMPARE(control<QLabel>(*d, "Label1")->text(), QString("schnell"));
    QCOMPARE(control<QLabel>(*d, "Label2")->text(), QString("sicher"));
    // One step of the slider stands for 100 in Speed, so 0 to 10 covers 0 to 1000.
    QCOMPARE(control<QSlider>(*d, "STrackBar")->minimum(), 0);
    QCOMPARE(control<QSlider>(*d, "STrackBar")->maximum(), 10);
    QVERIFY(control<QSlider>(*d, "STrackBar")->tickPosition() != QSlider::NoTicks);
    QVERIFY(control<QGroupBox>(*d, "GroupBox1")->isAncestorOf(control<QSlider>(*d, "STrackBar"))
            && control<QGroupBox>(*d, "GroupBox1")->isAncestorOf(control<QPushButton>(*d, "SButton")));

    // The defaults: 7407 with pnp under the B1 preset, automatic speed.
    QVERIFY(control<QCheckBox>(*d, "B1CheckBox")->isChecked() && !control<QCheckBox>(*d, "QDCheckBox")->isChecked()
            && !control<QCheckBox>(*d, "FACheckBox")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 1);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 1);
    QVERIFY(!control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->isEnabled());
    // isHidden() asks about the group itself, not whether its parents happen to be on screen.
    QVERIFY(control<QCheckBox>(*d, "CheckBox1")->isChecked() && control<QGroupBox>(*d, "GroupBox1")->isHidden());

    QTest::keyClick(control<QPushButton>(*d, "Button1"), Qt::Key_F1);
    QList<gui::THelpWindow*> helps;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* help = qobject_cast<gui::THelpWindow*>(w))
            helps << help;
    QCOMPARE(helps.size(), 1);
    QCOMPARE(helps.front()->topic(), 107);
    helps.front()->close();

    // Manual speed shows the group, "schnell" left of "sicher".
    control<QCheckBox>(*d, "CheckBox1")->click();
    QVERIFY(!control<QGroupBox>(*d, "GroupBox1")->isHidden());
    // The group was hidden until now, so its layout may still be pending. Activating it sets the
    // positions at once, without which the two x() values could both be old.
    control<QGroupBox>(*d, "GroupBox1")->layout()->activate();
    QVERIFY(control<QLabel>(*d, "Label1")->x() < control<QLabel>(*d, "Label2")->x());
    // Set KOLBRIX_GRAB_DIR to keep a picture of the window. Unset or empty, nothing is written,
    // and the result of the test does not depend on it.
    if (const QByteArray dir = qgetenv("KOLBRIX_GRAB_DIR"); !dir.isEmpty())
        d->grab().save(QString::fromUtf8(dir) + "/setup_dialog.png");
}

void SetupDialogTest::quickAndDirtyClosedAdaptsTheWindow_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("OK") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

void SetupDialogTest::quickAndDirtyClosedAdaptsTheWindow()
{
    QFETCH(int, way);
    AppBench b;
    b.start();
    TSetupDialog* d = b.window->ToolButton6Click();
    control<QCheckBox>(*d, "QDCheckBox")->click();
    QVERIFY(!control<QCheckBox>(*d, "B1CheckBox")->isChecked() && !control<QCheckBox>(*d, "FACheckBox")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 1);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 2);
    QVERIFY(!control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->isEnabled()
            && !control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->isEnabled());
    // Nothing applies before the close.
    QVERIFY(!b.window->model().settings().QD);
    QVERIFY(b.shown("ReadBTN"));
    // Emptied so that the prompt looked for after the close can only come from the close.
    b.link.recorder.messages.clear();

    if (way == 0)
        control<QPushButton>(*d, "Button1")->click();
    else if (way == 1)
        d->close();
    else
        QTest::keyClick(d, Qt::Key_Escape);

    // Closing hides the window but does not destroy it, so d may still be used here and in the
    // other tests after a close.
    QVERIFY(d->isHidden());
    const HardwareSettings& s = b.window->model().settings();
    QCOMPARE(static_cast<int>(s.Treiber), 1);
    QCOMPARE(static_cast<int>(s.Schalter), 2);
    QVERIFY(s.QD && !s.B1);
    // The hint of this preset says it has no read function; the main window drops reading,
    // comparing and detecting to match. Passing the name to QVERIFY2 tells which widget was left.
    for (const char* gone : {"ReadBTN", "CompBTN", "DetectBTN", "GroupBox4"})
        QVERIFY2(!b.shown(gone), gone);
    QVERIFY(b.shown("QDLabel"));
    QCOMPARE(b.text("QDLabel"), QString("QaD"));
    QVERIFY(prompted(b, "12V ausschalten"));
    const SettingsRecord r = storedRecord(b);
    QCOMPARE(r.marker, 5);
    QCOMPARE(r.Treiber, 1);
    QCOMPARE(r.Schalter, 2);
    QVERIFY(r.QD && !r.B1);
}

void SetupDialogTest::everyClickOpensANewWindow()
{
    AppBench b;
    b.start();
    b.click("ToolButton6");
    b.click("ToolButton6");
    // Both windows are children of the main window, and findChildren also returns hidden ones;
    // that is how the closed dialog is still counted below.
    const auto dialogs = b.window->findChildren<TSetupDialog*>();
    QCOMPARE(dialogs.size(), 2);
    QVERIFY(dialogs[0] != dialogs[1]);
    QVERIFY(dialogs[0]->isVisible() && dialogs[1]->isVisible());
    dialogs[0]->close();
    // Closed windows stay, hidden.
    QCOMPARE(b.window->findChildren<TSetupDialog*>().size(), 2);
    QVERIFY(dialogs[0]->isHidden());
}

void SetupDialogTest::storedB1AndQdOpenWithOnlyB1()
{
    AppBench b;
    SettingsRecord both;
    both.QD = true;
    both.B1 = true;
    both.AutoSpeed = false;
    both.Speed = 500;
    storeRecord(b, both);
    b.start();
    // Start-up takes the contradictory pair as it is. It is the opening of the dialog that settles
    // it, in favour of B1.
    QVERIFY(b.window->model().settings().QD && b.window->model().settings().B1);

    TSetupDialog* d = b.window->ToolButton6Click();
    QVERIFY(control<QCheckBox>(*d, "B1CheckBox")->isChecked());
    QVERIFY(!control<QCheckBox>(*d, "QDCheckBox")->isChecked());
    QVERIFY(!b.window->model().settings().QD);  // at once, before any close
    control<QPushButton>(*d, "Button1")->click();
    QVERIFY(!b.window->model().settings().QD && b.window->model().settings().B1);
    QVERIFY(!storedRecord(b).QD);
    QVERIFY(b.shown("ReadBTN") && !b.shown("QDLabel"));
}

void SetupDialogTest::untickedFaComesBackWithEitherGroup_data()
{
    QTest::addColumn<bool>("driver");  // which group the user sets back to AN589
    QTest::newRow("driver group") << true;
    QTest::newRow("switch group") << false;
}

void SetupDialogTest::untickedFaComesBackWithEitherGroup()
{
    QFETCH(bool, driver);
    AppBench b;
    b.start();
    TSetupDialog* d = b.window->ToolButton6Click();
    // AN589 / FA is index 2 in the driver group and index 3 in the switch group, so one preset
    // gives two different numbers.
    control<QCheckBox>(*d, "FACheckBox")->click();
    QVERIFY(!control<QCheckBox>(*d, "B1CheckBox")->isChecked() && !control<QCheckBox>(*d, "QDCheckBox")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 2);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 3);

    // Unticking changes no choice; it only gives the groups back to the user.
    control<QCheckBox>(*d, "FACheckBox")->click();
    QVERIFY(!control<QCheckBox>(*d, "FACheckBox")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 2);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 3);
    QVERIFY(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->isEnabled()
            && control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->isEnabled());

    // Moving both away from AN589 leaves the box off.
    control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->item(0)->click();
    control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->item(1)->click();
    QVERIFY(!control<QCheckBox>(*d, "FACheckBox")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 0);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 1);

    (driver ? control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->item(2)
            : control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->item(3))
        ->click();
    // One click is enough: choosing AN589 in either group ticks the box, which pulls the other
    // group along and locks both. Coming from 0 and 1, the result is 2 and 3 whichever group was
    // used.
    QVERIFY(control<QCheckBox>(*d, "FACheckBox")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 2);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 3);
    QVERIFY(!control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->isEnabled()
            && !control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->isEnabled());
    control<QPushButton>(*d, "Button1")->click();
    QCOMPARE(static_cast<int>(b.window->model().settings().Treiber), 2);
    QCOMPARE(static_cast<int>(b.window->model().settings().Schalter), 3);
    QVERIFY(!b.window->model().settings().B1 && !b.window->model().settings().QD);
}

void SetupDialogTest::autoSpeedHidesTheGroupAndTheNextStartMeasures()
{
    AppBench b;
    SettingsRecord manual;
    manual.AutoSpeed = false;
    manual.Speed = 300;
    storeRecord(b, manual);
    b.start();
    QCOMPARE(b.window->model().settings().Speed, 300);
    TSetupDialog* d = b.window->ToolButton6Click();
    QVERIFY(!control<QCheckBox>(*d, "CheckBox1")->isChecked() && !control<QGroupBox>(*d, "GroupBox1")->isHidden());
    QCOMPARE(control<QSlider>(*d, "STrackBar")->value(), 3);

    control<QCheckBox>(*d, "CheckBox1")->click();
    QVERIFY(control<QGroupBox>(*d, "GroupBox1")->isHidden());
    // A reference into the window's model, so it follows later changes. It dies with the window,
    // which is why the settings are fetched anew after the restart.
    const HardwareSettings& s = b.window->model().settings();
    QVERIFY(s.AutoSpeed);  // at once
    // Copied by value because the close below changes s.Speed: it replaces the measurement with
    // the slider's hundred.
    const int measured = s.Speed;
    // A measurement of exactly 300 could not be told from the stored value.
    QVERIFY(measured != 300);
    // Integer division drops the rest: a measurement of 437 would give step 4, and closing then
    // stores 400.
    QCOMPARE(control<QSlider>(*d, "STrackBar")->value(), std::clamp(measured / 100, 0, 10));

    control<QPushButton>(*d, "Button1")->click();
    QCOMPARE(s.Speed, control<QSlider>(*d, "STrackBar")->value() * 100);
    SettingsRecord r = storedRecord(b);
    QVERIFY(r.AutoSpeed);
    QCOMPARE(r.Speed, control<QSlider>(*d, "STrackBar")->value() * 100);

    // Store a speed the measurement cannot give, to see which one the next start takes.
    r.Speed = 900;
    storeRecord(b, r);
    b.window.reset();
    b.start();
    // AutoSpeed in the file outweighs its 900: the new window measures, and on the same simulated
    // clock gets the same number as before, not the rounded one.
    QCOMPARE(b.window->model().settings().Speed, measured);
    QVERIFY(b.window->model().settings().AutoSpeed);
}

void SetupDialogTest::fastMachineFillsTheTrackbarAndStoresTheMaximum()
{
    AppBench b;
    SettingsRecord manual;
    manual.AutoSpeed = false;
    manual.Speed = 200;
    storeRecord(b, manual);
    // Declared before the window, which works on it until its own destructor has run. With unitNs
    // still 0 it passes everything through to the traced clock.
    FastMachine fast(b.link.tracedClock);
    app::WindowOptions o;
    o.settingsFile = b.settingsPath();
    // Built by hand instead of by b.start(), so that the window gets this clock. The settings path
    // is the bench's, so storedRecord() finds what it writes.
    app::TVUVizar window(b.link.tracedPort, fast, b.link.frontend, o);
    TSetupDialog* d = window.ToolButton6Click();
    QCOMPARE(control<QSlider>(*d, "STrackBar")->value(), 2);

    // 10001 units in 26 ms: Speed round(40000 / 26) = 1538.
    fast.unitNs = 2600;
    control<QPushButton>(*d, "SButton")->click();
    QVERIFY2(window.model().settings().Speed > 1000, std::to_string(window.model().settings().Speed).c_str());
    QCOMPARE(control<QSlider>(*d, "STrackBar")->value(), 10);
    // Closing takes the speed from the slider, 10 * 100, so the 1538 is cut to 1000 in the model
    // and in the file.
    control<QPushButton>(*d, "Button1")->click();
    QCOMPARE(window.model().settings().Speed, 1000);
    QCOMPARE(storedRecord(b).Speed, 1000);
}

// A record of the right size with values start-up ignores is replaced, its reserved bytes kept.
void SetupDialogTest::unusableRecordIsIgnoredAndOverwritten()
{
    AppBench b;
    // In order: marker, reserved, Treiber, Schalter, QD, B1, AutoSpeed, timing, Speed. Driver 9 is
    // outside the group's 0 to 2, and the record is then discarded as a whole: even its valid
    // switch 0 does not reach the settings.
    SettingsRecord odd{5, 0x11223344, 9, 0, true, false, false, 7, 700};
    storeRecord(b, odd);
    b.start();
    const HardwareSettings& s = b.window->model().settings();
    QCOMPARE(static_cast<int>(s.Treiber), 1);
    QCOMPARE(static_cast<int>(s.Schalter), 1);
    QVERIFY(!s.QD && s.B1 && s.AutoSpeed);

    TSetupDialog* d = b.window->ToolButton6Click();
    QVERIFY(control<QCheckBox>(*d, "B1CheckBox")->isChecked() && !control<QCheckBox>(*d, "QDCheckBox")->isChecked());
    control<QPushButton>(*d, "Button1")->click();
    const SettingsRecord r = storedRecord(b);
    QCOMPARE(r.marker, 5);
    QCOMPARE(r.Treiber, 1);
    QCOMPARE(r.Schalter, 1);
    QVERIFY(!r.QD && r.B1 && r.AutoSpeed);
    // Reserved field and byte 19 go back as they were read.
    QCOMPARE(r.reserved, 0x11223344);
    QCOMPARE(r.timing, std::uint8_t{7});
}

// A file of another size or marker (a HEX file given as the settings file) stays as it is;
// the box names it.
void SetupDialogTest::whatIsNoSettingsRecordIsNeverOverwritten()
{
    // The first content is 12 bytes long. The second has the right 24, but its marker bytes are 4,
    // 4, 4, 4, which is 0x04040404 and not version 4, so it must be refused and not asked about.
    for (const QByteArray& content : {QByteArray(":00000001FF\n"), QByteArray(24, '\4')}) {
        AppBench b;
        b.writeFile("Kolbrix.ini", content);
        b.start();
        TSetupDialog* d = b.window->ToolButton6Click();
        control<QPushButton>(*d, "Button1")->click();
        QFile file(QString::fromStdString(b.settingsPath().string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        const QString box = QString::fromStdString(b.settingsPath().string())
            + " ist keine Einstellungsdatei (24 Byte mit Formatkennung 5) und wird nicht überschrieben";
        QVERIFY2(b.messages().contains(box), qPrintable(b.messages().join(" | ")));
    }
}

// Another version's record is asked about once per close: "Nein" keeps it and the dialog
// open, "Ja" makes it this version's record with the chosen settings.
void SetupDialogTest::anotherVersionsRecordIsReplacedOnlyWhenTheUserAgrees()
{
    QByteArray foreign(24, '\0');
    foreign[0] = 4;  // the format marker of an earlier version
    foreign[8] = 1;
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        AppBench b;
        b.writeFile("Kolbrix.ini", foreign);
        b.start();
        TSetupDialog* d = b.window->ToolButton6Click();
        control<QCheckBox>(*d, "FastCheckBox")->click();
        QStringList asked;
        // Must be queued before the click on OK: the click does not return while the question is
        // open, and the box's own event loop is what runs this timer. The lambda may use the
        // locals by reference because it runs within that click.
        QTimer::singleShot(0, [&] {
            auto* box = d->findChild<QMessageBox*>("ReplaceForeignRecord");
            if (!box)
                return;
            asked << box->text();
            box->button(answer)->click();
        });
        control<QPushButton>(*d, "Button1")->click();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("Formatkennung 4"), qPrintable(asked[0]));
        QFile file(QString::fromStdString(b.settingsPath().string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (answer == QMessageBox::No) {
            QCOMPARE(file.readAll(), foreign);
            QVERIFY(d->isVisible());
        } else {
            file.close();
            const SettingsRecord r = storedRecord(b);
            QCOMPARE(r.marker, 5);
            QCOMPARE(r.timing, std::uint8_t{1});
            QVERIFY(!d->isVisible());
        }
    }
}

void SetupDialogTest::recordWrittenByOneRunIsReadByTheNext()
{
    AppBench b;
    SettingsRecord before;
    before.reserved = static_cast<std::int32_t>(0xA5B6C7D8);
    // Neither 0 nor 1, so a close that rewrote the byte from the Fast box would be noticed.
    before.timing = 0x42;
    storeRecord(b, before);
    b.start();
    TSetupDialog* d = b.window->ToolButton6Click();
    control<QCheckBox>(*d, "B1CheckBox")->click();  // off: the groups are free
    control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->item(0)->click();
    control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->item(0)->click();
    control<QCheckBox>(*d, "CheckBox1")->click();  // manual speed
    control<QSlider>(*d, "STrackBar")->setValue(7);
    control<QPushButton>(*d, "Button1")->click();

    // Written out by hand and not through the encoder, so that an encoder and decoder wrong in the
    // same way cannot agree with each other. Numbers are little-endian over four bytes: 700 is
    // 0x02BC, stored as BC 02 00 00. The flags take one byte each at 16 to 18.
    const SettingsBytes expected = {5,    0,    0,    0,  // marker
                                    0xD8, 0xC7, 0xB6, 0xA5,  // reserved, as read
                                    0,    0,    0,    0,  // Treiber 7406
                                    0,    0,    0,    0,  // Schalter 4066
                                    0,    0,    0,    0x42,  // QD, B1, AutoSpeed, byte 19
                                    0xBC, 0x02, 0,    0};  // Speed 700
    QCOMPARE(fileBytes(b.settingsPath()), expected);

    b.window.reset();
    b.start();
    const HardwareSettings& s = b.window->model().settings();
    QCOMPARE(static_cast<int>(s.Treiber), 0);
    QCOMPARE(static_cast<int>(s.Schalter), 0);
    QVERIFY(!s.QD && !s.B1 && !s.AutoSpeed);
    QCOMPARE(s.Speed, 700);
    d = b.window->ToolButton6Click();
    QVERIFY(!control<QCheckBox>(*d, "B1CheckBox")->isChecked() && !control<QCheckBox>(*d, "CheckBox1")->isChecked());
    QCOMPARE(control<gui::TRadioGroup>(*d, "TreiberRadioGroup")->itemIndex(), 0);
    QCOMPARE(control<gui::TRadioGroup>(*d, "SchalterRadioGroup")->itemIndex(), 0);
    QCOMPARE(control<QSlider>(*d, "STrackBar")->value(), 7);
    control<QPushButton>(*d, "Button1")->click();
    QCOMPARE(fileBytes(b.settingsPath()), expected);
}

void SetupDialogTest::unwritableFileKeepsTheWindowOpen_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("EACCES") << EACCES;
    QTest::newRow("EROFS") << EROFS;
}

void SetupDialogTest::unwritableFileKeepsTheWindowOpen()
{
    QFETCH(int, error);
    AppBench b;
    bool failing = true;
    // A copy of the real calls with only open replaced. It is handed over before start(), and the
    // bench keeps just the pointer, so it has to live as long as the window uses it.
    FileCalls calls = systemFileCalls();
    calls.open = [&](const char* path, int flags, mode_t mode) {
        // Reading still works, so start-up is normal: O_RDONLY has neither of these bits set. The
        // lambda sees failing by reference, and clearing it later lets the writes through.
        if (failing && (flags & (O_WRONLY | O_RDWR)) != 0) {
            errno = error;
            return -1;
        }
        return systemFileCalls().open(path, flags, mode);
    };
    b.settingsCalls = &calls;
    b.start();
    const SettingsBytes old = encodeSettingsRecord(SettingsRecord{});
    storeRecord(b, SettingsRecord{});
    TSetupDialog* d = b.window->ToolButton6Click();
    control<QCheckBox>(*d, "QDCheckBox")->click();
    b.link.recorder.messages.clear();
    control<QPushButton>(*d, "Button1")->click();

    QVERIFY(d->isVisible());
    const QString reason = QString::fromStdString(systemErrorText(error));
    // The message is searched for the system's own text for the error, so its remaining words are
    // left open and each row proves that its errno was reported.
    QVERIFY2(std::any_of(b.link.recorder.messages.begin(), b.link.recorder.messages.end(),
                         [&](const std::string& m) { return QString::fromStdString(m).contains(reason); }),
             qPrintable(b.messages().join(" | ")));
    // Steps before the write are in effect; the old file is untouched.
    QVERIFY(b.window->model().settings().QD);
    QVERIFY(!b.shown("ReadBTN") && b.shown("QDLabel"));
    QVERIFY(prompted(b, "12V ausschalten"));
    QCOMPARE(fileBytes(b.settingsPath()), old);

    // Nothing chosen is lost: once the file may be written, the same window stores it.
    failing = false;
    control<QPushButton>(*d, "Button1")->click();
    QVERIFY(d->isHidden());
    QVERIFY(storedRecord(b).QD);
}

void SetupDialogTest::fastProfileIsStoredAndNamedInTheCaption()
{
    AppBench b;
    b.start();
    QVERIFY(!b.window->windowTitle().contains("Schnell"));
    TSetupDialog* d = b.window->ToolButton6Click();
    QVERIFY(d->findChild<QCheckBox*>("FastCheckBox"));
    QCOMPARE(control<QCheckBox>(*d, "FastCheckBox")->text(), QString("Schnell (Datenblattzeiten)"));
    QVERIFY(!control<QCheckBox>(*d, "FastCheckBox")->isChecked());
    control<QCheckBox>(*d, "FastCheckBox")->click();
    control<QPushButton>(*d, "Button1")->click();
    QCOMPARE(storedRecord(b).timing, std::uint8_t{1});
    QVERIFY(b.window->windowTitle().endsWith(QString::fromUtf8(" – Schnell (Datenblattzeiten)")));

    // The next start takes it from the file and the dialog shows it ticked.
    b.window.reset();
    b.start();
    QVERIFY(b.window->windowTitle().contains("Schnell"));
    d = b.window->ToolButton6Click();
    QVERIFY(control<QCheckBox>(*d, "FastCheckBox")->isChecked());
    control<QCheckBox>(*d, "FastCheckBox")->click();
    control<QPushButton>(*d, "Button1")->click();
    QCOMPARE(storedRecord(b).timing, std::uint8_t{0});
    QVERIFY(!b.window->windowTitle().contains("Schnell"));

    // The earlier build has no such box, runs Normal and leaves the byte as it found it.
    SettingsRecord fast;
    fast.timing = 1;
    storeRecord(b, fast);
    b.window.reset();
    // The build is read when start() makes the window, so it is changed while there is none.
    b.build = &earlyBuild();
    b.start({"/p16f628"});
    QVERIFY(!b.window->windowTitle().contains("Schnell"));
    d = b.window->ToolButton6Click();
    QVERIFY(!d->findChild<QCheckBox*>("FastCheckBox"));
    control<QPushButton>(*d, "Button1")->click();
    // Still 1 after a close by a build without the box: the choice is there again when the newer
    // one starts.
    QCOMPARE(storedRecord(b).timing, std::uint8_t{1});
}

// QTEST_MAIN makes the QApplication and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(SetupDialogTest)
#include "setup_dialog_test.moc"
