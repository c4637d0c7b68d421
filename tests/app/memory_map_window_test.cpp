// The memory map window over the main window: captions, labels and the drawn squares after
// each activation, following loads and type changes.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include "app_bench.h"
#include "gui/form_look.h"
#include "viewer_windows/memory_map_window.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// Reads the pixmap the label holds, not the screen, so x and y count from the pixmap's own corner.
// The label must have been given its picture, which is why the tests call this only after
// activating the map.
QRgb pixel(const QLabel* image, int x, int y) { return image->pixmap().toImage().pixel(x, y); }

// Sends the activation straight to the widget and returns once it has been handled. The map needs
// neither to be shown nor to be the system's active window, and the caller can compare its
// captions and squares on the next line.
void activate(QWidget* w)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activation);
}

}  // namespace

// Each test starts a main window of its own on a fresh bench and opens the map with
// ToolButton8Click. Squares are told apart by exact colour: FF80FF for a word the type has but the
// file leaves free, 8080FF for one beyond the type's memory. In both pairs the tests check, lying
// beyond the type lowers red from FF to 80 and leaves green and blue alone.
class MemoryMapWindowTest : public QObject {
    Q_OBJECT

private slots:
    void beforeTheFirstActivationShowsTheDesignTexts()
    {
        AppBench b;
        b.start();
        // No activation is sent here, so the labels still hold the form's own placeholders instead
        // of a type or a configuration word.
        TMem* map = b.window->ToolButton8Click();
        QCOMPARE(map->size(), QSize(795, 472));
        QCOMPARE(control<QLabel>(*map, "PLabel")->text(), QString("PIC-Typ"));
        QCOMPARE(control<QLabel>(*map, "CLabel")->text(), QString("Config:"));
        QCOMPARE(control<QLabel>(*map, "P2Image")->toolTip(), QString("Programm von 1000 bis 17FF"));
    }

    // The programs set the form's face in pixels: the headings still come out larger.
    void headingsAreBigAndBoldInTheProgramsFace()
    {
        const QFont face = QApplication::font();
        QApplication::setFont(gui::formFont());
        // Puts the old face back even when a failing check leaves the function early, so later
        // tests are not affected. It is declared before the bench, so the window is gone by the
        // time the face changes again.
        const auto back = qScopeGuard([&face] { QApplication::setFont(face); });
        AppBench b;
        b.start();
        TMem* map = b.window->ToolButton8Click();
        const int plain = gui::formFont().pixelSize();
        for (const char* heading : {"PGroupBox", "EGroupBox", "PLabel"}) {
            const QFont f = control<QWidget>(*map, heading)->font();
            // QFontInfo reports the size of the font really in use, while QFont::pixelSize() gives
            // -1 for a font that was set in points.
            QVERIFY2(f.bold() && QFontInfo(f).pixelSize() > plain, heading);
        }
        for (const char* caption : {"Page0Label", "P0Image"}) {
            const QFont f = control<QWidget>(*map, caption)->font();
            QVERIFY2(!f.bold() && QFontInfo(f).pixelSize() == plain, caption);
        }
    }

    // With no arguments the bench starts on the 16F84 with 1 K words and 64 bytes. The title ends
    // after its dash because there is no file name to follow.
    void withoutAFileEverySquareIsFreeOrMissing()
    {
        AppBench b;
        b.start();
        TMem* map = b.window->ToolButton8Click();
        activate(map);
        QCOMPARE(map->windowTitle(), QString("Speicher-Belegung  -  "));
        QCOMPARE(control<QGroupBox>(*map, "PGroupBox")->title(), QString("1 k Flash-Programmspeicher"));
        QCOMPARE(control<QGroupBox>(*map, "EGroupBox")->title(), QString("64 Byte EEPROM-Datenspeicher"));
        QCOMPARE(control<QLabel>(*map, "PLabel")->text(), QString("PIC 16F 84/84A"));
        QCOMPARE(control<QLabel>(*map, "CLabel")->text(), QString("Config: nicht im Hex-File"));
        // One image covers 0x800 words, so its upper 128 pixel rows hold the first 0x400 words and
        // its lower 128 rows the rest. On this type the colour changes between rows 127 and 128.
        QCOMPARE(pixel(control<QLabel>(*map, "P0Image"), 0, 0), qRgb(0xFF, 0x80, 0xFF));
        QCOMPARE(pixel(control<QLabel>(*map, "P0Image"), 3, 127), qRgb(0xFF, 0x80, 0xFF));  // word 0x3FF
        QCOMPARE(pixel(control<QLabel>(*map, "P0Image"), 0, 128), qRgb(0x80, 0x80, 0xFF));  // word 0x400
        QCOMPARE(pixel(control<QLabel>(*map, "P3Image"), 127, 255), qRgb(0x80, 0x80, 0xFF));
        // EEPROM squares are 8 by 8 pixels with 64 bytes to a row: byte 63 starts at x = 504 in
        // the first row, and byte 64 begins the second row at y = 8.
        QCOMPARE(pixel(control<QLabel>(*map, "EImage"), 8 * 63, 0), qRgb(0xFF, 0x80, 0xFF));
        QCOMPARE(pixel(control<QLabel>(*map, "EImage"), 0, 8), qRgb(0x80, 0x80, 0xFF));  // byte 64
    }

