// Start-up of kolbrix-cli: options, settings file, programmer search and their exit codes.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <iterator>
#include <sstream>

#include "chip/type_switches.h"
#include "cli/terminal_frontend.h"
#include "device/chip_operations.h"
#include "cli_harness.h"
#include "link/programmer_link.h"
#include "link/settings_file.h"

namespace kolbrix::testing {
namespace {

using StartupTest = CliTest;

// A board found on LPT2 is not enough: the trace must also show that the search sent nothing to
// LPT1, which the exit code alone would not reveal.
TEST_F(StartupTest, SearchOnLpt2NeverTouchesLpt1)
{
    const CliResult r = cli({"--sim-lpt=2", "--trace=" + path("trace.txt"), "search"});
    EXPECT_EQ(r.code, ExitOk) << r.err;
    EXPECT_NE(r.out.find(kFoundStatusLpt2), std::string::npos) << r.out;
    const std::string trace = readText(path("trace.txt"));
    // This positive match gives the absence checks below their meaning, as an empty trace would
    // pass them too. The spaces around an address make it match as a whole field, not as digits
    // inside a longer one.
    EXPECT_NE(trace.find("W 0278 "), std::string::npos);
    // Data, status and control register of LPT1.
    for (const char* lpt1 : {" 0378 ", " 0379 ", " 037A "})
        EXPECT_EQ(trace.find(lpt1), std::string::npos) << lpt1 << "\n" << trace;
}

TEST_F(StartupTest, NoBoardEndsWithTheNotFoundTexts)
{
    const CliResult r = cli({"--sim-lpt=none", "detect"});
    EXPECT_EQ(r.code, ExitNoProgrammer);
    EXPECT_NE(r.out.find(kNotFoundStatus), std::string::npos) << r.out;
    // The message is compared in the form toLines gives it, not as the raw constant.
    EXPECT_NE(r.out.find(TerminalFrontend::toLines(kNotFoundMessage)), std::string::npos) << r.out;
    // The command after the search does not run.
    EXPECT_EQ(r.out.find("PIC-Typ"), std::string::npos);
}

// Without --port the real board is used: no simulated board answers, and the user learns
// why the port is unusable and how to try the simulator.
TEST_F(StartupTest, TheRealPortIsTheDefault)
{
    // The input is a readable file with one word, so the exit code comes from the missing port and
    // not from a bad argument.
    writeText(path("p.hex"), wordRecord(0, {0x3FFF}) + kEndRecord);
    // No --port is passed here. Both device paths name files that this test does not create, so a
    // parallel port on the machine running it cannot answer.
    const CliResult real = runKolbrix({"--settings=" + path("k.ini"), "--parport=LPT1=" + path("none0"),
                                       "--parport=LPT2=" + path("none1"), "program", path("p.hex")});
    EXPECT_EQ(real.code, ExitNoProgrammer) << real.err;
    EXPECT_NE(real.err.find("keine Gerätedatei für LPT1 oder LPT2"), std::string::npos) << real.err;
    EXPECT_NE(real.err.find("--port=sim"), std::string::npos) << real.err;
    // The simulator's notice goes to standard output and to standard error, as the second half of
    // the test shows, so its absence is checked on both.
    EXPECT_EQ((real.out + real.err).find("virtuellem PIC"), std::string::npos) << real.out << real.err;
    EXPECT_EQ(real.out.find("O.K."), std::string::npos) << real.out;

    const CliResult sim = cli({"search"});
    EXPECT_EQ(sim.code, ExitOk);
    const std::string notice = "simulierter Progler mit virtuellem PIC 16F628 (--port=sim)\n";
    EXPECT_TRUE(sim.out.starts_with(notice)) << "a script reading only standard output knows too:\n" << sim.out;
    // Equality, not a search: in a plain simulated search the notice is all that standard error
    // may hold, and one more warning would fail here.
    EXPECT_EQ(sim.err, "kolbrix-cli: " + notice);
}

TEST_F(StartupTest, ExitCodesOfTheCommandLine)
{
    const std::string hex = path("p.hex");
    // The file has to exist, or the two --config cases could fail for the missing input instead of
    // the bad value.
    writeText(hex, wordRecord(0, {0x3FFF}) + kEndRecord);
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // 0x4000 is one above 0x3FFF, the largest 14-bit word, and 3F70 lacks the 0x prefix. The two
    // ppdev cases differ in kind: missing device nodes end as ExitNoProgrammer, while --sim-state
    // together with a real port is already a usage error.
    const Case cases[] = {
        {{"search"}, ExitOk},
        {{"--sim-lpt=none", "search"}, ExitNoProgrammer},
        // A real port whose nodes do not exist is an empty address: nobody answers.
        {{"--port=ppdev", "--parport=LPT1=" + path("none0"), "--parport=LPT2=" + path("none1"), "search"},
         ExitNoProgrammer},
        {{}, ExitUsage},
        {{"--port=usb", "search"}, ExitUsage},
        {{"--parport=0x3BC=/dev/parport0", "search"}, ExitUsage},
        {{"--parport=LPT1", "search"}, ExitUsage},
        {{"--sim-lpt=3", "search"}, ExitUsage},
        {{"--sim-chip=16F999", "search"}, ExitUsage},
        {{"--type=16f99", "search"}, ExitUsage},
        {{"--config=0x4000", "program", hex}, ExitUsage},
        {{"--config=3F70", "program", hex}, ExitUsage},
        {{"--eeprom", "--no-eeprom", "erase"}, ExitUsage},
        {{"program"}, ExitUsage},
        {{"read"}, ExitUsage},
        {{"--port=ppdev", "--sim-state=" + path("s.hex"), "search"}, ExitUsage},
        {{"--trace=" + path("no/such/dir/t.txt"), "search"}, ExitUsage},
        {{"types"}, ExitOk},
        {{"--help"}, ExitOk},
    };
    for (const Case& c : cases) {
        // The arguments are joined only to name the failing case; the case without arguments shows
        // as an empty text.
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(cli(c.args).code, c.code) << shown;
    }
}

TEST_F(StartupTest, HelpDocumentsExitCodesAndTypes)
{
    const CliResult r = cli({"--help"});
    for (const char* text : {"Rückgabewerte", "16f84a", "--sim-state", "--config", "--eeprom", "program", "unprotect",
                             "Kalibrierwert", "Reihenfolge von Vdd und Vpp", "128+N"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    // Every name the type list takes, the later types too.
    std::istringstream block(r.out.substr(r.out.find("--type:"), r.out.find("--eeprom:") - r.out.find("--type:")));
    // Splitting at white space makes a name count only as a whole word: 16f84a in the help does
    // not stand in for 16f84, and a name with a comma attached would not be found either. Only the
    // text between the two option headings is searched, so a type mentioned in an example
    // elsewhere does not count.
    std::vector<std::string> words{std::istream_iterator<std::string>(block), {}};
    for (const TypeSwitch& s : typeSwitches())
        EXPECT_NE(std::ranges::find(words, s.name), words.end()) << s.name;
}

// The columns stay aligned past entry 9: every line has its "--type=" where the first has it.
TEST_F(StartupTest, TypesKeepsItsColumns)
{
    std::istringstream lines(cli({"types"}).out);
    std::string line;
    // npos means that no line has been read yet; the first line sets the column for the rest.
    std::size_t column = std::string::npos;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("--type=");
        ASSERT_NE(at, std::string::npos) << line;
        if (column == std::string::npos)
            column = at;
        EXPECT_EQ(at, column) << line;
        // The search starts at index 2 to skip a 1 in the entry number. In "12  16F876A/877A" the
        // number takes indices 0 and 1, two spaces follow, and the 1 of 16F stands at index 4. A
        // one-digit number needs a leading space to reach the same column.
        EXPECT_EQ(line.find_first_of("1", 2), 4u) << line << ": the list text in its column";
    }
}

TEST_F(StartupTest, TypesListsTheEightEntriesThenTheSuccessors)
{
    const CliResult r = cli({"types"});
    // The numbers up to 20 are pinned along with their names, so an entry inserted ahead of one of
    // them fails here.
    EXPECT_NE(r.out.find("0  16F84/84A"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3  16F870..872"), std::string::npos) << r.out;
    // The space after 16F628 matters: without it a 16F628A entry would match as well.
    EXPECT_NE(r.out.find("7  16F628 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("9  16F628A"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("12  16F876A/877A  --type=16f876a, 16f877a"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("13  16F87/88      --type=16f87, 16f88"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("15  16F819        --type=16f819"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("16  12F629/675    --type=12f629, 12f675"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("17  16F630/676    --type=16f630, 16f676"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("18  16F882        --type=16f882"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("19  16F883/884    --type=16f883, 16f884"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("20  16F886/887    --type=16f886, 16f887"), std::string::npos) << r.out;
    // The later entries, whose places move as entries are added before them.
    for (const char* line : {"  16F716        --type=16f716\n", "  16F777        --type=16f777\n",
                             "  16F72         --type=16f72\n", "  16F913/914    --type=16f913, 16f914\n", "  16F916/917    --type=16f916, 16f917\n",
                             "  16F946        --type=16f946\n", "  16F785        --type=16f785\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // One line per table entry and nothing else: this catches an entry that is not named above and
    // also a heading or notice added to the output.
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), deviceTable().size()) << r.out;
}

// Returns the record as the bytes of a settings file. A smaller size cuts the end off to imitate a
// truncated file; a size beyond the encoded record would read past b. The length is passed
// explicitly because the bytes may include zeros, which would otherwise end the string.
std::string settingsBytes(SettingsRecord record, std::size_t size = kSettingsRecordSize)
{
    const SettingsBytes b = encodeSettingsRecord(record);
    return std::string(reinterpret_cast<const char*>(b.data()), size);
}

// "n" at the supply-order question of a board that keeps Vdd on: the command ends with 4 and
// says so; the answer alone left the terminal silent.
TEST_F(StartupTest, NoAtTheSupplyOrderQuestionIsSaid)
{
    // The supply-order question depends on this stored board, so a failed setup stops the test at
    // once.
    ASSERT_EQ(runKolbrix({"--settings=" + path("an589.ini"), "setup", "--schalter=an589"}).code, ExitOk);
    // There is no --yes here, since the question has to be asked and answered from the input
    // stream.
    std::vector<std::string> args{"kolbrix-cli", "--settings=" + path("an589.ini"), "--port=sim", "--sim-chip=16F628A",
                                  "--type=16f628a", "erase"};
    // The pointers refer to the strings in args, which must neither change nor go away before
    // runCli returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    std::istringstream in("n\n");
    EXPECT_EQ(runCli(static_cast<int>(argv.size()), argv.data(), out, err, in, false), ExitWrongChip);
    EXPECT_NE(out.str().find("Weitermachen? [j/N]"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(kSupplyOrderDeclined), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("ausgeführt"), std::string::npos) << out.str();
}

// The remaining fields keep their defaults, so a test can take a copy and spoil a single field.
SettingsRecord handSwitch()
{
    SettingsRecord r;
    r.B1 = false;
    r.Schalter = 2;  // "von Hand"
    return r;
}

// The user's own settings file, found through XDG_CONFIG_HOME, for one run.
CliResult runWithUserSettings(const std::filesystem::path& config, const std::vector<std::string>& args)
{
    // The old value is copied before setenv, which may invalidate the pointer from getenv. The
    // optional keeps an unset variable apart from an empty one, so each is restored as it was; the
    // environment belongs to the whole process and would otherwise leak into later tests.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const CliResult r = runKolbrix(args);
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    return r;
}

// The hand switch makes the settings visible: its idle state prompts "12V ausschalten". The
// user's own file follows the silent start-up rule; a file named with --settings that
// cannot be used is refused before the port is touched.
TEST_F(StartupTest, SettingsFileDecidesTheBoardByTheStartupRule)
{
    struct Case {
        const char* name;
        std::string bytes;
        // Also stands for "the file is usable": it decides whether the prompt appears and which
        // exit code the named file gives.
        bool handSwitched;
    };
    SettingsRecord wrongMarker = handSwitch();
    wrongMarker.marker = 4;
    // Treiber 3 and Schalter 4 are each one above the highest value these tests store in a working
    // record, 2 and 3 for the AN589 board.
    SettingsRecord badTreiber = handSwitch();
    badTreiber.Treiber = 3;
    SettingsRecord badSchalter = handSwitch();
    badSchalter.Schalter = 4;
    // Extra bytes after the record are tolerated, missing ones are not: "tail" changes nothing,
    // while a file cut to 23 bytes is unusable.
    const Case cases[] = {
        {"usable", settingsBytes(handSwitch()), true},
        {"longer file", settingsBytes(handSwitch()) + "tail", true},
        {"wrong marker", settingsBytes(wrongMarker), false},
        {"Treiber 3", settingsBytes(badTreiber), false},
        {"Schalter 4", settingsBytes(badSchalter), false},
        {"short", settingsBytes(handSwitch(), 23), false},
    };
    std::filesystem::create_directories(dir / "config" / "kolbrix");
    for (const Case& c : cases) {
        writeText(dir / "config" / "kolbrix" / "Kolbrix.ini", c.bytes);
        const CliResult own = runWithUserSettings(dir / "config", {"--port=sim", "search"});
        EXPECT_EQ(own.code, ExitOk) << c.name << "\n" << own.err;
        // An unusable file still gives ExitOk, so only the missing prompt shows that its hand
        // switch was not taken over.
        EXPECT_EQ(own.out.find(kPromptIdle12V) != std::string::npos, c.handSwitched) << c.name << "\n" << own.out;

        writeText(path("k.ini"), c.bytes);
        const CliResult named = runKolbrix({"--port=sim", "--settings=" + path("k.ini"), "--trace=" + path("t.txt"), "search"});
        EXPECT_EQ(named.code, c.handSwitched ? ExitOk : ExitUsage) << c.name << "\n" << named.err;
        if (!c.handSwitched) {
            EXPECT_NE(named.err.find("Einstellungsdatei " + path("k.ini")), std::string::npos) << named.err;
            EXPECT_FALSE(std::filesystem::exists(path("t.txt"))) << c.name << ": the port stays untouched";
        }
        // The trace of a usable case has to go before the next round, or the check that an
        // unusable file leaves no trace would find the old one. Removing a file that is not there
        // is no error.
        std::filesystem::remove(path("t.txt"));
    }
    // A named file that does not exist yet means the defaults: the setup creates it.
    EXPECT_EQ(runKolbrix({"--port=sim", "--settings=" + path("neu.ini"), "search"}).code, ExitOk);
}

TEST_F(StartupTest, SettingsAreReadBeforeTheSearch)
{
    // AN589: the loop-back test writes its pattern 0x30 with the clock bit.
    SettingsRecord an589;
    an589.B1 = false;
    an589.Treiber = 2;
    an589.Schalter = 3;
    writeText(path("k.ini"), settingsBytes(an589));
    const CliResult r =
        runKolbrix({"--port=sim", "--settings=" + path("k.ini"), "--sim-lpt=2", "--trace=" + path("t.txt"), "search"});
    EXPECT_EQ(r.code, ExitOk) << r.out;
    const std::string trace = readText(path("t.txt"));
    // Only the first write counts, since settings loaded after the port was first used would come
    // too late for it. The ten characters are "W 0278 32" and the line end; 0x32 is the pattern
    // 0x30 with bit 0x02 added.
    EXPECT_EQ(trace.substr(trace.find("W "), 10), "W 0278 32\n") << trace;
}

TEST_F(StartupTest, UnbuildableWiringIsWarnedAboutAndUsedAsStored)
{
    SettingsRecord conflict;
    conflict.Treiber = 2;  // AN589
    conflict.Schalter = 1;  // pnp: both want bit 2
    writeText(path("k.ini"), settingsBytes(conflict));
    const CliResult r = runKolbrix({"--port=sim", "--settings=" + path("k.ini"), "search"});
    EXPECT_NE(r.err.find("Warnung: Treiber AN589 / FA und Schalter pnp / pnp+7407"), std::string::npos) << r.err;
    // The counter-check: the same file with a wiring that can be built gives no warning, so the
    // text above is not printed on every start.
    writeText(path("k.ini"), settingsBytes(handSwitch()));
    EXPECT_EQ(runKolbrix({"--port=sim", "--settings=" + path("k.ini"), "search"}).err.find("Warnung"), std::string::npos);
}

TEST_F(StartupTest, WithoutTheOptionTheUsersSettingsFileCounts)
{
    std::filesystem::create_directories(dir / "config" / "kolbrix");
    writeText(dir / "config" / "kolbrix" / "Kolbrix.ini", settingsBytes(handSwitch()));
    const CliResult r = runWithUserSettings(dir / "config", {"--port=sim", "search"});
    EXPECT_EQ(r.code, ExitOk);
    EXPECT_NE(r.out.find(kPromptIdle12V), std::string::npos) << r.out;
}

TEST_F(StartupTest, QuickAndDirtyBoardCannotReadOrDetect)
{
    SettingsRecord qd;
    qd.B1 = false;
    qd.QD = true;
    qd.Schalter = 2;
    writeText(path("k.ini"), settingsBytes(qd));
    for (const char* command : {"detect", "read"}) {
        std::vector<std::string> args{"--port=sim", "--settings=" + path("k.ini"), command};
        // read without a file name is a usage error of its own and would give the expected exit
        // code for the wrong reason.
        if (std::string(command) == "read")
            args.push_back(path("r.hex"));
        const CliResult r = runKolbrix(args);
        EXPECT_EQ(r.code, ExitUsage) << command;
        // ExitUsage has many causes, so the message has to name the board as the reason.
        EXPECT_NE(r.err.find("Quick and Dirty"), std::string::npos) << r.err;
    }
    // The refusal comes before the output file is created, so no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(path("r.hex")));
}

}  // namespace
}  // namespace kolbrix::testing
