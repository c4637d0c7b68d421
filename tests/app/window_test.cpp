// The main window on a simulated board: layout, start-up, loading, type change, the chip
// commands with their displays, the command line, and what happens to input and close
// requests while a command runs.
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "app/gauge.h"
#include "app/id_editor.h"
#include "app/setup_dialog.h"
#include "app_bench.h"
#include "gui/help_window.h"
#include "gui/radio_group.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// A HEX file made of the end record alone: no data bytes, address 0000, type 01, and checksum FF
// because 01 + FF gives 00 in the low byte. It is well formed but holds no program, IDs, EEPROM or
// configuration, so a test can tell an empty file from a broken one.
const QByteArray kEndOnly = ":00000001FF\n";
// The view covers a whole string literal, so data() is zero-terminated. The calls to
// QString::fromUtf8(kCaption.data()) depend on that; a view of part of a string would not do here.
constexpr std::string_view kCaption = "ParallelportProgler Version 2.2 (Tavrik)";

// Controls nested in group boxes have positions relative to their parent. Mapping the widget's own
// origin up to the window makes them comparable with one table of window coordinates. w must be a
// descendant of window, as mapTo requires.
QRect inWindow(QWidget* w, QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// Chooses a type the way a user does. The index is the position in the list, which is also the
// numeric value of PicType, so callers pass either a plain number or a cast enumerator.
void pick(AppBench& b, int typeIndex)
{
    auto* list = b.widget<QComboBox>("TypComboBox");
    list->setCurrentIndex(typeIndex);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand. Without it a handler connected to activated would not run and the window would
    // keep the old type.
    emit list->activated(typeIndex);
}

}  // namespace

// Each test function builds its own AppBench, so no window, chip or recorded message carries over
// and the functions can run singly or in any order. A slot ending in _data supplies the rows for
// the function of the same name without that ending.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlsSitWhereTheFormPutsThem_data();
    void controlsSitWhereTheFormPutsThem();
    void toolbarRunsInItsOrder();
    void startUpWithABoardEnablesTheChipCommands();
    void startUpWithoutABoardLeavesThemDisabled();
    void simulatedBoardIsNamedAfterTheCaption();
    void loadingAFileWithConfigurationIdsAndEeprom();
    void loadingAFileWithOnlyTheEndRecord();
    void typeChangeAppliesEachFamily_data();
    void typeChangeAppliesEachFamily();
    void successorsShowTheirOwnChoices();
    void sixteenF84CopiesTheUpperProtection();
    void pickingATypeClearsTheMarkersAndPanel1();
    void configurationWordFollowsTheControls_data();
    void configurationWordFollowsTheControls();
    void burnThenCompareEndsWithoutErrors();
    void failedIdTurnsOnlyItsRowRed();
    void readEnablesSaveAndOpensTheSaveDialog();
    void failedSaveMarksTheFilePanel();
    void viewerButtonsOpenANewWindowAtEveryClick();
    void searchAndHelpButtonsRunTheirCommands();
    void simulatedChipStateFollowsEveryCommand();
    void unusableStateFileStopsTheCommand();
    void commandLineSwitches_data();
    void commandLineSwitches();
    void missingCommandLineFileStillSearches();
    void quickAndDirtyHidesTheReadingControls();
    void inputDuringACommandIsDiscarded();
    void closeDuringACommandSwitchesTheChipOff();
    void setupAndIdEditorClosedDuringABurnWaitForIt();
    void signalDuringACommandSwitchesTheChipOff();
    void pickedFileThatIsARunFileIsRefused();
    void filesThatAreNotRegularAreRefused();
    void idEditorClosingRedrawsTheIdLabel();
};

// ---- layout ----------------------------------------------------------------------------

void WindowTest::controlsSitWhereTheFormPutsThem_data()
{
    // One row per control, so a misplaced control is reported by name and the others are still
    // checked.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");  // window coordinates; width/height -1 where free
    // Some rectangles overlap on purpose: TaktRadioGroup and TaktRadioGroup1 share the corner
    // 144,64 because one of them shows at a time, and QDLabel lies over ReadBTN at 128,272. Moving
    // one of such a pair means checking the other as well.
    const struct {
        const char* name;
        int x, y, w, h;
    } rows[] = {
        {"ToolBar1", 0, 0, 602, 33},
        {"GroupBox2", 8, 40, 577, 209},
        {"GroupBox5", 24, 64, 105, 169},
        {"TypComboBox", 32, 96, 89, 21},
        {"FlashLabel", 32, 136, -1, -1},
        {"FCPLabel", 48, 152, -1, -1},
        {"EEPROMLabel", 32, 168, -1, -1},
        {"ECPLabel", 48, 184, -1, -1},
        {"DetectBTN", 32, 200, 89, 25},
        {"TaktRadioGroup", 144, 64, 113, 169},
        {"TaktRadioGroup1", 144, 64, 113, 129},
        {"RA5CheckBox", 160, 200, 97, 17},
        {"RA6CheckBox", 160, 216, 97, 17},
        {"WDTECheckBox", 280, 56, 145, 25},
        {"BODENCheckBox", 280, 80, 145, 25},
        {"PWRTECheckBox", 280, 104, 145, 25},
        {"WRTCheckBox", 280, 128, 145, 25},
        {"LVPCheckBox", 280, 152, 145, 25},
        {"DEBUGCheckBox", 280, 176, 145, 25},
        {"GroupBox6", 280, 200, 137, 33},
        {"IDLabel", 295, 212, -1, -1},
        {"GroupBox1", 440, 64, 121, 97},
        {"CP1CheckBox", 448, 80, 105, 25},
        {"CP0CheckBox", 448, 104, 105, 25},
        {"CPDCheckBox", 448, 128, 105, 25},
        {"GroupBox3", 440, 168, 121, 65},
        {"ConfigCheckBox", 448, 184, -1, -1},
        {"IDCheckBox", 448, 208, -1, -1},
        {"EraseBTN", 24, 272, 97, 33},
        {"AntiCpBTN", 24, 312, 97, 33},
        {"ReadBTN", 128, 272, 97, 33},
        {"CompBTN", 128, 312, 97, 33},
        {"QDLabel", 128, 272, 108, 60},
        {"Label11", 248, 256, -1, -1},
        {"ProgGauge", 248, 280, 105, 17},
        {"DataGauge", 248, 296, 105, 17},
        {"RunGauge", 248, 328, 105, 17},
        {"OKLabel", 224, 264, 150, 86},
        {"GroupBox4", 368, 256, 105, 89},
        {"ProgBTN", 488, 272, 97, 33},
        {"DATACheckBox", 488, 312, 105, 25},
        {"StatusBar1", 0, 352, 602, 19},
    };
    // QRect stores its right edge as x + w - 1 and computes the width back from it, so a w of -1
    // comes out of width() as -1 again and survives the trip through the table.
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.name << QRect(r.x, r.y, r.w, r.h);
}

void WindowTest::controlsSitWhereTheFormPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    AppBench b;
    b.start();
    // The lookup goes by object name and does not ask for visibility, so the controls hidden for
    // the start-up type are measured too. The null check must come before the mapping, which
    // dereferences w.
    auto* w = b.window->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    const QRect got = inWindow(w, b.window.get());
    QCOMPARE(got.topLeft(), rect.topLeft());
    // Rows with a free size are labels whose extent depends on font and text, so only their top
    // left corner is compared.
    if (rect.width() >= 0)
        QCOMPARE(got.size(), rect.size());
}

void WindowTest::toolbarRunsInItsOrder()
{
    AppBench b;
    b.start();
    // isVisible() is true only once the window itself is shown, and the toolbar's final button
    // positions are read below, so the test waits for the exposure first.
    b.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
    // geometry() is relative to the parent, so this agrees with the window table only if the
    // button's parent starts at the window's origin. From 488,272 with size 97 x 33 the centre is
    // (488 + 584) / 2 = 536 and (272 + 304) / 2 = 288.
    QCOMPARE(b.widget<QPushButton>("ProgBTN")->geometry().center(), QPoint(536, 288));
    // The buttons from left to right; their numbers do not follow that order. The array runs
    // parallel to hints below, so an entry added or moved in one has to be added or moved in the
    // other.
    const char* order[] = {"ToolButton1",  "ToolButton2",  "ToolButton3", "ToolButton6",  "ToolButton8", "ToolButton9",
                           "ToolButton11", "ToolButton12", "ToolButton7", "ToolButton13", "ToolButton5"};
    const char* hints[] = {"HEX-File laden",
                           "Hex-File speichern",
                           "Progler suchen",
                           "Hardwareeinstellung",
                           "grafische Speicherdarstellung",
                           "HEX-Datei anzeigen",
                           "Assembler-Code anzeigen",
                           "ID Editor",
                           "Programminfo",
                           "Help",
                           "Ende"};
    // Starts below zero so that a first button at x = 0 passes the strict comparison. After that
    // each button must lie to the right of the one before it, which also rules out two at the same
    // place.
    int lastX = -1;
    for (std::size_t i = 0; i < std::size(order); ++i) {
        auto* button = b.widget<QWidget>(order[i]);
        QVERIFY(button->isVisible());
        QCOMPARE(button->size(), QSize(24, 23));
        QCOMPARE(button->toolTip(), QString::fromUtf8(hints[i]));
        QVERIFY2(button->x() > lastX, order[i]);
        lastX = button->x();
    }
    // The separators: 32 pixels after "Hardwareeinstellung", 305 after "ID Editor".
    QCOMPARE(b.widget<QWidget>("ToolButton8")->x() - b.widget<QWidget>("ToolButton6")->x(), 24 + 32);
    // The distance between left edges is one button width plus the gap, here 24 + 305 = 329.
    QCOMPARE(b.widget<QWidget>("ToolButton7")->x() - b.widget<QWidget>("ToolButton12")->x(), 24 + 305);
    // right() is the last pixel inside the button, x + width - 1, so less than 602 means the last
    // button still fits in the toolbar's width of 602.
    QVERIFY(b.widget<QWidget>("ToolButton5")->geometry().right() < 602);
    // The viewers and the info window can be opened although no file has been loaded yet.
    for (const char* viewer : {"ToolButton8", "ToolButton9", "ToolButton11", "ToolButton7"})
        QVERIFY2(b.enabled(viewer), viewer);
}

// ---- start-up ----------------------------------------------------------------------------

void WindowTest::startUpWithABoardEnablesTheChipCommands()
{
    AppBench b;
    b.start();
    QCOMPARE(b.panel(1), QString("Progler gefunden an LPT 1"));
    for (const char* name : {"EraseBTN", "ReadBTN", "CompBTN", "ProgBTN", "AntiCpBTN", "DetectBTN", "TypComboBox"})
        QVERIFY2(b.enabled(name), name);
    // Saving needs a chip image that has been read; readEnablesSaveAndOpensTheSaveDialog shows the
    // button becoming enabled.
    QVERIFY(!b.enabled("ToolButton2"));
    // A question mark stands for a row with no result yet, as distinct from "0", which means
    // compared and no errors found.
    QCOMPARE(b.text("Label4"), QString("?"));
    QCOMPARE(b.text("FCPLabel"), QString());
    // The initial text has single spaces. Once the label is redrawn after a load it uses two
    // spaces after each digit and at the end, so the two forms are not interchangeable in
    // comparisons.
    QCOMPARE(b.text("IDLabel"), QString("ID: xx xx xx xx"));
    QCOMPARE(b.widget<QComboBox>("TypComboBox")->currentText(), QString("16F84/84A"));
    QCOMPARE(b.text("FlashLabel"), QString("Flash-ROM:1 k"));
    QVERIFY(!b.shown("OKLabel"));
    QVERIFY(!b.shown("RunGauge"));
    // Compared for equality, not just for its beginning: this start names no simulated chip, so
    // nothing may follow the caption.
    QCOMPARE(b.window->windowTitle(), QString::fromUtf8(kCaption.data()));
}

void WindowTest::startUpWithoutABoardLeavesThemDisabled()
{
    AppBench b({.board = false});
    b.start();
    QCOMPARE(b.panel(1), QString::fromUtf8("kein Progler gefunden, \"Progler suchen\"-Taste drücken"));
    QVERIFY(!b.messages().isEmpty());
    for (const char* name : {"EraseBTN", "ReadBTN", "CompBTN", "ProgBTN", "AntiCpBTN", "DetectBTN", "TypComboBox"})
        QVERIFY2(!b.enabled(name), name);
    // The search has to stay available, since it is the way to get the other commands enabled
    // after a board is connected.
    QVERIFY(b.enabled("ToolButton3"));
}

