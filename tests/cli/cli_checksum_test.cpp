// kolbrix-cli checksum, and the checksum line after program, verify and read.
#include "cli_harness.h"

namespace kolbrix::testing {
namespace {

class ChecksumTest : public CliTest {
protected:
    std::string file(const std::string& name, const std::string& records)
    {
        writeText(path(name), records + kEndRecord);
        return path(name);
    }
    std::string lineWith(const std::string& text, const std::string& start)
    {
        const auto at = text.find(start);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    }
};

// The expectations start from the published blank values (16F628 0x35FF, 16F84 0x3BFF,
// 16F877 0x1BFF) and take out what the file puts in place of erased cells.
TEST_F(ChecksumTest, NamesTheFilesChecksumForTheType)
{
    struct Case {
        std::vector<std::string> args;
        std::string records;
        int code;
        std::string out;
        std::string err;
    };
    const std::string noType = "kolbrix-cli: Hinweis: ohne --type gilt der 16F84/84A\n";
    const Case cases[] = {
        {{"--type=16f628"}, "", ExitOk, "Prüfsumme 0x35FF\n", ""},
        {{"--type=16f877"}, "", ExitOk, "Prüfsumme 0x1BFF\n", ""},
        {{}, "", ExitOk, "Prüfsumme 0x3BFF\n", noType},
        // 0x2800 for 0x3FFF, 0x3D70 for 0x3DFF; IDs and EEPROM do not count.
        {{"--type=16f628"},
         wordRecord(0, {0x2800}) + wordRecord(0x2007, {0x3F70}) + wordRecord(0x2000, {1, 2, 3, 4})
             + wordRecord(0x2100, {0x12}),
         ExitOk,
         "Prüfsumme 0x1D71\n",
         ""},
        // Protected: IDs 1 2 3 4 in place of the program words.
        {{"--type=16f628"},
         wordRecord(0x2007, {0x0370}) + wordRecord(0x2000, {1, 2, 3, 4}),
         ExitOk,
         "Prüfsumme 0x13A4\n",
         ""},
        {{},
         wordRecord(0x400, {0x2800, 0x2800}),
         ExitUsage,
         "",
         noType + "kolbrix-cli: Prüfsumme: keine, 2 Programmwörter der Datei liegen hinter dem Ende des 16F84/84A\n"},
        {{"--type=16f628"}, wordRecord(0x400, {0x2800, 0x2800}), ExitOk, "Prüfsumme 0x0601\n", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string hex = file("f" + std::to_string(n++) + ".hex", c.records);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"checksum", hex});
        // No port is opened: the real one would need a board.
        args.insert(args.begin(), "--port=ppdev");
        const CliResult r = cli(args);
        EXPECT_EQ(r.code, c.code) << hex;
        EXPECT_EQ(r.out, c.out) << hex;
        EXPECT_EQ(r.err, c.err) << hex;
    }
}

TEST_F(ChecksumTest, AFileThatDoesNotLoadHasNone)
{
    const CliResult missing = cli({"checksum", path("none.hex")});
    EXPECT_EQ(missing.code, ExitUsage);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("nicht gefunden"), std::string::npos) << missing.err;
    const CliResult broken = cli({"--type=16f628", "checksum", file("bad.hex", ":0200000")});
    EXPECT_EQ(broken.code, ExitUsage);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(cli({"checksum"}).code, ExitUsage);
}

// After a clean burn and compare the chip holds the file with its configuration and IDs as
// they went out: the number the file has on its own, or the one --config makes; "read" gives
// the chip's, the same.
TEST_F(ChecksumTest, ProgramVerifyAndReadEndWithTheChipsChecksum)
{
    const std::string hex = file("p.hex",
                                 wordRecord(0, {0x3007, 0x009F, 0x2801}) + wordRecord(0x7FF, {0x2800})
                                     + wordRecord(0x2000, {1, 2, 3, 4}) + wordRecord(0x2007, {0x3F70}));
    const std::string sim = "--sim-state=" + path("chip.hex");
    const CliResult blank = cli({"--sim-chip=16F628", sim, "--type=16f628", "read", path("blank.hex")});
    EXPECT_EQ(lineWith(blank.out, "Prüfsumme"), "Prüfsumme 0x35FF") << blank.out;

    const std::string fileSum = cli({"--type=16f628", "checksum", hex}).out;
    ASSERT_EQ(fileSum.substr(0, 10), "Prüfsumme") << fileSum;
    for (const char* command : {"program", "verify"}) {
        const CliResult r = cli({"--sim-chip=16F628", sim, "--type=16f628", command, hex});
        EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
        EXPECT_EQ(lineWith(r.out, "Prüfsumme") + "\n", fileSum) << command;
    }
    const CliResult read = cli({"--sim-chip=16F628", sim, "--type=16f628", "read", path("back.hex")});
    EXPECT_EQ(lineWith(read.out, "Prüfsumme") + "\n", fileSum);

    // Code protection set by --config: the IDs count in place of the program.
    const CliResult burnt = cli({"--sim-chip=16F628", sim, "--type=16f628", "--config=0x0370", "program", hex});
    EXPECT_EQ(lineWith(burnt.out, "Prüfsumme"), "Prüfsumme 0x13A4") << burnt.out;
    const CliResult protectedRead = cli({"--sim-chip=16F628", sim, "--type=16f628", "read", path("cp.hex")});
    EXPECT_EQ(lineWith(protectedRead.out, "Prüfsumme"), "Prüfsumme 0x13A4") << protectedRead.out;
}

}  // namespace
}  // namespace kolbrix::testing
