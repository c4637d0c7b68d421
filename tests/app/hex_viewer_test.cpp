// The HEX text viewer on real widgets: its controls, the file as text at every activation,
// what it refuses (no name, missing, FIFO, folder, read errors), and activations that come
// back from its own box.
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <cerrno>

#include "gui/help_window.h"
#include "viewer_support.h"
#include "viewer_windows/hex_viewer.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// One wording for no name, a missing or removed file, a folder, a FIFO, a device and a read error.
// A file over the size limit gets its own text.
const QString kLoadError = "Datei nicht geladen oder fehlerhaft";

// A frontend whose box takes the focus from the viewer as a real one does.
class FocusTakingFrontend : public RecordingFrontend {
public:
    // Set after construction, because the viewer takes this frontend as a constructor argument. It
    // must point to the viewer before the first message is shown.
    QWidget* viewer = nullptr;

protected:
    // The deactivation is sent before the message is recorded, so it reaches the viewer while that
    // is still busy with the activation that raised the box. This is the nesting a real modal box
    // causes.
    void showMessage(std::string_view text, std::string_view caption) override
    {
        QEvent away(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(viewer, &away);
        RecordingFrontend::showMessage(text, caption);
    }
};

}  // namespace

// The tests put a viewer on a bench, activate it and then look at three things: the messages taken
// from the bench, the text in Memo1 and the window title. takeMessages() also empties the list, so
// a call whose result is dropped marks the point from which messages count.
class HexViewerTest : public QObject {
    Q_OBJECT

private slots:
    void controlsBeforeTheFirstActivation();
    void withoutAFileTheBoxAndAnEmptyView();
    void showsTheFileAsItIsNowOnDisk();
    void aFileLoadedWithErrorsIsStillShown();
    void whatIsNotARegularReadableFileIsRefused_data();
    void whatIsNotARegularReadableFileIsRefused();
    void aReadErrorIsRefused();
    void aFileOverTheLimitIsNamedTooLarge();
    void textsThatAreNoUtf8AreShownAsLatin1();
    void focusBackFromItsOwnBoxDoesNotReopenIt();
};

void HexViewerTest::controlsBeforeTheFirstActivation()
{
    ViewerBench b;
    // Created after the bench and so destroyed before it. The viewer is a child of the bench's
    // window, and in the opposite order the window would try to delete an object on the stack.
    THexdatei viewer(b.image(), b.profile(), b.display(), b.window.get());
    QCOMPARE(viewer.windowTitle(), QString("Hexdatei-Betrachter"));
    // It has a parent and still must be a window of its own, not a panel inside the main window.
    QVERIFY(viewer.isWindow());
    QCOMPARE(viewer.parentWidget(), b.window.get());
    QCOMPARE(viewer.size(), QSize(519, 469));
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->geometry(), QRect(24, 16, 473, 361));
    // The text from the form design stays until the first activation replaces it.
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString("Memo1"));
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->font().pixelSize(), 13);
    QVERIFY(fixedPitch(control<QPlainTextEdit>(viewer, "Memo1")));
    QCOMPARE(control<QPushButton>(viewer, "Button1")->text(), QString("Schließen"));
    QCOMPARE(control<QPushButton>(viewer, "Button1")->geometry(), QRect(376, 400, 121, 25));
    // The button ends at 376+121 = 497 of 519 across and at 400+25 = 425 of 469 down, so it is not
    // cut off.
    QVERIFY(QRect(QPoint(0, 0), viewer.size()).contains(control<QPushButton>(viewer, "Button1")->geometry()));

    // "Schließen" hides the window; it lives on with the main window.
    QVERIFY(activate(&viewer));
    // No file is loaded, so the activation raised the error box; it is dropped here because
    // another test covers it.
    b.takeMessages();
    // The key goes to the text field, which has the focus in practice, and must still open the
    // viewer's help page.
    QTest::keyClick(control<QPlainTextEdit>(viewer, "Memo1"), Qt::Key_F1);
    auto* help = b.window->findChild<gui::THelpWindow*>();
    QVERIFY(help != nullptr);
    QCOMPARE(help->topic(), 118);
    help->close();
    // A QPointer turns null when its object is destroyed, which makes a deletion on closing
    // visible.
    QPointer<THexdatei> alive(&viewer);
    control<QPushButton>(viewer, "Button1")->click();
    QVERIFY(viewer.isHidden());
    // deleteLater() only takes effect when such events are delivered. Without this call a viewer
    // marked for deletion would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
}

