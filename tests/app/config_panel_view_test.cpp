// The configuration panel of the 16F87/88, 16F818/819, 12F629/675 and 16F630/676 on the
// main window's widgets: the eight oscillator modes, the write ranges, CCPMX and the 16F88's
// second word, set by clicks or taken from a file, and burnt into the simulated chip.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "app_bench.h"
#include "chip/type_switches.h"
#include "gui/radio_group.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

void pick(AppBench& b, PicType type)
{
    auto* list = b.widget<QComboBox>("TypComboBox");
    list->setCurrentIndex(static_cast<int>(type));
    emit list->activated(static_cast<int>(type));
}

// A drop-down choice as the user makes it.
void choose(AppBench& b, const char* name, int item)
{
    auto* box = b.widget<QComboBox>(name);
    box->setCurrentIndex(item);
    emit box->activated(item);
}

// An Intel HEX data record of little-endian words at a word address.
QByteArray record(int wordAddress, std::initializer_list<std::uint16_t> words)
{
    QByteArray data;
    for (std::uint16_t w : words)
        data += char(w & 0xFF), data += char(w >> 8);
    const int address = wordAddress * 2;
    QByteArray bytes;
    bytes += char(data.size()), bytes += char(address >> 8), bytes += char(address & 0xFF), bytes += char(0);
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    bytes += char(-sum & 0xFF);
    return ":" + bytes.toHex().toUpper() + "\n";
}

const char* const kLater[] = {"OscGroupBox",  "OscComboBox", "CCPMXCheckBox",
                              "FCMENCheckBox", "IESOCheckBox", "BORComboBox", "BOR4VCheckBox"};

}  // namespace

class ConfigPanelViewTest : public QObject {
    Q_OBJECT

private slots:
    void eachFamilyShowsItsOwnChoices_data();
    void eachFamilyShowsItsOwnChoices();
    void clicksBuildBothWords();
    void fileWordsFillThePanelAndAreBurnt();
    void the16F886BurnsBothWordsOfItsControls();
    void laterTypesCloseUpAndGiveTheOlderPanelsBack();
};

