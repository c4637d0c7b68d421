// The disassembler window on real widgets: its controls, the "$" listing file from creation
// to destruction (also when the program ends on a signal), the listing rewritten and
// reloaded at every activation, and what happens when the file cannot be written or read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>

#include "chip/device_table.h"
#include "gui/help_window.h"
#include "viewer_support.h"
#include "viewer_windows/reass_window.h"
#include "viewers/disassembler.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// The texts of the message boxes, compared as a whole and in order of appearance, so a change of
// wording in the window has to be made here too.
const QString kSaveError = "Datei nicht zwischengespeichert werden";
const QString kLoadError = "Datei fehlerhaft oder zu groß";

// The marker text keeps a file that is missing or cannot be opened apart from an empty one, which
// gives an empty array.
QByteArray contentOf(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The listing the window should have written for the model as it is now.
std::string expectedListing(const AppModel& model)
{
    // Calls the same listing() for the type selected now. The tests therefore check that the
    // window passes on the right image, range and name, not whether the disassembly itself is
    // right.
    return listing(model.image().HexImage, deviceInfo(model.chip().SelectedType).lastProgramAddress(),
                   model.image().HexFileName);
}

// Turns the text of the file into what toPlainText() returns. The replacement has to come first: a
// closing "\r\n" is then a single character and chop(1) takes off the whole line end.
QString asShown(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace("\r\n", "\n");
    s.chop(1);
    return s;
}

// lstat looks at the name itself and not at what a link points to, so even a link whose target is
// gone counts as existing. Any error of lstat counts as not there.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

class ReassWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsAndTheListingFile();
    void everyActivationListsTheImageAsItIsNow();
    void theFileGoesWithTheWindow();
    void theFileGoesWhenTheProgramEndsOnASignal();
    void aListingFileThatCannotBeWrittenIsReported_data();
    void aListingFileThatCannotBeWrittenIsReported();
    void aWriteErrorLeavesTheViewAsItWas();
    void aListingThatCannotBeReadLeavesTheViewEmpty();
    void listingsOfKilledWindowsGoAtTheNextStart();

private:
    // Lives as long as the test object, so it outlasts every window that puts its listing there;
    // the folder is deleted with it.
    QTemporaryDir temp;  // the system's temporary folder for these tests
    QDir tempDir() const { return QDir(temp.path()); }
};

void ReassWindowTest::initTestCase()
{
    // Has to come before the first window, since QDir::tempPath() reads TMPDIR on Unix. If a check
    // here fails, QtTest skips the test functions, so none of them runs with the wrong folder.
    QVERIFY(temp.isValid());
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    QCOMPARE(QDir::tempPath(), temp.path());
}

void ReassWindowTest::controlsAndTheListingFile()
{
    ViewerBench b;
    // Taken after the bench is set up and before the window is, so that the difference counted
    // below is the window's doing alone.
    const QStringList before = tempDir().entryList(QDir::Files | QDir::Hidden);
    // On the stack although it has a parent: declared after the bench, it is destroyed first and
    // takes itself off the parent's list, so it is not deleted twice.
    TReass window(b.image(), b.chip(), b.profile(), b.display(), b.window.get());
    QCOMPARE(window.windowTitle(), QString("Assembler-Betrachter"));
    QVERIFY(window.isWindow());
    QCOMPARE(window.parentWidget(), b.window.get());
    QCOMPARE(window.size(), QSize(550, 448));
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->geometry(), QRect(24, 16, 497, 353));
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->font().pointSize(), 10);
    QVERIFY(fixedPitch(control<QPlainTextEdit>(window, "Memo1")));
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(control<QPushButton>(window, "Button1")->geometry(), QRect(408, 384, 121, 25));
    QCOMPARE(control<QPushButton>(window, "Button1")->text(), QString("Schließen"));

    // One new, empty file, only for this user, named "$..." in the temporary folder.
    const QFileInfo file(QString::fromStdString(window.listingFile()));
    QCOMPARE(file.absolutePath(), temp.path());
    QVERIFY(file.fileName().startsWith('$'));
    QVERIFY(file.isFile());
    QCOMPARE(file.size(), 0);
    // Masks out the owner's bits; nothing may remain. Mode 0600 passes, while 0644 would leave
    // ReadGroup and ReadOther.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(tempDir().entryList(QDir::Files | QDir::Hidden).size(), before.size() + 1);

    // A second window has a file of its own.
    TReass other(b.image(), b.chip(), b.profile(), b.display(), b.window.get());
    QVERIFY(other.listingFile() != window.listingFile());
    QVERIFY(exists(other.listingFile()));

    // "Schließen" only hides it.
    QVERIFY(activate(&window));
    // The key goes to the text field, not to the window, so this also shows that F1 gets from
    // there to the help. The help window is looked up under the main window.
    QTest::keyClick(control<QPlainTextEdit>(window, "Memo1"), Qt::Key_F1);
    auto* help = b.window->findChild<gui::THelpWindow*>();
    QVERIFY(help != nullptr);
    QCOMPARE(help->topic(), 119);
    help->close();
    control<QPushButton>(window, "Button1")->click();
    QVERIFY(window.isHidden());
    // The file is tied to the life of the object, not to its visibility: a hidden window can be
    // activated again and still needs it.
    QVERIFY(exists(window.listingFile()));
}