void HexViewerTest::withoutAFileTheBoxAndAnEmptyView()
{
    ViewerBench b;
    THexdatei viewer(b.image(), b.profile(), b.display(), b.window.get());
    QVERIFY(activate(&viewer));
    QCOMPARE(b.takeMessages(), QStringList{kLoadError});
    // The refusal also clears the design text "Memo1", so nothing is left that could pass for file
    // contents.
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString());
    // With no name the title ends after the dash and its two blanks.
    QCOMPARE(viewer.windowTitle(), QString("Hexdatei-Betrachter  -  "));
}

void HexViewerTest::showsTheFileAsItIsNowOnDisk()
{
    ViewerBench b({"/p16f628"});
    // Written with CR LF line ends, to see that the view holds plain line feeds.
    const std::string file = b.writeFile("eins.hex", ":020000000A28CC\r\n:00000001FF\r\n");
    b.load(file);
    b.takeMessages();
    THexdatei viewer(b.image(), b.profile(), b.display(), b.window.get());
    QVERIFY(activate(&viewer));
    QCOMPARE(b.takeMessages(), QStringList());
    QCOMPARE(viewer.windowTitle(), "Hexdatei-Betrachter  -  " + QString::fromStdString(file));
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString(":020000000A28CC\n:00000001FF"));
    // Two records give two blocks. The line end after the last record is dropped, or an empty
    // third line would follow.
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->document()->blockCount(), 2);

    // Changed on disk, not loaded again: the viewer shows the file, not the image.
    b.writeFile("eins.hex", ":0400000001020304F2\n:00000001FF\n");
    QVERIFY(activate(&viewer));
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString(":0400000001020304F2\n:00000001FF"));

    // The file saved after "Lesen" is the remembered one from then on.
    b.pic->setProgramWord(0, 0x2805);
    b.link.quiet();
    // The path the recording frontend answers with when the save dialog asks for one.
    b.link.recorder.saveAnswer = b.dir.filePath("gelesen.hex").toStdString();
    b.click("ReadBTN");
    // Saving changed the remembered name, and the next activation follows it although the viewer
    // was built before.
    QCOMPARE(b.image().HexFileName, *b.link.recorder.saveAnswer);
    b.takeMessages();
    QVERIFY(activate(&viewer));
    QCOMPARE(b.takeMessages(), QStringList());
    QVERIFY(viewer.windowTitle().endsWith("gelesen.hex"));
    // The word 0x2805 set in the chip comes back as the bytes 05 28 in the first record, which
    // shows that the text stems from the reading and not from "eins.hex".
    QVERIFY(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText().startsWith(":020000000528D1\n"));
    QVERIFY(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText().endsWith(":00000001FF"));
}

void HexViewerTest::aFileLoadedWithErrorsIsStillShown()
{
    ViewerBench b;
    // The second record has "ZZ" where hex digits belong, so the reader rejects it.
    const QByteArray text = ":020000000A28CC\n:02000200ZZ28CA\n:00000001FF\n";
    b.load(b.writeFile("kaputt.hex", text));
    QVERIFY(!b.takeMessages().isEmpty());  // the reader's error box
    THexdatei viewer(b.image(), b.profile(), b.display(), b.window.get());
    QVERIFY(activate(&viewer));
    QCOMPARE(b.takeMessages(), QStringList());
    // The bad record appears unchanged: the viewer shows text and does not depend on the records
    // being valid. Only the final line feed is missing, hence chopped(1).
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString::fromLatin1(text).chopped(1));
}

// "missing" has no branch in the test: its name is simply never created. The other kinds prepare
// the path in their own way.
void HexViewerTest::whatIsNotARegularReadableFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("removed after loading") << "removed";
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("character device") << "device";
}

void HexViewerTest::whatIsNotARegularReadableFileIsRefused()
{
    QFETCH(QString, kind);
    ViewerBench b;
    std::string name = b.dir.filePath("x.hex").toStdString();
    if (kind == "removed") {
        // Loaded first, so the name is remembered by the normal way and the file vanishes only
        // afterwards.
        b.load(b.writeFile("x.hex", ":00000001FF\n"));
        QCOMPARE(b.image().HexFileName, name);
        QVERIFY(::unlink(name.c_str()) == 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(b.dir.path()).mkdir("x.hex"));
    } else if (kind == "fifo") {
        // Opening a FIFO for reading normally waits until a writer appears, and none ever does
        // here.
        QVERIFY(::mkfifo(name.c_str(), 0600) == 0);
    } else if (kind == "device") {
        // Reading it never reaches an end, so a viewer that read until end of file would not
        // finish.
        name = "/dev/zero";
    }
    // A copy of the image takes the name directly, because a folder or device could not get there
    // by a normal load. The copy is declared before the viewer, which goes on reading it.
    MemoryImage named = b.image();
    named.HexFileName = name;
    b.takeMessages();

    THexdatei viewer(named, b.profile(), b.display(), b.window.get());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(activate(&viewer));
    // A refusal has to come promptly; the bound is generous, so that a slow machine does not fail
    // it.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(b.takeMessages(), QStringList{kLoadError});
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString());
    // The title names the file even when it is refused, so the user sees which one the message
    // means.
    QCOMPARE(viewer.windowTitle(), "Hexdatei-Betrachter  -  " + QString::fromStdString(name));
}

