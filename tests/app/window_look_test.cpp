// What a person sees of the windows: every caption fits its place in the form's face, in German
// and in English, no two controls of a type's panel share a place, the toolbar's tools are told
// apart, Qt's own texts are German, long panel texts stay readable.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QtTest>

#include <map>

#include "app/calibration_dialog.h"
#include "app/id_editor.h"
#include "app/info_window.h"
#include "app/setup_dialog.h"
#include "base/text_catalogue.h"
#include "gui/catalogue_translator.h"
#include "gui/form_look.h"
#include "gui/panel_label.h"
#include "support/text_fit.h"
#include "viewer_support.h"
#include "viewer_windows/hex_viewer.h"
#include "viewer_windows/memory_map_window.h"
#include "viewer_windows/reass_window.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// A drop-down shows its choice in the edit field beside the arrow: every choice that does not
// fit there, "name: text (needs N, has M)".
QStringList clippedChoices(const QWidget* window)
{
    QStringList clipped;
    for (const QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(window))
            continue;
        // The style works out the edit field from the box's present size and state, so the room is
        // what is left once arrow and frame are taken off.
        QStyleOptionComboBox option;
        option.initFrom(box);
        const int room =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
        // Goes through the whole list and not just the current choice, since any entry can end up
        // in the edit field. A text exactly as wide as the room still fits.
        for (int i = 0; i < box->count(); ++i)
            if (const int needs = box->fontMetrics().horizontalAdvance(box->itemText(i)); needs > room)
                clipped << QString("%1: %2 (needs %3, has %4)").arg(box->objectName(), box->itemText(i)).arg(needs).arg(room);
    }
    return clipped;
}

// The form's named controls, each with its place in the window.
std::map<QString, QRect> places(const QWidget* window)
{
    // Positions are taken relative to the window, so a control also counts as moved when only the
    // group around it has moved. Child windows and Qt's internal widgets are left out.
    std::map<QString, QRect> found;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && !w->isWindow() && w->isVisibleTo(window))
            found[w->objectName()] = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return found;
}

// Shown controls of one parent that cover a part of each other: "a and b". The form's rows
// share a line of their margins (boxes 25 high every 24 pixels), and the group frames are
// siblings of the controls they hold.
QStringList overlaps(const QWidget* window)
{
    // Excuses a pair only if the group box encloses the control completely. A control that sticks
    // out of its frame, or one with exactly the frame's rectangle, is still reported.
    const auto frames = [](const QWidget* frame, const QWidget* w) {
        return qobject_cast<const QGroupBox*>(frame) && frame->geometry() != w->geometry()
               && frame->geometry().contains(w->geometry());
    };
    QStringList found;
    QList<const QWidget*> shown;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->isWindow() && w->isVisibleTo(window))
            shown << w;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget* a = shown[i];
            const QWidget* b = shown[j];
            // geometry() is relative to the parent, so the rectangles can be compared only between
            // siblings, as the test below requires. A shared strip one pixel thick is allowed: a
            // box 25 high at y = 0 and the next at y = 24 have just row 24 in common.
            const QRect common = a->geometry().intersected(b->geometry());
            if (a->parentWidget() == b->parentWidget() && common.width() > 1 && common.height() > 1 && !frames(a, b)
                && !frames(b, a))
                found << QString("%1 and %2").arg(a->objectName(), b->objectName());
        }
    return found;
}

// Chooses a type as a user would. setCurrentIndex() alone does not emit activated(), so that
// signal is sent by hand, and the events are then processed so that the panel has settled before
// anyone measures it.
void pick(app::TVUVizar& window, int entry)
{
    auto* list = window.findChild<QComboBox*>("TypComboBox");
    list->setCurrentIndex(entry);
    emit list->activated(entry);
    QCoreApplication::processEvents();
}

}  // namespace

// Every test measures windows built on its own bench, mostly through the helpers above, which
// return lists of readable complaints: an empty list passes, any other becomes the failure
// message. Font, Qt's texts and language belong to the whole application, so the first two are set
// once and a test that changes the language restores it.
class WindowLookTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCaptionFits_data();
    void everyCaptionFits();
    void everyTypesControlsStandApart_data();
    void everyTypesControlsStandApart();
    void toolIconsAreDistinct();
    void setupDialogKeepsItsSize();
    void longPanelTextIsElidedWithItsWholeTextAsTooltip();
    void searchIsOfferedUntilTheBoardIsFound();
    void tabWalksTheWindowAsItIsRead_data();
    void tabWalksTheWindowAsItIsRead();
    void tabFollowsThePanelsPlaces();
    void saveDialogOffersThePatternInGerman();
};

