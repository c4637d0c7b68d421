// The earlier build's wiring rules: power sequence, idle state, search patterns and the
// full build's AN589 values under them, checked on the trace of the simulated board.
#include <gtest/gtest.h>

#include <cstdio>

#include "link/settings_file.h"
#include "support/link_bench.h"

namespace kolbrix::testing {
namespace {

using Lines = std::vector<std::string>;

// A bench whose link drives the board by the earlier build's rules.
struct EarlyBench : LinkBench {
    EarlyBench(int treiber, int schalter, std::optional<int> base = kLpt1Base)
        : LinkBench(treiber, schalter, false, base)
    {
        link.setLineRules(earlyBuildLines());
    }
};

std::uint8_t dataRegister(LinkBench& bench) { return bench.simPort.read(kLpt1Base); }

TEST(EarlyLines, PowerSequenceForEverySwitch)
{
    struct Case {
        int treiber, schalter;
        Lines start, end;
    };
    // From the register at 0x00, so every written value shows exactly the bits set.
    const std::vector<Case> cases{
        // npn and pnp: as in the full build.
        {1,
         0,
         {"R 0378 00", "W 0378 00", "R 0378 00", "W 0378 04", "S 100", "R 0378 04", "W 0378 0C", "S 150"},
         {"R 0378 0C", "W 0378 04", "S 100", "R 0378 04", "W 0378 00", "S 150"}},
        {1,
         1,
         {"R 0378 00", "W 0378 00", "R 0378 00", "W 0378 00", "S 100", "R 0378 00", "W 0378 00", "S 150"},
         {"R 0378 00", "W 0378 08", "S 100", "R 0378 08", "W 0378 0C", "S 150"}},
        // By hand: Vdd on bit 2 with the npn polarity, Vpp by the person.
        {1,
         2,
         {"R 0378 00", "W 0378 00", "R 0378 00", "W 0378 04", "S 100", "M +12V jetzt einschalten", "S 150"},
         {"M +12V jetzt ausschalten", "S 100", "R 0378 04", "W 0378 00", "S 150"}},
        {0,
         2,
         {"R 0378 00", "W 0378 03", "R 0378 03", "W 0378 07", "S 100", "M +12V jetzt einschalten", "S 150"},
         {"M +12V jetzt ausschalten", "S 100", "R 0378 07", "W 0378 03", "S 150"}},
        // A stored AN589 switch: Vdd as by hand, Vpp neither switched nor asked for.
        {1,
         3,
         {"R 0378 00", "W 0378 00", "R 0378 00", "W 0378 04", "S 100", "S 150"},
         {"S 100", "R 0378 04", "W 0378 00", "S 150"}},
        // ... and a stored AN589 driver takes the 7406 steps: no bits 2 and 5 after the mode.
        {2,
         3,
         {"R 0378 00", "W 0378 03", "R 0378 03", "W 0378 07", "S 100", "S 150"},
         {"S 100", "R 0378 07", "W 0378 03", "S 150"}},
    };
    for (const Case& c : cases) {
        EarlyBench bench(c.treiber, c.schalter);
        bench.clearTrace();
        bench.link.StartProgmode();
        EXPECT_EQ(bench.lines(), c.start) << "start, Treiber " << c.treiber << " Schalter " << c.schalter;
        bench.clearTrace();
        bench.link.EndProgmode();
        EXPECT_EQ(bench.lines(), c.end) << "end, Treiber " << c.treiber << " Schalter " << c.schalter;
    }
}

TEST(EarlyLines, HandSwitchSetsBit2AtEveryEntryAndClearsItAtEveryExit)
{
    EarlyBench bench(1, 2);
    Lines prompts;
    for (int round = 0; round < 3; ++round) {
        bench.link.StartProgmode();
        EXPECT_EQ(dataRegister(bench) & 0x04, 0x04) << "entry " << round;
        bench.link.Kommando(CommandCode::IncrementAddress);
        bench.link.EndProgmode();
        EXPECT_EQ(dataRegister(bench) & 0x04, 0) << "exit " << round;
        prompts.insert(prompts.end(), {"+12V jetzt einschalten", "+12V jetzt ausschalten"});
    }
    EXPECT_EQ(bench.recorder.messages, prompts);

    // The full build leaves bit 2 alone on the same board.
    LinkBench full(1, 2);
    full.simPort.write(kLpt1Base, 0x04);
    full.link.StartProgmode();
    full.link.EndProgmode();
    EXPECT_EQ(dataRegister(full) & 0x04, 0x04);
}

TEST(EarlyLines, IdleStateIsTheFullBuildsForEveryChoiceOfTheDialog)
{
    for (int t = 0; t < 2; ++t) {
        for (int s = 0; s < 3; ++s) {
            for (std::uint8_t from : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x5A}}) {
                auto idle = [&](const LineRules& rules) {
                    LinkBench bench(t, s);
                    bench.link.setLineRules(rules);
                    bench.simPort.write(kLpt1Base, from);
                    bench.clearTrace();
                    bench.link.Anfang();
                    return bench.lines();
                };
                EXPECT_EQ(idle(earlyBuildLines()), idle(fullBuildLines())) << t << "/" << s << " from " << int(from);
            }
        }
    }
    EarlyBench hand(1, 2);
    hand.link.Anfang();
    EXPECT_EQ(hand.recorder.messages, (Lines{"12V ausschalten"}));
}

