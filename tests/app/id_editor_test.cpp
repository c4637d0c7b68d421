// The ID editor on real widgets: its controls, the check box, track bar and frame rules,
// re-activation, and storing by "O.K." or the close box into the main window's IDs.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "app/id_editor.h"
#include "appmodel/app_model.h"
#include "gui/help_window.h"
#include "support/link_bench.h"

using namespace kolbrix;

namespace {

// Marks an ID that is switched off, shown as "xx". It differs from 0, which is a valid value.
constexpr std::int32_t kOff = kAbsentId;

// A copy of what one row shows at a moment, so a test can check its controls together.
struct RowView {
    bool checked;
    bool trackBarEnabled;
    int position;
    bool labelEnabled;
    QString label;
};

// What an earlier editor stored: its rows ticked at these values, then closed.
void storeEditorValues(AppModel& app, const IdArray& values)
{
    // A separate editor model is filled and handed over, so the tests can begin with stored IDs
    // without opening a window.
    IdEditorModel earlier;
    for (int x = 0; x < 4; ++x)
        if (IsIdPresent(values[x])) {
            // Ticked before it is positioned, as in the window, where ticking a row starts it at
            // 0. Rows with an absent value are skipped and stay off.
            earlier.setChecked(x, true, app.image());
            earlier.setPosition(x, values[x]);
        }
    app.storeEditorIds(earlier);
}

RowView viewOf(const TIdEdit& editor, int x)
{
    return {editor.checkBox(x)->isChecked(), editor.trackBar(x)->isEnabled(), editor.trackBar(x)->value(),
            editor.label(x)->isEnabled(), editor.label(x)->text()};
}

// A point inside the frame of a group that no control covers.
QPoint framePoint(QGroupBox* box)
{
    // Three pixels in from the lower right corner. If a control covers that point, the result is
    // (-1, -1), which the caller has to check before clicking.
    const QPoint p(box->width() - 3, box->height() - 3);
    return box->childAt(p) == nullptr ? p : QPoint(-1, -1);
}

}  // namespace

// The tests work the editor through its widgets and read the outcome from the model it was built
// on. init() and cleanup() give each test and each data row a new bench and model, so stored IDs
// do not carry over. Editors come from openEditor() and end in closeAndDelete(), apart from the
// one that is never shown.
class IdEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsCarryTheirNamesAndCaptions();
    void closingStoresTheValuesAndRefreshesTheMainWindow_data();
    void closingStoresTheValuesAndRefreshesTheMainWindow();
    void aNewEditorShowsTheStoredValues();
    void clickingTheFrameSwitchesTheIdOn();
    void reactivationDropsUnsavedPositions();
    void closingWhileTheFileDecides_data();
    void closingWhileTheFileDecides();
    void f1OpensTheEditorsHelp();

private:
    TIdEdit* openEditor();
    // Deletes the editor by closing it; the pointer must not be used afterwards.
    void closeAndDelete(TIdEdit* editor, bool byButton);

    // Declared before the model, which is built on this bench's port, clock and frontend and must
    // not outlive it.
    std::unique_ptr<testing::LinkBench> bench;
    std::unique_ptr<AppModel> app;
};

void IdEditorTest::init()
{
    bench = std::make_unique<testing::LinkBench>();
    app = std::make_unique<AppModel>(fullBuild(), bench->tracedPort, bench->tracedClock, bench->frontend);
}

void IdEditorTest::cleanup()
{
    // Editors still waiting for deletion go first, because they refer to the model that is reset
    // next. The model goes before the bench for the same reason.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    bench.reset();
}

TIdEdit* IdEditorTest::openEditor()
{
    // Made with new and without a parent, since an editor deletes itself after closing. On the
    // stack that would destroy it twice.
    auto* editor = new TIdEdit(*app);
    editor->show();
    return editor;
}

void IdEditorTest::closeAndDelete(TIdEdit* editor, bool byButton)
{
    // Turns null when the editor is destroyed, so the deletion can be checked without touching the
    // freed object.
    QPointer<TIdEdit> alive(editor);
    if (byButton)
        QTest::mouseClick(editor->button(), Qt::LeftButton);
    else
        editor->close();  // the window's close box
    // The deletion is only posted by the closing; this delivers it now, without returning to an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // On failure QVERIFY leaves just this helper. The test is marked as failed, but its next lines
    // still run.
    QVERIFY(alive.isNull());
}

