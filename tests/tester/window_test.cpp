// The tester's main window against simulated boards: search, line switching by box,
// feedback display, driver handling. Checked on the trace and on the widgets; its captions
// fit in both languages.
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <string_view>

#include "base/text_catalogue.h"
#include "gui/catalogue_translator.h"
#include "gui/form_look.h"
#include "link/host_ports.h"
#include "tester_bench.h"
#include "support/text_fit.h"
#include "support/unusable_port.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// Builds one trace line for a port access, in the trace's own layout: hex('R', 0x378, 0x0B) gives
// "R 0378 0B". The comparisons are on text, so the widths of four and two digits and the upper
// case matter.
QString hex(char kind, int address, int value) { return QString::asprintf("%c %04X %02X", kind, address, value); }

// One read-modify-write of LPT1's data register and its wait.
QStringList portRmw(int from, int to, int waitMs = 100)
{
    // The read value is what the register held before, so steps that follow each other must chain:
    // the "to" of one is the "from" of the next.
    return {hex('R', 0x378, from), hex('W', 0x378, to), QString("S %1").arg(waitMs)};
}

// The expected trace of probing one port. Clock (bit 1) stays set while data (bit 0) goes from 0
// to 1, and the status register at base + 1 is read after each wait. Pattern 0x08 gives writes of
// 0x0A and 0x0B; a board that answers reads 0x00 and then 0x40.
QStringList probe(int base, int pattern, int lowStatus, int highStatus)
{
    return {hex('W', base, pattern | 2), "S 100", hex('R', base + 1, lowStatus),
            hex('W', base, pattern | 3), "S 100", hex('R', base + 1, highStatus)};
}

// The trace spells a carriage return in a message as a backslash and an r, hence the doubled
// backslashes. The messages of RecordingFrontend hold the real character and are compared with a
// plain \r.
const QString kFoundLine = "M OK: Progler gefunden,\\r\\rHardwareeinstellung des Proglers prüfen";

}  // namespace

// Qt Test runs each slot once for each row of the slot of the same name ending in _data. The tests
// build their own bench or window, so only the process-wide language and font can leak from one to
// the next; whoever changes these must set them back.
class TesterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void searchReportsWhereTheBoardAnswered_data();
    void searchReportsWhereTheBoardAnswered();
    void searchUsesTheTestersBaseValues_data();
    void searchUsesTheTestersBaseValues();
    void failedSearchLeavesEverySwitchWorkingOnLpt1();
    void quickAndDirtyIsFoundOnLpt1WithoutProbing();
    void clockBoxFollowsTheDriverWhateverTheSwitch_data();
    void clockBoxFollowsTheDriverWhateverTheSwitch();
    void powerBoxesFollowTheSwitch_data();
    void powerBoxesFollowTheSwitch();
    void dataBoxShowsTheFeedbackAfterItsWait_data();
    void dataBoxShowsTheFeedbackAfterItsWait();
    void timerShowsTheFeedbackInput();
    void withoutADriverTheBoxesReachNoPort();
    void failedSearchBoxNamesThePortsReason();
    void infoAndEnde();
    void endingSwitchesTheLinesOff();
    void everyCaptionFitsInBothLanguages_data();
    void everyCaptionFitsInBothLanguages();
};