void WindowTest::simulatedBoardIsNamedAfterTheCaption()
{
    AppBench b;
    // The second argument names the simulated chip. The caption must stay in front unchanged, with
    // the note about the simulation after it.
    b.start({}, "16F628");
    const QString title = b.window->windowTitle();
    QVERIFY(title.startsWith(QString::fromUtf8(kCaption.data())));
    QVERIFY(title.contains("simuliert"));
    QVERIFY(title.contains("16F628"));
}

// ---- loading -----------------------------------------------------------------------------

void WindowTest::loadingAFileWithConfigurationIdsAndEeprom()
{
    AppBench b;
    // The type is chosen at start-up, before the load, so the file is measured against the
    // 16F628's memory and not against the 16F84's, which is the type selected without a switch.
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    QVERIFY(b.checked("ConfigCheckBox"));
    QVERIFY(b.checked("IDCheckBox"));
    QVERIFY(b.checked("DATACheckBox"));
    QCOMPARE(b.text("IDLabel"), QString("ID: 1  2  3  4  "));
    QVERIFY(b.widget<QLabel>("IDLabel")->isEnabled());
    // With IDs taken from the file the ID editor is locked, so the user cannot enter a second set.
    // The file with the end record alone shows the opposite case below.
    QVERIFY(!b.enabled("ToolButton12"));
    // Configuration from the file: the controls are locked.
    QVERIFY(!b.enabled("WDTECheckBox"));
    QVERIFY(!b.widget<gui::TRadioGroup>("TaktRadioGroup1")->isEnabled());
    QVERIFY(b.window->windowTitle().contains("blink16f628.hex"));
    auto* prog = b.widget<app::TGauge>("ProgGauge");
    QVERIFY(prog->progress() > 0);
    QCOMPARE(prog->foreColor(), QColor(0, 0, 255));
    QVERIFY(b.shown("DataGauge"));
    // The EEPROM share may round down to nothing, so zero is accepted here, while the program
    // gauge above has to show some progress.
    QVERIFY(b.widget<app::TGauge>("DataGauge")->progress() >= 0);
    // Panel 0 carries the file errors, so an empty text means the load succeeded.
    QCOMPARE(b.panel(0), QString());
}

void WindowTest::loadingAFileWithOnlyTheEndRecord()
{
    AppBench b;
    b.start({"/p16f628"});
    b.load(b.writeFile("leer.hex", kEndOnly));
    QVERIFY(!b.checked("ConfigCheckBox"));
    QVERIFY(!b.checked("IDCheckBox"));
    QVERIFY(!b.checked("DATACheckBox"));
    // A file without IDs is still a successful load: the message goes to panel 1, and the ID label
    // shows xx and is greyed, while the editor and the configuration controls stay open to the
    // user.
    QCOMPARE(b.panel(1), QString("keine ID-Information im HEX-File enthalten"));
    QCOMPARE(b.text("IDLabel"), QString("ID: xx  xx  xx  xx  "));
    QVERIFY(!b.widget<QLabel>("IDLabel")->isEnabled());
    QVERIFY(b.enabled("ToolButton12"));
    QVERIFY(b.enabled("WDTECheckBox"));
    QCOMPARE(b.widget<app::TGauge>("ProgGauge")->progress(), 0);
}

// ---- type list and configuration ---------------------------------------------------------

void WindowTest::typeChangeAppliesEachFamily_data()
{
    QTest::addColumn<int>("index");
    // dataBox says whether the type has EEPROM the user can include; it decides the visibility of
    // both the tick box and the data gauge. sixModes picks the radio group with six oscillator
    // items, and with it the RA5 box.
    QTest::addColumn<bool>("dataBox");
    QTest::addColumn<bool>("sixModes");
    QTest::addColumn<QString>("flash");
    QTest::addColumn<QString>("eeprom");
    QTest::newRow("16F84/84A") << 0 << true << false << "Flash-ROM:1 k"
                               << "EEPROM:64 Byte";
    QTest::newRow("16F876/877") << 1 << true << false << "Flash-ROM:8 k"
                                << "EEPROM:256 Byte";
    QTest::newRow("16F870..872") << 3 << true << false << "Flash-ROM:2 k"
                                 << "EEPROM:64 Byte";
    QTest::newRow("16F76/77") << 4 << false << false << "Flash-ROM:8 k"
                              << "EEPROM:0 Byte";
    QTest::newRow("16F627") << 6 << true << true << "Flash-ROM:1 k"
                            << "EEPROM:128 Byte";
}

void WindowTest::typeChangeAppliesEachFamily()
{
    QFETCH(int, index);
    QFETCH(bool, dataBox);
    QFETCH(bool, sixModes);
    QFETCH(QString, flash);
    QFETCH(QString, eeprom);
    AppBench b;
    b.start();
    // Ticked before the change so that the type without EEPROM has something to clear. A hidden
    // box that stayed ticked would still count as a request to handle EEPROM.
    b.widget<QCheckBox>("DATACheckBox")->setChecked(true);
    pick(b, index);
    QCOMPARE(b.shown("DATACheckBox"), dataBox);
    if (!dataBox)
        QVERIFY(!b.checked("DATACheckBox"));
    QCOMPARE(b.shown("TaktRadioGroup1"), sixModes);
    QCOMPARE(b.shown("TaktRadioGroup"), !sixModes);
    QCOMPARE(b.shown("RA5CheckBox"), sixModes);
    QCOMPARE(b.shown("DataGauge"), dataBox);
    QCOMPARE(b.text("FlashLabel"), flash);
    QCOMPARE(b.text("EEPROMLabel"), eeprom);
    // The model takes the list index as its PicType, so the order of the list entries and of the
    // enumerators must stay the same.
    QCOMPARE(b.window->model().chip().SelectedType, static_cast<PicType>(index));
    // Back to a type with EEPROM: the box shows again, still unticked.
    if (!dataBox) {
        pick(b, 1);
        QVERIFY(b.shown("DATACheckBox"));
        QVERIFY(!b.checked("DATACheckBox"));
    }
}