void IdEditorTest::controlsCarryTheirNamesAndCaptions()
{
    // On the stack, which is possible here because this editor is never shown or closed.
    TIdEdit editor(*app);
    QCOMPARE(editor.windowTitle(), QString("ID Location Editor"));
    QCOMPARE(editor.button()->text(), QString("O.K."));
    QCOMPARE(editor.button()->toolTip(), QString("fertig"));
    QCOMPARE(editor.button()->objectName(), QString("Button1"));
    for (int x = 0; x < 4; ++x) {
        const QString n = QString::number(x);
        // arg() replaces both places marked %1, so x = 2 gives "ID 2 [$2002]".
        QCOMPARE(editor.groupBox(x)->title(), QString("ID %1 [$200%1]").arg(x));
        QCOMPARE(editor.groupBox(x)->objectName(), "ID" + n + "GroupBox");
        QSlider* bar = editor.trackBar(x);
        QCOMPARE(bar->objectName(), "ID" + n + "TrackBar");
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 15);
        QCOMPARE(bar->pageStep(), 1);
        QCOMPARE(bar->tickInterval(), 1);
        QVERIFY(bar->tickPosition() != QSlider::NoTicks);
        QCOMPARE(bar->toolTip(), "ID" + n + "-Wert 0..15");
        QCOMPARE(editor.checkBox(x)->objectName(), "ID" + n + "CheckBox");
        QCOMPARE(editor.checkBox(x)->text(), QString("ein"));
        QCOMPARE(editor.checkBox(x)->toolTip(), "ID" + n + " ein/aus");
        QCOMPARE(editor.label(x)->objectName(), "ID" + n + "Label");
        // Design state until the window becomes active.
        QCOMPARE(editor.label(x)->text(), "ID " + n);
        QVERIFY(!editor.checkBox(x)->isChecked());
        QCOMPARE(bar->value(), 0);
    }
    // "O.K." is the only button: there is no cancel, and both ways of closing store the values.
    QCOMPARE(editor.findChildren<QPushButton*>().size(), 1);
}

// The same steps run for both ways of closing and must end in the same stored values.
void IdEditorTest::closingStoresTheValuesAndRefreshesTheMainWindow_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("O.K.") << true;
    QTest::newRow("close box") << false;
}