void TesterWindowTest::searchReportsWhereTheBoardAnswered_data()
{
    QTest::addColumn<bool>("onLpt1");
    QTest::addColumn<bool>("onLpt2");
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("found");

    // Default settings (7407, pnp): base value 0x08. Both probe halves always run, the
    // found port is put idle (AND 0xFC, then OR 0x0C).
    const QStringList lpt2Fails = probe(0x278, 0x08, 0xFF, 0xFF);
    // The second probe half leaves 0x0B. 0x0B AND 0xFC is 0x08, which drops clock and data; 0x08
    // OR 0x0C is 0x0C, which switches Vdd and Vpp off, since the pnp switch is on at a cleared
    // bit.
    const QStringList idleLpt2 = {"R 0278 0B", "W 0278 08", "R 0278 08", "W 0278 0C"};
    // LPT2 is probed first even when the board is on LPT1. Nobody answers there, so both halves
    // read 0xFF and the search goes on to LPT1.
    QTest::newRow("board on LPT1") << true << false
                                   << lpt2Fails + probe(0x378, 0x08, 0x00, 0x40)
            + QStringList{"R 0378 0B", "W 0378 08", "R 0378 08", "W 0378 0C", kFoundLine}
                                   << "Progler gefunden an LPT 1" << true;
    QTest::newRow("board on LPT2") << false << true
                                   << probe(0x278, 0x08, 0x00, 0x40) + idleLpt2 + QStringList{kFoundLine}
                                   << "Progler gefunden an LPT 2" << true;
    QTest::newRow("boards on both ports: LPT2 first, LPT1 untouched")
        << true << true << probe(0x278, 0x08, 0x00, 0x40) + idleLpt2 + QStringList{kFoundLine}
        << "Progler gefunden an LPT 2" << true;
    // With no port found there is no idle write: the message follows the last status read
    // directly, and LPT1 keeps the 0x0B of its probe.
    QTest::newRow("no board") << false << false
                              << lpt2Fails + probe(0x378, 0x08, 0xFF, 0xFF)
            + QStringList{"M kein Progler gefunden, deshalb:\\r\\rim Weiteren blinder Test an "
                          "LPT1\\r\\rQuick and Dirty-Progler: O.K. "}
                              << "kein Progler gefunden" << false;
}

void TesterWindowTest::searchReportsWhereTheBoardAnswered()
{
    QFETCH(bool, onLpt1);
    QFETCH(bool, onLpt2);
    QFETCH(QStringList, trace);
    QFETCH(QString, status);
    QFETCH(bool, found);

    // A missing LPT1 board is passed as nullopt, because leaving the argument out would put a
    // board on LPT1.
    TesterBench bench(onLpt1 ? std::optional<int>(kLpt1Base) : std::nullopt, onLpt2);
    bench.start();
    QCOMPARE(bench.trace(), trace);
    QCOMPARE(bench.panel(1), status);
    // The search button is the inverse of the result: a hit disables it, a failure leaves it ready
    // for another try.
    QCOMPARE(bench.widget<QAbstractButton>("ToolButton3")->isEnabled(), !found);
    // With boards on both ports LPT2 wins; with none the base falls back to LPT1, where the blind
    // test goes on.
    QCOMPARE(bench.window->settings().PortBase, onLpt2 ? kLpt2Base : kLpt1Base);
    QVERIFY2(bench.window->smallPort().Opened(), "the driver stays open, found or not");
}

void TesterWindowTest::searchUsesTheTestersBaseValues_data()
{
    QTest::addColumn<int>("treiber");
    QTest::addColumn<int>("schalter");
    QTest::addColumn<int>("base");
    // Rows are the driver (0 is 7406, 1 is 7407), columns the switch (0 is 4066/npn, 1 pnp, 2 by
    // hand). The default pair, 7407 with pnp, is table[1][1] = 0x08, the base value in the rows of
    // the search test above.
    const int table[2][3] = {{0x08, 0x04, 0x08}, {0x04, 0x08, 0x00}};
    for (int t : {0, 1})
        for (int s : {0, 1, 2})
            QTest::addRow("Treiber %d Schalter %d", t, s) << t << s << table[t][s];
}