// The 62xA's oscillator names and the 87xA's four write ranges, on the widgets a user works.
void WindowTest::successorsShowTheirOwnChoices()
{
    AppBench b;
    b.start({"/p16f628a"});
    auto* oscillator = b.widget<gui::TRadioGroup>("TaktRadioGroup1");
    // The captions the group shows for the plain 16F628. The 62xA differs in the last two, so own
    // is made from this list and the same list is used again to check the way back.
    const QStringList form{"LP (min ..200kHz)", "XT (0,1 .. 4MHz)", "HS (4MHz ...max)",
                           "EC (->RA7)",        "INTRC (4Mhz)",     "ER (0.01..8MHz)"};
    QStringList own = form;
    own[4] = "INTOSC (4MHz)";
    own[5] = "RC (..4MHz)";
    QCOMPARE(oscillator->items(), own);
    QCOMPARE(oscillator->itemIndex(), 1);  // new captions keep the selection
    oscillator->item(4)->click();
    b.click("RA6CheckBox");
    // The controls do not have to reach the word by themselves; SetConfiguration builds it from
    // them, so it comes before each look at ConfigWord.
    b.window->model().SetConfiguration();
    // The mask keeps bits 4, 1 and 0, the three oscillator bits of this family, and leaves out the
    // watchdog and power-up bits between them. 0x11 gives 101, the internal oscillator with clock
    // output on RA6, as in the 16F628 row with word 0x3F31.
    QCOMPARE(b.window->model().image().ConfigWord.cell() & 0x13, 0x11);
    pick(b, static_cast<int>(PicType::Pic16F628));
    QCOMPARE(oscillator->items(), form);
    QCOMPARE(oscillator->itemIndex(), 4);
    QVERIFY(!b.shown("WRTComboBox"));

    pick(b, static_cast<int>(PicType::Pic16F876A_877A));
    auto* ranges = b.widget<QComboBox>("WRTComboBox");
    QVERIFY(b.shown("WRTComboBox"));
    QVERIFY(!b.shown("WRTCheckBox"));
    QVERIFY(ranges->isEnabled());
    // The range list takes the place of the WRT tick box. The vertical centres are compared
    // because the two widgets need not have the same height.
    QCOMPARE(inWindow(ranges, b.window.get()).center().y(),
             inWindow(b.widget<QCheckBox>("WRTCheckBox"), b.window.get()).center().y());
    QCOMPARE(ranges->count(), 4);
    QCOMPARE(ranges->currentText(), QString("ProgMem Write Enable"));
    QCOMPARE(ranges->itemText(0), QString("Write Protect 000-FFF"));
    // The user's choice reaches the word: WRT1:WRT0 = 01.
    ranges->setCurrentIndex(1);
    // As in pick, setCurrentIndex alone does not count as a user's choice, so activated is emitted
    // by hand.
    emit ranges->activated(1);
    b.window->model().SetConfiguration();
    QCOMPARE(b.window->model().image().ConfigWord.cell() & 0x0600, 0x0200);

    pick(b, static_cast<int>(PicType::Pic16F873A_874A));
    QCOMPARE(ranges->itemText(0), QString("Write Protect 000-7FF"));
    // The smaller type renames the ranges but keeps the chosen position, so the selection made for
    // the 876A is still item 1 here.
    QCOMPARE(ranges->currentIndex(), 1);
    pick(b, static_cast<int>(PicType::Pic16F876_877));
    QVERIFY(!b.shown("WRTComboBox"));
    QVERIFY(b.shown("WRTCheckBox"));
}

void WindowTest::sixteenF84CopiesTheUpperProtection()
{
    AppBench b;
    b.start({"/p16f877"});
    // The 16F877 has two independent protection boxes, so ticking the upper one leaves the lower
    // one alone. That gives an unequal pair for the change to the 16F84 to level out.
    b.click("CP1CheckBox");
    QVERIFY(!b.checked("CP0CheckBox"));
    pick(b, 0);
    QVERIFY(b.checked("CP0CheckBox"));
    // Disabled because it merely mirrors CP1CheckBox on this type; if it could be clicked, the two
    // could come apart again.
    QVERIFY(!b.enabled("CP0CheckBox"));
    // On the 16F84 the two boxes go together from then on.
    b.click("CP1CheckBox");
    QVERIFY(!b.checked("CP0CheckBox"));
}

void WindowTest::pickingATypeClearsTheMarkersAndPanel1()
{
    AppBench b;
    b.start();
    // The markers are set straight through the display, without reading a protected chip. Panel 1
    // already holds the search result from start-up, so all three texts below have something to
    // lose.
    b.window->display().codeProtection(true, true);
    QCOMPARE(b.text("FCPLabel"), QString("codeprotected"));
    pick(b, 2);
    QCOMPARE(b.text("FCPLabel"), QString());
    QCOMPARE(b.text("ECPLabel"), QString());
    QCOMPARE(b.panel(1), QString());
}

void WindowTest::configurationWordFollowsTheControls_data()
{
    // The arguments choose the type, the clicks toggle boxes from their start-up state, and the
    // oscillator is an item of whichever radio group is visible. The word is the complete 14-bit
    // value, so a wrong bit anywhere in it fails the row.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("oscillator");  // item of the visible group, -1: leave
    QTest::addColumn<int>("word");
    // In 0x3FF1 the upper ten bits are set, which is unprotected. The next row protects the chip
    // and turns the watchdog on: those ten bits become 0, bit 2 is set and the oscillator bits go
    // from 01 for XT to 10 for HS, giving 0x0006.
    QTest::newRow("16F84 clear, XT") << QStringList{"/p16f84"} << QStringList{} << -1 << 0x3FF1;
    QTest::newRow("16F84 protected, watchdog, HS")
        << QStringList{"/p16f84"} << QStringList{"CP1CheckBox", "WDTECheckBox"} << 2 << 0x0006;
    QTest::newRow("16F877 initial") << QStringList{"/p16f877"} << QStringList{} << -1 << 0x3D31;
    // Against 0x3D31 in the row above, protection clears bits 13, 12, 5 and 4, which is 0x3030,
    // and leaves 0x0D01. The same two protection bits appear twice in the word and must change
    // together.
    QTest::newRow("16F877 both ranges protected")
        << QStringList{"/p16f877"} << QStringList{"CP1CheckBox", "CP0CheckBox"} << -1 << 0x0D01;
    QTest::newRow("16F77 clear, RC") << QStringList{"/p16f77"} << QStringList{} << 3 << 0x3FB3;
    // The six-item group splits its number over bits 4, 1 and 0. Item 4 with RA6 ticked gives 101,
    // hence 0x3F31; item 5 in the next row without RA6 gives 110, and bit 5 falls away as RA5 is
    // not ticked, hence 0x3F12.
    QTest::newRow("16F628 INTRC, CLKOUT, MCLR")
        << QStringList{"/p16f628"} << QStringList{"RA5CheckBox", "RA6CheckBox"} << 4 << 0x3F31;
    QTest::newRow("16F628 ER") << QStringList{"/p16f628"} << QStringList{} << 5 << 0x3F12;
}

