// The earlier build's window on the simulated board: what it lacks, what it words otherwise,
// and where its commands behave differently from the full build.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QToolBar>
#include <QtTest>

#include "app/setup_dialog.h"
#include "app_bench.h"
#include "gui/help_window.h"
#include "gui/radio_group.h"
#include "viewer_windows/memory_map_window.h"
#include "viewer_windows/reass_window.h"
#include <QPlainTextEdit>

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// Two records: the word 0x2805 at address 0, stored low byte first as 05 28, and the end record.
// The checksum follows from 02+05+28 = 2F hex, which D1 fills up to 100. No record covers a
// configuration word, and that gap is what the test loading this text needs.
const QByteArray kWithoutConfig = ":020000000528D1\n:00000001FF\n";

// A caller's list replaces the default as a whole: {"/reass"} starts without "/p16f628", so a test
// that needs both has to pass both.
void startEarly(AppBench& b, std::vector<std::string> arguments = {"/p16f628"})
{
    // The build is picked before start(), so that the window is set up for it from the beginning.
    b.build = &earlyBuild();
    b.start(std::move(arguments));
    b.window->show();
}

// A toolbar hides its buttons through their actions.
bool toolShown(AppBench& b, const char* name)
{
    // The search goes from the button back to its action: widgetForAction() gives the widget the
    // bar made or holds for an action, and the matching action tells the visibility.
    QWidget* button = b.widget<QWidget>(name);
    for (QAction* action : b.widget<QToolBar>("ToolBar1")->actions())
        if (b.widget<QToolBar>("ToolBar1")->widgetForAction(action) == button)
            return action->isVisible();
    // A button that belongs to no action of the bar counts as not shown, the same answer as for a
    // hidden one.
    return false;
}

}  // namespace

// Each test starts its own bench through startEarly(), so no settings, messages or chip contents
// pass from one test to the next through the window.
class EarlyBuildTest : public QObject {
    Q_OBJECT

private slots:
    void windowLacksTheIdsHelpAndMarkers()
    {
        AppBench b;
        startEarly(b);
        QCOMPARE(b.window->windowTitle(), QString("ParallelportProgler Version 1.8d  (Tavrik)"));
        QCOMPARE(b.window->width(), 606);
        // ToolButton11 is missing here only because the start had no "/reass";
        // reassSwitchShowsTheDisassemblerButton() checks the other half.
        for (const char* gone : {"ToolButton12", "ToolButton13", "ToolButton11"})
            QVERIFY2(!toolShown(b, gone), gone);
        // The counter-check: if toolShown() found no button at all, the loop above would pass for
        // the wrong reason and this line would fail.
        QVERIFY(toolShown(b, "ToolButton7"));
        QVERIFY(!b.shown("IDCheckBox"));
        QVERIFY(!b.shown("GroupBox6"));
        // This label must not exist: the lookup has to yield null, so a label that is merely
        // hidden fails here.
        QVERIFY(b.widget<QLabel>("FCPLabel") == nullptr);
        QCOMPARE(b.widget<QGroupBox>("GroupBox3")->title(), QString("Configuration"));
        QCOMPARE(b.widget<QCheckBox>("ConfigCheckBox")->text(), QString("aus HEX-File lesen"));
        QCOMPARE(b.widget<QCheckBox>("DATACheckBox")->text(), QString("Incl. DataEEProm"));
        QCOMPARE(b.text("Label3"), QString("Config"));
    }

    // The search opens the port driver and closes it again when no board answers.
    void failedSearchClosesThePortDriver()
    {
        AppBench b(AppBench::Setup{.board = false});
        startEarly(b);
        QVERIFY(!b.window->model().portOpen());
        QVERIFY(!b.enabled("ProgBTN"));
        // With a board the port stays open after the same start. Without this second half, a port
        // that was never opened would pass the test too.
        AppBench found;
        startEarly(found);
        QVERIFY(found.window->model().portOpen());
    }

    void reassSwitchShowsTheDisassemblerButton()
    {
        AppBench b;
        startEarly(b, {"/reass"});
        QVERIFY(toolShown(b, "ToolButton11"));
    }