void TesterWindowTest::searchUsesTheTestersBaseValues()
{
    QFETCH(int, treiber);
    QFETCH(int, schalter);
    QFETCH(int, base);
    TesterBench bench;
    // The failure is needed: a successful search would disable ToolButton3, and the click below
    // would then do nothing.
    bench.link.board.setDataStuck(false);  // unplugged feedback: the start-up search fails
    bench.start();
    bench.configure(treiber, schalter);
    // The line is released only after the dialog has closed, so the search under test is the first
    // one that can see the feedback.
    bench.link.board.setDataStuck(std::nullopt);
    bench.link.clearTrace();

    bench.click("ToolButton3");
    // Status 0x00 and then 0x40 holds for both drivers. The 7406 inverts the data line and the
    // feedback, so the status bit follows the port's data bit just as with the 7407.
    const QStringList expected = probe(0x278, base, 0xFF, 0xFF) + probe(0x378, base, 0x00, 0x40);
    // Only the probe part is compared, since the idle accesses and prompts after it depend on the
    // driver and switch chosen.
    QCOMPARE(bench.trace().mid(0, expected.size()), expected);
    QCOMPARE(bench.panel(1), QString("Progler gefunden an LPT 1"));
}

void TesterWindowTest::failedSearchLeavesEverySwitchWorkingOnLpt1()
{
    TesterBench bench;
    bench.link.board.setDataStuck(false);  // feedback never rises: the probe fails
    bench.start();
    QCOMPARE(bench.panel(1), QString("kein Progler gefunden"));
    bench.link.clearTrace();

    // The LPT1 probe left 0x0B (Vdd on, Vpp off, clock and data high on the pnp/7407 board).
    for (const char* box : {"VddCheckBox", "VppCheckBox", "TCheckBox", "DCheckBox"})
        bench.click(box);
    const sim::PicPins on = bench.link.board.pins();
    QVERIFY(on.vdd && on.vpp && on.clock && on.data);
    QVERIFY(!bench.checked("FCheckBox"));
    // Switched off in reverse order, so Vpp falls before Vdd. The expected trace below relies on
    // this order as well.
    for (const char* box : {"DCheckBox", "TCheckBox", "VppCheckBox", "VddCheckBox"})
        bench.click(box);
    const sim::PicPins off = bench.link.board.pins();
    QVERIFY(!off.vdd && !off.vpp && !off.clock && !off.data);

    // The first box finds its bit already right: Vdd is on at 0x0B, so 0x0B is written back. Vpp
    // then clears bit 3 (0x0B to 0x03), and clock and data are already set. On the way back data
    // gives 0x02, clock 0x00, Vpp off 0x08 and Vdd off 0x0C. Both data clicks read status 00
    // because the feedback is held low.
    QCOMPARE(bench.trace(),
             portRmw(0x0B, 0x0B) + portRmw(0x0B, 0x03, 150) + portRmw(0x03, 0x03) + portRmw(0x03, 0x03)
                 + QStringList{"R 0379 00"} + portRmw(0x03, 0x02) + QStringList{"R 0379 00"} + portRmw(0x02, 0x00)
                 + portRmw(0x00, 0x08) + portRmw(0x08, 0x0C));
    QVERIFY2(bench.widget<QAbstractButton>("ToolButton3")->isEnabled(), "search may be repeated");
}

void TesterWindowTest::quickAndDirtyIsFoundOnLpt1WithoutProbing()
{
    TesterBench bench;
    // A Quick-and-Dirty board has no feedback wire, so the first search fails.
    bench.link.board.setWiring({sim::DriverChip::QuickAndDirty, sim::VoltageSwitch::Manual});
    bench.start();
    QCOMPARE(bench.panel(1), QString("kein Progler gefunden"));

    tester::TSetupDialog* setup = bench.openSetup();
    setup->findChild<QAbstractButton*>("QDCheckBox")->click();
    setup->findChild<QAbstractButton*>("Button1")->click();
    // Closing the dialog has already idled the lines, taking the 0x0B left by the failed probe to
    // 0x08. Clearing the trace here leaves only the accesses of the second search.
    bench.link.clearTrace();

    bench.click("ToolButton3");
    // The first port access is the idle write: clock and data low; the hand switch asks.
    QCOMPARE(bench.trace(), QStringList({"R 0378 08", "W 0378 08", "M 12V ausschalten", kFoundLine}));
    QCOMPARE(bench.panel(1), QString("Progler gefunden an LPT 1"));
    // The search counts as successful although no status register was read, so the button locks as
    // it does after a real answer.
    QVERIFY(!bench.widget<QAbstractButton>("ToolButton3")->isEnabled());
}