void ReassWindowTest::everyActivationListsTheImageAsItIsNow()
{
    ViewerBench b({"/p16f628"});
    TReass window(b.image(), b.chip(), b.profile(), b.display(), b.window.get());

    // Nothing loaded yet: the listing of an empty image.
    QVERIFY(activate(&window));
    QCOMPARE(b.takeMessages(), QStringList());
    QCOMPARE(window.windowTitle(), QString("Assembler-Betrachter  -  "));
    std::string listed = expectedListing(b.model());
    QCOMPARE(contentOf(window.listingFile()), QByteArray::fromStdString(listed));
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->toPlainText(), asShown(listed));
    // Kept to show later that the view has really changed, and not merely that it agrees with the
    // expected listing.
    const QString empty = control<QPlainTextEdit>(window, "Memo1")->toPlainText();

    // A file loaded between two activations: the view follows, from the top.
    QByteArray hex;
    for (int line = 0; line < 40; ++line)
        hex += QString(":02%1000030288E\n").arg(line * 2, 4, 16, QChar('0')).toUpper().toLatin1();
    hex += ":00000001FF\n";
    const std::string file = b.writeFile("lang.hex", hex);
    b.load(file);
    // Drops whatever the load reported, so the empty list at the end of the test speaks for the
    // activations alone.
    b.takeMessages();
    // Scrolled to the end beforehand, so that the position 0 checked after the reload is the work
    // of the activation.
    control<QPlainTextEdit>(window, "Memo1")
        ->verticalScrollBar()
        ->setValue(control<QPlainTextEdit>(window, "Memo1")->verticalScrollBar()->maximum());
    QVERIFY(activate(&window));
    QCOMPARE(window.windowTitle(), "Assembler-Betrachter  -  " + QString::fromStdString(file));
    listed = expectedListing(b.model());
    QCOMPARE(contentOf(window.listingFile()), QByteArray::fromStdString(listed));
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->toPlainText(), asShown(listed));
    QVERIFY(control<QPlainTextEdit>(window, "Memo1")->toPlainText() != empty);
    QVERIFY(control<QPlainTextEdit>(window, "Memo1")->toPlainText().contains("lang.hex"));
    // Without a scroll range the value would be 0 in any case, so the next check means something
    // only if this one holds.
    QVERIFY(control<QPlainTextEdit>(window, "Memo1")->verticalScrollBar()->maximum() > 0);
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->verticalScrollBar()->value(), 0);
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->textCursor().position(), 0);

    // Another type lists another range of the same image.
    b.model().selectType(PicType::Pic16F84);
    QVERIFY(activate(&window));
    QCOMPARE(contentOf(window.listingFile()), QByteArray::fromStdString(expectedListing(b.model())));
    QCOMPARE(b.takeMessages(), QStringList());
}