void WindowTest::configurationWordFollowsTheControls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, clicks);
    QFETCH(int, oscillator);
    QFETCH(int, word);
    AppBench b;
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    b.start(args);
    // The two 16F877 words are expected with the DEBUG box as start-up leaves it; the other rows
    // start with it unticked. A new row that relies on the ticked box has to add its word to this
    // condition.
    if (b.checked("DEBUGCheckBox") && word != 0x3D31 && word != 0x0D01)
        b.click("DEBUGCheckBox");
    // Both radio groups exist for each type, so the choice must go to the visible one; a click in
    // the hidden group would not describe what a user can do.
    const bool six = b.shown("TaktRadioGroup1");
    auto* group = b.widget<gui::TRadioGroup>(six ? "TaktRadioGroup1" : "TaktRadioGroup");
    if (oscillator >= 0)
        group->item(oscillator)->click();
    for (const QString& name : clicks)
        b.click(qPrintable(name));
    b.window->model().SetConfiguration();
    QCOMPARE(b.window->model().image().ConfigWord.cell(), word);
}

// ---- chip commands -----------------------------------------------------------------------

void WindowTest::burnThenCompareEndsWithoutErrors()
{
    AppBench b;
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.link.quiet();
    b.click("ProgBTN");
    // The result rows are counters of differences. Black zeros mean the row was checked and
    // matched, which neither "?" nor a red number would say.
    for (const char* label : {"Label4", "Label5", "Label6"}) {
        QCOMPARE(b.text(label), QString("0"));
        QCOMPARE(b.widget<QLabel>(label)->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    // The chip is examined directly as well, so a burn that wrote nothing but reported zero errors
    // would still fail. Of an ID word only the low four bits are compared, since they hold the
    // digit; the fourth ID in the file is 4.
    QCOMPARE(b.pic->programWord(0), 0x3007);
    QCOMPARE(b.pic->eepromByte(0), 0x02);
    QCOMPARE(b.pic->idWord(3) & 0xF, 4);
    QVERIFY(!b.shown("RunGauge"));

    // "O.K." blinks three times on Timer1 and is gone after the sixth tick.
    auto* timer = b.window->findChild<QTimer*>("Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 400);
    QList<bool> seen;
    for (int tick = 0; tick < 6; ++tick) {
        // The handler is called directly instead of waiting six intervals of 400 ms. The label is
        // toggled on each call, starting with shown, so the sixth call hides it and stops the
        // timer.
        b.window->Timer1Timer();
        seen << b.shown("OKLabel");
    }
    QCOMPARE(seen, (QList<bool>{true, false, true, false, true, false}));
    QVERIFY(!timer->isActive());

    // The burn left "0" here, so a compare that did nothing would look right. The x makes sure
    // that the zero read below was written by the compare.
    b.widget<QLabel>("Label4")->setText("x");
    b.click("CompBTN");
    for (const char* label : {"Label4", "Label5", "Label6"})
        QCOMPARE(b.text(label), QString("0"));
    QVERIFY(timer->isActive());
}

void WindowTest::failedIdTurnsOnlyItsRowRed()
{
    AppBench b;
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.link.quiet();
    b.click("ProgBTN");
    // The chip's second ID now differs from the file: a compare counts exactly one.
    b.pic->setIdWord(1, 9);
    // The successful burn started the "O.K." timer. It is stopped here so that the inactive timer
    // at the end shows that the failed compare did not start it again.
    b.window->findChild<QTimer*>("Timer1")->stop();
    b.click("CompBTN");
    QCOMPARE(b.text("Label4"), QString("0"));
    QCOMPARE(b.text("Label5"), QString("0"));
    QCOMPARE(b.text("Label6"), QString("1"));
    QCOMPARE(b.widget<QLabel>("Label6")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(b.widget<QLabel>("Label4")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(!b.window->findChild<QTimer*>("Timer1")->isActive());
}

void WindowTest::readEnablesSaveAndOpensTheSaveDialog()
{
    AppBench b;
    b.start({"/p16f628"});
    // One word differs from the erased state, so the saved file can be predicted from its first
    // record.
    b.pic->setProgramWord(0, 0x2805);
    b.link.quiet();
    const std::string target = b.dir.filePath("gelesen.hex").toStdString();
    // The recorder answers the save dialog with this path, so no real dialog waits for a user.
    b.link.recorder.saveAnswer = target;
    b.click("ReadBTN");
    QCOMPARE(b.link.recorder.saveDialogs, 1);
    QVERIFY(b.enabled("ToolButton2"));
    QFile saved(QString::fromStdString(target));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    // Word 0x2805 is stored low byte first as 05 28. The record has 2 data bytes at address 0000,
    // and 02 + 05 + 28 is 2F, so the checksum is 100 - 2F = D1, all in hexadecimal.
    QVERIFY2(content.startsWith(":020000000528D1"), content.left(60).constData());
    // EEPROM not included: its row says nothing.
    QCOMPARE(b.text("Label5"), QString("?"));
    // Saving by the button asks for a name again; the one from the read is not reused silently.
    b.click("ToolButton2");
    QCOMPARE(b.link.recorder.saveDialogs, 2);
}

void WindowTest::viewerButtonsOpenANewWindowAtEveryClick()
{
    AppBench b;
    b.start();
    b.load(AppBench::example("blink16f84a.hex"));
    // Counts the main window's descendants that are windows of their own. The title is matched by
    // its beginning because a viewer may append the name of the loaded file.
    const auto count = [&](const QString& title) {
        int n = 0;
        for (QWidget* w : b.window->findChildren<QWidget*>())
            n += w->isWindow() && w->windowTitle().startsWith(title);
        return n;
    };
    const struct {
        const char* button;
        QString title;
    } viewers[] = {{"ToolButton8", "Speicher-Belegung"},
                   {"ToolButton9", "Hexdatei-Betrachter"},
                   {"ToolButton11", "Assembler-Betrachter"},
                   {"ToolButton7", "Kolbrix Info"}};
    for (const auto& v : viewers) {
        b.click(v.button);
        b.click(v.button);
        // Two clicks must leave two windows, so a viewer that was merely raised again would fail.
        // The wait gives windows and titles that are set through the event loop time to appear.
        QVERIFY(QTest::qWaitFor([&] { return count(v.title) == 2; }, 2000));
    }
    // A viewer that became active shows the loaded file.
    QVERIFY(QTest::qWaitFor([&] { return count("Assembler-Betrachter  -  ") > 0; }, 2000));
}

// The toolbar's two commands that open no window of a new kind: the search runs again
// while no board has answered, and "Help" shows its contents.
void WindowTest::searchAndHelpButtonsRunTheirCommands()
{
    AppBench b({.board = false});
    b.start();
    const QStringList atStart = b.messages();
    QVERIFY(!atStart.isEmpty());
    b.click("ToolButton3");
    // Exactly one more message, with the same text as the last one at start-up, shows that the
    // search really ran again and still found nothing.
    QCOMPARE(b.messages().size(), atStart.size() + 1);
    QCOMPARE(b.messages().last(), atStart.last());
    QVERIFY(b.enabled("ToolButton3"));

    // The help window does not exist before its first use, so the one found after the click was
    // created by it.
    QVERIFY(!b.window->findChild<gui::THelpWindow*>());
    b.click("ToolButton13");
    const auto* help = b.window->findChild<gui::THelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Kolbrix-Hilfe - Inhalt"));  // the contents page
}

// A file that cannot be created only marks panel 0; the chip image stays for another try.
void WindowTest::failedSaveMarksTheFilePanel()
{
    AppBench b;
    b.start({"/p16f628"});
    b.link.quiet();
    b.link.recorder.messages.clear();
    // The folder "fehlt" does not exist, so the file cannot be created whatever rights the test
    // runs with.
    b.link.recorder.saveAnswer = b.dir.filePath("fehlt/gelesen.hex").toStdString();
    b.click("ReadBTN");
    QCOMPARE(b.panel(0), QString("!! file save ERROR !!"));
    QVERIFY(b.messages().isEmpty());
    QVERIFY(b.enabled("ToolButton2"));
    // The second try needs no new read: the button is still enabled, and success also clears the
    // error from panel 0.
    b.link.recorder.saveAnswer = b.dir.filePath("gelesen.hex").toStdString();
    b.click("ToolButton2");
    QCOMPARE(b.panel(0), QString());
    QVERIFY(QFile::exists(b.dir.filePath("gelesen.hex")));
}

// The chip is read from the state file before each command and written back after it, so a
// second run on the same file finds what the first one burnt.
void WindowTest::simulatedChipStateFollowsEveryCommand()
{
    // Declared outside the inner block so that the folder and the state file outlive the first
    // bench. The second bench starts with a chip of its own, so the file is the only link between
    // the two.
    QTemporaryDir dir;
    const std::string state = dir.filePath("chip.hex").toStdString();
    {
        AppBench b;
        // The path has to be set before start, like the options a program gets at its launch.
        b.simStateFile = state;
        b.start({"/p16f628"});
        QVERIFY(!QFile::exists(QString::fromStdString(state)));  // start-up does not write it
        b.load(AppBench::example("blink16f628.hex"));
        b.link.quiet();
        b.click("ProgBTN");
        QVERIFY(QFile::exists(QString::fromStdString(state)));
    }
    AppBench b;
    b.simStateFile = state;
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.link.quiet();
    QCOMPARE(b.pic->programWord(0), 0x3FFF);  // erased until a command loads the state
    b.click("CompBTN");
    // The compare itself brought the burnt word in from the state file. The zeros below then show
    // that IDs and EEPROM were kept too, not just the program.
    QCOMPARE(b.pic->programWord(0), 0x3007);
    for (const char* label : {"Label4", "Label5", "Label6"})
        QCOMPARE(b.text(label), QString("0"));
}

void WindowTest::unusableStateFileStopsTheCommand()
{
    AppBench b;
    // The colon makes it look like a HEX record, but z is no hexadecimal digit, so the state
    // cannot be read.
    b.simStateFile = b.writeFile("chip.hex", ":zz\n");
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.link.quiet();
    // Start-up and loading may have left messages; they are cleared so that the count below
    // belongs to the command alone.
    b.link.recorder.messages.clear();
    b.click("ProgBTN");
    QCOMPARE(b.messages().size(), 1);
    QVERIFY2(b.messages()[0].startsWith(QString::fromStdString("--sim-state " + b.simStateFile)),
             qPrintable(b.messages()[0]));
    // Still erased: the command gave up before burning, so an unreadable state is not replaced by
    // a chip burnt from nothing. The command must also have ended properly, or the window would go
    // on refusing input.
    QCOMPARE(b.pic->programWord(0), 0x3FFF);
    QVERIFY(!b.window->commandRunning());
}

// ---- command line ------------------------------------------------------------------------

void WindowTest::commandLineSwitches_data()
{
    // type is the expected list index after all switches have been handled, and loaded tells
    // whether a file was taken in.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("later switches win") << QStringList{"/p16f877", "/p16f84"} << 0 << false;
    QTest::newRow("capitals") << QStringList{"/P16F628"} << 7 << false;
    // The first switch moves the list to index 2 and the unknown one leaves it there; falling back
    // to index 0 would fail the row.
    QTest::newRow("unknown type keeps the current") << QStringList{"/p16f873", "/p16f99"} << 2 << false;
    QTest::newRow("no slash is ignored") << QStringList{"p16f628", "-p16f628"} << 0 << false;
    // The path of the example is known only at run time, so the row carries the placeholder
    // @blink, which the test function replaces.
    QTest::newRow("file, then type") << QStringList{"/f@blink", "/p16f628"} << 7 << true;
}

void WindowTest::commandLineSwitches()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, type);
    QFETCH(bool, loaded);
    AppBench b;
    std::vector<std::string> args;
    // Taken by value because replace changes the string in place, and the fetched list is
    // const-free data that should stay as the row gave it.
    for (QString a : arguments)
        args.push_back(a.replace("@blink", QString::fromStdString(AppBench::example("blink16f628.hex"))).toStdString());
    b.start(args);
    QCOMPARE(b.widget<QComboBox>("TypComboBox")->currentIndex(), type);
    QCOMPARE(b.window->model().image().HexFileLoaded, loaded);
    // A file named on the command line is loaded without asking, so no open dialog may appear.
    QCOMPARE(b.link.recorder.openDialogs, 0);
    if (loaded) {
        // Loaded while 16F84 was still selected: the program gauge measured it against 1K.
        QVERIFY(b.checked("IDCheckBox"));
        QCOMPARE(b.text("IDLabel"), QString("ID: 1  2  3  4  "));
    }
}

void WindowTest::missingCommandLineFileStillSearches()
{
    AppBench b;
    b.start({"/f" + b.dir.filePath("fehlt.hex").toStdString()});
    // The reader's message, then the search's.
    QCOMPARE(b.messages().size(), 2);
    QVERIFY(b.messages().first().contains("nicht gefunden"));
    QCOMPARE(b.panel(1), QString("Progler gefunden an LPT 1"));
    // A failed load must not leave the image marked as loaded, although start-up carried on and
    // found the board.
    QVERIFY(!b.window->model().image().HexFileLoaded);
}

void WindowTest::quickAndDirtyHidesTheReadingControls()
{
    AppBench b({.qd = true});
    b.start();
    // This board cannot read the chip, so reading, comparing, detecting and the result box are
    // hidden and QDLabel takes their place. Burning stays available.
    for (const char* hidden : {"ReadBTN", "CompBTN", "DetectBTN", "GroupBox4"})
        QVERIFY2(!b.shown(hidden), hidden);
    QVERIFY(b.shown("QDLabel"));
    QCOMPARE(b.widget<QLabel>("QDLabel")->toolTip(),
             QString::fromUtf8("Lesen  und Vergleichen mit dem Quick and Dirty Progler nicht möglich"));
    QVERIFY(b.shown("ProgBTN"));
}

// ---- while a command runs ----------------------------------------------------------------

void WindowTest::inputDuringACommandIsDiscarded()
{
    AppBench b;
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.link.quiet();
    // Set inside the callback and checked after the command. It proves both that the callback ran
    // and that the command was still running at that moment; otherwise the test could pass without
    // having sent any input.
    bool injected = false;
    // While the burn runs, the click on "Löschen" must vanish.
    b.duringCommand([&] {
        injected = b.window->commandRunning();
        auto* erase = b.widget<QWidget>("EraseBTN");
        const QPoint at = erase->rect().center();
        QTest::mouseClick(erase, Qt::LeftButton, {}, at);
        // The click above is delivered at once, while these two events wait in the queue. Both
        // ways must be covered, since a queued click could otherwise survive until the command has
        // ended and erase the chip then.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(erase,
                                        new QMouseEvent(type, QPointF(at), erase->mapToGlobal(QPointF(at)),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QTest::keyClick(b.window.get(), Qt::Key_Space);
    });
    b.click("ProgBTN");
    QVERIFY(injected);
    // Gives any input left in the queue its chance to act before the chip is checked. Had the
    // erase run, word 0 would read 0x3FFF instead of 0x3007.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(b.pic->programWord(0), 0x3007);
    QCOMPARE(b.text("Label4"), QString("0"));
    QVERIFY(b.window->isEnabled());
}

// The window manager's close of the setup dialog and the ID editor reaches them during a
// burn: their stores wait, the worker alone drives the port, and the burn is the same.
void WindowTest::setupAndIdEditorClosedDuringABurnWaitForIt()
{
    const std::string file = AppBench::example("blink16f628.hex");
    // Reference trace of the same burn with no dialogs open. The bench is closed before the second
    // one starts, and the trace is cleared just before the click so that start-up and loading are
    // not in it.
    std::vector<std::string> undisturbed;
    {
        AppBench b;
        b.start({"/p16f628"});
        b.load(file);
        b.link.clearTrace();
        b.click("ProgBTN");
        undisturbed = b.link.lines();
    }
    AppBench b;
    b.start({"/p16f628"});
    b.load(file);
    b.window->show();
    app::TSetupDialog* setup = b.window->ToolButton6Click();
    control<QCheckBox>(*setup, "FastCheckBox")->click();
    b.window->ToolButton12Click();
    auto* ids = b.window->findChild<TIdEdit*>();
    QVERIFY(ids);
    ids->checkBox(0)->click();
    // Taken after the tick but before the close: the editor stores its values on closing, so this
    // is still the old set.
    const IdArray idsBefore = b.window->model().image().EditorIdValues;
    b.link.clearTrace();
    b.ports.recording = true;
    // Optionals, so that a callback that never ran leaves them empty and fails the comparisons
    // below. A QVERIFY inside the lambda leaves just the lambda, not the test.
    std::optional<TimingProfile> timingDuring;
    std::optional<IdArray> idsDuring;
    Qt::CursorShape cursorDuring = Qt::ArrowCursor;
    b.duringCommand([&] {
        cursorDuring = b.window->cursor().shape();
        QVERIFY(setup->close());
        QVERIFY(ids->close());
        // Read right after both dialogs have closed and while the burn still runs: the old values
        // must still be in place, because a change of timing in mid-burn would alter the signals
        // to the chip.
        timingDuring = b.window->model().settings().Timing;
        idsDuring = b.window->model().image().EditorIdValues;
    });
    b.click("ProgBTN");
    b.ports.recording = false;

    QCOMPARE(timingDuring, std::optional(TimingProfile::Normal));
    QCOMPARE(idsDuring, std::optional(idsBefore));
    const std::vector<std::string> lines = b.link.lines();
    QVERIFY(lines.size() > undisturbed.size());  // the stored setup idles the lines afterwards
    // The second trace must begin with the complete reference trace, line for line. What follows
    // it comes from storing the setup after the burn.
    QVERIFY(std::equal(undisturbed.begin(), undisturbed.end(), lines.begin()));
    // From the burn's first access to its last, one thread only: the worker.
    const auto& threads = b.ports.threads;
    QVERIFY(!threads.empty());
    QVERIFY(threads.front() != std::this_thread::get_id());
    // Searching from the back finds the worker's last access, and from there to rend() lies
    // everything before it. With W W W G the range is W W W and passes; with W G W it contains G
    // and fails. Accesses by the window's thread after the burn are therefore allowed.
    const auto lastOfWorker = std::find(threads.rbegin(), threads.rend(), threads.front());
    QVERIFY(std::all_of(lastOfWorker, threads.rend(), [&](std::thread::id t) { return t == threads.front(); }));
    // Applied once the burn had ended, and the user was told that they would be.
    QCOMPARE(b.window->model().settings().Timing, TimingProfile::Schnell);
    QVERIFY(b.window->model().image().EditorIdValues != idsBefore);
    QVERIFY(b.window->windowTitle().contains("Schnell"));
    // The notices are found by object name and are still there after the command, so they did not
    // have to be answered while the burn was running.
    const auto notices = b.window->findChildren<QMessageBox*>("AfterCommandNotice");
    QCOMPARE(notices.size(), 2);
    QStringList texts;
    for (const QMessageBox* n : notices)
        texts << n->text();
    // Sorted because the order in which the notices are found is of no interest. The expected list
    // must itself be in sorted order.
    texts.sort();
    QCOMPARE(texts, (QStringList{QString::fromUtf8(kSetupAfterCommand.data()),
                                 QString::fromUtf8(kIdsAfterCommand.data())}));
    QCOMPARE(cursorDuring, Qt::BusyCursor);
    QCOMPARE(b.window->cursor().shape(), Qt::ArrowCursor);
}

void WindowTest::closeDuringACommandSwitchesTheChipOff()
{
    AppBench b;
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.window->show();
    b.link.quiet();
    bool refused = false;
    // close() returns false when the window rejects the request. The window must not go away while
    // the worker is using it, so the wish is noted, and the window closes once the command has
    // stopped.
    b.duringCommand([&] { refused = !b.window->close(); });
    b.click("ProgBTN");
    QVERIFY(refused);
    QVERIFY(b.window->endRequested());
    QVERIFY(!b.window->isVisible());
    // Supply and programming voltage must both be off, or the chip would stay powered in the
    // socket after the program has gone.
    QVERIFY(!b.link.board.pins().vdd);
    QVERIFY(!b.link.board.pins().vpp);
    // Stopped early: the configuration word was never written.
    QCOMPARE(b.text("Label4"), QString("?"));
    // The check fails only if the chip holds both values; a burn that got as far as one of them
    // still counts as stopped early.
    QVERIFY(b.pic->configWord() != 0x3F70 || b.pic->programWord(0x20) != 0x2805);
}

void WindowTest::signalDuringACommandSwitchesTheChipOff()
{
    AppBench b;
    b.start({"/p16f628"});
    b.load(AppBench::example("blink16f628.hex"));
    b.window->show();
    b.link.quiet();
    // 15 is the number of SIGTERM. The bench's field is set while the erase runs, so the request
    // arrives in the middle of a command, and the outcome must be the same as for a close by the
    // user.
    b.duringCommand([&] { b.signal = 15; });
    b.click("EraseBTN");
    QVERIFY(b.window->endRequested());
    QVERIFY(!b.window->isVisible());
    QVERIFY(!b.link.board.pins().vdd);
    QVERIFY(!b.link.board.pins().vpp);
}

void WindowTest::pickedFileThatIsARunFileIsRefused()
{
    AppBench b;
    b.start();
    // The settings file's role: loading it as HEX is refused before it is read.
    b.writeFile("Kolbrix.ini", kEndOnly);
    b.link.recorder.messages.clear();
    b.load(b.settingsPath().string());
    QVERIFY2(b.messages().size() == 1, qPrintable(b.messages().join('|')));
    QVERIFY(!b.window->model().image().HexFileLoaded);
    QVERIFY(b.messages().first().contains("Einstellungsdatei"));
}

void WindowTest::filesThatAreNotRegularAreRefused()
{
    AppBench b;
    const QString fifo = b.dir.filePath("pipe.hex");
    // A pipe with no writer: opening it for plain reading would wait for one and hang the test.
    // Its name ends in .hex, as does the folder's below, so the name gives no reason to refuse
    // either.
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    QDir(b.dir.path()).mkdir("ordner.hex");
    const std::string folder = b.dir.filePath("ordner.hex").toStdString();
    // The pipe would block a plain read; it must not even be opened.
    b.start({"/f" + fifo.toStdString(), "/p16f628"});
    QVERIFY(!b.window->model().image().HexFileLoaded);
    QVERIFY(b.messages().first().contains(QString::fromUtf8("keine gewöhnliche Datei")));
    QCOMPARE(b.panel(0), QString("!! file load ERROR !!"));
    b.link.recorder.messages.clear();
    b.load(folder);
    QVERIFY(!b.window->model().image().HexFileLoaded);
    QCOMPARE(b.messages().size(), 1);
    // The folder does exist, so the message must give another reason than a missing file.
    QVERIFY(!b.messages().first().contains("nicht gefunden"));
    // "Brennen" then asks for a file instead of burning an empty image.
    b.link.recorder.openAnswer.reset();
    // The earlier steps may have opened dialogs, so the count is taken here and the click has to
    // add exactly one. The "?" at the end shows that no burn followed the cancelled dialog.
    const int dialogs = b.link.recorder.openDialogs;
    b.click("ProgBTN");
    QCOMPARE(b.link.recorder.openDialogs, dialogs + 1);
    QCOMPARE(b.text("Label4"), QString("?"));
}

void WindowTest::idEditorClosingRedrawsTheIdLabel()
{
    AppBench b;
    b.start();
    b.click("ToolButton12");
    QWidget* editor = nullptr;
    // The editor is looked for among the application's top-level widgets, by object name or by
    // class name, so the test does not depend on which window is its parent.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "IdEdit" || w->inherits("kolbrix::TIdEdit"))
            editor = w;
    QVERIFY(editor);
    // Index 1 is the second tick box found, so the second digit changes from xx to 0 below while
    // the others stay. value() returns null for a list that is too short, where an index operator
    // would not be valid.
    auto* first = editor->findChildren<QCheckBox*>().value(1);
    QVERIFY(first);
    first->click();
    // Ticking alone is not enough: the label is redrawn when the editor closes.
    editor->close();
    QCOMPARE(b.text("IDLabel"), QString("ID: xx  0  xx  xx  "));
    QVERIFY(b.widget<QLabel>("IDLabel")->isEnabled());
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