void TesterWindowTest::clockBoxFollowsTheDriverWhateverTheSwitch_data()
{
    QTest::addColumn<int>("treiber");
    QTest::addColumn<int>("schalter");
    for (int t : {0, 1})
        for (int s : {0, 1, 2})
            QTest::addRow("Treiber %d Schalter %d", t, s) << t << s;
}

void TesterWindowTest::clockBoxFollowsTheDriverWhateverTheSwitch()
{
    QFETCH(int, treiber);
    QFETCH(int, schalter);
    TesterBench bench;
    bench.start();
    bench.configure(treiber, schalter);
    // Taken after the dialog has put the lines idle, because the idle value differs with driver
    // and switch. lpt1Data reads past the trace, so the comparison below is not disturbed.
    const std::uint8_t before = bench.lpt1Data();
    bench.link.clearTrace();

    bench.click("TCheckBox");
    // The 7407 passes the bit on, so a high clock means bit 1 set: 0x0C becomes 0x0E with the pnp
    // switch. The 7406 inverts, so a high clock means bit 1 cleared: 0x0F becomes 0x0D.
    const int after = treiber == 1 ? before | 0x02 : before & ~0x02;
    QCOMPARE(bench.trace(), portRmw(before, after));
    QVERIFY2(bench.link.board.pins().clock, "checked = clock line high");
    bench.click("TCheckBox");
    QCOMPARE(bench.lpt1Data(), before);
    QVERIFY(!bench.link.board.pins().clock);
}

void TesterWindowTest::powerBoxesFollowTheSwitch_data()
{
    QTest::addColumn<int>("schalter");
    // The switch to configure first, or -1 for none. It decides which power bits the register
    // holds when the tested switch is chosen.
    QTest::addColumn<int>("configuredBefore");
    QTest::addColumn<QStringList>("vddOn");
    QTest::addColumn<QStringList>("vppOn");
    QTest::addColumn<QStringList>("vppOff");
    QTest::addColumn<QStringList>("vddOff");

    // Bit 2 is Vdd and bit 3 is Vpp. Switching Vpp on waits 150 ms, the other three steps 100 ms.
    QTest::newRow("4066 / npn: set = on")
        << 0 << -1 << portRmw(0x00, 0x04) << portRmw(0x04, 0x0C, 150) << portRmw(0x0C, 0x04) << portRmw(0x04, 0x00);
    QTest::newRow("pnp: clear = on") << 1 << -1 << portRmw(0x0C, 0x08) << portRmw(0x08, 0x00, 150)
                                     << portRmw(0x00, 0x08) << portRmw(0x08, 0x0C);
    // Idle leaves bits 2 and 3 alone with the hand switch: start from the npn idle 0x00.
    QTest::newRow("von Hand: Vdd by bit 2, Vpp by prompt only")
        << 2 << 0 << portRmw(0x00, 0x04) << QStringList{"M +12V jetzt einschalten", "S 150"}
        << QStringList{"M +12V jetzt ausschalten", "S 100"} << portRmw(0x04, 0x00);
}