void ConfigPanelViewTest::eachFamilyShowsItsOwnChoices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("oscillators");  // empty: no eight-mode drop-down
    QTest::addColumn<QString>("firstRange");  // empty: no drop-down of write ranges
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QStringList osc88{"LP", "XT", "HS", "EC", "INTRC-IO", "INTRC-CLKOUT", "EXTRC-IO", "EXTRC-CLKOUT"};
    const QStringList osc12{"LP", "XT", "HS", "EC", "INTOSC/IO", "INTOSC/CLKOUT", "RC/IO", "RC/CLKOUT"};
    QTest::newRow("16F87/88") << int(PicType::Pic16F87_88) << osc88 << "Write Protect 000-FFF"
                              << QStringList{"FCMENCheckBox", "IESOCheckBox", "CCPMXCheckBox", "RA5CheckBox",
                                             "DEBUGCheckBox"}
                              << QStringList{"TaktRadioGroup", "TaktRadioGroup1", "RA6CheckBox", "WRTCheckBox"};
    QTest::newRow("16F819") << int(PicType::Pic16F819) << osc88 << "Write Protect 000-5FF"
                            << QStringList{"CCPMXCheckBox", "RA5CheckBox"}
                            << QStringList{"FCMENCheckBox", "IESOCheckBox", "TaktRadioGroup1", "WRTCheckBox"};
    QTest::newRow("16F818") << int(PicType::Pic16F818) << osc88 << "00: nicht definiert" << QStringList{"CCPMXCheckBox"}
                            << QStringList{"FCMENCheckBox"};
    // The boxes of bits a part does not have are not shown: one CP bit leaves no
    // "unterer Bereich", the 12F629/675 have no WRT, LVP or DEBUG, the 16F62xA no WRT or DEBUG.
    QTest::newRow("12F629/675") << int(PicType::Pic12F629_675) << osc12 << QString()
                                << QStringList{"RA5CheckBox", "CP1CheckBox", "CPDCheckBox", "BODENCheckBox"}
                                << QStringList{"TaktRadioGroup", "DEBUGCheckBox", "CCPMXCheckBox", "FCMENCheckBox",
                                               "WRTCheckBox", "LVPCheckBox", "CP0CheckBox"};
    QTest::newRow("16F628A") << int(PicType::Pic16F628A) << QStringList{} << QString()
                             << QStringList{"TaktRadioGroup1", "LVPCheckBox", "CPDCheckBox", "BODENCheckBox"}
                             << QStringList{"CP0CheckBox", "WRTCheckBox", "DEBUGCheckBox", "WRTComboBox"};
    QTest::newRow("16F877A") << int(PicType::Pic16F876A_877A) << QStringList{} << "Write Protect 000-FFF"
                             << QStringList{"DEBUGCheckBox", "LVPCheckBox"} << QStringList{"CP0CheckBox", "WRTCheckBox"};
    QTest::newRow("16F886/887") << int(PicType::Pic16F886_887) << osc12 << "Write Protect 000-FFF"
                                << QStringList{"FCMENCheckBox", "IESOCheckBox", "BORComboBox", "BOR4VCheckBox",
                                               "DEBUGCheckBox"}
                                << QStringList{"BODENCheckBox", "CCPMXCheckBox", "TaktRadioGroup", "WRTCheckBox"};
    // One word: the 16F88x's first without LVP (and on the 16F785 without DEBUG), no write ranges.
    QTest::newRow("16F916/917") << int(typeSwitchByName("16f917")->type) << osc12 << QString()
                                << QStringList{"FCMENCheckBox", "IESOCheckBox", "BORComboBox", "DEBUGCheckBox",
                                               "RA5CheckBox", "CPDCheckBox"}
                                << QStringList{"BOR4VCheckBox", "LVPCheckBox", "WRTCheckBox", "BODENCheckBox",
                                               "CP0CheckBox"};
    QTest::newRow("16F785") << int(typeSwitchByName("16f785")->type) << osc12 << QString()
                            << QStringList{"FCMENCheckBox", "IESOCheckBox", "BORComboBox", "RA5CheckBox"}
                            << QStringList{"BOR4VCheckBox", "DEBUGCheckBox", "LVPCheckBox", "WRTCheckBox",
                                           "CP0CheckBox"};
    // The 16F785's word with WURE at bit 12, in the box the 16F88x's BOR4V has.
    QTest::newRow("12F635") << int(typeSwitchByName("12f635")->type) << osc12 << QString()
                            << QStringList{"FCMENCheckBox", "IESOCheckBox", "BORComboBox", "RA5CheckBox",
                                           "BOR4VCheckBox"}
                            << QStringList{"DEBUGCheckBox", "LVPCheckBox", "WRTCheckBox", "CP0CheckBox"};
    // The 16F716 and 16F72: four oscillator modes, one CP bit, no EEPROM, DEBUG, LVP or WRT.
    for (const char* part : {"16f716", "16f72"})
        QTest::newRow(part) << int(typeSwitchByName(part)->type) << QStringList{} << QString()
                            << QStringList{"TaktRadioGroup", "BODENCheckBox", "CP1CheckBox"}
                            << QStringList{"CPDCheckBox", "DEBUGCheckBox", "LVPCheckBox", "WRTCheckBox", "CP0CheckBox",
                                           "DATACheckBox", "RA5CheckBox", "OscComboBox"};
    QTest::newRow("16F777") << int(typeSwitchByName("16f777")->type) << osc88 << QString()
                            << QStringList{"FCMENCheckBox", "IESOCheckBox", "CCPMXCheckBox", "DEBUGCheckBox",
                                           "RA5CheckBox", "BORComboBox", "BOR4VCheckBox"}
                            << QStringList{"CPDCheckBox", "LVPCheckBox", "WRTCheckBox", "CP0CheckBox",
                                           "TaktRadioGroup", "DATACheckBox"};
    // The earlier families after a later one: nothing of the later ones stays.
    QTest::newRow("16F628") << int(PicType::Pic16F628) << QStringList{} << QString()
                            << QStringList{"TaktRadioGroup1", "RA6CheckBox", "DEBUGCheckBox", "WRTCheckBox",
                                           "BODENCheckBox", "CP0CheckBox", "LVPCheckBox"}
                            << QStringList{kLater[0], kLater[1], kLater[2], kLater[3], kLater[4], kLater[5],
                                           kLater[6]};
    QTest::newRow("16F877") << int(PicType::Pic16F876_877) << QStringList{} << QString()
                            << QStringList{"TaktRadioGroup", "DEBUGCheckBox", "WRTCheckBox", "CP0CheckBox",
                                           "LVPCheckBox"}
                            << QStringList{kLater[0], kLater[2], "RA5CheckBox", "WRTComboBox"};
}