void WindowLookTest::initTestCase()
{
    // As the programs do at start.
    QApplication::setFont(gui::formFont());
    // If this fails, Qt Test runs none of the test functions, because the measured widths and the
    // dialog's texts would depend on what the machine has installed.
    QVERIFY2(gui::installGermanQtTexts(*qApp), "qt6-translations-l10n is not installed");
}

// Each language gets 8 windows of the full build, 5 of the earlier one and 16 rows for the
// successors, 58 rows in all. A row is named like "en 1.8 map" or "2.2 main 16f88"; type + 2 skips
// the "/p".
void WindowLookTest::everyCaptionFits_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("early");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("type");
    for (bool english : {false, true}) {
        const QString language = english ? "en " : "";
        for (bool early : {false, true})
            for (const char* w : {"main", "setup", "ids", "map", "hex", "asm", "info", "calibration"}) {
                if (early && (QString(w) == "ids" || QString(w) == "info" || QString(w) == "calibration"))
                    continue;  // the earlier build has none of them
                QTest::newRow(qPrintable(language + (early ? "1.8 " : "2.2 ") + w))
                    << english << early << QString(w) << "/p16f628";
            }
        // The successors' own captions: oscillator names, write ranges, the map's type label.
        for (const char* type : {"/p16f628a", "/p16f877a", "/p16f874a", "/p16f88", "/p16f818", "/p12f675",
                                 "/p16f882", "/p16f886"})
            for (const char* w : {"main", "map"})
                QTest::newRow(qPrintable(language + "2.2 " + w + " " + (type + 2)))
                    << english << false << QString(w) << type;
    }
}

void WindowLookTest::everyCaptionFits()
{
    QFETCH(bool, english);
    // The forms' texts as the programs translate them.
    gui::CatalogueTranslator translator;
    // Language and translator must be in place before the bench builds the window. The translator
    // is declared ahead of the bench, so it outlives the window, and its destructor takes it out
    // of the application.
    if (english) {
        setLanguage(Language::English);
        QCoreApplication::installTranslator(&translator);
    }
    // Runs also when a check fails and returns early; otherwise the rows that follow would be
    // measured in English.
    const auto german = qScopeGuard([] { setLanguage(Language::German); });
    QFETCH(bool, early);
    QFETCH(QString, window);
    QFETCH(QString, type);
    AppBench b;
    if (early)
        b.build = &earlyBuild();
    b.link.quiet();
    b.start({type.toStdString(), "/f" + AppBench::example("blink16f628.hex")});
    b.window->show();
    QWidget* shown = b.window.get();
    if (window == "setup")
        shown = b.window->ToolButton6Click();
    else if (window == "ids") {
        // The editor is looked up among the window's children after the click.
        b.window->ToolButton12Click();
        shown = b.window->findChild<TIdEdit*>();
    } else if (window == "map")
        shown = static_cast<QWidget*>(b.window->ToolButton8Click());
    else if (window == "hex")
        shown = static_cast<QWidget*>(b.window->ToolButton9Click());
    else if (window == "asm")
        shown = static_cast<QWidget*>(b.window->ToolButton11Click());
    else if (window == "info")
        shown = static_cast<QWidget*>(b.window->ToolButton7Click());
    else if (window == "calibration")
        shown = new app::TCalibrationEdit({.text = "", .name = "OSCCAL", .address = 0x3FF, .kind = CalibrationKind::Osccal},
                                          b.window.get());
    // Stops here if the chosen window did not come up, before the pointer is used.
    QVERIFY(shown);
    shown->show();
    QCoreApplication::processEvents();
    if (window == "map") {  // the type label follows the chosen type at activation
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(shown, &activation);
    }
    // Only controls visible in the chosen window count. Both lists are joined so that one run
    // reports everything that does not fit.
    const QStringList clipped = clippedCaptions(shown) + clippedChoices(shown);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
}