void TesterWindowTest::powerBoxesFollowTheSwitch()
{
    QFETCH(int, schalter);
    QFETCH(int, configuredBefore);
    QFETCH(QStringList, vddOn);
    QFETCH(QStringList, vppOn);
    QFETCH(QStringList, vppOff);
    QFETCH(QStringList, vddOff);

    TesterBench bench;
    bench.start();
    // Going from the default pnp straight to the hand switch would keep its idle 0x0C. Bit 2 would
    // then be set already, and the Vdd click would show no change.
    if (configuredBefore >= 0)
        bench.configure(1, configuredBefore);
    bench.configure(1, schalter);
    bench.link.clearTrace();

    // The four clicks build on each other: Vpp starts from the register value Vdd left, and Vdd
    // goes off last. Clearing the trace in between ties each expected list to one click.
    bench.click("VddCheckBox");
    QCOMPARE(bench.trace(), vddOn);
    bench.link.clearTrace();
    bench.click("VppCheckBox");
    QCOMPARE(bench.trace(), vppOn);
    QVERIFY2(bench.link.board.pins().vpp, "12 V on, by the port or by the person prompted");
    bench.link.clearTrace();
    bench.click("VppCheckBox");
    QCOMPARE(bench.trace(), vppOff);
    QVERIFY(!bench.link.board.pins().vpp);
    bench.link.clearTrace();
    bench.click("VddCheckBox");
    QCOMPARE(bench.trace(), vddOff);
}

void TesterWindowTest::dataBoxShowsTheFeedbackAfterItsWait_data()
{
    QTest::addColumn<int>("treiber");
    QTest::addColumn<bool>("feedbackWhenChecked");
    QTest::addColumn<QStringList>("uncheckTrace");
    QTest::addColumn<bool>("feedbackWhenUnchecked");

    // Empty socket: the feedback follows the host's data level, through the board's driver.
    QTest::newRow("7407") << 1 << true << portRmw(0x0D, 0x0C) + QStringList{"R 0379 00"} << false;
    // With the 7406 both lines idle low at 0x0F. Checking the data box clears bit 0 (0x0E) and the
    // status reads 0; unchecking sets it again and the status reads 0x40. The feedback box shows
    // that raw bit, so it is the opposite of the data box.
    QTest::newRow("7406: inverted feedback, shown as read")
        << 0 << false << portRmw(0x0E, 0x0F) + QStringList{"R 0379 40"} << true;
}

void TesterWindowTest::dataBoxShowsTheFeedbackAfterItsWait()
{
    QFETCH(int, treiber);
    QFETCH(bool, feedbackWhenChecked);
    QFETCH(QStringList, uncheckTrace);
    QFETCH(bool, feedbackWhenUnchecked);

    TesterBench bench;
    bench.start();
    bench.configure(treiber, 1);
    bench.click("DCheckBox");
    QCOMPARE(bench.checked("FCheckBox"), feedbackWhenChecked);
    bench.link.clearTrace();

    // No event is processed here, so the timer cannot have set the box.
    bench.click("DCheckBox");
    // The status read stands after the "S 100" of the write, which proves that the box shows the
    // settled level.
    QCOMPARE(bench.trace(), uncheckTrace);
    QCOMPARE(bench.checked("FCheckBox"), feedbackWhenUnchecked);
}

