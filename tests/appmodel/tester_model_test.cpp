// The tester's model on a simulated board: its own wiring rules, the search, the setup
// taking effect, and the feedback after the data line's wait.
#include "appmodel/tester_model.h"

#include <gtest/gtest.h>

#include "support/link_bench.h"
#include "support/unusable_port.h"

namespace kolbrix::testing {
namespace {

using Lines = std::vector<std::string>;

// The model on the bench's board at LPT1 (nothing answers at LPT2); the simulated board
// follows every stored setup.
struct TesterModelBench : LinkBench {
    TesterModelBench()
    {
        driver.stop();  // the search opens the driver
        clearTrace();
    }
    // Starts and picks driver and switch with both presets off, as the dialog stores them.
    void startWith(int treiber, int schalter)
    {
        static_cast<void>(model.start());
        model.storeSetup(makeSettings(treiber, schalter, false));
        clearTrace();
    }
    std::uint8_t dataRegister() { return simPort.read(kLpt1Base); }

    TesterModel model{tracedPort, tracedClock, frontend, [this](const HardwareSettings& s) {
                          board.setWiring(*sim::wiringFor(s.Treiber, s.Schalter, s.QD));
                      }};
};

TEST(TesterModel, EverySwitchReachesItsPinWithItsWait)
{
    // Hand switch: Vdd by bit 2 as the npn switch does, 12 V by the person prompted.
    for (int treiber : {0, 1})
        for (int schalter : {0, 1, 2}) {
            SCOPED_TRACE("Treiber " + std::to_string(treiber) + " Schalter " + std::to_string(schalter));
            TesterModelBench b;
            b.startWith(treiber, schalter);
            b.model.setVdd(true);
            b.model.setVpp(true);
            b.model.setClock(true);
            b.model.setData(true);
            const sim::PicPins on = b.board.pins();
            EXPECT_TRUE(on.vdd && on.vpp && on.clock && on.data);
            b.model.setData(false);
            b.model.setClock(false);
            b.model.setVpp(false);
            b.model.setVdd(false);
            const sim::PicPins off = b.board.pins();
            EXPECT_FALSE(off.vpp || off.clock || off.data);
            EXPECT_EQ(off.vdd, schalter == 2) << "a board switched by hand has its 5 V always on";

            Lines waits;
            for (const std::string& line : b.lines())
                if (line.starts_with("S "))
                    waits.push_back(line);
            EXPECT_EQ(waits, (Lines{"S 100", "S 150", "S 100", "S 100", "S 100", "S 100", "S 100", "S 100"}));
        }
}

TEST(TesterModel, HandSwitchDrivesVddByBit2AndPromptsFor12V)
{
    TesterModelBench b;
    b.startWith(1, 0);  // npn idle: bits 2 and 3 cleared, which the hand switch keeps
    b.model.storeSetup(LinkBench::makeSettings(1, 2, false));
    b.clearTrace();
    b.model.setVdd(true);
    b.model.setVpp(true);
    b.model.setVpp(false);
    b.model.setVdd(false);
    EXPECT_EQ(b.lines(), (Lines{"R 0378 00", "W 0378 04", "S 100", "M +12V jetzt einschalten", "S 150",
                                "M +12V jetzt ausschalten", "S 100", "R 0378 04", "W 0378 00", "S 100"}));
}

TEST(TesterModel, SearchProbesWithTheTestersPatterns)
{
    // The application's table, except that the 7406 with the hand switch holds bit 3 high.
    const int patterns[2][3] = {{0x08, 0x04, 0x08}, {0x04, 0x08, 0x00}};
    for (int treiber : {0, 1})
        for (int schalter : {0, 1, 2}) {
            TesterModelBench b;
            b.startWith(treiber, schalter);
            EXPECT_EQ(b.model.search(), SearchResult::Found);
            const Lines trace = b.lines();
            ASSERT_GE(trace.size(), 1u);
            char first[16];
            std::snprintf(first, sizeof first, "W 0278 %02X", patterns[treiber][schalter] | 2);
            EXPECT_EQ(trace.front(), first) << "Treiber " << treiber << " Schalter " << schalter;
        }
}

TEST(TesterModel, FailedSearchKeepsTheDriverOpenForBlindTestsOnLpt1)
{
    TesterModelBench b;
    b.board.setDataStuck(false);  // the feedback never rises
    EXPECT_EQ(b.model.start(), SearchResult::NotFound);
    EXPECT_TRUE(b.model.smallPort().Opened());
    EXPECT_EQ(b.model.settings().PortBase, kLpt1Base);
    EXPECT_EQ(b.recorder.messages.back(), std::string(kTesterNotFoundMessage));
    b.model.setClock(true);
    EXPECT_TRUE(b.board.pins().clock);

    b.board.setDataStuck(std::nullopt);
    EXPECT_EQ(b.model.search(), SearchResult::Found);
    EXPECT_EQ(b.recorder.messages.back(), std::string(kTesterFoundMessage));
}

TEST(TesterModel, StoredSetupKeepsThePortTheSearchFound)
{
    TesterModelBench b;
    ASSERT_EQ(b.model.start(), SearchResult::Found);
    // A setup choice carries whatever port the dialog was opened with.
    HardwareSettings chosen = LinkBench::makeSettings(0, 0, false);
    chosen.PortBase = kLpt2Base;
    b.model.storeSetup(chosen);
    EXPECT_EQ(b.model.settings().PortBase, kLpt1Base);
    EXPECT_EQ(b.model.settings().Treiber, TreiberTyp::T7406);
    // Idle under the new wiring: 7406 clock and data low (bits set), npn supplies off.
    EXPECT_EQ(b.dataRegister() & 0x0F, 0x03);
}

TEST(TesterModel, DataSwitchReadsTheFeedbackAfterItsWait)
{
    TesterModelBench b;
    b.startWith(1, 1);
    EXPECT_TRUE(b.model.setData(true));
    const Lines trace = b.lines();
    EXPECT_EQ(Lines(trace.end() - 2, trace.end()), (Lines{"S 100", "R 0379 40"}));
    EXPECT_FALSE(b.model.setData(false));
    b.board.setDataStuck(true);
    EXPECT_TRUE(b.model.feedback());
}

TEST(TesterModel, WithoutADriverNothingReachesThePort)
{
    UnusablePort io;
    SimClock clock;
    RecordingFrontend frontend;
    TesterModel model(io, clock, frontend);
    EXPECT_EQ(model.start(), SearchResult::DriverUnusable);
    EXPECT_EQ(frontend.messages, std::vector<std::string>{std::string(kSmallPortMissing)});
    model.setVdd(true);
    model.setVpp(true);
    EXPECT_FALSE(model.setData(true)) << "reads give 0";
    EXPECT_EQ(io.accesses, 0);
}

TEST(TesterModel, EndClosesTheDriver)
{
    TesterModelBench b;
    static_cast<void>(b.model.start());
    EXPECT_TRUE(b.model.smallPort().Opened());
    b.model.end();
    EXPECT_FALSE(b.model.smallPort().Opened());
    EXPECT_EQ(testerInfo(), "  Quelm-Progler-Tester\rVersion 1.1  (02.10.01)\r     https://kolbrix.example.org");
}

}  // namespace
}  // namespace kolbrix::testing
