// The files of a run: one file in two roles, input from a pipe, the simulated chip's state
// file, and files that do not fit the chip.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "cli_harness.h"
#include "link/settings_file.h"

namespace kolbrix::testing {
namespace {

// Every test starts with a valid two-word program in prog.hex. A refusal therefore comes from the
// role or size under test and not from a damaged input file.
class FilesTest : public CliTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because it creates the folder that path() points into.
        CliTest::SetUp();
        hex = path("prog.hex");
        // Word 0 is 0x3007 and word 1 is 0x2800. Tests that look into a state file after a burn
        // check cell 1 for that 0x2800.
        writeText(hex, wordRecord(0, {0x3007, 0x2800}) + kEndRecord);
    }
    // Tells whether a path still leads to the same file, whatever its content. The stat result is
    // not checked, so a path that does not exist gives the zero from the initialiser.
    ino_t inode(const std::string& p) const
    {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_ino;
    }
    std::string hex;
};

TEST_F(FilesTest, OneFileInTwoRolesIsRefusedAndEveryFileStaysAsItWas)
{
    const std::string state = path("state.hex");
    const std::string settings = path("k.ini");
    writeText(state, wordRecord(0, {0x1234}) + kEndRecord);
    // A default record in its encoded form, so the settings file these runs name has real content
    // that could be damaged.
    const SettingsBytes record = encodeSettingsRecord(SettingsRecord{});
    writeText(settings, std::string(record.begin(), record.end()));
    // The link has a different name but leads to the same file, so a comparison of path strings
    // alone would miss this case.
    std::filesystem::create_symlink(hex, path("alias.hex"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // Each case gives one file two roles in the same run. The roles that write, such as the trace,
    // would destroy what the other role needs, so the refusal has to come before anything is
    // opened for writing.
    const Case cases[] = {
        {"trace/input", {"--settings=" + settings, "--trace=" + hex, "program", hex}},
        {"trace/input by a link", {"--settings=" + settings, "--trace=" + path("alias.hex"), "program", hex}},
        {"trace/state", {"--settings=" + settings, "--trace=" + state, "--sim-state=" + state, "program", hex}},
        {"trace/settings", {"--settings=" + settings, "--trace=" + settings, "search"}},
        {"state/input", {"--settings=" + settings, "--sim-state=" + hex, "program", hex}},
        {"state/output", {"--settings=" + settings, "--sim-state=" + state, "read", state}},
    };
    const std::string hexBefore = readText(hex), stateBefore = readText(state), settingsBefore = readText(settings);
    // All three files are compared after every case, not only the one with two roles. They are not
    // rebuilt between cases, so they must survive the whole list.
    for (const Case& c : cases) {
        std::vector<std::string> args{"--port=sim"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = runKolbrix(args);
        EXPECT_EQ(r.code, ExitUsage) << c.name;
        EXPECT_NE(r.err.find("dieselbe Datei"), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(readText(hex), hexBefore) << c.name;
        EXPECT_EQ(readText(state), stateBefore) << c.name;
        EXPECT_EQ(readText(settings), settingsBefore) << c.name;
    }
}

TEST_F(FilesTest, StateFileIsWrittenOnlyWhenTheChipChanged)
{
    const std::string state = path("state.hex");
    // No state file exists yet, so this burn creates the one that the later runs are compared
    // with.
    ASSERT_EQ(cli({"--sim-state=" + state, "program", hex}).code, ExitOk);
    const std::string before = readText(state);
    const ino_t written = inode(state);
    for (const char* command : {"detect", "search"}) {
        ASSERT_EQ(cli({"--sim-state=" + state, command}).code, ExitOk) << command;
        EXPECT_EQ(readText(state), before) << command;
        // A replacement with equal bytes passes the text comparison above, but it shows here as a
        // new inode.
        EXPECT_EQ(inode(state), written) << command << ": the file was not even replaced";
    }
    ASSERT_EQ(cli({"--sim-state=" + state, "erase"}).code, ExitOk);
    // The counterpart to the loop: erasing the burnt words changes the chip, so this time the file
    // must be written.
    EXPECT_NE(readText(state), before);
}

// The lock file of --sim-state goes with the run however it ended; one left by a run that
// died holds no lock and does not stop the next.
TEST_F(FilesTest, StateLockIsGoneAfterEveryRun)
{
    const std::string state = path("state.hex");
    const std::string lock = state + ".lock";
    struct Case {
        const char* name;
        std::string stateBefore;  // empty: no state file
        bool staleLock;
        std::vector<std::string> args;
        int code;
    };
    // The cases end a run at different points: after a burn, after a mere detection, on a state
    // file that is refused and on a missing programmer. In the refused one the word lies at 0x7FF,
    // while the last program word of a 16F84A is 0x3FF.
    const Case cases[] = {
        {"program", "", false, {"program", hex}, ExitOk},
        {"detect, state never written", "", false, {"detect"}, ExitOk},
        {"left by a dead run", "", true, {"detect"}, ExitOk},
        {"state refused", wordRecord(0x7FF, {0x0001}) + kEndRecord, false, {"--sim-chip=16F84A", "erase"}, ExitUsage},
        {"no programmer", "", false, {"--sim-lpt=none", "detect"}, ExitNoProgrammer},
    };
    for (const Case& c : cases) {
        // Removes what the previous case burnt, so each case sees only the state listed for it.
        std::filesystem::remove(state);
        if (!c.stateBefore.empty())
            writeText(state, c.stateBefore);
        // The system drops an flock when its process ends, so a dead run leaves only the file name
        // behind. An empty file that nobody has locked stands for that.
        if (c.staleLock)
            writeText(lock, "");
        std::vector<std::string> args{"--sim-state=" + state};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = cli(args);
        EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(lock)) << c.name;
    }
}

// A second run waits for the first one's lock, then takes its turn on a lock file of its own.
TEST_F(FilesTest, RunWaitsForTheHolderOfTheStateLock)
{
    const std::string state = path("state.hex");
    const std::string lock = state + ".lock";
    // An flock belongs to the open file description, not to the process. The lock held here
    // therefore also blocks a second open of the same file within this process, which lets holder
    // and waiter be two threads of one test.
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Atomic because it is read while the second thread still runs. The plain r is read only after
    // the join.
    std::atomic<bool> done = false;
    CliResult r;
    std::thread second([&] {
        r = cli({"--sim-state=" + state, "program", hex});
        done = true;
    });
    // Gives a run that ignores the lock time to finish and set done. A run that waits properly
    // leaves it false however long this pause lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the lock was not waited for";
    // As a holder lets go: the name first, then the lock.
    ::unlink(lock.c_str());
    ::close(held);
    second.join();
    EXPECT_EQ(r.code, ExitOk) << r.err;
    // Cell 1 holds the second word of prog.hex, so the run did burn after its wait and did not
    // merely give up with a good exit code.
    EXPECT_EQ(loadCells(state)[1], 0x2800);
    EXPECT_FALSE(std::filesystem::exists(lock));
}

TEST_F(FilesTest, StateFileLargerThanTheChipIsRefusedNotShrunk)
{
    const std::string state = path("state.hex");
    writeText(state, wordRecord(0x7FF, {0x0001}) + kEndRecord);  // a 2K word for a 1K chip
    const std::string before = readText(state);
    // An erase changes the chip and so would write the state back. Had the file been cut to 1K on
    // loading, the word at 0x7FF would be lost at that point.
    const CliResult r = cli({"--sim-chip=16F84A", "--sim-state=" + state, "erase"});
    EXPECT_EQ(r.code, ExitUsage);
    EXPECT_NE(r.err.find("mehr, als der simulierte PIC 16F84A fasst"), std::string::npos) << r.err;
    EXPECT_EQ(readText(state), before);
}

TEST_F(FilesTest, InputFromAPipeIsReadOnceAndProgrammed)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string content = readText(hex);
    // Opening a FIFO for writing blocks until someone opens it for reading. The writer needs a
    // thread of its own, or the test would hang before the run starts.
    std::thread writer([&] { std::ofstream(fifo) << content; });
    const std::string state = path("state.hex");
    const CliResult r = cli({"--sim-state=" + state, "program", fifo});
    // Joined before the ASSERT, which leaves the function on failure. Destroying a thread that is
    // still joinable would end the whole test program.
    writer.join();
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_EQ(loadCells(state)[1], 0x2800) << "the reload before burning used what was read";
}

// A FIFO nobody writes into, where a file is read that is not the command's input: refused
// before it is opened, since the read would wait forever.
TEST_F(FilesTest, AFifoInAnyOtherRoleIsRefusedNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "config" / "kolbrix");
    // The settings file used when no --settings is given, found through XDG_CONFIG_HOME, which is
    // set further down.
    ASSERT_EQ(::mkfifo((dir / "config" / "kolbrix" / "Kolbrix.ini").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    };
    const std::string isFifo = " ist eine FIFO (benannte Pipe), keine gewöhnliche Datei";
    const std::string userFile = (dir / "config" / "kolbrix" / "Kolbrix.ini").string();
    // Two of the cases name no settings file and so fall back on the user's. In the last one k.ini
    // does not exist, which leaves the state file as the only FIFO in that run.
    const Case cases[] = {
        {"--settings", {"--port=sim", "--settings=" + path("fifo"), "search"}, "Einstellungsdatei " + path("fifo") + isFifo},
        {"setup --settings", {"--settings=" + path("fifo"), "setup", "--b1"}, path("fifo") + isFifo},
        {"setup, the user's file", {"setup"}, userFile + isFifo},
        {"the user's file", {"--port=sim", "search"}, "Einstellungsdatei " + userFile + isFifo},
        {"--sim-state", {"--port=sim", "--settings=" + path("k.ini"), "--sim-state=" + path("fifo"), "program", hex},
         "--sim-state " + path("fifo") + isFifo},
    };
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because the setenv that follows may invalidate the pointer from getenv.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // Calls runKolbrix directly, since cli() would add its own --settings and hide the user's
    // file. The checks are EXPECT so that the loop always reaches the restore below; an early
    // return would leave the changed variable to later tests.
    for (const Case& c : cases) {
        const CliResult r = runKolbrix(c.args);
        EXPECT_EQ(r.code, ExitUsage) << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << "\n" << r.err;
    }
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(FilesTest, ParentTypeOnASuccessorAndTheReverseStopBeforeAnyWrite)
{
    struct Case {
        const char* chip;
        const char* type;
    };
    for (const Case& c : {Case{"16F628A", "16f628"}, Case{"16F628", "16f628a"}, Case{"16F877A", "16f877"},
                          Case{"16F877", "16f877a"}}) {
        // One state file per pair, so that its absence at the end speaks for this run alone.
        const std::string state = path(std::string("state") + c.chip + c.type + ".hex");
        const CliResult r =
            cli({std::string("--sim-chip=") + c.chip, "--type=" + std::string(c.type), "--sim-state=" + state, "program", hex});
        EXPECT_EQ(r.code, ExitWrongChip) << c.chip << " " << c.type;
        EXPECT_NE(r.out.find("Falscher PIC-Typ ausgewählt"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("O.K."), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(state)) << "the chip was not changed";
    }
}

TEST_F(FilesTest, FileLargerThanTheTypeIsRefusedWithTheChipUntouched)
{
    // Replaces the program from SetUp. The word at 0 fits a 16F84A, while those at 0x7FE and 0x7FF
    // lie beyond its last word 0x3FF, hence the 2 program words in the message.
    writeText(hex, wordRecord(0, {0x3007}) + wordRecord(0x7FE, {0x0001, 0x0002}) + kEndRecord);
    const std::string state = path("state.hex");
    const std::string trace = path("t.txt");
    struct Case {
        const char* name;
        std::vector<std::string> typeOption;
        bool portTouched;
    };
    // With --type the size is known in advance and the file is refused before the port is used.
    // Without it the chip has to be detected first, which leaves a trace file behind.
    const Case cases[] = {
        {"with --type", {"--type=16f84a"}, false},
        {"detected", {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--sim-chip=16F84A", "--sim-state=" + state, "--trace=" + trace};
        args.insert(args.end(), c.typeOption.begin(), c.typeOption.end());
        args.insert(args.end(), {"program", hex});
        const CliResult r = cli(args);
        EXPECT_EQ(r.code, ExitUsage) << c.name;
        EXPECT_NE(r.err.find("2 Programmwörter und 0 EEPROM-Bytes"), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(std::filesystem::exists(trace), c.portTouched) << c.name;
        EXPECT_FALSE(std::filesystem::exists(state)) << c.name << ": nothing was burnt";
        // The next case judges by whether this file exists, so it must not inherit one.
        std::filesystem::remove(trace);
    }
}

TEST_F(FilesTest, OptionMistakesAreUsageErrorsInGerman)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--trace=", "search"}, "--trace: leerer Wert"},
        {{"--settings=", "search"}, "--settings: leerer Wert"},
        {{"--port=sim", "--parport=LPT1=/dev/parport3", "search"}, "--parport gilt nur mit --port=ppdev"},
        {{"--port=ppdev", "--sim-chip=16F84", "search"}, "--sim-chip gilt nur mit --port=sim"},
        {{"--port=ppdev", "--sim-clock=real", "search"}, "--sim-clock gilt nur mit --port=sim"},
        {{"--bogus", "search"}, "unerwartetes Argument: --bogus"},
        {{"--port=sim", "--port=ppdev", "search"}, "--port ist 2-mal angegeben, erlaubt ist 1-mal"},
        {{}, "ein Befehl fehlt"},
    };
    for (const Case& c : cases) {
        // Run without the options cli() adds, so each message answers only the arguments listed;
        // the last case has none at all.
        const CliResult r = runKolbrix(c.args);
        EXPECT_EQ(r.code, ExitUsage) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kolbrix::testing