void TesterWindowTest::timerShowsTheFeedbackInput()
{
    TesterBench bench;
    bench.start();
    auto* timer = bench.window->findChild<QTimer*>("Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    QVERIFY(!bench.checked("FCheckBox"));
    bench.link.clearTrace();

    bench.link.board.setDataStuck(true);  // the board's data line rises without a port write
    // The QTRY macro runs the event loop while it waits, which lets the timer fire. 2000 ms leaves
    // room for many ticks of 100 ms.
    QTRY_VERIFY_WITH_TIMEOUT(bench.checked("FCheckBox"), 2000);
    bench.link.board.setDataStuck(false);
    QTRY_VERIFY_WITH_TIMEOUT(!bench.checked("FCheckBox"), 2000);
    for (const QString& line : bench.trace())
        QVERIFY2(line.startsWith("R 0379"), qPrintable("the timer only reads the status: " + line));
}

void TesterWindowTest::withoutADriverTheBoxesReachNoPort()
{
    UnusablePort io;
    SimClock clock;
    RecordingFrontend frontend;
    // Built without TesterBench, whose rack opens successfully. The constructor already tries the
    // driver, so the message is there before any click.
    tester::TVUVizar window(io, clock, frontend);
    QCOMPARE(frontend.messages,
             std::vector<std::string>{"Der Porttreiber kann nicht geöffnet werden!\r bitte "
                                      "smport.vxd/smport.sys installieren"});

    for (const char* name : {"VddCheckBox", "VppCheckBox", "TCheckBox", "DCheckBox"})
        window.findChild<QAbstractButton*>(name)->click();
    // Called directly, so the status read is tried without waiting for the event loop.
    window.Timer1Timer();
    QCOMPARE(io.accesses, 0);
    QVERIFY2(!window.findChild<QAbstractButton*>("FCheckBox")->isChecked(), "reads give 0");
    QVERIFY(window.findChild<QAbstractButton*>("ToolButton3")->isEnabled());
    // The panel stays empty instead of saying "kein Progler gefunden", which tells a missing
    // driver from a search that got no answer.
    QVERIFY(window.findChild<QLabel*>("StatusPanel1")->text().isEmpty());
}

// The reason the port gave stands below the box, as in the programmer: a machine without any
// ppdev node, and a driver that could not be opened at all.
void TesterWindowTest::failedSearchBoxNamesThePortsReason()
{
    // Stands in for a system call that fails: it takes whatever arguments the call has, sets errno
    // and returns -1.
    const auto nothing = [](auto...) {
        errno = ENOENT;
        return -1;
    };
    const PortCalls noNodes{nothing, nothing, nothing, nothing, [](const char*, char*, std::size_t) -> ssize_t {
                                errno = ENOENT;
                                return -1;
                            }};
    PpdevPort withoutNodes(defaultParportMap(), noNodes);
    UnusablePort refused("/dev/parport0: Zugriff verweigert (Benutzer muss in der Gruppe lp sein)");
    // Each port is paired with the whole box expected. Without device files the box is the one for
    // no programmer found; with a refused driver it is the one for the missing driver. The port's
    // reason follows after an empty line in both.
    const std::pair<PortIo*, std::string> cases[] = {
        {&withoutNodes, std::string(kTesterNotFoundMessage)
                            + "\r\rkeine Gerätedatei für LPT1 oder LPT2 vorhanden (/dev/parport1, /dev/parport0); "
                              "ist das Modul ppdev geladen?"},
        {&refused, std::string(kSmallPortMissing) + "\r\r" + *refused.reason},
    };
    for (const auto& [io, box] : cases) {
        SimClock clock;
        RecordingFrontend frontend;
        tester::TVUVizar window(*io, clock, frontend);
        QCOMPARE(frontend.messages, std::vector<std::string>{box});
        // Emptied so that the second comparison sees only the box of the repeated search.
        frontend.messages.clear();
        window.findChild<QAbstractButton*>("ToolButton3")->click();
        QCOMPARE(frontend.messages, std::vector<std::string>{box});  // a repeated search says it again
    }

    // In English too: the box is matched in the language it was told in.
    setLanguage(Language::English);
    SimClock clock;
    RecordingFrontend frontend;
    { tester::TVUVizar window(withoutNodes, clock, frontend); }
    // Set back before the comparison, because a failing QCOMPARE returns from the function at once
    // and would leave the later tests in English. The box was recorded while the window was being
    // built, so it keeps its English text.
    setLanguage(Language::German);
    QCOMPARE(frontend.messages,
             std::vector<std::string>{"no programmer found, so:\r\rfrom here on a blind test at LPT1\r\rQuick and Dirty "
                                      "programmer: O.K. \r\rno device file for LPT1 or LPT2 (/dev/parport1, "
                                      "/dev/parport0); is the module ppdev loaded?"});
}

void TesterWindowTest::endingSwitchesTheLinesOff()
{
    for (const char* way : {"Ende", "closing the window", "a signal"}) {
        TesterBench bench;
        bench.start();
        int pending = 0;
        // The window asks this function for the signal: 0 means none has come, another value is
        // its number. The test sets the variable and raises no real signal.
        bench.window->endOnSignal([&pending] { return pending; });
        QSignalSpy ended(bench.window.get(), &tester::TVUVizar::programEnded);
        // The lines are switched on first; otherwise the checks at the end would pass without the
        // window doing anything.
        for (const char* box : {"VddCheckBox", "VppCheckBox", "TCheckBox", "DCheckBox"})
            bench.click(box);
        QVERIFY(bench.link.board.pins().vdd && bench.link.board.pins().vpp);
        // Compared as string_view so that the text counts and not the address of the literal.
        if (way == std::string_view("Ende"))
            bench.click("ToolButton5");
        else if (way == std::string_view("a signal")) {
            // Runs the event loop for longer than one 100 ms interval of Timer1 while no signal is
            // pending, to show that waiting alone does not end the program.
            QTest::qWait(120);
            QVERIFY2(bench.link.board.pins().vdd, "nothing ends before the signal");
            pending = SIGTERM;
            QTRY_COMPARE(ended.count(), 1);
        } else
            bench.window->close();
        // The bench owns the board, so its pins can still be read after the window has ended.
        const sim::PicPins pins = bench.link.board.pins();
        QVERIFY2(!pins.vdd && !pins.vpp, way);
        QVERIFY(!pins.clock);
    }
}

void TesterWindowTest::infoAndEnde()
{
    TesterBench bench;
    bench.start();
    bench.click("ToolButton7");
    QCOMPARE(bench.messages().last(),
             QString("  Quelm-Progler-Tester\rVersion 1.1  (02.10.01)\r     https://kolbrix.example.org"));

    QSignalSpy ended(bench.window.get(), &tester::TVUVizar::programEnded);
    bench.click("ToolButton5");
    QCOMPARE(ended.count(), 1);
    QVERIFY2(!bench.rack.isOpen(), "Ende closes the driver");

    // A second bench, because the first one's driver is already closed by "Ende". Here the window
    // is destroyed without it, and the rack, which belongs to the bench, outlives the window and
    // can still be asked.
    TesterBench other;
    other.start();
    QVERIFY(other.rack.isOpen());
    other.window.reset();
    QVERIFY2(!other.rack.isOpen(), "destroying the window closes the driver");
}

void TesterWindowTest::everyCaptionFitsInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("German") << false;
    QTest::newRow("English") << true;
}

