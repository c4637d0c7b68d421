// The info window on real widgets: its controls and logo, the display time of the first
// and of later windows, closing by a click while the timer lives on, several at once, and
// the web address.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/info_window.h"
#include "support/recording_frontend.h"
#include "support/widget_probe.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

// What the window system does when the timer's time is up, without waiting for it.
void fire(QTimer* timer)
{
    // QTimer emits timeout only for an event that carries its own timer id, so the timer must be
    // running when this is called.
    QTimerEvent due(timer->timerId());
    // sendEvent delivers synchronously: by the time it returns, the slots connected directly to
    // timeout have run.
    QCoreApplication::sendEvent(timer, &due);
}

// Delivers the pending deferred deletions of this thread, then asks the QPointer whether the
// window went with them. Naming the event type lets deletions through without a return to an event
// loop. A false result means that no deletion was waiting for this window, which the click test
// relies on.
bool destroyedLater(const QPointer<TStartForm>& form)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.isNull();
}

}  // namespace

class InfoWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsAndLogo();
    void firstWindowStaysOneSecondLaterOnesFive();
    void timerRemovesTheWindowAndShowsTheMainWindow();
    void theFirstWindowGoesByItselfAfterOneSecond();
    void clickClosesButTheTimerLivesOn_data();
    void clickClosesButTheTimerLivesOn();
    void webAddressOpensInTheBrowser();

private:
    // Parent of every window made here, and so the owner of those still open when a test ends;
    // that is why the tests may create them with a bare new.
    std::unique_ptr<QWidget> main;
    RecordingFrontend user;
    // Passed to every TStartForm. The first one made while it is true clears it and gets the short
    // time; with false a window gets the long one.
    bool firstInfoShow = true;
};

// QtTest runs this before every test function and every data row, all on one object, so the
// members have to be put back by hand or one test would see the addresses and the flag of the one
// before.
void InfoWindowTest::init()
{
    main = std::make_unique<QWidget>();
    main->setGeometry(100, 120, 602, 371);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    user.webAddresses.clear();
    firstInfoShow = true;
}

