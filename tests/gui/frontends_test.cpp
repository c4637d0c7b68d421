// The frontends every window shares: status panels, message boxes and the text conversions.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "gui/conversions.h"
#include "gui/message_box_frontend.h"
#include "gui/panel_frontend.h"
#include "support/recording_frontend.h"

using namespace kolbrix;
using namespace kolbrix::gui;

// Checks how text from the device code reaches Qt widgets. QtTest runs each private slot as a test
// and feeds it the rows of the slot with the same name plus "_data". PanelFrontend is placed in
// front of a recording frontend, so both the labels and what is passed on can be examined.
// MessageBoxFrontend is tested with a real modal box, which a timer reads and closes.
class FrontendsTest : public QObject {
    Q_OBJECT

private slots:
    void conversionsKeepUmlautsAndBreakLines_data();
    void conversionsKeepUmlautsAndBreakLines();
    void statusGoesToItsPanelAndOn();
    void aPanelTheWindowLacksOnlyPassesOn();
    void messageBoxShowsTheTextUnderTheTitle_data();
    void messageBoxShowsTheTextUnderTheTitle();
};

void FrontendsTest::conversionsKeepUmlautsAndBreakLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("box");
    // The umlaut takes two bytes in UTF-8, so seven bytes must become six characters.
    QTest::newRow("umlaut") << QByteArray("prüfen") << QString::fromUtf8("prüfen")
                            << QString::fromUtf8("prüfen");
    // Only the box text turns each \r into \n; the trailing space survives in both.
    QTest::newRow("line breaks") << QByteArray("a,\r\rb ") << QString("a,\r\rb ") << QString("a,\n\nb ");
    // QString treats null and empty as equal in comparisons, so either result passes.
    QTest::newRow("empty") << QByteArray() << QString() << QString();
}

void FrontendsTest::conversionsKeepUmlautsAndBreakLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, plain);
    QFETCH(QString, box);
    // The view copies nothing, so text must stay alive and unchanged until both conversions are
    // done.
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(qs(view), plain);
    QCOMPARE(boxText(view), box);
}

void FrontendsTest::statusGoesToItsPanelAndOn()
{
    testing::RecordingFrontend recorder;
    PanelFrontend panels(recorder);
    QLabel file, verdict;
    // The position in the list selects the panel: file first, verdict second, matching the
    // recorder's indexes 0 and 1.
    panels.setPanels({&file, &verdict});

    panels.status(StatusPanel::Verdict, "Progler gefunden an LPT 1");
    panels.address(42);  // reaches the file panel through status
    // A message has no panel, so the verdict label must keep the earlier status.
    panels.message("OK");
    QCOMPARE(verdict.text(), QString("Progler gefunden an LPT 1"));
    QCOMPARE(file.text(), QString("42"));
    QCOMPARE(recorder.lastStatus(0), std::string("42"));
    QCOMPARE(recorder.lastStatus(1), std::string("Progler gefunden an LPT 1"));
    QCOMPARE(recorder.messages, std::vector<std::string>{"OK"});
}

void FrontendsTest::aPanelTheWindowLacksOnlyPassesOn()
{
    testing::RecordingFrontend recorder;
    PanelFrontend panels(recorder);
    // No panels are set yet, so this status can only reach the recorder.
    panels.status(StatusPanel::Verdict, "ohne Panels");

    QLabel only;
    auto gone = std::make_unique<QLabel>();
    // The label about to be deleted takes the verdict place, so the next verdict status would hit
    // a dangling pointer if the panel were not tracked.
    panels.setPanels({&only, gone.get()});
    gone.reset();  // a panel deleted with its window is skipped
    panels.status(StatusPanel::Verdict, "danach");
    panels.status(StatusPanel::File, "Datei");
    QCOMPARE(only.text(), QString("Datei"));
    QCOMPARE(recorder.lastStatus(1), std::string("danach"));
    // One status before the panels were set and two after: none lost, none passed on twice.
    QCOMPARE(recorder.statuses.size(), std::size_t{3});
}

void FrontendsTest::messageBoxShowsTheTextUnderTheTitle_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("application title") << QByteArray() << QString("KolbrixTester");
    QTest::newRow("own caption") << QByteArray("Fehler") << QString("Fehler");
}

void FrontendsTest::messageBoxShowsTheTextUnderTheTitle()
{
    QFETCH(QByteArray, caption);
    QFETCH(QString, title);
    // Fixes the name expected for an empty caption; otherwise Qt would take it from the
    // executable.
    QCoreApplication::setApplicationName("KolbrixTester");
    QWidget window;
    MessageBoxFrontend boxes;
    boxes.setParentWidget(&window);

    // The box blocks; close it from the event loop once it is up.
    QString shownTitle, shownText;
    QWidget* shownParent = nullptr;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        // Nothing is modal until the box is up, so early timeouts do nothing and the repeating
        // timer tries again 10 ms later. Everything is read before accept(), because the box may
        // be gone once message() returns.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownTitle = box->windowTitle();
            shownText = box->text();
            shownParent = box->parentWidget();
            box->accept();
        }
    });
    closer.start(10);
    boxes.message("kein Progler gefunden, deshalb:\r\rblind",
                  std::string_view(caption.constData(), static_cast<std::size_t>(caption.size())));
    closer.stop();
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, QString("kein Progler gefunden, deshalb:\n\nblind"));
    // Compares addresses only, which needs no living box.
    QCOMPARE(shownParent, &window);
}

// Creates the QApplication that the widgets need before running the slots. The moc include has to
// follow because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(FrontendsTest)
#include "frontends_test.moc"
