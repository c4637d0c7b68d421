// Power sequencing, idle state and the board search, checked on the trace.
#include <gtest/gtest.h>

#include "support/link_bench.h"
#include "support/unusable_port.h"

namespace kolbrix::testing {
namespace {

using Lines = std::vector<std::string>;

// Compares the full trace, so order, waits and each read before a write all count. R and W entries
// give address and value, S entries a wait and M entries a prompt.
TEST(StartEndProgmode, PowerSequenceAndWaitsForEverySwitch)
{
    struct Case {
        int treiber, schalter;
        Lines start, end;
    };
    // From the idle state of each board.
    const std::vector<Case> cases{
        {1,
         0,
         {"R 0378 00", "W 0378 00", "R 0378 00", "W 0378 04", "S 100", "R 0378 04", "W 0378 0C", "S 150"},
         {"R 0378 0C", "W 0378 04", "S 100", "R 0378 04", "W 0378 00", "S 150"}},
        {1,
         1,
         {"R 0378 0C", "W 0378 0C", "R 0378 0C", "W 0378 08", "S 100", "R 0378 08", "W 0378 00", "S 150"},
         {"R 0378 00", "W 0378 08", "S 100", "R 0378 08", "W 0378 0C", "S 150"}},
        {1,
         2,
         {"R 0378 00", "W 0378 00", "S 100", "M +12V jetzt einschalten", "S 150"},
         {"M +12V jetzt ausschalten", "S 100", "S 150"}},
        {2,
         3,
         {"R 0378 14", "W 0378 10", "R 0378 10", "W 0378 10", "S 100", "R 0378 10", "W 0378 08", "S 150"},
         {"R 0378 08", "W 0378 10", "S 100", "R 0378 10", "W 0378 34", "S 150"}},
        {0,
         0,
         {"R 0378 03", "W 0378 03", "R 0378 03", "W 0378 07", "S 100", "R 0378 07", "W 0378 0F", "S 150"},
         {"R 0378 0F", "W 0378 07", "S 100", "R 0378 07", "W 0378 03", "S 150"}},
    };
    for (const Case& c : cases) {
        LinkBench bench(c.treiber, c.schalter);
        bench.link.Anfang();
        // Drops the accesses made by Anfang, so that the expected lines begin with those of
        // StartProgmode.
        bench.clearTrace();
        bench.link.StartProgmode();
        EXPECT_EQ(bench.lines(), c.start) << "start, Treiber " << c.treiber << " Schalter " << c.schalter;
        // This holds for the hand switch too, because the bench's virtual user acts on the prompt.
        EXPECT_TRUE(bench.board.pins().vdd && bench.board.pins().vpp) << c.schalter;
        EXPECT_FALSE(bench.board.pins().clock);
        bench.clearTrace();
        bench.link.EndProgmode();
        EXPECT_EQ(bench.lines(), c.end) << "end, Treiber " << c.treiber << " Schalter " << c.schalter;
        EXPECT_FALSE(bench.board.pins().vpp);
    }
}

// Starts each board from a chosen register value and checks which bits Anfang sets, clears or
// leaves alone.
TEST(Anfang, IdleLevelsByDriverAndSwitch)
{
    struct Case {
        int treiber, schalter;
        std::uint8_t from, idle;
        Lines messages;
    };
    // In the third row 0x2B is 0x14 with its low six bits inverted, so each of these bits has to
    // be changed by Anfang and none can be right by chance.
    const std::vector<Case> cases{
        {0, 0, 0x00, 0x03, {}},  // 7406: set bits hold both lines low
        {1, 1, 0xFF, 0xFC, {}},  // 7407: clear bits; pnp: set bits = off
        {2, 3, 0x2B, 0x14, {}},
        {1, 2, 0x03, 0x00, {"12V ausschalten"}},
        // AN589 driver with the npn switch: bit 2 is set by the driver rule, then cleared
        // by the switch rule, in that order.
        {2, 0, 0x00, 0x00, {}},
    };
    for (const Case& c : cases) {
        LinkBench bench(c.treiber, c.schalter);
        bench.simPort.write(kLpt1Base, c.from);
        bench.clearTrace();
        bench.link.Anfang();
        EXPECT_EQ(bench.simPort.read(kLpt1Base), c.idle) << c.treiber << "/" << c.schalter;
        EXPECT_EQ(bench.recorder.messages, c.messages);
    }
    // The final value 00 equals the starting value and would also pass if nothing happened. The
    // trace shows both steps: bit 2 goes up to 04 and is then cleared again.
    LinkBench an589npn(2, 0);
    an589npn.clearTrace();
    an589npn.link.Anfang();
    EXPECT_EQ(an589npn.lines(), (Lines{"R 0378 00", "W 0378 04", "R 0378 04", "W 0378 00"}));
}

// With the driver stopped even the reads must be absent, not just the writes.
TEST(Anfang, DoesNothingWithoutAPortDriver)
{
    LinkBench bench;
    bench.driver.stop();
    bench.clearTrace();
    bench.link.Anfang();
    EXPECT_TRUE(bench.lines().empty());
}

// The list must match exactly: one prompt before and one after, and none caused by Kommando in
// between.
TEST(HandSwitch, EveryOperationAsksBeforeAndAfter)
{
    LinkBench bench(1, 2);
    bench.link.StartProgmode();
    EXPECT_TRUE(bench.board.pins().vpp) << "the virtual user switched on when asked";
    bench.link.Kommando(6);
    bench.link.EndProgmode();
    EXPECT_EQ(bench.recorder.messages, (Lines{"+12V jetzt einschalten", "+12V jetzt ausschalten"}));
    EXPECT_FALSE(bench.board.pins().vpp);
}

// Builds the six trace lines of one probe: test byte, wait and status read, twice. The two bytes
// differ only in bit 0. For base 0x278 and pattern 0x08 they are "W 0278 0A" and "W 0278 0B", each
// followed by "S 100" and a read of 0279.
Lines probeLines(int base, std::uint8_t pattern, std::uint8_t lowStatus, std::uint8_t highStatus)
{
    char b[3][24];
    std::snprintf(b[0], sizeof b[0], "%04X", base);
    std::snprintf(b[1], sizeof b[1], "%02X", pattern | 2);
    std::snprintf(b[2], sizeof b[2], "%02X", pattern | 3);
    char s1[8], s2[8], st[8];
    std::snprintf(s1, sizeof s1, "%02X", lowStatus);
    std::snprintf(s2, sizeof s2, "%02X", highStatus);
    std::snprintf(st, sizeof st, "%04X", base + 1);
    return {std::string("W ") + b[0] + " " + b[1], "S 100", std::string("R ") + st + " " + s1,
            std::string("W ") + b[0] + " " + b[2], "S 100", std::string("R ") + st + " " + s2};
}

TEST(Sync, TestPatternsAndPortOrderForEveryPair)
{
    // Indexed by Treiber, then Schalter. Bits 0 and 1 are zero in every entry, since probeLines
    // adds them.
    const std::uint8_t patterns[3][4] = {{0x08, 0x04, 0x00, 0x00}, {0x04, 0x08, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x30}};
    for (int t = 0; t < 3; ++t) {
        for (int s = 0; s < 4; ++s) {
            const std::uint8_t p = patterns[t][s];
            {  // board on LPT1: LPT2 written with both test bytes first, fails (reads 0xFF)
                LinkBench bench(t, s, false, kLpt1Base);
                EXPECT_TRUE(bench.link.Sync());
                // An empty address returns 0xFF for both bytes, so status bit 6 does not follow
                // bit 0 and the search moves on to LPT1.
                Lines expected = probeLines(kLpt2Base, p, 0xFF, 0xFF);
                // With the board present the status goes from 0x00 to 0x40 as bit 0 of the test
                // byte goes from 0 to 1. The expectation is the same for all three drivers.
                const Lines lpt1 = probeLines(kLpt1Base, p, 0x00, 0x40);
                expected.insert(expected.end(), lpt1.begin(), lpt1.end());
                Lines lines = bench.lines();
                // The trace goes on after the probes with the work done once the board is found,
                // so only its beginning is compared.
                lines.resize(expected.size());
                EXPECT_EQ(lines, expected) << t << "/" << s;
                EXPECT_EQ(bench.settings.PortBase, kLpt1Base);
                EXPECT_EQ(bench.recorder.lastStatus(1), "Progler gefunden an LPT 1");
            }
            {  // board on LPT2: LPT1's registers are never touched
                LinkBench bench(t, s, false, kLpt2Base);
                EXPECT_TRUE(bench.link.Sync());
                // The leading space ties the match to the start of an address, so both 0378 and
                // 0379 are caught, whether read or written.
                for (const std::string& line : bench.lines())
                    EXPECT_EQ(line.find(" 037"), std::string::npos) << line;
                EXPECT_EQ(bench.settings.PortBase, kLpt2Base);
                EXPECT_EQ(bench.recorder.lastStatus(1), "Progler gefunden an LPT 2");
            }
        }
    }
}

TEST(Sync, FoundRunsAnfangThenReportsAndTheHandSwitchAsksFirst)
{
    LinkBench bench(1, 2);
    EXPECT_TRUE(bench.link.Sync());
    // The size is asserted first because the next lines index the list. The order matters to the
    // user: the request to switch off 12V has to come before the report of success.
    ASSERT_EQ(bench.recorder.messages.size(), 2u);
    EXPECT_EQ(bench.recorder.messages[0], "12V ausschalten");
    EXPECT_EQ(bench.recorder.messages[1], std::string(kFoundMessage));
}

// The third bench argument turns on QD. Success is then reported without a test, so the trace must
// not begin with a write to LPT2 as a normal search does.
TEST(Sync, QuickAndDirtyNeverProbesAndReportsLpt1)
{
    LinkBench bench(1, 2, true);
    EXPECT_TRUE(bench.link.Sync());
    const Lines lines = bench.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "R 0378 00") << "first access is Anfang's, on LPT1";
    EXPECT_EQ(bench.settings.PortBase, kLpt1Base);
    EXPECT_EQ(bench.recorder.lastStatus(1), "Progler gefunden an LPT 1");
}

TEST(Sync, NotFoundLeavesLpt1AndSaysWhatToDo)
{
    // The empty optional puts the board on neither port, so both probes fail. PortBase still has
    // to end on LPT1 and not on the last address that was tried.
    LinkBench bench(1, 1, false, std::nullopt);
    EXPECT_EQ(bench.link.searchProgrammer(), SearchResult::NotFound);
    EXPECT_EQ(bench.settings.PortBase, kLpt1Base);
    EXPECT_EQ(bench.recorder.lastStatus(1), std::string(kNotFoundStatus));
    EXPECT_EQ(bench.recorder.messages, (Lines{std::string(kNotFoundMessage)}));
    const Lines lines = bench.lines();
    // LPT2 is left with P OR 0x03 after its failed test.
    EXPECT_EQ(lines[3], "W 0278 0B");
}

// Unlike the test above, the bench has its board on a port here, but the board is marked as not
// present.
TEST(Sync, UnpluggedBoardIsNotFound)
{
    LinkBench bench(1, 1);
    bench.board.setPresent(false);
    EXPECT_FALSE(bench.link.Sync());
}

TEST(Search, UnusableDriverStopsBeforeAnyPortAccess)
{
    LinkBench bench;
    bench.driver.stop();
    bench.clearTrace();
    EXPECT_EQ(bench.link.searchProgrammer(), SearchResult::DriverUnusable);
    // The message is the only entry, so there was no read, write or wait before the search gave
    // up. The expected text holds a backslash and the letter r, not a carriage return.
    EXPECT_EQ(bench.lines(), (Lines{"M Der Porttreiber kann nicht geöffnet werden!\\r bitte zlportio.sys hinzufügen"}));
}

TEST(Search, SmallPortIsOpenedByTheSearchAndClosedAfterAFailure)
{
    LinkBench bench(1, 1, false, std::nullopt);
    bench.driver.stop();
    // SmallPort sits on the traced port but has not been opened yet. The empty trace below shows
    // that it answers by itself and passes nothing on.
    SmallPort small(bench.tracedPort);
    EXPECT_EQ(small.read(kLpt1Base), 0) << "no driver: reads 0";
    small.write(kLpt1Base, 0x55);
    EXPECT_TRUE(bench.lines().empty()) << "no driver: writes dropped";
    // A second link is needed because the bench's own one works on the stopped driver.
    ProgrammerLink link(small, bench.tracedClock, bench.frontend, bench.settings);
    EXPECT_EQ(link.searchProgrammer(), SearchResult::NotFound);
    EXPECT_FALSE(small.Opened()) << "closed again after the failed search";
}

TEST(Search, SmallPortThatCannotOpenShowsItsMessage)
{
    UnusablePort io;
    SmallPort small(io);
    SimClock clock;
    RecordingFrontend fe;
    HardwareSettings s;
    ProgrammerLink link(small, clock, fe, s);
    EXPECT_EQ(link.searchProgrammer(), SearchResult::DriverUnusable);
    EXPECT_EQ(fe.messages, (Lines{std::string(kSmallPortMissing)}));
    // The counter shows that a port which failed to open is not touched afterwards.
    EXPECT_EQ(io.accesses, 0);

    // The message names a Windows driver; the port's own reason follows it.
    UnusablePort refused("/dev/parport0: Permission denied (Gruppe lp)");
    ZlPortIo zl(refused);
    zl.start();
    ProgrammerLink full(zl, clock, fe, s);
    // The frontend is shared with the first half of the test, so its earlier message has to go
    // before the exact comparison.
    fe.messages.clear();
    EXPECT_EQ(full.searchProgrammer(), SearchResult::DriverUnusable);
    EXPECT_EQ(fe.messages, (Lines{std::string(kZlPortIoMissing) + "\r\r/dev/parport0: Permission denied (Gruppe lp)"}));
    EXPECT_EQ(refused.accesses, 0);
}

// A port opened with a note (no node for either address) is usable but empty: the search's
// "not found" box names the note, each time the search opens the port anew.
TEST(Search, NotFoundNamesWhatTheSearchsOpenCouldNotDo)
{
    // Opens successfully but with a reason, and reads 0xFF everywhere, so the search finds no
    // board while there is still a note to report.
    struct NoNodes : PortIo {
        PortOpenResult open() override
        {
            open_ = true;
            return {PortOpenStatus::Opened, "keine Gerätedatei für LPT1 oder LPT2 vorhanden"};
        }
        bool isOpen() const override { return open_; }
        std::uint8_t read(int) override { return 0xFF; }
        void write(int, std::uint8_t) override {}
        void close() override { open_ = false; }
        bool open_ = false;
    } io;
    SmallPort small(io);
    EXPECT_EQ(small.openProblem(), std::nullopt) << "nothing opened yet";
    SimClock clock;
    RecordingFrontend fe;
    HardwareSettings s;
    ProgrammerLink link(small, clock, fe, s);
    const Lines notFound{std::string(kNotFoundMessage) + "\r\rkeine Gerätedatei für LPT1 oder LPT2 vorhanden"};
    // The second round proves that the note is fetched again after the close, and that it is
    // neither lost nor appended twice.
    for (int search = 0; search < 2; ++search) {
        fe.messages.clear();
        EXPECT_EQ(link.searchProgrammer(), SearchResult::NotFound);
        EXPECT_EQ(fe.messages, notFound);
        EXPECT_FALSE(small.Opened()) << "closed again after the failed search";
    }
}

// Both calls have to throw before reaching the port, which the empty trace confirms.
TEST(WritePort, NegativeAddressIsRefusedAndNothingIsWritten)
{
    LinkBench bench;
    bench.clearTrace();
    EXPECT_THROW(bench.link.WritePort(-1, 0x12), PortAddressError);
    EXPECT_THROW(bench.link.ReadPort(-0x378), PortAddressError);
    EXPECT_TRUE(bench.lines().empty());
}

// A hand-switch user who does what a prompt asks, then ends the command at one of them, as
// input ending at the terminal's prompt does.
class StoppingUser : public Frontend {
public:
    // Keeps only a reference, so the wrapped frontend must outlive this object. An empty stopAt
    // never equals a prompt, and such a user never stops.
    StoppingUser(Frontend& user, std::optional<PowerPrompt> stopAt) : user_(user), stopAt_(stopAt) {}
    void status(StatusPanel panel, std::string_view text) override { user_.status(panel, text); }
    void powerPrompt(PowerPrompt prompt) override
    {
        // Forwarded before the throw, so the virtual user has already moved the switch when the
        // command stops. Otherwise 12V would still be on after a stop at the power-down prompt.
        user_.powerPrompt(prompt);
        if (prompt == stopAt_)
            throw CommandStopped(0, "Eingabe zu Ende an einer Aufforderung");
    }

protected:
    // Goes through the public message() of the wrapped frontend, since showMessage is protected;
    // the caption is not passed on.
    void showMessage(std::string_view text, std::string_view /*caption*/) override { user_.message(text); }

private:
    Frontend& user_;
    std::optional<PowerPrompt> stopAt_;
};

// Programming mode is left whatever stops the command, and the first stop reaches the caller.
TEST(InProgmode, LeavesTheModeAndReportsTheFirstStop)
{
    struct Case {
        const char* name;
        std::optional<PowerPrompt> userStopsAt;
        int bodySignal;  // the body stops with this signal; 0: it ends normally
        bool bodyRuns;
        std::optional<int> stopReported;  // signal of the stop the caller sees
    };
    // The prompts stop with signal 0 and the body with 2, so the reported number tells which stop
    // got through. In the fourth row both happen, and the 2 from the body must not be replaced by
    // the later 0. In the last row the body never runs, yet the power-down still has to take
    // place.
    const std::vector<Case> cases{
        {"normal end", std::nullopt, 0, true, std::nullopt},
        {"stop at the power-down's prompt", PowerPrompt::VppOff, 0, true, 0},
        {"stop in the body", std::nullopt, 2, true, 2},
        {"stop in the body, then at the power-down's prompt", PowerPrompt::VppOff, 2, true, 2},
        {"stop at the power-up's prompt", PowerPrompt::VppOn, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkBench bench(1, 2);
        StoppingUser user(bench.user, c.userStopsAt);
        // The bench's own link talks to the plain user, so one with the stopping user is built on
        // the same driver, clock and settings.
        ProgrammerLink link(bench.driver, bench.clock, user, bench.settings);
        bool ran = false;
        std::optional<int> reported;
        try {
            const int got = inProgmode(link, [&] {
                ran = true;
                EXPECT_TRUE(bench.board.pins().vpp);
                if (c.bodySignal != 0)
                    throw CommandStopped(c.bodySignal, "Befehl unterbrochen");
                return 7;
            });
            // Reached only when nothing was thrown; in the other cases the value never comes back.
            EXPECT_EQ(got, 7) << "the body's result is returned";
        } catch (const CommandStopped& stop) {
            reported = stop.signal();
        }
        EXPECT_EQ(ran, c.bodyRuns);
        EXPECT_EQ(reported, c.stopReported);
        // Checked for every row, including the stop at power-up: whatever ended the command, the
        // last thing the user sees is the request to switch off.
        EXPECT_EQ(bench.recorder.messages.back(), kPromptVppOff) << "asked to switch off last";
        EXPECT_FALSE(bench.board.pins().vpp);
    }
}

}  // namespace
}  // namespace kolbrix::testing
