// The device checksum in the main window's status bar and the memory map, and the blank
// check on the toolbar: what they show after a load, a type change, "Lesen" and a burn, and
// that kolbrix-cli checksum gives the window's number for every example on every type.
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include "app_bench.h"
#include "chip/type_switches.h"
#include "viewer_windows/memory_map_window.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

void pick(AppBench& b, PicType type)
{
    auto* list = b.widget<QComboBox>("TypComboBox");
    list->setCurrentIndex(static_cast<int>(type));
    emit list->activated(static_cast<int>(type));
}

QString checksumPanel(const AppBench& b) { return b.text("ChecksumPanel"); }

// One word and an unprotected configuration word: the published blank values of the 16F84
// (0x3BFF), 16F628 (0x35FF) and 16F628A (0x19FF) with 0x2800 for one 0x3FFF and 0x3FF1
// for the erased word (0x3DF1 and 0x21F1 of it on the 16F628 and 16F628A).
const QByteArray kOneWord = ":020000000028D6\n:02400E00F13F80\n:00000001FF\n";
// 0x2A00 at 0x400, beyond the 16F84.
const QByteArray kBeyond84 = ":02080000002ACC\n:00000001FF\n";

// kolbrix-cli checksum as a person runs it: the number on stdout, a reason on stderr.
QString cliChecksum(const std::string& file, std::string_view type)
{
    QProcess cli;
    cli.start(KOLBRIX_CLI,
              {QString("--type=") + QString::fromUtf8(type.data(), qsizetype(type.size())), "checksum",
               QString::fromStdString(file)});
    cli.waitForFinished(10000);
    const QString out = QString::fromUtf8(cli.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    return out.isEmpty() ? err.section("kolbrix-cli: ", -1) : out;
}

}  // namespace

class ChecksumWindowTest : public QObject {
    Q_OBJECT

private slots:
    void statusBarShowsTheFilesChecksumForTheChosenType()
    {
        AppBench b;
        b.start();
        QCOMPARE(checksumPanel(b), QString());
        b.load(b.writeFile("one.hex", kOneWord));
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x23F2"));
        // The verdicts keep their panel.
        QCOMPARE(b.panel(1), QString("keine ID-Information im HEX-File enthalten"));
        pick(b, PicType::Pic16F628);
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x1DF2"));

        b.load(b.writeFile("beyond.hex", kBeyond84));
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x2000"));
        pick(b, PicType::Pic16F84);
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme: keine"));
        QCOMPARE(b.widget<QLabel>("ChecksumPanel")->toolTip(),
                 QString::fromUtf8("Prüfsumme: keine, 1 Programmwort der Datei liegt hinter dem Ende des 16F84/84A"));

        // A file that does not load has no checksum, also after a type change.
        b.load(b.writeFile("broken.hex", ":0200000000"));
        QCOMPARE(checksumPanel(b), QString());
        pick(b, PicType::Pic16F628);
        QCOMPARE(checksumPanel(b), QString());
    }

    void lesenShowsTheChipsChecksumUntilTheTypeChanges()
    {
        AppBench b;
        b.start({"/p16f628"});
        b.load(b.writeFile("one.hex", kOneWord));
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x1DF2"));
        // The chip in the socket is blank.
        b.link.recorder.saveAnswer = std::nullopt;
        b.click("ReadBTN");
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x35FF"));
        pick(b, PicType::Pic16F628A);
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x01F2"));
        // Burnt, the chip gives the file's number.
        pick(b, PicType::Pic16F628);
        b.click("ProgBTN");
        b.click("ReadBTN");
        QCOMPARE(checksumPanel(b), QString::fromUtf8("Prüfsumme 0x1DF2"));
    }

    // Both builds read a protected chip as the full build does, but the earlier one leaves
    // the IDs its checksum needs.
    void lesenOfAProtectedChipNeedsItsIds()
    {
        for (const BuildProfile* build : {&fullBuild(), &earlyBuild()}) {
            AppBench b;
            b.build = build;
            b.pic->setConfigWord(0x0370);  // 16F628, every CP bit cleared
            for (int i = 0; i < 4; ++i)
                b.pic->setIdWord(i, static_cast<std::uint16_t>(0x3F80 | (i + 1)));
            b.start({"/p16f628"});
            b.link.recorder.saveAnswer = std::nullopt;
            b.click("ReadBTN");
            // 0x0370 & 0x3DFF, and the IDs 1 2 3 4.
            QCOMPARE(checksumPanel(b),
                     QString::fromUtf8(build == &fullBuild() ? "Prüfsumme 0x13A4" : "Prüfsumme: keine"));
        }
    }

