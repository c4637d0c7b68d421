// A 12F675 that lost its OSCCAL word: the window asks for it in the "Kalibrierwert" form,
// burns with the value given or refuses on "Abbrechen"; the Ja/Nein question of a board that
// keeps Vdd on, asked the same way from the worker; and the board notice of such a part,
// shown once per run.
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

CalibrationQuestion osccalQuestion()
{
    return {.text = "Kalibrierwert (OSCCAL an 0x3FF) fehlt",
            .name = "OSCCAL",
            .address = 0x3FF,
            .form = "0x34xx",
            .fixedMask = 0x3F00,
            .fixedBits = 0x3400};
}

// One Intel HEX data record of 14-bit words, low byte first.
std::string record(int wordAddress, std::initializer_list<std::uint16_t> words)
{
    const int byteAddress = wordAddress * 2;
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
    std::snprintf(check, sizeof check, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + check;
}

// A program with its own word at 0x3FF (ignored by the burn) and an INTOSC configuration.
QByteArray file12F675()
{
    return QByteArray::fromStdString(record(0, {0x2805, 0x0000, 0x0000, 0x0000, 0x0000, 0x1683}) + record(kOsccal, {0x3455})
                                     + record(0x2007, {0x01B4}) + ":00000001FF\n");
}

// Answers the next modal "Kalibrierwert" form once it is up: types `keys`, then clicks
// "O.K." or "Abbrechen". What the form showed is kept.
struct FormAnswer {
    QString keys;
    bool ok = true;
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
    QTimer::singleShot(20, [answer = std::move(answer), tries] {
        auto* box = qobject_cast<T*>(QApplication::activeModalWidget());
        if (box && box->windowHandle() && box->windowHandle()->isExposed())
            answer(box);
        else if (tries > 0)
            whenModal<T>(answer, tries - 1);
    });
}

void answerForm(FormAnswer& a)
{
    whenModal<app::TCalibrationEdit>([&a](app::TCalibrationEdit* form) {
        a.seen = true;
        a.group = form->findChild<QGroupBox*>("ValueGroupBox")->title();
        a.question = form->findChild<QLabel*>("QuestionLabel")->text();
        QTest::keyClicks(form->valueEdit(), a.keys);
        a.okEnabled = form->okButton()->isEnabled();
        // A form that did not take the keys is cancelled: the test fails instead of waiting.
        (a.ok && a.okEnabled ? form->okButton() : form->cancelButton())->click();
    });
}

struct LostOsccalBench : AppBench {
    LostOsccalBench() : AppBench(Setup{.chip = sim::PicModel::P12F675})
    {
        pic->setProgramWord(kOsccal, 0x3FFF);
        pic->setFactoryCalibration(kLostOsccal, sim::VirtualPic::kFactoryBandGap);
        // The window's own person: the real form, shown on the GUI thread.
        link.recorder.onCalibration = [this](const CalibrationQuestion& q) {
            askedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            app::DialogFrontend person;
            person.setParentWidget(window.get());
            return person.askCalibration(q);
        };
        start({"/p12f675"});
        load(writeFile("lost.hex", file12F675()));
        link.quiet();
    }
    bool askedOnGuiThread = false;
};

QList<QMessageBox*> notices(AppBench& b) { return b.window->findChildren<QMessageBox*>("BoardNotice"); }

}  // namespace

class CalibrationPromptTest : public QObject {
    Q_OBJECT

private slots:
    void formTakesOnlyAValueOfTheQuestionsForm_data();
    void formTakesOnlyAValueOfTheQuestionsForm();
    void okBurnsWithTheValueGiven();
    void cancelRefusesAndLeavesTheChipAlone();
    void aSignalClosesTheFormAsCancel();
    void supplyOrderQuestionIsARealJaNeinBox();
    void boardNoticeComesOncePerRun();
    void startSwitchAndAutodetectBringTheNoticeToo();
};

void CalibrationPromptTest::formTakesOnlyAValueOfTheQuestionsForm_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");  // what the box holds after the validator
    QTest::addColumn<int>("value");  // -1: "O.K." stays off and Return does nothing
    QTest::newRow("four digits") << "3468" << "3468" << 0x3468;
    QTest::newRow("0x and lower case") << "0x34fe" << "0x34fe" << 0x34FE;
    QTest::newRow("dollar") << "$3400" << "$3400" << 0x3400;
    QTest::newRow("no RETLW") << "3500" << "3500" << -1;
    QTest::newRow("erased") << "3FFF" << "3FFF" << -1;
    QTest::newRow("only the low byte") << "68" << "68" << -1;
    QTest::newRow("letters are not taken") << "34G8" << "348" << -1;
    QTest::newRow("a fifth digit is not taken") << "346812" << "3468" << 0x3468;
    QTest::newRow("empty") << "" << "" << -1;
}

