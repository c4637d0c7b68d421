// A 12F675 that lost its OSCCAL word: the window asks for it in the "Kalibrierwert" form,
// burns with the value given or refuses on "Abbrechen"; the Ja/Nein question of a board that
// keeps Vdd on, asked the same way from the worker; and the board notice of such a part,
// shown once per run.
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cstdio>

#include "app/calibration_dialog.h"
#include "app_bench.h"
#include "gui/panel_label.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

constexpr std::uint16_t kOsccal = 0x3FF;
constexpr std::uint16_t kLostOsccal = 0x3468;  // what the chip had before it lost it

// Stands in for the command's own question where the form is tried without a window; the tests on
// a bench get theirs from the running command.
CalibrationQuestion osccalQuestion()
{
    return {.text = "Kalibrierwert (OSCCAL an 0x3FF) fehlt",
            .name = "OSCCAL",
            .address = 0x3FF,
            .kind = CalibrationKind::Osccal};
}

// One Intel HEX data record of 14-bit words, low byte first.
std::string record(int wordAddress, std::initializer_list<std::uint16_t> words)
{
    // HEX addresses count bytes, so word 0x3FF goes out as 0x07FE. The doubled address has to fit
    // the four digits of the record head.
    const int byteAddress = wordAddress * 2;
    // The checksum covers the byte count and both address bytes as well as the data; the record
    // type is 00 and adds nothing.
    int sum = static_cast<int>(words.size() * 2) + (byteAddress >> 8) + (byteAddress & 0xFF);
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(words.size() * 2), static_cast<unsigned>(byteAddress));
    std::string line = head;
    for (std::uint16_t w : words) {
        char bytes[8];
        std::snprintf(bytes, sizeof bytes, "%02X%02X", w & 0xFF, w >> 8);
        line += bytes;
        sum += (w & 0xFF) + (w >> 8);
    }
    char check[8];
    // Two's complement of the sum's low byte. For word 0x01B4 at 0x2007 the sum is 0x02 + 0x40 +
    // 0x0E + 0xB4 + 0x01 = 0x105, so the record ends in FB. The outer mask matters when the low
    // byte is 0: 0x100 would otherwise print as three digits.
    std::snprintf(check, sizeof check, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + check;
}

// A program with its own word at 0x3FF (ignored by the burn) and an INTOSC configuration.
QByteArray file12F675()
{
    // The file's 0x3455 differs from the 0x3468 the chip is given back, so reading 0x3FF after a
    // burn tells which of the two was written. Words 0 and 5 are the ones the tests read to see
    // that the program arrived.
    return QByteArray::fromStdString(record(0, {0x2805, 0x0000, 0x0000, 0x0000, 0x0000, 0x1683}) + record(kOsccal, {0x3455})
                                     + record(0x2007, {0x01B4}) + ":00000001FF\n");
}

// Answers the next modal "Kalibrierwert" form once it is up: types `keys`, then clicks
// "O.K." or "Abbrechen". What the form showed is kept.
struct FormAnswer {
    QString keys;
    bool ok = true;
    // Stays false when no form came up, so a test can tell "never asked" from "asked and refused".
    bool seen = false;
    bool okEnabled = false;
    QString group{};
    QString question{};
};

// Runs `answer` on the next modal box of type T once it is on the screen (within 10 s): the
// boxes drop keys that come before.
template <class T>
void whenModal(std::function<void(T*)> answer, int tries = 500)
{
    // Polls by starting a new timer instead of looping, so the event loop stays free to open and
    // paint the box. The timers also fire inside a modal box's own loop, which is what lets an
    // answer reach a box that blocks its caller. 500 tries of 20 ms make the 10 s; after that it
    // gives up silently.
    QTimer::singleShot(20, [answer = std::move(answer), tries] {
        auto* box = qobject_cast<T*>(QApplication::activeModalWidget());
        // A modal widget of another type casts to null and counts as "not yet there".
        if (box && box->windowHandle() && box->windowHandle()->isExposed())
            answer(box);
        else if (tries > 0)
            whenModal<T>(answer, tries - 1);
    });
}