void WindowLookTest::everyTypesControlsStandApart_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("entry");
    // This bench serves only to read the type list, so a new type gets its rows without a change
    // here. It is gone before the rows run, which is why they carry an index and no pointer.
    AppBench b;
    b.start();
    const auto* list = b.widget<QComboBox>("TypComboBox");
    // With an empty list there would be no rows and nothing would be tested, so a minimum is
    // required.
    QVERIFY(list->count() > 8);
    for (bool english : {false, true})
        for (int entry = 0; entry < list->count(); ++entry)
            QTest::newRow(qPrintable((english ? "en " : "") + list->itemText(entry))) << english << entry;
}

// Each type's panel: no control covers another, every caption and choice fits, and the
// controls that a type moves or hides stand in their places again after another type.
void WindowLookTest::everyTypesControlsStandApart()
{
    QFETCH(bool, english);
    QFETCH(int, entry);
    gui::CatalogueTranslator translator;
    if (english) {
        setLanguage(Language::English);
        QCoreApplication::installTranslator(&translator);
    }
    const auto german = qScopeGuard([] { setLanguage(Language::German); });
    AppBench b;
    b.link.quiet();
    b.start();
    b.window->show();
    pick(*b.window, entry);
    const QStringList covered = overlaps(b.window.get());
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join("\n")));
    const QStringList clipped = clippedCaptions(b.window.get()) + clippedChoices(b.window.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
    // The reference layout: the places this type gives its controls when it is chosen right after
    // the start.
    const std::map<QString, QRect> alone = places(b.window.get());
    const auto* list = b.widget<QComboBox>("TypComboBox");
    // Goes away to another type and back again, on the same window. Whatever the other type moved,
    // hid or showed must be undone by choosing this entry, or the places differ from the
    // reference.
    for (int other : {0, list->count() - 1, list->findText("16F737")}) {
        pick(*b.window, other);
        pick(*b.window, entry);
        QStringList moved;
        for (const auto& [name, place] : places(b.window.get()))
            if (!alone.contains(name) || alone.at(name) != place)
                moved << name;
        // The loop above sees only controls that are there now. This one finds those that were in
        // the reference and have since disappeared.
        for (const auto& [name, place] : alone)
            if (!places(b.window.get()).contains(name))
                moved << name + " gone";
        QVERIFY2(moved.isEmpty(), qPrintable("after " + list->itemText(other) + ": " + moved.join(", ")));
    }
}

void WindowLookTest::toolIconsAreDistinct()
{
    AppBench b;
    b.start();
    // Renders the icon at 16 by 16 and compares pixels, so two differently named icons with the
    // same picture are caught.
    const auto image = [&](const char* name) { return b.widget<QToolButton>(name)->icon().pixmap(16, 16).toImage(); };
    QVERIFY(image("ToolButton12") != image("ToolButton7"));  // ID editor, program info
    // An enabled tool does not look like a disabled one.
    const QIcon hex = b.widget<QToolButton>("ToolButton9")->icon();
    QVERIFY(b.enabled("ToolButton9"));
    QVERIFY(hex.pixmap(16, 16, QIcon::Normal).toImage() != hex.pixmap(16, 16, QIcon::Disabled).toImage());
    const char* tools[] = {"ToolButton1",  "ToolButton2",  "ToolButton3", "ToolButton6",  "ToolButton8", "ToolButton9",
                           "ToolButton11", "ToolButton12", "ToolButton7", "ToolButton13", "ToolButton5"};
    for (const char* a : tools)
        for (const char* c : tools)
            if (std::string_view(a) < std::string_view(c))
                QVERIFY2(image(a) != image(c), qPrintable(QString("%1 looks like %2").arg(a, c)));
}

void WindowLookTest::setupDialogKeepsItsSize()
{
    AppBench b;
    b.start();
    app::TSetupDialog* d = b.window->ToolButton6Click();
    auto* automatic = d->findChild<QCheckBox*>("CheckBox1");
    // The sequence makes the box change in both directions, whichever state it starts in. click()
    // is used only where the state differs, and it fires the same signals as a user's click.
    for (bool ticked : {true, false, true}) {
        const QSize before = d->size();
        if (automatic->isChecked() != ticked)
            automatic->click();
        // A resize caused by the click may still be waiting as an event, so it gets its chance
        // before the size is compared.
        QCoreApplication::processEvents();
        QCOMPARE(d->size(), before);
    }
}