void IdEditorTest::closingStoresTheValuesAndRefreshesTheMainWindow()
{
    QFETCH(bool, byButton);
    TIdEdit* editor = openEditor();
    // Set up before the closing; the spy keeps its count after the editor is gone.
    QSignalSpy closed(editor, &TIdEdit::closed);
    QTest::mouseClick(editor->checkBox(1), Qt::LeftButton);
    // Ticking a row starts it at 0, so the label changes from "xx" to a number at once.
    QCOMPARE(editor->label(1)->text(), QString("0"));
    editor->trackBar(1)->setValue(9);  // as a drag does
    QCOMPARE(editor->label(1)->text(), QString("9"));
    // Ticked and unticked again before closing: the ID stays off.
    QTest::mouseClick(editor->checkBox(3), Qt::LeftButton);
    // A value the unticking has to throw away: afterwards the position is back at 0 and the label
    // at "xx".
    editor->trackBar(3)->setValue(4);
    QTest::mouseClick(editor->checkBox(3), Qt::LeftButton);
    {
        const RowView r = viewOf(*editor, 3);
        QVERIFY(!r.checked && !r.trackBarEnabled && r.position == 0 && !r.labelEnabled && r.label == "xx");
    }
    QCOMPARE(app->image().EditorIdValues, (IdArray{kOff, kOff, kOff, kOff}));  // nothing stored yet

    closeAndDelete(editor, byButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(app->image().EditorIdValues, (IdArray{kOff, 9, kOff, kOff}));
    // Storing reaches two sets: the editor's own values and the IDs in force, because no file
    // decides them here.
    QCOMPARE(app->image().IdValues, (IdArray{kOff, 9, kOff, kOff}));
    // Each entry is followed by two blanks, also the last one.
    QCOMPARE(app->ids().IDLabel, std::string("ID: xx  9  xx  xx  "));
    QVERIFY(app->ids().IDLabelEnabled);
    // The box stands for IDs taken from a file, so values from the editor leave it clear.
    QVERIFY(!app->ids().IDCheckBox.checked);
}

void IdEditorTest::aNewEditorShowsTheStoredValues()
{
    TIdEdit* first = openEditor();
    QTest::mouseClick(first->checkBox(1), Qt::LeftButton);
    first->trackBar(1)->setValue(9);
    // Closed and deleted before the second one opens, so the values can only come from the model.
    closeAndDelete(first, true);

    TIdEdit* editor = openEditor();
    for (int x = 0; x < 4; ++x) {
        const RowView r = viewOf(*editor, x);
        if (x == 1) {
            QVERIFY(r.checked && r.trackBarEnabled && r.labelEnabled);
            QCOMPARE(r.position, 9);
            QCOMPARE(r.label, QString("9"));
        } else {
            QVERIFY2(!r.checked && !r.trackBarEnabled && !r.labelEnabled, qPrintable(QString::number(x)));
            QCOMPARE(r.position, 0);
            QCOMPARE(r.label, QString("xx"));
        }
    }
    // Shown but closed before any activation, the editor keeps what was stored.
    closeAndDelete(editor, false);
    // Closing stores in any case; this checks that an editor nobody changed writes back the same
    // values.
    QCOMPARE(app->image().EditorIdValues, (IdArray{kOff, 9, kOff, kOff}));
}

void IdEditorTest::clickingTheFrameSwitchesTheIdOn()
{
    // A row that is on from the start, to see that clicks on other frames leave its 11 alone.
    storeEditorValues(*app, {kOff, kOff, kOff, 11});
    TIdEdit* editor = openEditor();
    QGroupBox* frame = editor->groupBox(2);
    QCOMPARE(frame->title(), QString("ID 2 [$2002]"));
    const QPoint p = framePoint(frame);
    // Catches a layout in which a control covers the point, where the click would not hit the
    // frame.
    QVERIFY(p.x() >= 0);
    QTest::mouseClick(frame, Qt::LeftButton, {}, p);
    RowView r = viewOf(*editor, 2);
    QVERIFY(r.checked && r.trackBarEnabled && r.labelEnabled);
    QCOMPARE(r.position, 0);  // a new value
    QCOMPARE(r.label, QString("0"));
    // A second click keeps it on.
    QTest::mouseClick(frame, Qt::LeftButton, {}, p);
    // The frame only switches on. Switching off is left to the check box, so a stray click cannot
    // lose a value.
    QVERIFY(editor->checkBox(2)->isChecked());

    // A click on a switched-off track bar lands on its frame too.
    QVERIFY(!editor->trackBar(0)->isEnabled());
    QTest::mouseClick(editor->trackBar(0), Qt::LeftButton);
    QVERIFY(editor->checkBox(0)->isChecked());
    QVERIFY(editor->trackBar(0)->isEnabled());
    // Other rows are untouched; ID 3 keeps its stored value.
    QVERIFY(!editor->checkBox(1)->isChecked());
    QCOMPARE(viewOf(*editor, 3).position, 11);
    closeAndDelete(editor, true);
    // Rows 0 and 2 were only switched on and are stored as 0, while the untouched row 1 stays
    // absent.
    QCOMPARE(app->image().EditorIdValues, (IdArray{0, kOff, 0, 11}));
}

void IdEditorTest::reactivationDropsUnsavedPositions()
{
    // The stored 5 is what the rows must return to; 12 and the tick in row 1 exist only in the
    // window.
    storeEditorValues(*app, {5, kOff, kOff, kOff});
    TIdEdit* editor = openEditor();
    editor->activateWindow();
    // This test uses real activation and waits for it, since the window system may deliver it
    // late.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->trackBar(0)->setValue(12);
    QTest::mouseClick(editor->checkBox(1), Qt::LeftButton);
    QCOMPARE(editor->label(0)->text(), QString("12"));

    // Another window takes the activation away, so coming back to the editor is a new activation.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(editor->label(0)->text(), QString("12"));  // leaving changes nothing
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));

    const RowView r0 = viewOf(*editor, 0);
    QVERIFY(r0.checked && r0.trackBarEnabled);
    QCOMPARE(r0.position, 5);
    QCOMPARE(r0.label, QString("5"));
    const RowView r1 = viewOf(*editor, 1);
    QVERIFY(!r1.checked && !r1.trackBarEnabled);
    QCOMPARE(r1.label, QString("xx"));
    // Neither leaving nor coming back stored anything; only closing does.
    QCOMPARE(app->image().EditorIdValues, (IdArray{5, kOff, kOff, kOff}));
    closeAndDelete(editor, true);
}