// The main window loads a large file silently; the viewer says why it will not show it.
void HexViewerTest::aFileOverTheLimitIsNamedTooLarge()
{
    ViewerBench b;
    const std::string name = b.writeFile("big.hex", ":00000001FF\n");
    // One byte over the limit, the smallest size that must be refused: 16 * 1024 * 1024 + 1 =
    // 16777217, the number the message has to give.
    QVERIFY(QFile::resize(QString::fromStdString(name), kHexViewerLimit + 1));  // sparse: no 16 MiB written
    MemoryImage named = b.image();
    named.HexFileName = name;
    b.takeMessages();
    THexdatei viewer(named, b.profile(), b.display(), b.window.get());
    QVERIFY(activate(&viewer));
    QCOMPARE(b.takeMessages(),
             QStringList{"Datei " + QString::fromStdString(name)
                         + " ist mit 16777217 Byte zu groß für den Betrachter "
                           "(höchstens 16 MiB)"});
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString());
}

void HexViewerTest::aReadErrorIsRefused()
{
    ViewerBench b;
    b.load(b.writeFile("gut.hex", ":020000000A28CC\n:00000001FF\n"));
    b.takeMessages();
    // Only read is replaced; the other calls stay real. The file is therefore found and opened,
    // and the failure comes while its contents are fetched.
    FileCalls calls = systemFileCalls();
    calls.read = [](int, char*, std::size_t) -> long {
        errno = EIO;
        return -1;
    };
    THexdatei viewer(b.image(), b.profile(), b.display(), b.window.get(), calls);
    QVERIFY(activate(&viewer));
    QCOMPARE(b.takeMessages(), QStringList{kLoadError});
    QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString());
}

void HexViewerTest::textsThatAreNoUtf8AreShownAsLatin1()
{
    ViewerBench b;
    const std::string utf8 = b.writeFile("a.hex", "; Grüße\n:00000001FF\n");
    // FC and DF are "ü" and "ß" in Latin-1, and FC cannot occur in UTF-8. The literal is split
    // because a hex escape takes every hex digit that follows, so the "e" would become part of DF.
    // The lone carriage returns test the third kind of line end.
    const std::string latin1 = b.writeFile("b.hex",
                                           "; Gr\xFC\xDF"
                                           "e\r:00000001FF\r");
    MemoryImage named = b.image();
    THexdatei viewer(named, b.profile(), b.display(), b.window.get());
    for (const std::string& name : {utf8, latin1}) {
        // The viewer refers to this image, so changing the name is enough for the next activation
        // to read the other file.
        named.HexFileName = name;
        QVERIFY(activate(&viewer));
        QCOMPARE(control<QPlainTextEdit>(viewer, "Memo1")->toPlainText(), QString("; Grüße\n:00000001FF"));
    }
    QCOMPARE(b.takeMessages(), QStringList());
}

void HexViewerTest::focusBackFromItsOwnBoxDoesNotReopenIt()
{
    // Activations sent by hand: the window system's part is what the test plays here.
    ViewerBench b;
    // Declared before the viewer, which keeps using it for its messages.
    FocusTakingFrontend boxes;
    THexdatei viewer(b.image(), b.profile(), boxes, b.window.get());
    boxes.viewer = &viewer;
    QEvent activation(QEvent::WindowActivate);
    // No file is loaded, so this activation raises the box, and the box sends its deactivation
    // from inside the call.
    QCoreApplication::sendEvent(&viewer, &activation);
    QCOMPARE(boxes.messages.size(), std::size_t(1));
    // Stands for the focus coming back when the box closes. If it counted as a new activation, the
    // box would open again each time the user closed it.
    QCoreApplication::sendEvent(&viewer, &activation);  // the box has closed
    QCOMPARE(boxes.messages.size(), std::size_t(1));

    // Leaving for another window and coming back is an activation again.
    QEvent leaving(QEvent::WindowDeactivate);
    // This deactivation comes with no box open, so the viewer must treat it as really being left,
    // unlike the one sent by the box.
    QCoreApplication::sendEvent(&viewer, &leaving);
    QCoreApplication::sendEvent(&viewer, &activation);
    QCOMPARE(boxes.messages.size(), std::size_t(2));
}

QTEST_MAIN(HexViewerTest)
#include "hex_viewer_test.moc"