    // The load leaves both boxes as they were and panel 0 keeps the file name.
    void loadTicksNothing()
    {
        AppBench b;
        startEarly(b);
        const std::string file = AppBench::example("blink16f628.hex");
        b.load(file);
        QVERIFY(!b.checked("ConfigCheckBox"));
        QVERIFY(!b.checked("DATACheckBox"));
        QCOMPARE(b.panel(0), QString::fromStdString(file));
    }

    // Loads a file with a configuration first and one without it second, so that the change of the
    // box can only come from the second load.
    void fileWithoutConfigurationUnticksTheBoxWithAMessage()
    {
        AppBench b;
        startEarly(b);
        b.load(AppBench::example("blink16f628.hex"));
        // Ticked by hand, because loading does not tick it in this build. Otherwise the box would
        // be clear from the start and the check after the second load would prove nothing.
        b.click("ConfigCheckBox");
        QVERIFY(b.checked("ConfigCheckBox"));
        // Cleared between the two loads, so the list compared at the end holds just what the
        // second one reported.
        b.link.recorder.messages.clear();
        b.load(b.writeFile("ohne.hex", kWithoutConfig));
        QVERIFY(!b.checked("ConfigCheckBox"));
        QCOMPARE(b.messages(), QStringList{"keine Config einstellung im HEX-File"});
    }

    // Burnt without IDs, compared without them; "Lesen" enables the save but opens no dialog.
    void burnCompareAndReadLeaveTheIdsAlone()
    {
        // The chip is burnt, compared and read in this order on one bench: the compare needs the
        // burnt words, and its labels are read before "Lesen" runs.
        AppBench b;
        startEarly(b);
        b.load(AppBench::example("blink16f628.hex"));
        b.link.quiet();
        b.link.recorder.messages.clear();
        b.click("ProgBTN");
        // The example's first word has arrived in the chip, so the untouched ID below is not
        // simply the result of a burn that did nothing.
        QCOMPARE(b.pic->programWord(0), 0x3007);
        // 0x3FFF is fourteen one bits, the erased state of a 14-bit word: the burn wrote nothing
        // to the last ID.
        QCOMPARE(b.pic->idWord(3), 0x3FFF);
        b.click("CompBTN");
        QCOMPARE(b.text("Label4"), QString("0"));
        QCOMPARE(b.text("Label5"), QString("?"));  // "Incl. DataEEProm" stayed clear
        QCOMPARE(b.text("Label6"), QString("0"));
        b.click("ReadBTN");
        QCOMPARE(b.link.recorder.saveDialogs, 0);
        QVERIFY(b.enabled("ToolButton2"));
        // Covers burn, compare and read together, since the messages were cleared before the first
        // of them. On failure the texts are printed, joined by '|'.
        QVERIFY2(b.messages().isEmpty(), qPrintable(b.messages().join('|')));
    }

    void programInfoIsABox()
    {
        AppBench b;
        startEarly(b);
        b.link.recorder.messages.clear();
        // The null return tells callers that there is no window to work with; the text went to the
        // message box instead.
        QVERIFY(b.window->ToolButton7Click() == nullptr);
        // The whole text is compared, with its carriage returns as line breaks and the blanks that
        // indent the lines. The address comes from the shared constant, so it is not spelled out
        // twice.
        QCOMPARE(b.messages(),
                 QStringList{QString::fromUtf8("Quelm-Progler für PIC-Prozessoren\r         Version "
                                               "1.8d (11.02.02)\r               ")
                             + QString::fromStdString(std::string(kWebAddress))});
    }

    // QD hides the reading controls but never the error statistics.
    void quickAndDirtyKeepsTheErrorStatistics()
    {
        AppBench b(AppBench::Setup{.qd = true});
        startEarly(b);
        QVERIFY(!b.shown("ReadBTN"));
        QVERIFY(b.shown("QDLabel"));
        QVERIFY(b.shown("GroupBox4"));
    }