// Must be called before the click that leads to the form, because that click returns only after
// the command has ended. The answer is held by reference, so it has to live until the form is
// closed.
void answerForm(FormAnswer& a)
{
    whenModal<app::TCalibrationEdit>([&a](app::TCalibrationEdit* form) {
        // The texts are copied while the form is still open; the tests look at them after it has
        // closed.
        a.seen = true;
        a.group = form->findChild<QGroupBox*>("ValueGroupBox")->title();
        a.question = form->findChild<QLabel*>("QuestionLabel")->text();
        QTest::keyClicks(form->valueEdit(), a.keys);
        // Read after the typing, since the button follows what is in the edit box.
        a.okEnabled = form->okButton()->isEnabled();
        // A form that did not take the keys is cancelled: the test fails instead of waiting.
        (a.ok && a.okEnabled ? form->okButton() : form->cancelButton())->click();
    });
}

// A 12F675 whose OSCCAL word reads erased, with the window started for that type and a file
// loaded, ready for a click on burn or erase. Questions go to the real dialog instead of a canned
// answer, so a test has to schedule its own with answerForm().
struct LostOsccalBench : AppBench {
    LostOsccalBench() : AppBench(Setup{.chip = sim::PicModel::P12F675})
    {
        pic->setProgramWord(kOsccal, 0x3FFF);
        // The simulated chip's factory value is the one the tests type into the form, so a burn
        // with that answer restores what the chip once had.
        pic->setFactoryCalibration(kLostOsccal, sim::VirtualPic::kFactoryBandGap);
        // The window's own person: the real form, shown on the GUI thread.
        link.recorder.onCalibration = [this](const CalibrationQuestion& q) {
            // Only noted here and checked by the test afterwards. It starts false, so the check
            // also fails when no question came.
            askedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            app::DialogFrontend person;
            person.setParentWidget(window.get());
            return person.askCalibration(q);
        };
        // The hook above may be set before the window exists because it fetches the window pointer
        // only when a question comes. Loading has to follow the start, as it clicks a button of
        // the window.
        start({"/p12f675"});
        load(writeFile("lost.hex", file12F675()));
        link.quiet();
    }
    bool askedOnGuiThread = false;
};

// Finds the notices by object name among the window's children, hidden ones included; a closed
// notice leaves the list only when it is deleted.
QList<QMessageBox*> notices(AppBench& b) { return b.window->findChildren<QMessageBox*>("BoardNotice"); }

}  // namespace

// Covers the form alone, then whole burn and erase commands that need it, then the board notice.
// Each test builds its own form or bench, so a notice already shown or a value already given in
// one does not carry over to the next.
class CalibrationPromptTest : public QObject {
    Q_OBJECT

private slots:
    void formTakesOnlyAValueOfTheQuestionsForm_data();
    void formTakesOnlyAValueOfTheQuestionsForm();
    void formNamesTheValueAndItsPlace();
    void okBurnsWithTheValueGiven();
    void cancelRefusesAndLeavesTheChipAlone();
    void erasedBandGapBitsAreAskedForInTheForm();
    void bothLostWordsOfA16F917AreAskedOneAfterTheOther();
    void aStopAfterTheEraseIsToldBeforeTheWindowCloses();
    void aSignalClosesTheFormAsCancel();
    void supplyOrderQuestionIsARealJaNeinBox();
    void boardNoticeComesOncePerRun();
    void startSwitchAndAutodetectBringTheNoticeToo();
};

// Takes an int because the data table's column holds one. The text "x" is a filler that no check
// reads; name and address matter, since the group title is built from them.
CalibrationQuestion question(int kind)
{
    switch (static_cast<CalibrationKind>(kind)) {
    case CalibrationKind::Osccal: return osccalQuestion();
    case CalibrationKind::BandGap:
        return {.text = "x", .name = "Bandgap-Bits 13:12", .address = 0x2007, .kind = CalibrationKind::BandGap};
    case CalibrationKind::Word:
        return {.text = "x", .name = "Kalibrierwort", .address = 0x2009, .kind = CalibrationKind::Word};
    }
    return {};
}