// The panel keeps the full path as its text and shortens only what it draws. The cut has to fall
// in the middle: the start of the path and the file name at its end both stay visible.
void WindowLookTest::longPanelTextIsElidedWithItsWholeTextAsTooltip()
{
    AppBench b;
    b.start();
    b.window->show();
    const std::string path = "/home/anwender/projekte/pic/blinker/mit/einem/sehr/langen/pfad/blink16f628.hex";
    b.window->display().status(StatusPanel::File, path);
    auto* panel = b.widget<gui::PanelLabel>("StatusPanel0");
    QCOMPARE(panel->text(), QString::fromStdString(path));
    QVERIFY(panel->shownText() != panel->text());
    QVERIFY2(panel->shownText().endsWith("blink16f628.hex"), qPrintable(panel->shownText()));
    QVERIFY(panel->shownText().startsWith("/home"));
    QCOMPARE(panel->toolTip(), QString::fromStdString(path));
    // A text that fits must also clear the tooltip left by the long one before it.
    b.window->display().status(StatusPanel::File, "kurz.hex");
    QCOMPARE(panel->shownText(), QString("kurz.hex"));
    QVERIFY(panel->toolTip().isEmpty());
}

// The same button is checked on two benches, one without a board and one with it, because start()
// already looks for the board.
void WindowLookTest::searchIsOfferedUntilTheBoardIsFound()
{
    AppBench lost({.board = false});
    lost.start();
    QVERIFY(lost.enabled("ToolButton3"));
    AppBench found;
    found.start();
    QVERIFY(!found.enabled("ToolButton3"));
}

void WindowLookTest::tabWalksTheWindowAsItIsRead_data()
{
    QTest::addColumn<bool>("early");
    QTest::newRow("kolbrix") << false;
    QTest::newRow("kolbrix18") << true;
}

// The focus chain from the type list on, a radio button named by its group: what Tab visits.
void WindowLookTest::tabWalksTheWindowAsItIsRead()
{
    QFETCH(bool, early);
    AppBench b;
    if (early)
        b.build = &earlyBuild();
    b.start();
    QWidget* first = b.window->findChild<QWidget*>("TypComboBox");
    QStringList walked;
    // The focus chain is a ring through all widgets, so the walk ends when it comes back to the
    // type list. On the first round the list of names is still empty, which keeps the loop from
    // stopping at once.
    for (QWidget* w = first; walked.size() < 200; w = w->nextInFocusChain()) {
        if (w == first && !walked.isEmpty())
            break;
        // The chain also holds labels, frames and hidden controls, where Tab does not stop.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(b.window.get()))
            continue;
        const QString name = qobject_cast<QRadioButton*>(w) ? w->parentWidget()->objectName() : w->objectName();
        // Neighbouring radio buttons of one group all yield the group's name, and only the first
        // is recorded. A group therefore appears once, unless the chain leaves it and returns
        // later.
        if (!name.isEmpty() && (walked.isEmpty() || walked.last() != name))
            walked << name;
    }
    QStringList expected{"TypComboBox", "DetectBTN",      "TaktRadioGroup", "TaktRadioGroup1", "RA5CheckBox",
                         "RA6CheckBox", "WDTECheckBox",   "BODENCheckBox",  "PWRTECheckBox",   "WRTCheckBox",
                         "WRTComboBox", "LVPCheckBox",    "DEBUGCheckBox",  "CP1CheckBox",     "CP0CheckBox",
                         "CPDCheckBox", "ConfigCheckBox", "IDCheckBox",     "EraseBTN",        "AntiCpBTN",
                         "ReadBTN",     "CompBTN",        "ProgBTN",        "DATACheckBox"};
    // One list serves both builds: names the window does not have, or does not show for the start
    // type, are dropped before comparing.
    expected.removeIf([&](const QString& name) {
        const QWidget* w = b.window->findChild<QWidget*>(name);
        return w == nullptr || !w->isVisibleTo(b.window.get());
    });
    // Judges only as many stops as are expected, so whatever Tab visits after the last of them
    // does not matter. A walk that is too short still fails, as the lists then differ in length.
    walked.resize(std::min(walked.size(), expected.size()));
    QCOMPARE(walked, expected);
}

