// A user's own parts file with a made-up part of a known family: the type list, --help,
// --type, detection and the simulated chip know it, and it burns on the strict chip.
#include <algorithm>
#include <cstdlib>

#include "chip/parts_catalogue.h"
#include "cli_harness.h"

namespace kolbrix::testing {
namespace {

// Half a 16F628A's memory and EEPROM under an ID no part has.
constexpr const char* kUserParts = "# a smaller 16F628A\n"
                                   "[part.16F614Z]\n"
                                   "parent = \"16F628A\"\n"
                                   "program_words = 1024\n"
                                   "eeprom_bytes = 64\n"
                                   "device_id = 0x11E0\n";

class UserPartsCliTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        writeText(path("mine.toml"), kUserParts);
    }
    CliResult withParts(std::vector<std::string> args)
    {
        args.insert(args.begin(), "--parts=" + path("mine.toml"));
        return cli(args);
    }
};

TEST_F(UserPartsCliTest, TheListTheHelpAndTypeKnowTheUsersPart)
{
    CliResult r = withParts({"types"});
    ASSERT_EQ(r.code, ExitOk) << r.err;
    // The user's entry comes after the built-in ones.
    const std::size_t builtIn = std::get<0>(readPartsCatalogue())->types().size();
    EXPECT_NE(r.out.find(std::to_string(builtIn) + "  16F614Z       --type=16f614z\n"), std::string::npos) << r.out;
    r = withParts({"--help"});
    EXPECT_NE(r.out.find(" 16f614z"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--parts"), std::string::npos) << r.out;

    // The next run without the file has the built-in list again.
    r = cli({"types"});
    EXPECT_EQ(r.out.find("16F614Z"), std::string::npos) << r.out;
    r = cli({"--type=16f614z", "detect"});
    EXPECT_EQ(r.code, ExitUsage) << r.out << r.err;
}

TEST_F(UserPartsCliTest, DetectedAndBurntOnTheStrictChip)
{
    const std::vector<std::string> chip{"--sim-strict", "--sim-chip=16F614Z", "--sim-state=" + path("chip.hex")};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), chip.begin(), chip.end());
        return withParts(args);
    };
    CliResult r = run({"detect"});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("PIC-Typ: 16F614Z, Device-ID 0x11E0"), std::string::npos) << r.out;

    // The last word and EEPROM byte of the part's own sizes.
    std::string file = wordRecord(0, {0x2801, 0x1234}) + wordRecord(0x3FF, {0x0FED});
    file += wordRecord(0x2100, {0x12}) + wordRecord(0x2100 + 63, {0x34}) + wordRecord(0x2007, {0x3F70});
    writeText(path("in.hex"), file + kEndRecord);
    for (const char* profile : {"--normal", "--fast"}) {
        SCOPED_TRACE(profile);
        r = run({profile, "--type=16f614z", "--eeprom", "program", path("in.hex")});
        ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
        r = run({profile, "--eeprom", "verify", path("in.hex")});
        EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
    }
    const ImageCells chipCells = loadCells(path("chip.hex"));
    EXPECT_EQ(chipCells[0x3FF], 0x0FED);
    EXPECT_EQ(chipCells[0x2100 + 63], 0x34);
    EXPECT_EQ(chipCells[0x400], AbsentMark) << "the chip has 1024 words";

    // A word beyond the part's memory is refused as too large for it.
    writeText(path("big.hex"), wordRecord(0x400, {0x0001}) + kEndRecord);
    r = run({"--type=16f614z", "program", path("big.hex")});
    EXPECT_NE(r.code, ExitOk);
    EXPECT_NE((r.out + r.err).find("16F614Z"), std::string::npos) << r.out << r.err;
}

// The files in the user's parts folder count without --parts; a broken one is told with its
// name and line, and the built-in list stays.
TEST_F(UserPartsCliTest, ThePartsFolderAndABrokenFile)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
    std::filesystem::create_directories(path("config/kolbrix/parts.d"));
    writeText(path("config/kolbrix/parts.d/mine.toml"), kUserParts);
    CliResult r = cli({"types"});
    EXPECT_NE(r.out.find("16F614Z"), std::string::npos) << r.out << r.err;

    writeText(path("config/kolbrix/parts.d/zz-broken.toml"), "[part.16F614Y]\nparent = \"16F628A\"\nid = 1\n");
    r = cli({"types"});
    EXPECT_EQ(r.code, ExitOk);
    EXPECT_NE(r.err.find("Teiledatei nicht geladen: " + path("config/kolbrix/parts.d/zz-broken.toml")
                         + ", Zeile 3: [part.16F614Y]: unbekanntes Feld „id“\nEs gilt die eingebaute Typliste."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("20  16F886/887"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("16F614Z"), std::string::npos) << r.out;
    if (old)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// --help names the types that take each calibration option from the type list in use, so
// a user's part of a family with a calibration word is among them.
TEST_F(UserPartsCliTest, TheHelpNamesTheUsersPartWhereItsFamilyTakesAnOption)
{
    writeText(path("calibrated.toml"), "[part.16F886Z]\nparent = \"16F886\"\ndevice_id = 0x3FC0\n");
    const CliResult r = cli({"--parts=" + path("calibrated.toml"), "--help"});
    ASSERT_EQ(r.code, ExitOk) << r.err;
    // The help's "Typen" line of an option: the option's paragraph up to the next option.
    const auto typesOf = [&](std::string_view option, std::string_view label) {
        const std::size_t at = r.out.find("\n" + std::string(option) + ": ");
        const std::size_t end = r.out.find("\n--", at + 1);
        const std::size_t line = r.out.find(label, at);
        return at == std::string::npos || line > end ? std::string() : r.out.substr(line, end - line);
    };
    EXPECT_NE(typesOf("--calword", "Typen (0x2009):").find("16F886/887, 16F886Z"), std::string::npos) << r.out;
    EXPECT_NE(typesOf("--config2", "Typen:").find("16F886Z"), std::string::npos) << r.out;
    EXPECT_EQ(typesOf("--calword2", "Typen:").find("16F886Z"), std::string::npos) << r.out;
    EXPECT_EQ(typesOf("--osccal", "Typen:"), "Typen: 12F629/675, 16F630/676") << r.out;
}

}  // namespace
}  // namespace kolbrix::testing