// The value column uses -1 for a refusal because 0 is a legal answer for the band-gap bits.
void CalibrationPromptTest::formTakesOnlyAValueOfTheQuestionsForm_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("value");  // -1: "O.K." stays off and Return does nothing
    QTest::addColumn<QString>("label");  // part of what the form says beside the box
    constexpr int osccal = int(CalibrationKind::Osccal);
    constexpr int bandGap = int(CalibrationKind::BandGap);
    constexpr int word = int(CalibrationKind::Word);
    QTest::newRow("four digits") << osccal << "3468" << 0x3468 << "passt zur Form 0x34xx";
    QTest::newRow("0x and lower case") << osccal << "0x34fe" << 0x34FE << "passt";
    QTest::newRow("dollar") << osccal << "$3400" << 0x3400 << "passt";
    // One above 0x34FF, the last value that fits.
    QTest::newRow("no RETLW") << osccal << "3500" << -1 << "0x3500 ist kein RETLW-Befehl, erwartet den Kalibrierwert";
    // Also outside 0x34xx, yet the row expects the message about the erased value, so that check
    // has to come before the one for the form.
    QTest::newRow("erased") << osccal << "3FFF" << -1 << "0x3FFF ist der gelöschte Wert";
    QTest::newRow("only the low byte") << osccal << "68" << -1 << "0x3400 bis 0x34FF";
    QTest::newRow("a letter") << osccal << "34G8" << -1 << "keine Hexziffer: G";
    // The six digits named in the label show that the box keeps excess input and reports it
    // instead of cutting it to 0x3468, which would pass.
    QTest::newRow("a fifth digit") << osccal << "346812" << -1 << "zu lang (6 Ziffern, höchstens 4)";
    QTest::newRow("empty") << osccal << "" << -1 << "erwartet: 0x34xx";
    QTest::newRow("band-gap bits") << bandGap << "2" << 2 << "passt zur Form 0-2";
    // Two bits can hold 3, but both set is what an erased chip reads, so the range ends at 2.
    QTest::newRow("band-gap erased") << bandGap << "3" << -1 << "3 ist der gelöschte Wert";
    // The bits are asked for as one plain digit; the prefix is refused here although OSCCAL and
    // the calibration word accept it.
    QTest::newRow("band-gap in hex") << bandGap << "0x2" << -1 << "keine Ziffer";
    QTest::newRow("the word") << word << "0x2C8A" << 0x2C8A << "passt zur Form 0xNNNN";
    // The prefix is not counted: five digits, not seven characters.
    QTest::newRow("the word too long") << word << "0x12345" << -1 << "zu lang (5 Ziffern, höchstens 4)";
    QTest::newRow("the word all zero") << word << "0x0000" << -1 << "0x0000 ist kein Kalibrierwort";
    QTest::newRow("the word erased") << word << "0x3FFF" << -1 << "0x3FFF ist der gelöschte Wert";
}