namespace {

// The visible controls that Tab visits from the type list on, in that order.
std::vector<const QWidget*> tabWalk(const app::TVUVizar& window)
{
    // The walk begins behind the type list, which is therefore not part of the result. Unlike the
    // walk above, each radio button counts by itself here, since its own position is needed.
    const QWidget* first = window.findChild<QWidget*>("TypComboBox");
    std::vector<const QWidget*> walked;
    for (const QWidget* w = first->nextInFocusChain(); w != first && walked.size() < 200; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window))
            walked.push_back(w);
    return walked;
}

// Controls inside a group box have positions relative to that box. Mapping them to the window
// makes them comparable across groups.
QPoint onWindow(const QWidget* w)
{
    return w->mapTo(w->window(), QPoint(0, 0));
}

QStringList names(const std::vector<const QWidget*>& widgets)
{
    QStringList list;
    for (const QWidget* w : widgets)
        list << w->objectName();
    return list;
}

}  // namespace

// A type whose panel moves controls: Tab goes down each column as the screen shows it. The
// other types keep the form's order, also after such a type.
void WindowLookTest::tabFollowsThePanelsPlaces()
{
    AppBench b;
    b.start();
    b.window->show();
    const auto* list = b.widget<QComboBox>("TypComboBox");
    // The orders are recorded before the 16F737 is chosen for the first time. Comparing against
    // them afterwards on the same window shows whether that type leaves its changed order behind.
    std::map<QString, QStringList> formOrder;
    for (const char* type : {"16F628", "16F876/877", "16F886/887"}) {
        QVERIFY(list->findText(type) >= 0);
        pick(*b.window, list->findText(type));
        formOrder[type] = names(tabWalk(*b.window));
    }
    pick(*b.window, list->findText("16F737"));
    const std::vector<const QWidget*> walked = tabWalk(*b.window);
    const int left = onWindow(b.widget<QWidget>("WDTECheckBox")).x();
    std::vector<const QWidget*> column;
    // Picks the stops whose left edge lines up exactly with WDTECheckBox and keeps them in the
    // order Tab visits them, so the heights below can be compared one after the other.
    std::ranges::copy_if(walked, std::back_inserter(column), [&](const QWidget* w) { return onWindow(w).x() == left; });
    // Guards the loop below, which would pass without comparing anything if the column held fewer
    // than two controls.
    QVERIFY(column.size() >= 6);
    for (std::size_t i = 1; i < column.size(); ++i)
        QVERIFY2(onWindow(column[i - 1]).y() < onWindow(column[i]).y(), qPrintable(names(column).join(", ")));
    for (const auto& [type, order] : formOrder) {
        pick(*b.window, list->findText(type));
        QCOMPARE(names(tabWalk(*b.window)), order);
    }
}

void WindowLookTest::saveDialogOffersThePatternInGerman()
{
    AppBench b;
    b.start();
    // A frontend that opens real dialogs, used directly here in place of the bench's own.
    app::DialogFrontend person;
    person.setParentWidget(b.window.get());
    QString name;
    QStringList buttons;
    // chooseSaveFile() blocks in the dialog's own event loop. The timer is set beforehand and
    // fires inside that loop, where the lambda can read the open dialog and close it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // This is the name Qt's own file dialog gives its input line, so the check depends on that
        // dialog being used and not the desktop's.
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
            name = edit->text();
        // Button texts carry "&" before the shortcut letter. It is removed so that "&Abbrechen"
        // compares equal to "Abbrechen".
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text().remove('&');
        // Ends the dialog's loop as a cancel would, so the call below returns without a file name.
        // The texts were copied out before this.
        dialog->reject();
    });
    const auto chosen = person.chooseSaveFile({"HEX-File speichern", "HEX-Files (*.hex)", "*.hex"});
    QVERIFY(!chosen);
    QCOMPARE(name, QString("*.hex"));
    QVERIFY2(buttons.contains("Speichern") && buttons.contains("Abbrechen"), qPrintable(buttons.join('|')));
}

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