void TesterWindowTest::everyCaptionFitsInBothLanguages()
{
    QFETCH(bool, english);
    // The face and the form texts the program sets at start.
    const QFont face = QApplication::font();
    // Font, language and translator must be in place before the window is created, so that its
    // captions are built and measured with them.
    QApplication::setFont(gui::formFont());
    gui::CatalogueTranslator translator;
    if (english) {
        setLanguage(Language::English);
        QCoreApplication::installTranslator(&translator);
    }
    // Runs on every way out, including the early return of a failed check. It is declared before
    // the bench, so the window is destroyed first and only then do language and font change back.
    const auto back = qScopeGuard([&face] {
        setLanguage(Language::German);
        QApplication::setFont(face);
    });
    TesterBench bench;
    bench.start();
    // Showing the window and processing its events lets the layout settle; the captions are
    // measured against the final widget sizes.
    bench.window->show();
    QCoreApplication::processEvents();
    QStringList clipped = clippedCaptions(bench.window.get());
    // The slot is called directly because it returns the dialog it opens.
    QWidget* setup = bench.window->ToolButton6Click();
    QVERIFY(setup);
    setup->show();
    QCoreApplication::processEvents();
    clipped << clippedCaptions(setup);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
    // Shows that the English texts were really in use; German captions that fit would otherwise
    // pass this row unnoticed.
    if (english)
        QCOMPARE(setup->findChild<QAbstractButton*>("QDCheckBox")->text(), QString("Quick and Dirty (LPT1)"));
}

// Supplies main with the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TesterWindowTest)
#include "window_test.moc"