    void mapShowsTheChecksumOfTheFileForTheType()
    {
        AppBench b;
        b.start();
        TMem* map = b.window->ToolButton8Click();
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(map, &activation);
        QCOMPARE(control<QLabel>(*map, "SumLabel")->text(), QString());
        b.load(b.writeFile("beyond.hex", kBeyond84));
        QCoreApplication::sendEvent(map, &activation);
        QCOMPARE(control<QLabel>(*map, "SumLabel")->text(),
                 QString::fromUtf8("Prüfsumme: keine, 1 Programmwort der Datei liegt hinter dem Ende des 16F84/84A"));
        pick(b, PicType::Pic16F628);
        QCoreApplication::sendEvent(map, &activation);
        QCOMPARE(control<QLabel>(*map, "SumLabel")->text(), QString::fromUtf8("Prüfsumme 0x2000"));
    }

    // The command line and the window agree for each example file on each type of the list.
    void commandLineGivesTheWindowsChecksumForEveryExample()
    {
        AppBench b;
        b.start();
        const QStringList examples = QDir(QString(KOLBRIX_SOURCE_DIR) + "/examples").entryList({"*.hex"});
        QVERIFY(examples.size() >= 5);
        for (const QString& name : examples) {
            const std::string file = AppBench::example(name.toUtf8().constData());
            b.load(file);
            for (const DeviceInfo& d : deviceTable()) {
                pick(b, d.type);
                const std::string typeName = typeSwitchNames(d.type).substr(0, typeSwitchNames(d.type).find(','));
                const auto& sum = b.window->model().checksum();
                QVERIFY2(sum.has_value(), qPrintable(name));
                const QString window = QString::fromStdString(sum->text);
                QCOMPARE(window.startsWith(checksumPanel(b).section(',', 0, 0)), true);
                QCOMPARE(cliChecksum(file, typeName), window);
            }
        }
    }

    void blankCheckNamesTheFirstCellThatIsNotErased()
    {
        AppBench b;
        b.start({"/p16f628"});
        b.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
        auto* button = b.widget<QToolButton>("ToolButton14");
        QCOMPARE(button->toolTip(), QString::fromUtf8("Leertest: PIC lesen und die erste nicht leere Zelle nennen"));
        // Between the viewers and "Programminfo", which stay where they were.
        QVERIFY(button->x() > b.widget<QWidget>("ToolButton12")->x());
        QVERIFY(button->x() < b.widget<QWidget>("ToolButton7")->x());
        QVERIFY(b.enabled("ToolButton14"));
        b.link.recorder.messages.clear();
        b.click("ToolButton14");
        QCOMPARE(b.panel(1), QString("PIC leer"));
        QVERIFY(b.messages().isEmpty());
        QCOMPARE(b.text("Label6"), QString("0"));

        b.load(b.writeFile("one.hex", kOneWord));
        b.click("ProgBTN");
        b.link.recorder.messages.clear();
        b.click("ToolButton14");
        QCOMPARE(b.messages(), QStringList{"PIC nicht leer: Programmwort 0x0000 ist 0x2800"});
        QCOMPARE(b.text("Label4"), QString("1"));
        QCOMPARE(b.text("Label6"), QString("1"));  // the configuration word
        QVERIFY(b.panel(1) != QString("PIC leer"));
    }

    // A "Nein" to the supply-order question reads nothing: nothing may pass for blank.
    void blankCheckNotRunIsNotBlank()
    {
        AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F628A});
        // "von Hand" keeps Vdd on: a Vpp-first part is asked about.
        if (const auto problem = SettingsFile(b.settingsPath()).write(LinkBench::makeSettings(1, 2, false)))
            QFAIL(problem->c_str());
        b.link.recorder.confirmAnswer = false;
        b.start({"/p16f628a"});
        b.click("ToolButton14");
        QCOMPARE(b.link.recorder.confirmations.size(), std::size_t(1));
        QVERIFY2(b.panel(1).contains("nichts eingeschaltet"), qPrintable(b.panel(1)));
    }

    void blankCheckNeedsABoardThatReads()
    {
        AppBench off({.board = false});
        off.start();
        QVERIFY(!off.enabled("ToolButton14"));
        AppBench qd({.qd = true});
        qd.start();
        QVERIFY(!qd.enabled("ToolButton14"));
    }
};

QTEST_MAIN(ChecksumWindowTest)
#include "checksum_window_test.moc"