void ConfigPanelViewTest::eachFamilyShowsItsOwnChoices()
{
    QFETCH(int, type);
    QFETCH(QStringList, oscillators);
    QFETCH(QString, firstRange);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    AppBench b;
    // After the families that hide "Debug OFF" and "Brown out Reset enable" and show the
    // drop-downs.
    b.start({"/p12f675"});
    pick(b, PicType::Pic16F886_887);
    pick(b, static_cast<PicType>(type));
    auto* osc = b.widget<QComboBox>("OscComboBox");
    QCOMPARE(b.shown("OscGroupBox"), !oscillators.isEmpty());
    if (!oscillators.isEmpty()) {
        QStringList items;
        for (int i = 0; i < osc->count(); ++i)
            items << osc->itemText(i);
        QCOMPARE(items, oscillators);
        QVERIFY(osc->isEnabled());
    }
    QCOMPARE(b.shown("WRTComboBox"), !firstRange.isEmpty());
    if (!firstRange.isEmpty())
        QCOMPARE(b.widget<QComboBox>("WRTComboBox")->itemText(0), firstRange);
    for (const QString& name : shown)
        QVERIFY2(b.shown(qPrintable(name)), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!b.shown(qPrintable(name)), qPrintable(name));
}

// Both words of a 16F88 by clicks alone, then a burn: the chip holds what the clicks said.
void ConfigPanelViewTest::clicksBuildBothWords()
{
    AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F88});
    b.start({"/p16f88"});
    b.load(b.writeFile("prog.hex", record(0, {0x2800}) + ":00000001FF\n"));  // no configuration
    b.link.quiet();
    QVERIFY(!b.checked("ConfigCheckBox"));
    choose(b, "OscComboBox", 4);  // INTRC-IO
    choose(b, "WRTComboBox", 2);  // 000-0FF
    for (const char* box : {"CCPMXCheckBox", "RA5CheckBox", "PWRTECheckBox", "DEBUGCheckBox", "FCMENCheckBox"})
        b.click(box);
    b.click("ProgBTN");
    QCOMPARE(b.text("Label6"), QString("0"));
    // CP off, CCPMX 0, DEBUG on, WRT 10, CPD off, MCLRE, FOSC2, PWRTE: 0x2538.
    QCOMPARE(b.pic->configWord(), 0x2538);
    QCOMPARE(b.pic->configWord2(), 0x3FFD);  // FCMEN on, IESO off

    // A 16F87/88 after a 12F675: its choices are its own again.
    pick(b, PicType::Pic12F629_675);
    QCOMPARE(b.widget<QComboBox>("OscComboBox")->currentText(), QString("INTOSC/IO"));
    pick(b, PicType::Pic16F87_88);
    QCOMPARE(b.widget<QComboBox>("OscComboBox")->currentText(), QString("INTRC-IO"));
    QVERIFY(b.checked("FCMENCheckBox"));
}