void CalibrationPromptTest::formTakesOnlyAValueOfTheQuestionsForm()
{
    QFETCH(int, kind);
    QFETCH(QString, keys);
    QFETCH(int, value);
    QFETCH(QString, label);
    // The form is neither shown nor executed; keys and accept() go to it directly, so no modal
    // loop has to be answered.
    app::TCalibrationEdit form(question(kind));
    QCOMPARE(form.windowTitle(), QString("Kalibrierwert"));
    QTest::keyClicks(form.valueEdit(), keys);
    QCOMPARE(form.valueEdit()->text(), keys);  // nothing typed is dropped or cut
    QCOMPARE(form.okButton()->isEnabled(), value >= 0);
    QVERIFY2(form.formLabel()->text().contains(label), qPrintable(form.formLabel()->text()));
    form.accept();  // what Return does
    // A fresh dialog's result is already Rejected, so a refused accept() shows as no change here.
    QCOMPARE(form.result(), value >= 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(form.value().has_value(), value >= 0);
    // A refused input leaves value() empty, and an empty optional must not be dereferenced.
    if (value >= 0)
        QCOMPARE(int(*form.value()), value);
}

void CalibrationPromptTest::formNamesTheValueAndItsPlace()
{
    // The first pair is spelled out because the type of the whole list is deduced from it. The
    // expected titles pad the address to four digits: 0x3FF becomes $03FF.
    for (const auto& [kind, title] : {std::pair{CalibrationKind::Osccal, "OSCCAL [$03FF]"},
                                      {CalibrationKind::BandGap, "Bandgap-Bits 13:12 [$2007]"},
                                      {CalibrationKind::Word, "Kalibrierwort [$2009]"}}) {
        app::TCalibrationEdit form(question(int(kind)));
        QCOMPARE(form.findChild<QGroupBox*>("ValueGroupBox")->title(), QString(title));
    }
}

// Follows one answer all the way: the command stops to ask, the scheduled timer types into the
// form, and the value ends up in the chip beside the program from the file.
void CalibrationPromptTest::okBurnsWithTheValueGiven()
{
    LostOsccalBench b;
    FormAnswer answer{.keys = "3468"};
    answerForm(answer);
    b.click("ProgBTN");
    QVERIFY(answer.seen);
    QVERIFY(b.askedOnGuiThread);
    QVERIFY(answer.okEnabled);
    QCOMPARE(answer.group, QString("OSCCAL [$03FF]"));
    QVERIFY2(answer.question.contains("Kalibrierwert (OSCCAL an 0x3FF) fehlt"), qPrintable(answer.question));
    QCOMPARE(b.link.recorder.calibrationQuestions.size(), std::size_t(1));
    // 0x3468 from the form, not 0x3455 from the file and not the erased 0x3FFF.
    QCOMPARE(b.pic->programWord(kOsccal), kLostOsccal);
    QVERIFY(b.pic->calibrationKept());
    QCOMPARE(b.pic->programWord(0), 0x2805);
    QCOMPARE(b.pic->programWord(5), 0x1683);
    for (const char* label : {"Label4", "Label6"})  // program, configuration/IDs; no EEPROM chosen
        QCOMPARE(b.text(label), QString("0"));
    // What was read stays in the verdict panel after "O.K.", for the person to note.
    QCOMPARE(b.text("StatusPanel1"), QString("Kalibrierwert vor dem Löschen: OSCCAL 0x3468, Bandgap 2"));
    // The panel's "Kopieren" puts the whole line on the clipboard.
    QCOMPARE(b.widget<QLabel>("StatusPanel1")->contextMenuPolicy(), Qt::ActionsContextMenu);
    // Triggers the first entry of the context menu directly, without opening the menu, which would
    // need an answer of its own.
    b.widget<QLabel>("StatusPanel1")->actions().value(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Kalibrierwert vor dem Löschen: OSCCAL 0x3468, Bandgap 2"));
    QVERIFY(!b.messages().join('\n').contains("fehlt"));

    // The chip has its value again: the next burn asks nobody.
    b.click("ProgBTN");
    // The recorder counts over the whole life of the bench, so a count still at 1 means the second
    // burn added no question.
    QCOMPARE(b.link.recorder.calibrationQuestions.size(), std::size_t(1));
    QCOMPARE(b.pic->programWord(kOsccal), kLostOsccal);
}

void CalibrationPromptTest::cancelRefusesAndLeavesTheChipAlone()
{
    // Burning and erasing both endanger the calibration word, so both have to ask and both have to
    // stop on a refusal.
    for (const char* command : {"ProgBTN", "EraseBTN"}) {
        LostOsccalBench b;
        // A marker that is neither the erased 0x3FFF nor the file's 0x2805: if it survives, the
        // chip was neither erased nor burned.
        b.pic->setProgramWord(0, 0x2ABC);
        // The keys form a valid value on purpose, so the refusal can come only from "Abbrechen"
        // and not from a disabled "O.K.".
        FormAnswer answer{.keys = "3468", .ok = false};
        answerForm(answer);
        b.click(command);
        QVERIFY(answer.seen);
        QCOMPARE(b.pic->programWord(0), 0x2ABC);
        QCOMPARE(b.pic->programWord(kOsccal), 0x3FFF);
        const QString told = b.messages().join('\n');
        QVERIFY2(told.contains("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"), qPrintable(told));
        // The window takes no options: its box names its own form.
        QVERIFY2(told.contains("im Fenster \"Kalibrierwert\" eingeben (0x34xx)") && !told.contains("--osccal"),
                 qPrintable(told));
        // A refused command must not leave the supply or the programming voltage on at the socket.
        QVERIFY(!b.link.board.pins().vdd && !b.link.board.pins().vpp);
    }
}

void CalibrationPromptTest::erasedBandGapBitsAreAskedForInTheForm()
{
    AppBench b(AppBench::Setup{.chip = sim::PicModel::P12F675});
    // 0x31FF has both bits 13:12 set, which reads as 3.
    b.pic->setConfigWord(0x31FF);  // bits 13:12 erased
    // Here the band gap is given in its place within the configuration word: 0x1000 is bit 12, the
    // digit 1 that is typed into the form below.
    b.pic->setFactoryCalibration(sim::VirtualPic::kFactoryOsccal, 0x1000);
    b.link.recorder.onCalibration = [&b](const CalibrationQuestion& q) {
        app::DialogFrontend person;
        person.setParentWidget(b.window.get());
        return person.askCalibration(q);
    };
    b.start({"/p12f675"});
    b.load(b.writeFile("lost.hex", file12F675()));
    b.link.quiet();
    FormAnswer answer{.keys = "1"};
    answerForm(answer);
    b.click("ProgBTN");
    QVERIFY(answer.seen);
    QCOMPARE(answer.group, QString("Bandgap-Bits 13:12 [$2007]"));
    QVERIFY2(answer.question.contains("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt: gelesen 3"),
             qPrintable(answer.question));
    QVERIFY(b.pic->calibrationKept());
    QCOMPARE(b.pic->programWord(0), 0x2805);
    // The line joins both sources: OSCCAL as the chip still had it, and the band gap as the form
    // supplied it.
    QCOMPARE(b.text("StatusPanel1"), QString("Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 1"));
}

void CalibrationPromptTest::bothLostWordsOfA16F917AreAskedOneAfterTheOther()
{
    AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F917});
    for (int offset : {8, 9}) {
        // Offsets 8 and 9 are the words the form titles name as $2008 and $2009. Each gets its own
        // factory value, so mixed-up answers would show.
        b.pic->setConfigSpaceWord(offset, 0x3FFF);
        b.pic->setFactoryCalibrationWordAt(offset, offset == 8 ? 0x1F40 : 0x2C70);
    }
    b.link.recorder.onCalibration = [&b](const CalibrationQuestion& q) {
        app::DialogFrontend person;
        person.setParentWidget(b.window.get());
        return person.askCalibration(q);
    };
    b.start({"/p16f917"});
    b.load(b.writeFile("prog.hex", QByteArray::fromStdString(record(0, {0x2805}) + record(0x2007, {0x33E4}) + ":00000001FF\n")));
    b.link.quiet();
    FormAnswer first{.keys = "1F40"};
    FormAnswer second{.keys = "2C70"};
    // The second form comes once the first is answered.
    whenModal<app::TCalibrationEdit>([&](app::TCalibrationEdit* form) {
        first.seen = true;
        first.group = form->findChild<QGroupBox*>("ValueGroupBox")->title();
        QTest::keyClicks(form->valueEdit(), first.keys);
        // Scheduled only from within the first answer. Two timers started together could both act
        // on the first form, and the second form would then wait with nobody to answer it.
        answerForm(second);
        form->okButton()->click();
    });
    b.click("ProgBTN");
    QVERIFY(first.seen);
    QVERIFY(second.seen);
    QCOMPARE(first.group, QString("Kalibrierwort [$2008]"));
    QCOMPARE(second.group, QString("Kalibrierwort [$2009]"));
    QVERIFY2(second.question.contains("Kalibrierwert (Kalibrierwort an 0x2009) fehlt"), qPrintable(second.question));
    QVERIFY(b.pic->calibrationKept());
    QCOMPARE(b.pic->programWord(0), 0x2805);
    QCOMPARE(b.text("StatusPanel1"), QString("Kalibrierwert vor dem Löschen: Kalibrierwörter 0x1F40, 0x2C70"));
}

