// A user's own part in the window: the type list offers it after the built-in entries, its
// "/p" switch chooses it, and detection finds it on a simulated chip of its family.
#include <QComboBox>
#include <QtTest>

#include <fstream>

#include "app_bench.h"
#include "chip/parts_catalogue.h"
#include "runtime/parts_files.h"

using namespace kolbrix;
using namespace kolbrix::testing;

// The chosen parts files apply beyond a single window, so init() sets them before each test and
// cleanup() returns to none, even after a failed test.
class UserPartsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        const std::string file = dir.filePath("mine.toml").toStdString();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before it is read below.
        std::ofstream(file) << "[part.16F614Z]\nparent = \"16F628A\"\nprogram_words = 1024\n"
                               "eeprom_bytes = 64\ndevice_id = 0x11E0\n";
        QVERIFY(!usePartsFiles({file}));
    }
    void cleanup() { QVERIFY(!usePartsFiles({})); }

    void theListOffersThePartAndItsSwitchChoosesIt()
    {
        AppBench b;
        b.start({"/p16f614z"});
        auto* list = b.widget<QComboBox>("TypComboBox");
        // After the built-in entries.
        const int builtIn = static_cast<int>(std::get<0>(readPartsCatalogue())->types().size());
        QCOMPARE(list->count(), builtIn + 1);
        QCOMPARE(list->itemText(20), QString("16F886/887"));
        QCOMPARE(list->itemText(builtIn), QString("16F614Z"));
        QCOMPARE(list->currentIndex(), builtIn);
        // 1024 program words end at address 0x3FF and 64 EEPROM bytes at 63, the sizes given in
        // the file and not those of the parent.
        QCOMPARE(b.window->model().chip().LastProgramAddress.value(), 0x3FF);
        QCOMPARE(b.window->model().chip().LastDataAddress.value(), 63);
    }

    void detectionFindsItOnTheSimulatedChip()
    {
        // The bench starts without a chip. The simulated user part is then put into the board by
        // hand, before start(), and the bench keeps the part and its socket.
        AppBench b(AppBench::Setup{.chip = std::nullopt});
        b.pic = std::make_unique<sim::VirtualPic>(*simulatedPart("16F614Z"), sim::strictPicOptions());
        b.socket = std::make_unique<sim::PicSocket>(*b.pic);
        b.link.board.insert(b.socket.get());
        b.start();
        b.window->show();
        // The list starts on another entry, so the name found below can only come from the
        // detection.
        QCOMPARE(b.widget<QComboBox>("TypComboBox")->currentIndex(), 0);
        b.click("DetectBTN");
        QCOMPARE(b.widget<QComboBox>("TypComboBox")->currentText(), QString("16F614Z"));
        QCOMPARE(b.window->model().chip().LastProgramAddress.value(), 0x3FF);
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(UserPartsWindowTest)
#include "user_parts_window_test.moc"