void CalibrationPromptTest::formTakesOnlyAValueOfTheQuestionsForm()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, value);
    app::TCalibrationEdit form(osccalQuestion());
    QCOMPARE(form.findChild<QGroupBox*>("ValueGroupBox")->title(), QString("OSCCAL [$03FF]"));
    QCOMPARE(form.windowTitle(), QString("Kalibrierwert"));
    QTest::keyClicks(form.valueEdit(), keys);
    QCOMPARE(form.valueEdit()->text(), shown);
    QCOMPARE(form.okButton()->isEnabled(), value >= 0);
    if (value < 0 && !keys.isEmpty())
        QVERIFY2(form.formLabel()->text().contains("0x34xx"), qPrintable(form.formLabel()->text()));
    form.accept();  // what Return does
    QCOMPARE(form.result(), value >= 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(form.value().has_value(), value >= 0);
    if (value >= 0)
        QCOMPARE(int(*form.value()), value);
}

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
    QCOMPARE(b.pic->programWord(kOsccal), kLostOsccal);
    QVERIFY(b.pic->calibrationKept());
    QCOMPARE(b.pic->programWord(0), 0x2805);
    QCOMPARE(b.pic->programWord(5), 0x1683);
    for (const char* label : {"Label4", "Label6"})  // program, configuration/IDs; no EEPROM chosen
        QCOMPARE(b.text(label), QString("0"));
    QVERIFY(!b.messages().join('\n').contains("fehlt"));

    // The chip has its value again: the next burn asks nobody.
    b.click("ProgBTN");
    QCOMPARE(b.link.recorder.calibrationQuestions.size(), std::size_t(1));
    QCOMPARE(b.pic->programWord(kOsccal), kLostOsccal);
}

void CalibrationPromptTest::cancelRefusesAndLeavesTheChipAlone()
{
    for (const char* command : {"ProgBTN", "EraseBTN"}) {
        LostOsccalBench b;
        b.pic->setProgramWord(0, 0x2ABC);
        FormAnswer answer{.keys = "3468", .ok = false};
        answerForm(answer);
        b.click(command);
        QVERIFY(answer.seen);
        QCOMPARE(b.pic->programWord(0), 0x2ABC);
        QCOMPARE(b.pic->programWord(kOsccal), 0x3FFF);
        QVERIFY2(b.messages().join('\n').contains("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF"),
                 qPrintable(b.messages().join('\n')));
        QVERIFY(!b.link.board.pins().vdd && !b.link.board.pins().vpp);
    }
}

void CalibrationPromptTest::aSignalClosesTheFormAsCancel()
{
    LostOsccalBench b;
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
            text = box->text();
            defaultButton = box->defaultButton();
            no = box->button(QMessageBox::No);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        b.click("ProgBTN");
        QVERIFY2(text.contains("Trotzdem weitermachen?"), qPrintable(text));
        QCOMPARE(defaultButton, no);
        QVERIFY2(onGuiThread, "a box made on the command's worker");
        QCOMPARE(b.link.recorder.confirmations.size(), std::size_t(1));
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
    QVERIFY(!box->isModal());
    QCOMPARE(box->windowTitle(), QString("Hinweis"));
    QVERIFY2(box->text().startsWith("Der 12F629/675 passt nicht in die 18-polige Fassung"), qPrintable(box->text()));
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(notices(b).isEmpty());
    // Back and forth, and the sibling with the same socket: said once is enough.
    pick(PicType::Pic16F628);
    pick(PicType::Pic12F629_675);
    pick(PicType::Pic16F630_676);
    QCoreApplication::processEvents();
    QVERIFY(notices(b).isEmpty());
}

void CalibrationPromptTest::startSwitchAndAutodetectBringTheNoticeToo()
{
    {
        AppBench b(AppBench::Setup{.chip = sim::PicModel::P12F675});
        b.start({"/p12f675"});
        QVERIFY(notices(b).isEmpty());  // not before the window is up
        QTRY_COMPARE(notices(b).size(), 1);
    }
    {
        AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F676});
        b.start();
        QCoreApplication::processEvents();
        QVERIFY(notices(b).isEmpty());
        b.link.quiet();
        b.click("DetectBTN");
        QCOMPARE(b.window->model().chip().SelectedType, PicType::Pic16F630_676);
        QCOMPARE(notices(b).size(), 1);
        QVERIFY(notices(b).first()->text().startsWith("Der 16F630/676 passt nicht"));
        b.click("DetectBTN");
        QCOMPARE(notices(b).size(), 1);
    }
}

QTEST_MAIN(CalibrationPromptTest)
#include "calibration_prompt_test.moc"