void ReassWindowTest::theFileGoesWithTheWindow()
{
    ViewerBench b;
    std::string file;
    {
        TReass window(b.image(), b.chip(), b.profile(), b.display(), b.window.get());
        QVERIFY(activate(&window));
        // The path is copied because the window is gone by the time the file is looked for.
        file = window.listingFile();
        // Makes sure there was a written listing to remove, not just the empty file from the
        // constructor.
        QVERIFY(QFileInfo(QString::fromStdString(file)).size() > 0);
    }
    QVERIFY(!exists(file));

    // Made by the main window and left open: gone when the main window goes.
    auto* left = new TReass(b.image(), b.chip(), b.profile(), b.display(), b.window.get());
    left->show();
    file = left->listingFile();
    // Deleting the main window deletes its children, so the viewer's destructor runs and removes
    // the file, though nobody closed the viewer and it was never sent an activation here.
    b.window.reset();
    QVERIFY(!exists(file));
}

void ReassWindowTest::theFileGoesWhenTheProgramEndsOnASignal()
{
    // A caught SIGTERM closes the main window at its next poll; the program then returns
    // from its event loop and the main window, with its viewers, is destroyed.
    ViewerBench b;
    // Shown first, since the wait below takes the main window's disappearance as the sign that it
    // has closed.
    b.window->show();
    QPointer<TReass> window = new TReass(b.image(), b.chip(), b.profile(), b.display(), b.window.get());
    QVERIFY(activate(window));
    const std::string file = window->listingFile();
    // No real signal is raised. The bench hands the number to the main window, which finds it at
    // its next poll, so an event loop has to run; QTRY_VERIFY provides one for up to two seconds.
    b.signal = SIGTERM;
    QTRY_VERIFY_WITH_TIMEOUT(!b.window->isVisible(), 2000);
    // Closing only hides the main window, so the viewer and its file are still there; the file
    // goes with the destruction in the next step.
    QVERIFY(exists(file));
    b.window.reset();
    QVERIFY(window.isNull());
    QVERIFY(!exists(file));
}

// What takes the place of the listing file: something that cannot be opened for writing, a link
// that would lead the text into a foreign file, and a pipe on which a plain open for writing waits
// until there is a reader.
void ReassWindowTest::aListingFileThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::newRow("folder") << "folder";
    QTest::newRow("symlink to another file") << "symlink";
    QTest::newRow("FIFO") << "fifo";
}

void ReassWindowTest::aListingFileThatCannotBeWrittenIsReported()
{
    QFETCH(QString, replacement);
    ViewerBench b;
    auto window = std::make_unique<TReass>(b.image(), b.chip(), b.profile(), b.display(), b.window.get());
    const std::string file = window->listingFile();
    // The window made this file in its constructor; it is taken away so that something else can
    // stand under the same name at the next activation.
    QVERIFY(::unlink(file.c_str()) == 0);
    const std::string victim = b.writeFile("fremd.txt", "nicht anfassen\n");
    if (replacement == "folder")
        QVERIFY(::mkdir(file.c_str(), 0700) == 0);
    else if (replacement == "symlink")
        QVERIFY(::symlink(victim.c_str(), file.c_str()) == 0);
    else
        QVERIFY(::mkfifo(file.c_str(), 0600) == 0);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(activate(window.get()));
    // A bound on the time, because the FIFO has no reader: an activation that waited for one would
    // freeze the program instead of reporting an error.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(b.panel(0), QString("!! file save ERROR !!"));
    // Nothing was written, and what lies there is no listing to show.
    QCOMPARE(b.takeMessages(), (QStringList{kSaveError, kLoadError}));
    QCOMPARE(control<QPlainTextEdit>(*window, "Memo1")->toPlainText(), QString());
    QCOMPARE(window->windowTitle(), QString("Assembler-Betrachter  -  "));

    window.reset();
    // Checked after the window is destroyed, so it covers the removal of the file as well as the
    // writing: neither may reach through the link.
    QCOMPARE(contentOf(victim), QByteArray("nicht anfassen\n"));
    ::rmdir(file.c_str());
    ::unlink(file.c_str());
}

