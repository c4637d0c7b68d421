// The listing command: the window's listing on stdout, no port, the file read once.
#include <sys/stat.h>

#include "cli_harness.h"
#include "viewers/disassembler.h"

namespace kolbrix::testing {
namespace {

// Writes words at 0, 1, 5 and 0x900. The gap and the far word let a test see both how the listing
// handles absent cells and where it ends.
class DisasmTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        hex = path("prog.hex");
        // One word beyond a 16F84 and beyond a 16F628.
        writeText(hex,
                  wordRecord(0, {0x1683, 0x2805}) + wordRecord(5, {0x3441}) + wordRecord(0x900, {0x0008}) + kEndRecord);
    }
    std::string hex;
};

TEST_F(DisasmTest, ListingOnStdoutIsTheWindowsListingOfTheTypesRange)
{
    struct Case {
        std::vector<std::string> typeOption;
        int last;
        bool wordsBeyond;
    };
    // Without --type the range is that of a 16F84, up to 0x3FF. The word at 0x900 lies behind
    // 0x3FF and 0x7FF but within 0x1FFF, so only the 16F877 lists it.
    const Case cases[] = {
        {{}, 0x3FF, true},
        {{"--type=16f84a"}, 0x3FF, true},
        {{"--type=16f628"}, 0x7FF, true},
        {{"--type=16f877"}, 0x1FFF, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.typeOption;
        args.insert(args.end(), {"disasm", hex});
        const CliResult r = cli(args);
        const std::string name = c.typeOption.empty() ? "no --type" : c.typeOption[0];
        EXPECT_EQ(r.code, ExitOk) << name << "\n" << r.err;
        // The expected text comes from the disassembler's own listing(), so stdout has to match it
        // byte for byte, with no extra line from the command.
        EXPECT_EQ(r.out, listing(loadCells(hex), c.last, hex)) << name;
        EXPECT_EQ(r.out.find(" 0900 0008        RETURN") != std::string::npos, !c.wordsBeyond) << name;
        // The word at 0x900 is either listed or counted on stderr, so a word that drops out of the
        // listing is always reported.
        EXPECT_EQ(r.err.find("1 Programmwörter der Datei liegen hinter dem Ende") != std::string::npos, c.wordsBeyond)
            << name << "\n"
            << r.err;
    }
}

TEST_F(DisasmTest, FileThatCannotBeLoadedIsAUsageErrorWithTheReason)
{
    writeText(path("bad.hex"), ":0200000000G0CE\n");
    std::filesystem::create_directory(path("folder.hex"));
    // Nobody ever writes into the FIFO: a listing that opened it would wait forever.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {path("missing.hex"), "nicht gefunden"},
        {path("folder.hex"), path("folder.hex") + " ist ein Ordner, keine gewöhnliche Datei"},
        {path("pipe"), path("pipe") + " ist eine FIFO (benannte Pipe), keine gewöhnliche Datei"},
        {path("bad.hex"), "ungültiges Zeichen 'G'"},
    };
    for (const Case& c : cases) {
        const CliResult r = cli({"disasm", c.file});
        EXPECT_EQ(r.code, ExitUsage) << c.file;
        // Whoever redirects stdout into a file must not find an error text in it.
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.file << "\n" << r.err;
    }
}

TEST_F(DisasmTest, ChecksumWarningGoesToStderrAndTheListingStillComes)
{
    std::string record = wordRecord(0, {0x3041});
    // The record ends in a single line-end character, so the second to last one is the low
    // checksum digit. The data stay as they are.
    record[record.size() - 2] = record[record.size() - 2] == '0' ? '1' : '0';
    writeText(hex, record + kEndRecord);
    const CliResult r = cli({"disasm", hex});
    EXPECT_EQ(r.code, ExitOk);
    EXPECT_NE(r.err.find("Prüfsumme"), std::string::npos) << r.err;
    // 0x3041 is MOVLW with the literal 0x41, which is the letter A. Lines of the listing end in CR
    // LF on stdout too.
    EXPECT_NE(r.out.find(" 0000 3041        MOVLW   41h          ; 'A' \r\n"), std::string::npos) << r.out;
}

TEST_F(DisasmTest, NoPortIsTouched)
{
    const std::string trace = path("trace.txt");
    // Each set of options would leave a mark if a port were used: a trace file, devices that do
    // not exist, or a failed search.
    const std::vector<std::vector<std::string>> options = {
        {"--trace=" + trace},
        {"--port=ppdev", "--parport=LPT1=" + path("no-parport0"), "--parport=LPT2=" + path("no-parport1")},
        {"--sim-lpt=none"},  // a search would end with "no programmer"
    };
    for (std::vector<std::string> args : options) {
        args.insert(args.end(), {"disasm", hex});
        const CliResult r = cli(args);
        EXPECT_EQ(r.code, ExitOk) << args[0] << "\n" << r.err;
        EXPECT_EQ(r.out, listing(loadCells(hex), 0x3FF, hex)) << args[0];
        // Unlike the chip commands, the listing does not announce a simulated board either.
        EXPECT_EQ(r.err.find("Progler"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("simuliert"), std::string::npos) << r.err;
    }
    // Only the first set of options names the trace file, so one check after the loop is enough.
    EXPECT_FALSE(std::filesystem::exists(trace));
}

}  // namespace
}  // namespace kolbrix::testing