void CalibrationPromptTest::aStopAfterTheEraseIsToldBeforeTheWindowCloses()
{
    LostOsccalBench b;
    b.pic->setProgramWord(kOsccal, kLostOsccal);  // the chip has its own: nobody is asked
    // "Ende" once the erase has taken the calibration, before it is back.
    std::atomic<bool> pressed = false;
    // Runs on the thread that makes the access, during a burn the worker. Looking at the chip at
    // every access catches the stretch in which OSCCAL is erased and not yet written back.
    b.ports.onAccess = [&] {
        if (pressed || b.pic->programWord(kOsccal) != 0x3FFF)
            return;
        // Set before the call, because accesses made while the GUI thread handles the click come
        // through this hook too. Without it they would try to press again, and a blocking call
        // from the GUI thread to itself never returns. It is atomic because both threads may read
        // it.
        pressed = true;
        // Blocking, so the worker stays at this access until the click has been handled and cannot
        // write the calibration back in the meantime.
        QMetaObject::invokeMethod(
            b.window.get(), [&b] { b.window->ToolButton5Click(); }, Qt::BlockingQueuedConnection);
    };
    b.click("ProgBTN");
    // The hook refers to a local that is destroyed before the bench, so it must be gone before the
    // bench's own destructor runs.
    b.ports.onAccess = {};
    QVERIFY(pressed);
    QVERIFY(b.window->endRequested());
    QVERIFY(!b.window->isVisible());
    QVERIFY(!b.link.board.pins().vdd && !b.link.board.pins().vpp);
    const QString told = b.messages().join('\n');
    QVERIFY2(told.contains("Abbruch nach dem Löschen: Kalibrierwert womöglich verloren (OSCCAL 0x3468, Bandgap 2)"),
             qPrintable(told));
    // The window is closing and cannot ask again, so the message has to carry both values in a
    // form that can be passed to the next run.
    QVERIFY2(told.contains("--osccal=0x3468 --bandgap=2"), qPrintable(told));
    QCOMPARE(b.link.recorder.calibrationAdvice.size(), std::size_t(1));
}