    // A word beyond the 16F84 turns red 0x80 until a type has room for it.
    void reactivationFollowsLoadsAndTypeChanges()
    {
        AppBench b;
        b.start();
        // Addresses in the records count bytes, and words are stored low byte first. So 0800 is
        // word 0x400 with FF 3F giving 0x3FFF, and 400E is word 0x2007, the configuration word,
        // with 72 3F giving 0x3F72.
        b.load(b.writeFile("beyond.hex",
                           ":020000000028D6\n"
                           ":02080000FF3FB8\n"
                           ":02400E00723FFF\n"
                           ":00000001FF\n"));
        TMem* map = b.window->ToolButton8Click();
        activate(map);
        QVERIFY(map->windowTitle().endsWith("beyond.hex"));
        QCOMPARE(control<QLabel>(*map, "CLabel")->text(), QString("Config: 3F72"));
        QCOMPARE(pixel(control<QLabel>(*map, "P0Image"), 0, 0), qRgb(0xA0, 0xA0, 0xA0));  // GOTO 0x0000
        QCOMPARE(pixel(control<QLabel>(*map, "P0Image"), 0, 128), qRgb(0x80, 0xFF, 0xFF));  // 0x3FFF at 0x0400

        auto* list = b.widget<QComboBox>("TypComboBox");
        list->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it to have the window take the new type.
        emit list->activated(1);
        activate(map);
        QCOMPARE(control<QLabel>(*map, "PLabel")->text(), QString("PIC 16F 876/877"));
        QCOMPARE(control<QGroupBox>(*map, "PGroupBox")->title(), QString("8 k Flash-Programmspeicher"));
        QCOMPARE(control<QGroupBox>(*map, "EGroupBox")->title(), QString("256 Byte EEPROM-Datenspeicher"));
        QCOMPARE(pixel(control<QLabel>(*map, "P0Image"), 0, 128), qRgb(0xFF, 0xFF, 0xFF));
        QCOMPARE(pixel(control<QLabel>(*map, "P3Image"), 127, 255), qRgb(0xFF, 0x80, 0xFF));
    }

    // The successors' sizes: the 16F648A has 4 K words and 256 bytes, the 16F877A 8 K.
    void successorsShowTheirOwnSizes()
    {
        const struct {
            const char* type;
            const char* label;
            const char* program;
            QRgb word0xFFF, word0x1000, byte0xFF;
        } cases[] = {
            {"/p16f648a", "PIC 16F 648A", "4 k Flash-Programmspeicher", qRgb(0xFF, 0x80, 0xFF),
             qRgb(0x80, 0x80, 0xFF), qRgb(0xFF, 0x80, 0xFF)},
            {"/p16f627a", "PIC 16F 627A", "1 k Flash-Programmspeicher", qRgb(0x80, 0x80, 0xFF),
             qRgb(0x80, 0x80, 0xFF), qRgb(0x80, 0x80, 0xFF)},
            {"/p16f877a", "PIC 16F 876A/877A", "8 k Flash-Programmspeicher", qRgb(0xFF, 0x80, 0xFF),
             qRgb(0xFF, 0x80, 0xFF), qRgb(0xFF, 0x80, 0xFF)},
        };
        // P1Image ends with word 0xFFF and P2Image begins with word 0x1000, so the pair brackets
        // the 4 K limit. The 16F648A has the first word but not the second, the 16F627A has
        // neither, the 16F877A has both.
        for (const auto& c : cases) {
            AppBench b;
            b.start({c.type});
            TMem* map = b.window->ToolButton8Click();
            activate(map);
            QCOMPARE(control<QLabel>(*map, "PLabel")->text(), QString(c.label));
            QCOMPARE(control<QGroupBox>(*map, "PGroupBox")->title(), QString(c.program));
            QCOMPARE(pixel(control<QLabel>(*map, "P1Image"), 127, 255), c.word0xFFF);
            QCOMPARE(pixel(control<QLabel>(*map, "P2Image"), 0, 0), c.word0x1000);
            // Byte 0xFF is 3 * 64 + 63, hence row 3 and column 63. Adding 7 to both coordinates
            // reads the last pixel of its square, (511, 31).
            QCOMPARE(pixel(control<QLabel>(*map, "EImage"), 8 * 63 + 7, 8 * 3 + 7), c.byte0xFF);
        }
    }

    void everyClickOpensAnotherWindow()
    {
        AppBench b;
        b.start();
        b.click("ToolButton8");
        b.click("ToolButton8");
        // The maps are children of the main window, and the second click makes a new one instead
        // of raising the first.
        QCOMPARE(b.window->findChildren<TMem*>().size(), 2);
    }
};

QTEST_MAIN(MemoryMapWindowTest)
#include "memory_map_window_test.moc"