void IdEditorTest::closingWhileTheFileDecides_data()
{
    QTest::addColumn<bool>("fileHasIds");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("stillFromFile");
    QTest::addColumn<QString>("panel1");
    // Eight bytes at byte address 4000 hex, which is word address 2000, where the IDs begin. The
    // pairs 01 00, 02 00, 03 00 and 04 00 are the words 1 to 4, low byte first, so the label reads
    // "1  2  3  4".
    QTest::newRow("file with IDs") << true << "ID: 1  2  3  4  " << true << "";
    QTest::newRow("file without IDs") << false << "ID: 7  xx  xx  xx  " << false
                                      << "keine ID-Information im HEX-File enthalten";
}

void IdEditorTest::closingWhileTheFileDecides()
{
    QFETCH(bool, fileHasIds);
    QFETCH(QString, label);
    QFETCH(bool, stillFromFile);
    QFETCH(QString, panel1);

    // The editor was opened before a file ticked "ID-Locations".
    TIdEdit* editor = openEditor();
    // The content is supplied before the load, which then takes it under the name "ids.hex".
    app->useHexFileContent(fileHasIds ? ":084000000100020003000400AE\n:00000001FF\n" : ":020000000A28CC\n:00000001FF\n");
    QVERIFY(app->loadNamedFile("ids.hex").ok());
    // Ticked again by the user where the file had none to give.
    app->takeControls(app->panel().controls(), true);
    // Emptied here, so the text read from panel 1 at the end comes from the closing and not from
    // the load.
    bench->recorder.statuses.clear();

    QTest::mouseClick(editor->checkBox(0), Qt::LeftButton);
    editor->trackBar(0)->setValue(7);
    closeAndDelete(editor, false);

    QCOMPARE(app->image().EditorIdValues, (IdArray{7, kOff, kOff, kOff}));  // stored either way
    // With IDs in the file its 1 to 4 stay in force and the stored 7 has no effect yet. Without
    // them the editor's values take over.
    QCOMPARE(QString::fromStdString(app->ids().IDLabel), label);
    QCOMPARE(app->ids().IDCheckBox.checked, stillFromFile);
    // The button and the box exclude each other: as long as the IDs come from the file, the button
    // is off.
    QCOMPARE(app->ids().ToolButton12Enabled, !stillFromFile);
    QCOMPARE(QString::fromStdString(bench->recorder.lastStatus(1)), panel1);
}

void IdEditorTest::f1OpensTheEditorsHelp()
{
    TIdEdit* editor = openEditor();
    // The key is sent to a check box inside a row and has to find its way up to the editor.
    QTest::keyClick(editor->checkBox(2), Qt::Key_F1);
    // Searched for below the editor, so the help window is its child and is destroyed together
    // with it.
    auto* help = editor->findChild<gui::THelpWindow*>();
    QVERIFY(help != nullptr);
    QCOMPARE(help->topic(), TIdEdit::kHelpTopic);
    // The number is also written out, so that changing the constant alone does not go unnoticed.
    QCOMPARE(TIdEdit::kHelpTopic, 120);
    closeAndDelete(editor, true);
}

QTEST_MAIN(IdEditorTest)
#include "id_editor_test.moc"