void InfoWindowTest::cleanup()
{
    // Deletes the child windows along with the parent. Deletions already posted for other objects
    // are then flushed, so nothing is left over for the next test.
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void InfoWindowTest::controlsAndLogo()
{
    auto* form = new TStartForm(main.get(), firstInfoShow, user);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QString("Kolbrix Info"));
    const Qt::WindowFlags flags = form->windowFlags();
    // The mask keeps only the window type bits, so the comparison is exact for the type while the
    // hints are tested one by one below.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(form->size(), QSize(523, 215));
    // Frames are compared, not client areas, so the title bars count when the window is centred
    // over its parent.
    QCOMPARE(form->frameGeometry().center(), main->frameGeometry().center());

    QCOMPARE(control<QLabel>(*form, "Image1")->geometry(), QRect(8, 8, 201, 201));
    QCOMPARE(control<QLabel>(*form, "Image1")->pixmap().size(), QSize(200, 200));
    // Each text at its design place; where the face draws it wider, widened about the same
    // centre so it shows whole.
    const struct {
        QLabel* label;
        QRect design;
        const char* text;
        int points;
    } texts[] = {
        {control<QLabel>(*form, "StaticText1"), {216, 32, 294, 28}, "Progler für PIC-Prozessoren", 16},
        {control<QLabel>(*form, "StaticText2"), {272, 80, 160, 24}, "Version 2.2 (24.05.02)", 12},
        {control<QLabel>(*form, "StaticText3"), {320, 128, 82, 20}, "https://kolbrix.example.org", 10},
    };
    for (const auto& t : texts) {
        const QRect place = t.label->geometry();
        QCOMPARE(t.label->text(), QString(t.text));
        QCOMPARE(t.label->font().pointSize(), t.points);
        QCOMPARE(place.top(), t.design.top());
        QCOMPARE(place.height(), t.design.height());
        QVERIFY(place.width() >= t.design.width());
        // QRect::center() rounds to whole pixels, hence the tolerance of one. StaticText3 spans x
        // 320 to 401 by design, centre 360; widened to 101 pixels from 311 it ends at 411 and its
        // centre reads 361.
        QVERIFY(qAbs(place.center().x() - t.design.center().x()) <= 1);
        QVERIFY(t.label->fontMetrics().horizontalAdvance(t.label->text()) <= place.width());
        // Limits the widening. StaticText1 ends at x 509 by design and the window at 522, so it
        // can grow by 13 pixels on each side before it would be cut off.
        QVERIFY(QRect(QPoint(0, 0), form->size()).contains(place));
    }
    QVERIFY(control<QLabel>(*form, "StaticText1")->font().bold());
    QCOMPARE(control<QLabel>(*form, "StaticText1")->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(control<QLabel>(*form, "StaticText3")->font().underline());
    QCOMPARE(control<QPushButton>(*form, "Button1")->geometry(), QRect(456, 184, 57, 25));
    QCOMPARE(control<QPushButton>(*form, "Button1")->text(), QString("Schließen"));
}

void InfoWindowTest::firstWindowStaysOneSecondLaterOnesFive()
{
    auto* first = new TStartForm(main.get(), firstInfoShow, user);
    // The constructor itself clears the flag, so the order of construction decides which window
    // gets the short time.
    QVERIFY(!firstInfoShow);
    auto* second = new TStartForm(main.get(), firstInfoShow, user);
    auto* third = new TStartForm(main.get(), firstInfoShow, user);
    QCOMPARE(control<QTimer>(*first, "Timer1")->interval(), 1000);
    QCOMPARE(control<QTimer>(*second, "Timer1")->interval(), 5000);
    QCOMPARE(control<QTimer>(*third, "Timer1")->interval(), 5000);
    for (TStartForm* form : {first, second, third}) {
        QVERIFY(control<QTimer>(*form, "Timer1")->isActive());
        QVERIFY(form->isVisible());
    }

    // Each goes by its own timer; the others stay.
    QPointer<TStartForm> gone(second);
    // The second and third have the same interval; only the one whose timer fired may go.
    fire(control<QTimer>(*second, "Timer1"));
    QVERIFY(destroyedLater(gone));
    QVERIFY(first->isVisible() && third->isVisible());
}

void InfoWindowTest::timerRemovesTheWindowAndShowsTheMainWindow()
{
    QPointer<TStartForm> form = new TStartForm(main.get(), firstInfoShow, user);
    // Hidden first, so that its being visible afterwards can only come from the timer.
    main->hide();
    fire(control<QTimer>(*form, "Timer1"));
    QVERIFY(main->isVisible());
    QVERIFY(!form.isNull());  // destroyed once the timer's event has returned
    QVERIFY(form->isHidden());
    QVERIFY(destroyedLater(form));
}

void InfoWindowTest::theFirstWindowGoesByItselfAfterOneSecond()
{
    QPointer<TStartForm> form = new TStartForm(main.get(), firstInfoShow, user);
    // Here the real timer runs. 800 ms is still short of its 1000 ms, and the wait below ends 2800
    // ms after the start at the latest, so a window with the 5000 ms of later ones would fail.
    QTest::qWait(800);
    QVERIFY(form && form->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 2000);
}

// Feeds the test of the same name. The target is "free" for a bare spot of the window, otherwise
// the object name of the child to click; closes says whether that click hides the window.
void InfoWindowTest::clickClosesButTheTimerLivesOn_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::newRow("free area") << "free" << true;
    QTest::newRow("Schließen") << "Button1" << true;
    QTest::newRow("logo") << "Image1" << false;
    QTest::newRow("product line") << "StaticText1" << false;
}

void InfoWindowTest::clickClosesButTheTimerLivesOn()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);
    // Selects the 5000 ms interval, which leaves time for the clicks and checks before the real
    // timer could step in.
    firstInfoShow = false;
    QPointer<TStartForm> form = new TStartForm(main.get(), firstInfoShow, user);
    main->hide();
    // The point 300, 190 lies right of the logo, which ends at x 208, below the web address, which
    // ends at y 147 or so, and left of the button, which starts at x 456.
    if (target == "free")
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(300, 190));
    else
        QTest::mouseClick(form->findChild<QWidget*>(target), Qt::LeftButton);
    QCOMPARE(form->isHidden(), closes);
    QCOMPARE(main->isVisible(), closes);
    // A click at most hides the window: no deletion is pending and the timer keeps running, so the
    // timer alone destroys it.
    QVERIFY(!destroyedLater(form));
    QVERIFY(control<QTimer>(*form, "Timer1")->isActive());

    fire(control<QTimer>(*form, "Timer1"));
    QVERIFY(destroyedLater(form));
    // In the rows where the click closed nothing, the main window was still hidden up to here, so
    // the timer has brought it back.
    QVERIFY(main->isVisible());
    QVERIFY(user.webAddresses.empty());
}

void InfoWindowTest::webAddressOpensInTheBrowser()
{
    firstInfoShow = false;
    auto* form = new TStartForm(main.get(), firstInfoShow, user);
    QTest::mouseClick(control<QLabel>(*form, "StaticText3"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>(*form, "StaticText3"), Qt::RightButton);
    // Exactly one entry after two clicks: the left button opens the address and the right one does
    // nothing.
    QCOMPARE(user.webAddresses, std::vector<std::string>{"https://kolbrix.example.org"});
    QVERIFY(form->isVisible());  // not a click on the window
}

QTEST_MAIN(InfoWindowTest)
#include "info_window_test.moc"
