// The application model on a simulated board: the "/" switches of start-up, the load
// command with and without its dialog, and the dialogs around "Brennen" and "Lesen".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appmodel/app_model.h"
#include "sim/pic_socket.h"
#include "sim/virtual_pic.h"
#include "support/link_bench.h"

namespace kolbrix::testing {
namespace {

namespace fs = std::filesystem;

// Which type was selected when a file finished loading.
struct LoadWatcher : AppEvents {
    // The type is read inside the callback, so it is the selection at the moment of loading, which
    // a later switch may change. The app pointer must be set before the first load; the fixture's
    // constructor does that.
    void hexFileLoaded(bool reload) override { loads.push_back({reload, app->chip().SelectedType}); }
    struct Load {
        bool reload;
        PicType typeAtLoad;
    };
    AppModel* app = nullptr;
    std::vector<Load> loads;
};

// Each test gets its own simulated board with a 16F628 in the socket and its own directory for HEX
// files, which the destructor removes.
class AppModelTest : public ::testing::Test {
protected:
    AppModelTest()
    {
        board.insert(&socket);
        events.app = &app;
        // The process ID keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("kolbrix_app_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // A 16F628 program: two words, configuration and one ID.
        std::ofstream(dir / "blink.hex") << ":040000008316003033\n:02400E00303F41\n:024000000100BD\n:00000001FF\n";
    }
    ~AppModelTest() override { fs::remove_all(dir); }

    // Start-up as a whole: the switches are parsed with the successor types known (the true), and
    // FormCreate applies them and returns the result of the chip search. The fixture writes no
    // none.ini.
    SearchResult start(std::vector<std::string> args)
    {
        app.startDriver();
        return app.FormCreate(SettingsFile(dir / "none.ini"), parseStartSwitches(args, true));
    }