void CalibrationPromptTest::aSignalClosesTheFormAsCancel()
{
    LostOsccalBench b;
    // Replaces the bench's hook to add a give-up check that is true from the start. No answer is
    // scheduled: the form has to close by itself, and the command then ends as after "Abbrechen",
    // with OSCCAL still erased and the missing value reported.
    b.link.recorder.onCalibration = [&b](const CalibrationQuestion& q) {
        app::DialogFrontend person;
        person.setParentWidget(b.window.get());
        person.setGiveUpCheck([] { return true; });
        return person.askCalibration(q);
    };
    b.click("ProgBTN");  // nobody answers: the give-up check closes the form
    QCOMPARE(b.link.recorder.calibrationQuestions.size(), std::size_t(1));
    QCOMPARE(b.pic->programWord(kOsccal), 0x3FFF);
    QVERIFY(b.messages().join('\n').contains("fehlt"));
}

void CalibrationPromptTest::supplyOrderQuestionIsARealJaNeinBox()
{
    for (const bool yes : {false, true}) {
        // A new bench for each answer, since a "Ja" leaves the chip burned. The settings have to
        // be on disk before start(), which hands their path to the window.
        AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F628A});
        // "von Hand" keeps Vdd on: a Vpp-first part is asked about.
        if (const auto problem = SettingsFile(b.settingsPath()).write(LinkBench::makeSettings(1, 2, false)))
            QFAIL(problem->c_str());
        bool onGuiThread = false;
        b.link.recorder.onConfirm = [&b, &onGuiThread](std::string_view text) {
            onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            app::DialogFrontend person;
            person.setParentWidget(b.window.get());
            return person.confirm(text);
        };
        b.start({"/p16f628a"});
        b.load(AppBench::example("blink16f628a.hex"));
        b.link.quiet();
        QString text;
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* no = nullptr;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            // The text is copied, but the two buttons are kept only to compare their addresses
            // later; they must not be followed once the box has closed.
            text = box->text();
            defaultButton = box->defaultButton();
            no = box->button(QMessageBox::No);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        b.click("ProgBTN");
        QVERIFY2(text.contains("Trotzdem weitermachen?"), qPrintable(text));
        // "Nein" is the default, so a Return pressed without reading does not go on.
        QCOMPARE(defaultButton, no);
        QVERIFY2(onGuiThread, "a box made on the command's worker");
        QCOMPARE(b.link.recorder.confirmations.size(), std::size_t(1));
        // 0x3FFF is the erased value: word 0 differs from it only if the burn went ahead.
        QCOMPARE(b.pic->programWord(0) != 0x3FFF, yes);
        // A "Nein" leaves no box behind: the status line says the command stopped.
        const QString said = b.widget<gui::PanelLabel>("StatusPanel1")->text();
        QCOMPARE(said.contains("nichts eingeschaltet"), !yes);
    }
}

