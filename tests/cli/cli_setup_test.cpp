// "kolbrix-cli setup": the setup dialog's choice on the stored record, without a port.
#include <cstdlib>
#include <optional>

#include "cli_harness.h"
#include "link/settings_file.h"

namespace kolbrix::testing {
namespace {

// Runs the setup command as a user would and decodes the settings file it leaves, so a choice is
// judged by its exit code, its output and the stored record. The helper setup() puts the given
// options behind a fixed command line on k.ini, and stored() reads that same file back, so
// consecutive calls within one test build on each other. Tests that need a different path, or the
// user's own settings path, call runKolbrix directly and prepare the file themselves. Refusals are
// checked on disk as well: the file must be absent or byte for byte what it was.
class SetupTest : public CliTest {
protected:
    CliResult setup(std::vector<std::string> options)
    {
        // Options for the whole program stand before the command word, those of setup after it.
        // The trace file is named so that a test can check it was never created.
        std::vector<std::string> args{"--port=sim", "--settings=" + path("k.ini"), "--trace=" + path("t.txt"), "setup"};
        args.insert(args.end(), options.begin(), options.end());
        return runKolbrix(args);
    }
    SettingsRecord stored()
    {
        const std::string bytes = readText(path("k.ini"));
        // The span only views the string's buffer, so bytes has to stay alive until decoding is
        // done. The file's real size is passed, which lets the decoder judge the length itself.
        const auto record =
            decodeSettingsRecord(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // Not an ASSERT, because a fatal assertion cannot stand in a function that returns a
        // value. After a failure the caller gets a default record and its comparisons still run.
        EXPECT_TRUE(record.has_value());
        return record.value_or(SettingsRecord{});
    }
};

TEST_F(SetupTest, ChoicesAreAppliedLikeTheDialogAndStored)
{
    struct Case {
        std::vector<std::string> options;
        // The stored numbers as the rows show them: Treiber 0 is 7406, 1 is 7407, 2 is AN589;
        // Schalter 1 is pnp, 2 is by hand, 3 is AN589.
        int treiber, schalter;
        bool qd, b1, autoSpeed;
        // Speed is stored as a hundred times the option, so --speed=7 becomes 700.
        int speed;
    };
    // Each run starts from what the previous one stored.
    const Case cases[] = {
        {{"--qd"}, 1, 2, true, false, true, 0},
        {{"--b1"}, 1, 1, false, true, true, 0},
        {{"--treiber=7406"}, 0, 1, false, false, true, 0},  // unticking the presets keeps the switch
        {{"--schalter=AN589"}, 2, 3, false, false, true, 0},  // AN589 in one group is the FA preset
        {{"--treiber=7407", "--schalter=hand", "--speed=7"}, 1, 2, false, false, false, 700},
        {{"--speed=auto"}, 1, 2, false, false, true, 700},  // automatic again, Speed kept
    };
    // The order of the rows matters. The row with 7406 expects Schalter 1 only because --b1 stored
    // it just before, and the last row finds 700 only because the row above it set it.
    for (const Case& c : cases) {
        const CliResult r = setup(c.options);
        // Fatal, since a failed run would leave the following rows starting from the wrong record.
        ASSERT_EQ(r.code, ExitOk) << c.options.front() << "\n" << r.err;
        const SettingsRecord s = stored();
        EXPECT_EQ(s.marker, 5);
        EXPECT_EQ(s.Treiber, c.treiber) << c.options.front();
        EXPECT_EQ(s.Schalter, c.schalter) << c.options.front();
        EXPECT_EQ(s.QD, c.qd) << c.options.front();
        EXPECT_EQ(s.B1, c.b1) << c.options.front();
        EXPECT_EQ(s.AutoSpeed, c.autoSpeed) << c.options.front();
        EXPECT_EQ(s.Speed, c.speed) << c.options.front();
        EXPECT_FALSE(std::filesystem::exists(path("t.txt"))) << "no port, no trace";
    }
    // The last row left Schalter at 2, which is the setting shown here as von Hand.
    EXPECT_NE(setup({}).out.find("Schalter: von Hand"), std::string::npos) << "without options it only shows";
}

TEST_F(SetupTest, MistakesAndUnwritablePlacesAreUsageErrors)
{
    // The first two lists contradict themselves: --qd stands for Treiber 1 while 7406 is 0, and
    // the two presets want different switches. The other two give a value that is not accepted.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--qd", "--treiber=7406"}, {"--qd", "--b1"}, {"--speed=11"}, {"--treiber=7405"}}) {
        const CliResult r = setup(options);
        EXPECT_EQ(r.code, ExitUsage) << options.front();
        // No k.ini exists beforehand, so its absence proves that a refused call did not even write
        // the defaults.
        EXPECT_FALSE(std::filesystem::exists(path("k.ini"))) << options.front();
    }
    // Directories cannot be created below /proc, not even by root, so this place is unwritable
    // whoever runs the test.
    const CliResult r = runKolbrix({"--port=sim", "--settings=/proc/kolbrix/k.ini", "setup", "--b1"});
    EXPECT_EQ(r.code, ExitUsage);
    EXPECT_NE(r.err.find("/proc/kolbrix/k.ini"), std::string::npos) << r.err;
}

TEST_F(SetupTest, AnUnusableRecordIsOverwrittenSayingSo)
{
    SettingsRecord unusable;
    // Only Treiber is out of range, as the options give 0 to 2. The marker keeps its default, so
    // the record still counts as one of this format and may be overwritten without --replace.
    unusable.Treiber = 3;
    const SettingsBytes bytes = encodeSettingsRecord(unusable);
    writeText(path("k.ini"), std::string(bytes.begin(), bytes.end()));
    const CliResult r = setup({"--b1"});
    EXPECT_EQ(r.code, ExitOk) << r.err;
    EXPECT_NE(r.out.find("nicht verwendbar und werden überschrieben"), std::string::npos) << r.out;
    EXPECT_EQ(stored().B1, true);
    // The value belongs to the --b1 preset and shows that the bad 3 did not survive.
    EXPECT_EQ(stored().Treiber, 1);
}

// Whatever is not a settings record is never written over: not directly, not through a
// link, not when only its marker is wrong. A named folder that does not exist is not made.
TEST_F(SetupTest, NothingButASettingsRecordIsWrittenOver)
{
    const std::string hex = wordRecord(0, {0x3007, 0x2800}) + kEndRecord;
    writeText(path("blink.hex"), hex);
    // The link points at the HEX file, so writing through it would destroy a program.
    std::filesystem::create_symlink(path("blink.hex"), path("link.ini"));
    const SettingsBytes record = encodeSettingsRecord(SettingsRecord{});
    // A complete record plus one byte. The start-up accepts a longer file for reading, but setup
    // must not write over one.
    writeText(path("longer.ini"), std::string(record.begin(), record.end()) + "x");
    // With its newline this text is 24 bytes long, so its length alone does not give it away; its
    // content has to.
    writeText(path("text.ini"), "24 Byte Text, kein Satz\n");
    for (const char* name : {"blink.hex", "link.ini", "longer.ini", "text.ini"}) {
        const std::string before = readText(path(name));
        // --replace is given on purpose: it is meant for records with another marker and must not
        // open the way to other files.
        const CliResult r = runKolbrix({"--settings=" + path(name), "setup", "--replace", "--speed=3"});
        EXPECT_EQ(r.code, ExitUsage) << name;
        EXPECT_NE(r.err.find(path(name) + " ist keine Einstellungsdatei"), std::string::npos) << r.err;
        EXPECT_EQ(readText(path(name)), before) << name;
    }
    // The unchanged content is not enough here. Putting a new file in the link's place would leave
    // blink.hex intact and still lose the link.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.ini")));

    const CliResult r = runKolbrix({"--settings=" + path("nonexist/dir/k.ini"), "setup", "--b1"});
    EXPECT_EQ(r.code, ExitUsage);
    EXPECT_NE(r.err.find("der Ordner " + path("nonexist/dir") + " existiert nicht"), std::string::npos) << r.err;
    // Looks at the upper of the two missing folders, so a half-made path would be noticed too.
    EXPECT_FALSE(std::filesystem::exists(path("nonexist")));
}

// A record another version wrote at the user's own settings path: refused, saying how to
// replace it; replaced on request by this version's record with the choice over the defaults.
TEST_F(SetupTest, RecordOfAnotherVersionIsReplacedOnRequest)
{
    const std::filesystem::path config = dir / "config";
    const std::filesystem::path file = config / "kolbrix" / "Kolbrix.ini";
    std::filesystem::create_directories(file.parent_path());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because a later setenv may invalidate the pointer from getenv. The
    // optional keeps an unset variable apart from an empty one, so it can be unset again at the
    // end.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Treiber 2 and Speed 900 differ from what is expected after a replacement, so a field taken
    // over by mistake would show. The reserved field is the one checked to come through.
    SettingsRecord foreign;
    foreign.reserved = 0x1234;
    foreign.Treiber = 2;
    foreign.Schalter = 3;
    foreign.AutoSpeed = false;
    foreign.Speed = 900;
    struct Case {
        const char* name;
        std::int32_t marker;
        std::vector<std::string> options;
        int code;
        const char* says;  // on stdout when it worked, else on stderr
        int speed;  // stored afterwards; -1: the file as it was
    };
    const Case cases[] = {
        {"refused", 4, {"--speed=3"}, ExitUsage, "einer anderen Version (Formatkennung 4) und wird nur auf Wunsch ersetzt (setup --replace ersetzt sie)", -1},
        {"only shown", 4, {}, ExitOk, "es gelten die Voreinstellungen (setup --replace ersetzt sie)", -1},
        {"choice that does not fit", 6, {"--replace", "--qd", "--treiber=7406"}, ExitUsage, "", -1},
        {"replaced", 4, {"--replace", "--speed=3"}, ExitOk, "(Formatkennung 4) ist ersetzt", 300},
        {"replaced, nothing chosen", 6, {"--replace"}, ExitOk, "(Formatkennung 6) ist ersetzt", 0},
    };
    for (const Case& c : cases) {
        foreign.marker = c.marker;
        const SettingsBytes bytes = encodeSettingsRecord(foreign);
        const std::string before(bytes.begin(), bytes.end());
        // Written anew for each row, so unlike the dialog test these rows do not depend on one
        // another.
        writeText(file, before);
        std::vector<std::string> args{"setup"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = runKolbrix(args);
        EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
        EXPECT_NE((c.code == ExitOk ? r.out : r.err).find(c.says), std::string::npos) << c.name << "\n" << r.out << r.err;
        const std::string after = readText(file);
        // Covers the refused rows and also the successful one that only shows the settings:
        // looking must not replace the record either.
        if (c.speed < 0) {
            EXPECT_EQ(after, before) << c.name;
            continue;
        }
        const auto stored = decodeSettingsRecord(std::span(reinterpret_cast<const std::uint8_t*>(after.data()), after.size()));
        ASSERT_TRUE(stored.has_value()) << c.name;
        EXPECT_EQ(stored->marker, 5) << c.name;
        EXPECT_EQ(stored->reserved, 0x1234) << c.name;
        EXPECT_EQ(stored->Treiber, 1) << c.name << ": the defaults, not the other version's fields";
        EXPECT_EQ(stored->Speed, c.speed) << c.name;
        // Automatic speed holds exactly when no speed was chosen: --speed=3 gives 300 and false,
        // --replace alone gives 0 and true.
        EXPECT_EQ(stored->AutoSpeed, c.speed == 0) << c.name;
    }
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// What a user typed one after the other: every call keeps what the others stored.
TEST_F(SetupTest, OneOptionChangesOneThing)
{
    // AN589 named for one group sets both, here Schalter 3 along with Treiber 2.
    ASSERT_EQ(setup({"--treiber=an589"}).code, ExitOk);
    EXPECT_EQ(stored().Schalter, 3);
    const CliResult half = setup({"--treiber=7407"});
    // 7407 alone would leave Treiber 1 beside the stored Schalter 3, half of the AN589 pair. The
    // call is refused and the stored pair stays.
    EXPECT_EQ(half.code, ExitUsage);
    EXPECT_NE(half.err.find("AN589 / FA gilt nur für Treiber und Schalter zusammen"), std::string::npos) << half.err;
    EXPECT_EQ(stored().Treiber, 2);
    // Leaving the pair takes both groups in a single call.
    ASSERT_EQ(setup({"--treiber=7407", "--schalter=pnp"}).code, ExitOk);
    ASSERT_EQ(setup({"--speed=7"}).code, ExitOk);
    const SettingsRecord s = stored();
    EXPECT_EQ(s.Treiber, 1);
    EXPECT_EQ(s.Schalter, 1);
    EXPECT_EQ(s.Speed, 700);
}

}  // namespace
}  // namespace kolbrix::testing