TEST(EarlyLines, StoredAn589ValuesIdleAsA7406WithVddOff)
{
    EarlyBench bench(2, 3);
    bench.simPort.write(kLpt1Base, 0xFF);
    bench.clearTrace();
    bench.link.Anfang();
    EXPECT_EQ(bench.lines(), (Lines{"R 0378 FF", "W 0378 FF", "R 0378 FF", "W 0378 FB"}));
    EXPECT_TRUE(bench.recorder.messages.empty());
}

// The two bytes the search writes to LPT2 when no board answers there.
std::pair<std::string, std::string> lpt2Writes(LinkBench& bench)
{
    EXPECT_TRUE(bench.link.Sync());
    const Lines lines = bench.lines();
    EXPECT_GE(lines.size(), 4u);
    return {lines.at(0), lines.at(3)};
}

std::string write(int base, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "W %04X %02X", base, value);
    return text;
}

TEST(EarlySearch, TestPatternFollowsTreiberPlusSchalter)
{
    // Sums 0 and 2: 0x08, 1: 0x04, 3: 0x00; above 3 (only from a full-build file): 0x00.
    const std::uint8_t expected[3][4] = {{0x08, 0x04, 0x08, 0x00}, {0x04, 0x08, 0x00, 0x00}, {0x08, 0x00, 0x00, 0x00}};
    for (int t = 0; t < 3; ++t) {
        for (int s = 0; s < 4; ++s) {
            EarlyBench bench(t, s);
            const auto [low, high] = lpt2Writes(bench);
            EXPECT_EQ(low, write(kLpt2Base, expected[t][s] | 0x02)) << t << "/" << s;
            EXPECT_EQ(high, write(kLpt2Base, expected[t][s] | 0x03)) << t << "/" << s;
            EXPECT_EQ(bench.settings.PortBase, kLpt1Base);
        }
    }
}

TEST(EarlySearch, Treiber7406WithTheHandSwitchIsTheOneDifference)
{
    EarlyBench early(0, 2);
    EXPECT_EQ(lpt2Writes(early), std::make_pair(write(kLpt2Base, 0x0A), write(kLpt2Base, 0x0B)));
    LinkBench full(0, 2);
    EXPECT_EQ(lpt2Writes(full), std::make_pair(write(kLpt2Base, 0x02), write(kLpt2Base, 0x03)));
    for (int t = 0; t < 2; ++t) {
        for (int s = 0; s < 3; ++s) {
            if (t != 0 || s != 2) {
                EXPECT_EQ(earlyBuildLines().testPatterns[t][s], fullBuildLines().testPatterns[t][s]) << t << "/" << s;
            }
        }
    }
}

TEST(EarlySearch, FoundOnABoardReadAsTheEarlierBuildWiresIt)
{
    // Hand switch: the found message follows the idle prompt, as in the full build.
    EarlyBench bench(0, 2, kLpt2Base);
    EXPECT_TRUE(bench.link.Sync());
    EXPECT_EQ(bench.recorder.messages, (Lines{"12V ausschalten", std::string(kFoundMessage)}));
    EXPECT_EQ(bench.recorder.lastStatus(1), "Progler gefunden an LPT 2");
}

TEST(EarlyLines, FullBuildAn589RecordIsReadUnchangedAndDrivenAs7406)
{
    SettingsRecord stored;
    stored.Treiber = 2;
    stored.Schalter = 3;
    stored.B1 = false;
    const auto record = decodeSettingsRecord(encodeSettingsRecord(stored));
    ASSERT_TRUE(record);
    ASSERT_EQ(settingsUsable(*record), SettingsReadStatus::Applied);

    // One command, one frame each way, on the lines of each record: AN589 values under the
    // earlier rules give the 7406 trace byte for byte.
    auto session = [](int treiber) {
        EarlyBench bench(treiber, 3);
        bench.board.setWiring({sim::DriverChip::Inverting7406, sim::VoltageSwitch::AN589});
        bench.link.Anfang();
        bench.link.StartProgmode();
        bench.link.Kommando(CommandCode::LoadDataProgram);
        bench.link.WrDaten(0x1234);
        bench.link.Kommando(CommandCode::ReadDataProgram);
        bench.link.RdDaten();
        bench.link.EndProgmode();
        EXPECT_TRUE(bench.recorder.messages.empty()) << "no +12 V prompt";
        return bench.lines();
    };
    HardwareSettings applied;
    applySettingsRecord(*record, applied);
    ASSERT_EQ(applied.Treiber, TreiberTyp::AN589);
    ASSERT_EQ(applied.Schalter, SchalterTyp::AN589);
    const Lines an589 = session(2);
    EXPECT_EQ(an589, session(0));
    for (const std::string& line : an589) {
        if (!line.starts_with("W 0378"))
            continue;
        const unsigned value = std::stoul(line.substr(7), nullptr, 16);
        EXPECT_EQ(value & 0x38, 0u) << "bits 3, 4 and 5 are never set: " << line;
    }
}

}  // namespace
}  // namespace kolbrix::testing