void CalibrationPromptTest::boardNoticeComesOncePerRun()
{
    AppBench b(AppBench::Setup{.chip = sim::PicModel::P12F675});
    b.start();
    auto pick = [&b](PicType type) {
        // Setting the index from code does not emit activated(), the signal of a user's choice, so
        // it is emitted by hand. The cast relies on the list having the same order as PicType.
        auto* list = b.widget<QComboBox>("TypComboBox");
        list->setCurrentIndex(static_cast<int>(type));
        emit list->activated(static_cast<int>(type));
    };
    pick(PicType::Pic16F628);
    QVERIFY(notices(b).isEmpty());
    pick(PicType::Pic12F629_675);
    QCOMPARE(notices(b).size(), 1);
    QMessageBox* box = notices(b).first();
    QVERIFY(box->isVisible());
    // Not modal, so it does not block pick(), and its button can be clicked here without
    // whenModal().
    QVERIFY(!box->isModal());
    QCOMPARE(box->windowTitle(), QString("Hinweis"));
    QVERIFY2(box->text().startsWith("Der 12F629/675 passt nicht in die 18-polige Fassung"), qPrintable(box->text()));
    box->button(QMessageBox::Ok)->click();
    // The box disappears through the event loop, not within the click, so the check is repeated
    // until it is gone.
    QTRY_VERIFY(notices(b).isEmpty());
    // Back and forth, and the sibling with the same socket: said once is enough.
    pick(PicType::Pic16F628);
    pick(PicType::Pic12F629_675);
    pick(PicType::Pic16F630_676);
    // Gives a notice that was merely queued the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(notices(b).isEmpty());
}

void CalibrationPromptTest::startSwitchAndAutodetectBringTheNoticeToo()
{
    {
        // The inner blocks destroy the first bench before the second is built, so each stands for
        // a run of its own.
        AppBench b(AppBench::Setup{.chip = sim::PicModel::P12F675});
        b.start({"/p12f675"});
        QVERIFY(notices(b).isEmpty());  // not before the window is up
        QTRY_COMPARE(notices(b).size(), 1);
    }
    {
        AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F676});
        b.start();
        QCoreApplication::processEvents();
        // Without a type switch the start brings no notice, so the one counted below comes from
        // the click on "DetectBTN".
        QVERIFY(notices(b).isEmpty());
        b.link.quiet();
        b.click("DetectBTN");
        QCOMPARE(b.window->model().chip().SelectedType, PicType::Pic16F630_676);
        QCOMPARE(notices(b).size(), 1);
        QVERIFY(notices(b).first()->text().startsWith("Der 16F630/676 passt nicht"));
        b.click("DetectBTN");
        // The first notice was never dismissed, so exactly 1 means that the second detection added
        // none.
        QCOMPARE(notices(b).size(), 1);
    }
}

// Brings a full QApplication with an event loop, which the widgets, timers and calls between
// threads above depend on.
QTEST_MAIN(CalibrationPromptTest)
#include "calibration_prompt_test.moc"