    // The dialog is asked through its widgets: a missing check box is a null lookup, and the
    // missing wiring shows as shorter radio groups.
    void setupDialogHasNoAn589()
    {
        AppBench b;
        startEarly(b);
        app::TSetupDialog* dialog = b.window->ToolButton6Click();
        QVERIFY(dialog->findChild<QCheckBox*>("FACheckBox") == nullptr);
        QCOMPARE(control<gui::TRadioGroup>(*dialog, "TreiberRadioGroup")->itemCount(), 2);
        QCOMPARE(control<gui::TRadioGroup>(*dialog, "SchalterRadioGroup")->itemCount(), 3);
        // The blank at the end belongs to the expected text; the comparison is exact.
        QCOMPARE(control<QCheckBox>(*dialog, "B1CheckBox")->toolTip(), QString("Tavrik-Progler1 oder 3 "));
    }

    // A record the full build stored with its AN589/FA wiring: told once at the start, and
    // the dialog shows the nearest items this build has instead of none.
    void an589RecordIsToldOnceAndShownAsTheNearestBoard()
    {
        // Each row holds the stored driver and switch types, then the item expected in each group.
        // Only the unsupported half is replaced: T7407 with an AN589 switch shows 1 and 0, and
        // AN589 with Hand shows 0 and 2, so T7407 and Hand keep their own items.
        for (const auto& [treiber, schalter, showT, showS] : {std::tuple{TreiberTyp::AN589, SchalterTyp::AN589, 0, 0},
                                                              std::tuple{TreiberTyp::T7407, SchalterTyp::AN589, 1, 0},
                                                              std::tuple{TreiberTyp::AN589, SchalterTyp::Hand, 0, 2}}) {
            AppBench b;
            HardwareSettings s = LinkBench::makeSettings(treiber, schalter, false);
            // The record must be on disk before the start reads it. write() gives back something
            // that tests false on success.
            QVERIFY(!SettingsFile(b.settingsPath()).write(s));
            startEarly(b);
            // Counts this one text among the messages, so other boxes at the start do not disturb
            // the check, while telling it twice would.
            QCOMPARE(b.messages().count(QString::fromUtf8(kAn589NotSupported.data(), kAn589NotSupported.size())), 1);
            app::TSetupDialog* dialog = b.window->ToolButton6Click();
            QCOMPARE(control<gui::TRadioGroup>(*dialog, "TreiberRadioGroup")->itemIndex(), showT);
            QCOMPARE(control<gui::TRadioGroup>(*dialog, "SchalterRadioGroup")->itemIndex(), showS);
        }
        // The counter-check: a start without such a record must not give the message.
        AppBench plain;
        startEarly(plain);
        QCOMPARE(plain.messages().count(QString::fromUtf8(kAn589NotSupported.data(), kAn589NotSupported.size())), 0);
    }

    void viewersDropTheHintsAndTheTitleLine()
    {
        AppBench b;
        startEarly(b, {"/p16f628", "/reass"});
        b.load(AppBench::example("blink16f628.hex"));
        // The map must exist before F1 is pressed, since the key goes to this window. The help
        // window is then searched for below the main window.
        TMem* map = b.window->ToolButton8Click();
        QVERIFY(control<QLabel>(*map, "P0Image")->toolTip().isEmpty());
        // No help at all: F1 opens nothing.
        QTest::keyClick(map, Qt::Key_F1);
        QVERIFY(b.window->findChild<gui::THelpWindow*>() == nullptr);
        TReass* listing = b.window->ToolButton11Click();
        // The activation is sent by hand, so the listing does not depend on the window system
        // giving it the focus.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(listing, &activation);
        // The listing opens directly with the file name, without a title line before it. On
        // failure only the first 80 characters are printed.
        QVERIFY2(control<QPlainTextEdit>(*listing, "Memo1")
                     ->toPlainText()
                     .startsWith(QString::fromStdString(AppBench::example("blink16f628.hex"))),
                 qPrintable(control<QPlainTextEdit>(*listing, "Memo1")->toPlainText().left(80)));
    }
};

// QTEST_MAIN supplies main() with a QApplication. The moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(EarlyBuildTest)
#include "early_build_test.moc"