void ReassWindowTest::aWriteErrorLeavesTheViewAsItWas()
{
    ViewerBench b;
    FileCalls calls = systemFileCalls();
    bool full = false;
    // A copy of the real function, taken before the entry is replaced. Going through calls.write
    // inside the lambda would make it call itself.
    const auto write = calls.write;
    // Captures full and write by reference, so both are declared before the window and outlive it.
    // Switching full later changes the behaviour of a window that already exists.
    calls.write = [&](int fd, const char* data, std::size_t size) -> long {
        if (full) {
            // The message is expected to name the reason taken from errno, here "kein Platz", so
            // the value has to be set along with the -1.
            errno = ENOSPC;
            return -1;
        }
        return write(fd, data, size);
    };
    TReass window(b.image(), b.chip(), b.profile(), b.display(), b.window.get(), calls);
    QVERIFY(activate(&window));
    const QString shown = control<QPlainTextEdit>(window, "Memo1")->toPlainText();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(b.takeMessages(), QStringList());

    full = true;
    b.load(b.writeFile("neu.hex", ":020000000A28CC\n:00000001FF\n"));
    b.takeMessages();
    QVERIFY(activate(&window));
    const QStringList boxes = b.takeMessages();
    // One box only: after a failed write the window does not go on to load, so no second message
    // about an unreadable file follows.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QString::fromStdString(window.listingFile())) && boxes[0].contains("kein Platz"),
             qPrintable(boxes[0]));
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->toPlainText(), shown);
    // The caption stays behind too. neu.hex is loaded by now, but the window still shows the
    // listing from before it, and the caption keeps the empty name that belongs to that listing.
    QCOMPARE(window.windowTitle(), QString("Assembler-Betrachter  -  "));
}

void ReassWindowTest::aListingThatCannotBeReadLeavesTheViewEmpty()
{
    ViewerBench b;
    FileCalls calls = systemFileCalls();
    // Only reading fails; writing still goes to the real system call. The single message expected
    // below is therefore the one for loading.
    calls.read = [](int, char*, std::size_t) -> long {
        errno = EIO;
        return -1;
    };
    TReass window(b.image(), b.chip(), b.profile(), b.display(), b.window.get(), calls);
    QVERIFY(activate(&window));
    QCOMPARE(b.takeMessages(), QStringList{kLoadError});
    QCOMPARE(control<QPlainTextEdit>(window, "Memo1")->toPlainText(), QString());
    QCOMPARE(window.windowTitle(), QString("Assembler-Betrachter  -  "));
    // contentOf reads through QFile and not through the replaced calls, so it can see the file
    // that the window itself could not read.
    QVERIFY(contentOf(window.listingFile()).size() > 0);  // the listing was written
}

// Only this user's old "$XXXXXX.tmp" files: a link of that name (and what it points to), a
// near-miss name and a listing written just now stay.
void ReassWindowTest::listingsOfKilledWindowsGoAtTheNextStart()
{
    // A folder of its own, apart from the one in TMPDIR, so that the final list holds exactly the
    // files made here.
    QTemporaryDir scratch;
    const auto make = [&](const QString& name, bool old) {
        const QString p = scratch.filePath(name);
        // Opening a link for writing would write into its target, so for a link the helper sets
        // only the age.
        if (!QFileInfo(p).isSymLink()) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("listing");
        }
        if (old) {
            // Access and modification time, both two minutes back, which is old enough to count as
            // left over; a file written just now is not.
            const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            // AT_SYMLINK_NOFOLLOW sets the time of the link itself. Without it the target would be
            // dated and the link would stay new, so it would survive for its age and not for being
            // a link.
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    };
    make("target.txt", true);
    QVERIFY(QFile::link(scratch.filePath("target.txt"), scratch.filePath("$Lnk123.tmp")));
    make("$Lnk123.tmp", true);
    // The only one that meets every condition: a regular file, old, with "$", six characters and
    // ".tmp". It alone is absent from the list at the end.
    make("$Old123.tmp", true);
    make("$New123.tmp", false);
    // Five characters instead of six after the "$"; the next one has the age and the ending but no
    // "$". Both are old, so only their names keep them.
    make("$Old12.tmp", true);
    make("Old1234.tmp", true);
    removeLeftListings(scratch.path().toStdString());
    // QDir::System also lists links whose target is gone, so a deleted target would show up as the
    // missing target.txt alone and not hide the link as well.
    QStringList left = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QCOMPARE(left, (QStringList{"$Lnk123.tmp", "$New123.tmp", "$Old12.tmp", "Old1234.tmp", "target.txt"}));
}

QTEST_MAIN(ReassWindowTest)
#include "reass_window_test.moc"