    LinkBench bench;
    sim::VirtualBoard& board = bench.board;
    sim::VirtualPic pic{sim::PicModel::P16F628};
    sim::PicSocket socket{pic};
    LoadWatcher events;
    // Declared after bench and events because it is handed parts of both; members are destroyed in
    // reverse order, so the model goes before what it points to.
    AppModel app{fullBuild(), bench.tracedPort, bench.tracedClock, bench.frontend, &events};
    fs::path dir;
};

// An ID is judged by its type's own revision bits, as the detection judges it: a 16F91x's
// bit 4 names another part, which must not pass for the 16F914.
TEST(UnknownChip, AnIdIsJudgedByItsTypesOwnRevisionBits)
{
    EXPECT_EQ(unknownChipText(0x13C5), std::nullopt);  // 16F914, revision 5
    EXPECT_EQ(unknownChipText(0x1405), std::nullopt);  // 16F690, revision 5
    EXPECT_EQ(unknownChipText(0x0723), std::nullopt);  // 16F87, listed under the 16F628
    // No chip at all is not an unknown chip, so there is no text.
    EXPECT_EQ(unknownChipText(kNoChipId), std::nullopt);
    // 0x13D0 and the 16F914's 0x13C0 differ in bit 4 alone. Masking five revision bits would turn
    // 0x13D0 into 0x13C0 and hide the difference; masking four keeps it.
    EXPECT_EQ(unknownChipText(0x13D0), "unbekannte Device-ID 0x13D0: kein Typ der Liste, bitte --type angeben");
    EXPECT_EQ(unknownChipText(0x3A45), "unbekannte Device-ID 0x3A45: kein Typ der Liste, bitte --type angeben");
}

TEST_F(AppModelTest, TypeSwitchesAreTakenInOrder)
{
    struct Case {
        std::vector<std::string> args;
        PicType type;
        bool is16F84A;
        // Rows that name no build run on the full one.
        const BuildProfile* build = &fullBuild();
    };
    // The last known switch wins, in either letter case, and an unknown one leaves the earlier
    // choice. Where no switch counts, the start-up type 16F84 remains. "/p16f84a" selects the same
    // list entry as "/p16f84"; just Is16F84A tells them apart.
    const Case cases[] = {
        {{"/p16f877", "/p16f84"}, PicType::Pic16F84, false},
        {{"/P16F628"}, PicType::Pic16F628, false},
        {{"/p16f628", "/p16f99"}, PicType::Pic16F628, false},  // unknown: the change re-applies 628
        {{"/p16f84a"}, PicType::Pic16F84, true},
        {{"p16f628", "/", "-p16f628"}, PicType::Pic16F84, false},  // not switches at all
        {{"/p16f76", "/reass"}, PicType::Pic16F76_77, false},
        {{"/p16f628", "/P16F877A"}, PicType::Pic16F876A_877A, false},
        {{"/p16f628a"}, PicType::Pic16F628A, false},
        // Build 1.8d knows its eight types only: a successor is as unknown as "/p16f99".
        {{"/p16f628", "/p16f628a"}, PicType::Pic16F628, false, &earlyBuild()},
        {{"/p16f877a"}, PicType::Pic16F84, false, &earlyBuild()},
        {{"/p16f84a", "/p16f648a"}, PicType::Pic16F84, true, &earlyBuild()},
        {{"/p16f873"}, PicType::Pic16F873_874, false, &earlyBuild()},
    };
    for (const Case& c : cases) {
        LinkBench b;
        AppModel model(*c.build, b.tracedPort, b.tracedClock, b.frontend);
        // The search result is dropped: no chip sits in this bench's socket, and the test is about
        // the selection. The parser gets the build's own knowledge of successors, which is what
        // makes "/p16f628a" unknown to the early build.
        static_cast<void>(model.FormCreate(SettingsFile(dir / "none.ini"),
                                           parseStartSwitches(c.args, c.build->operations().knowsSuccessors)));
        EXPECT_EQ(model.chip().SelectedType, c.type) << c.args.front();
        EXPECT_EQ(model.panel().type(), c.type) << c.args.front();
        EXPECT_EQ(model.chip().Is16F84A, c.is16F84A) << c.args.front();
        EXPECT_EQ(model.chip().LastProgramAddress.value(), deviceInfo(c.type).lastProgramAddress());
    }
}

// The verify pass of a 12F675 skips the calibration word at 0x3FF, the last word of such
// a file: the gauge it had half filled stood green after "O.K." until the next command.
TEST_F(AppModelTest, NoRunGaugeStaysAfterACommand)
{
    // The second record starts at byte address 0x07FE, which is word 0x3FF, and holds 0x3FFF. The
    // stream is a temporary, so the file is flushed and closed before the model reads it.
    std::ofstream(dir / "p675.hex") << ":020000000528D1\n:0207FE00FF3FBB\n:00000001FF\n";
    for (const sim::PicModel model : {sim::PicModel::P12F675, sim::PicModel::P16F676}) {
        LinkBench b;
        sim::VirtualPic chip{model};
        sim::PicSocket in{chip};
        b.board.insert(&in);
        AppModel model675(fullBuild(), b.tracedPort, b.tracedClock, b.frontend);
        const std::string type = model == sim::PicModel::P12F675 ? "/p12f675" : "/p16f676";
        const std::vector<std::string> args{type, "/f" + (dir / "p675.hex").string()};
        ASSERT_EQ(model675.FormCreate(SettingsFile(dir / "none.ini"), parseStartSwitches(args, true)),
                  SearchResult::Found);
        ASSERT_EQ(model675.ProgBTNClick(), CommandStatus::Done);
        EXPECT_EQ(model675.errors().total(), 0);
        // A default RunGaugeState is the gauge with no run shown; any leftover from the verify
        // pass makes the two differ.
        EXPECT_EQ(b.recorder.gauge, RunGaugeState{}) << type;
    }
}

TEST_F(AppModelTest, FileSwitchLoadsBeforeALaterTypeSwitch)
{
    const std::string file = (dir / "blink.hex").string();
    EXPECT_EQ(start({"/f" + file, "/p16f628"}), SearchResult::Found);
    // Must stop the test on failure, because the next lines index the first entry.
    ASSERT_EQ(events.loads.size(), 1u);
    EXPECT_FALSE(events.loads[0].reload);
    // "/f" comes first, so the load still sees the start-up type; "/p16f628" changes it only
    // afterwards.
    EXPECT_EQ(events.loads[0].typeAtLoad, PicType::Pic16F84);
    EXPECT_EQ(app.chip().SelectedType, PicType::Pic16F628);
    EXPECT_TRUE(app.image().HexFileLoaded);
    EXPECT_FALSE(app.cmdLineFilePending());
    EXPECT_EQ(app.caption(), "Kolbrix  " + file);
    EXPECT_EQ(bench.recorder.openDialogs, 0) << "the command line's file needs no dialog";
    EXPECT_TRUE(app.panel().controls().ConfigCheckBox.checked);
    EXPECT_TRUE(app.ids().IDCheckBox.checked);
    EXPECT_FALSE(app.panel().controls().DATACheckBox.checked) << "no EEPROM data in the file";
    // The file's record at byte address 0x400E is word 0x2007; its bytes 30 3F, low byte first,
    // give 0x3F30.
    EXPECT_EQ(app.image().HexImage[0x2007], 0x3F30);
}

TEST_F(AppModelTest, UnreadableFileSwitchShowsTheReadersMessageAndStartUpGoesOn)
{
    const std::string missing = (dir / "fehlt.hex").string();
    EXPECT_EQ(start({"/f" + missing}), SearchResult::Found);
    EXPECT_FALSE(app.image().HexFileLoaded);
    // front() and back() on an empty vector are undefined, so this check has to end the test.
    ASSERT_FALSE(bench.recorder.messages.empty());
    EXPECT_EQ(bench.recorder.messages.front(), HexFileNotFoundText(missing));
    EXPECT_EQ(bench.recorder.messages.back(), kFoundMessage) << "the search ran after it";
    EXPECT_TRUE(app.deviceCommandsEnabled());
}

TEST_F(AppModelTest, BrennenWithoutAFileAsksForOneAndStopsOnCancel)
{
    ASSERT_EQ(start({"/p16f628"}), SearchResult::Found);
    pic.clearEvents();
    // No openAnswer is set yet, which the bench's dialog reports as Cancel; the command then ends
    // before it touches the chip.
    EXPECT_EQ(app.ProgBTNClick(), CommandStatus::NoFile);
    EXPECT_EQ(bench.recorder.openDialogs, 1);
    // 0x3FFF is the erased state of a 14-bit program word.
    EXPECT_EQ(pic.programWord(0), 0x3FFF) << "nothing written";

    bench.recorder.openAnswer = (dir / "blink.hex").string();
    EXPECT_EQ(app.ProgBTNClick(), CommandStatus::Done);
    EXPECT_EQ(bench.recorder.openDialogs, 2);
    // The first data bytes of blink.hex are 83 16, low byte first: 0x1683.
    EXPECT_EQ(pic.programWord(0), 0x1683);
    EXPECT_EQ(app.errors().total(), 0);

    // Once a file is loaded, "Brennen" reads it again from disk without asking.
    std::ofstream(dir / "blink.hex") << ":02000000FF3FC0\n:00000001FF\n";
    // The rewritten file holds the single word 0x3FFF in place of 0x1683, so the image can show it
    // only if the command read the disk again. The dialog count stays at 2.
    EXPECT_EQ(app.ProgBTNClick(), CommandStatus::Done);
    EXPECT_EQ(bench.recorder.openDialogs, 2);
    EXPECT_EQ(app.image().HexImage[0], 0x3FFF);
    ASSERT_FALSE(events.loads.empty());
    EXPECT_TRUE(events.loads.back().reload);
}

TEST_F(AppModelTest, LesenEnablesTheSaveWhoseFileBecomesTheRememberedOne)
{
    ASSERT_EQ(start({"/p16f628"}), SearchResult::Found);
    EXPECT_FALSE(app.saveEnabled());
    ASSERT_EQ(app.ReadBTNClick(), CommandStatus::Done);
    EXPECT_TRUE(app.saveEnabled());

    // With no saveAnswer the dialog counts as cancelled: the result is empty and the remembered
    // file name stays as it was.
    EXPECT_FALSE(app.ToolButton2Click().has_value()) << "Cancel writes nothing";
    EXPECT_EQ(app.image().HexFileName, "");

    const std::string saved = (dir / "gelesen.hex").string();
    bench.recorder.saveAnswer = saved;
    const auto result = app.ToolButton2Click();
    // Guards the dereference below: an empty optional here would mean the save was cancelled.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(app.image().HexFileName, saved);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(app.caption(), fullBuild().mainCaption) << "saving leaves the caption alone";
}

}  // namespace
}  // namespace kolbrix::testing