// "Configuration" ticked: both panels show the file's words, locked; the burn takes them.
void ConfigPanelViewTest::fileWordsFillThePanelAndAreBurnt()
{
    AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F88});
    b.start({"/p16f88"});
    b.load(b.writeFile("both.hex", record(0, {0x2800}) + record(0x2007, {0x3B53, 0x3FFE}) + ":00000001FF\n"));
    b.link.quiet();
    QVERIFY(b.checked("ConfigCheckBox"));
    auto* osc = b.widget<QComboBox>("OscComboBox");
    QCOMPARE(osc->currentText(), QString("EXTRC-CLKOUT"));
    QVERIFY(!osc->isEnabled());
    QCOMPARE(b.widget<QComboBox>("WRTComboBox")->currentIndex(), 1);
    QVERIFY(b.checked("IESOCheckBox"));
    QVERIFY(!b.checked("FCMENCheckBox"));
    QVERIFY(!b.enabled("IESOCheckBox"));
    QVERIFY(!b.checked("CCPMXCheckBox"));
    b.click("ProgBTN");
    QCOMPARE(b.text("Label6"), QString("0"));
    QCOMPARE(b.pic->configWord(), 0x3B53);
    QCOMPARE(b.pic->configWord2(), 0x3FFE);

    // Unticked: the controls are the user's again and keep the file's choice.
    b.click("ConfigCheckBox");
    QVERIFY(osc->isEnabled());
    QVERIFY(b.enabled("FCMENCheckBox"));
    QCOMPARE(osc->currentText(), QString("EXTRC-CLKOUT"));
}

// The 16F88x: brown-out modes and FCMEN/IESO in the first word, BOR4V and the write ranges
// in the second.
void ConfigPanelViewTest::the16F886BurnsBothWordsOfItsControls()
{
    AppBench b(AppBench::Setup{.chip = sim::PicModel::P16F886});
    b.start({"/p16f886"});
    b.load(b.writeFile("prog.hex", record(0, {0x2800}) + ":00000001FF\n"));
    b.link.quiet();
    choose(b, "OscComboBox", 5);  // INTOSC/CLKOUT
    choose(b, "BORComboBox", 1);  // SBOREN
    choose(b, "WRTComboBox", 1);  // 000-7FF
    for (const char* box : {"IESOCheckBox", "BOR4VCheckBox", "PWRTECheckBox", "LVPCheckBox"})
        b.click(box);
    b.click("ProgBTN");
    QCOMPARE(b.text("Label6"), QString("0"));
    // DEBUG off, LVP, IESO, BOREN 01, CPD and CP off, PWRTE, INTOSC/CLKOUT.
    QCOMPARE(b.pic->configWord(), 0x35D5);
    QCOMPARE(b.pic->configWord2(), 0x3BFF);  // WRT 01, BOR4V
}

// A later type's panel has no gaps where it hides a box, and says that its one CP bit protects
// all of the memory; each of the eight older entries then looks as if it had never been left.
void ConfigPanelViewTest::laterTypesCloseUpAndGiveTheOlderPanelsBack()
{
    AppBench fresh;
    fresh.start({"/p16f628"});
    fresh.window->show();
    const int rows[] = {fresh.widget<QWidget>("PWRTECheckBox")->y(), fresh.widget<QWidget>("WRTCheckBox")->y(),
                        fresh.widget<QWidget>("CP0CheckBox")->y()};

    AppBench b;
    b.start({"/p16f628a"});
    b.window->show();
    QCOMPARE(b.widget<QWidget>("PWRTECheckBox")->y(), rows[0]);
    QCOMPARE(b.widget<QWidget>("LVPCheckBox")->y(), rows[1]);
    QCOMPARE(b.widget<QWidget>("CPDCheckBox")->y(), rows[2]);
    auto* cp = b.widget<QCheckBox>("CP1CheckBox");
    QCOMPARE(cp->text(), QString("Programmspeicher"));
    QCOMPARE(cp->toolTip(), QString("den ganzen Programmspeicher schützen"));

    for (int older = 0; older < 8; ++older) {
        AppBench direct;
        direct.start();
        direct.window->show();
        for (int later = 8; later < static_cast<int>(deviceTable().size()); ++later)
            pick(b, static_cast<PicType>(later));
        pick(b, static_cast<PicType>(older));
        pick(direct, static_cast<PicType>(older));
        QCoreApplication::processEvents();
        const QImage want = direct.window->grab().toImage();
        QCOMPARE(b.window->grab().toImage() == want, true);
        QCOMPARE(b.widget<QCheckBox>("CP1CheckBox")->toolTip(), direct.widget<QCheckBox>("CP1CheckBox")->toolTip());
    }
}

QTEST_MAIN(ConfigPanelViewTest)
#include "config_panel_view_test.moc"
