// The chip commands of kolbrix-cli on the simulated board, the chip kept in --sim-state.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "appmodel/config_panel.h"
#include "cli/terminal_frontend.h"
#include "cli_harness.h"
#include "device/chip_operations.h"

namespace kolbrix::testing {
namespace {

// Takes the command line through program, verify, read, erase, unprotect and detect on a simulated
// PIC and judges it by exit code, printed text and the chip's cells. The fixture writes a hex file
// from programFile() and names a state file; chip() passes that state file to every run, so the
// runs of a test act on one chip. Tests therefore program first and look afterwards, or edit the
// state file in between to make a chip that differs. Where cases must not influence each other,
// the state file is removed at the start of the loop.
constexpr std::uint16_t kConfig628 = 0x3F70;  // INTRC, MCLR, BODEN, PWRT on, nothing protected

// A small 16F628 program with IDs, configuration word and EEPROM bytes at both ends.
// fitsOneK: without the words beyond a 16F84's program memory and EEPROM.
std::string programFile(bool withConfig = true, bool fitsOneK = false)
{
    // A type 04 record, which sets the upper half of the address to 0. It also makes the first
    // program record the second line of the file.
    std::string s = hexRecord(0, {0x00, 0x00}, 4);
    // Seven words are 14 bytes, so this record starts with ":0E00", which the checksum test
    // searches for. The last word, 0x2806, is a GOTO to its own address 6.
    s += wordRecord(0, {0x3007, 0x009F, 0x1683, 0x0186, 0x1283, 0x0186, 0x2806});
    s += wordRecord(0x100, {0x0008});
    // 0x7FF is the last of the 16F628's 2048 words. A 16F84 ends at 0x3FF, so a file with this
    // word would be turned down for that type.
    if (!fitsOneK)
        s += wordRecord(0x7FF, {0x2800});
    s += wordRecord(0x2000, {1, 2, 3, 4});
    if (withConfig)
        s += wordRecord(0x2007, {kConfig628});
    // Two bytes at the start of the EEPROM; the one at 0x217F below is the last of the 16F628's
    // 128, beyond the 64 of a 16F84.
    s += wordRecord(0x2100, {0x12, 0x34});
    if (!fitsOneK)
        s += wordRecord(0x217F, {0xAB});
    return s + kEndRecord;
}

// Gives each test a hex file that fits the 16F628 and the name of a state file that does not exist
// yet, so the first run meets a new chip.
class ChipTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        hex = path("blink.hex");
        state = path("chip.hex");
        writeText(hex, programFile());
    }

    // Puts the simulator options in front of the caller's. The model must match what the state
    // file holds, which is why loops over several models remove that file first.
    CliResult chip(std::vector<std::string> args, const std::string& model = "16F628", bool progressBar = false)
    {
        args.insert(args.begin(), {"--sim-chip=" + model, "--sim-state=" + state});
        return cli(args, progressBar);
    }

    std::string hex;
    std::string state;
};

// Builds one line of the error statistics as it is printed, so that tests can look for
// neighbouring rows in one piece. The value starts in column 13: "  Data" is 6 characters and gets
// 7 blanks. A name over 11 characters would be cut.
std::string row(const char* name, const char* value)
{
    std::string r = "  " + std::string(name);
    r.resize(13, ' ');
    return r + value + "\n";
}

TEST_F(ChipTest, ProgramVerifyReadRoundTrip)
{
    CliResult r = chip({"program", hex});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("PIC-Typ: 16F628 (erkannt)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Configuration: 0x3F70\nID: 1  2  3  4\n"), std::string::npos) << r.out;
    // Searching for the rows as one string also checks their order and that nothing stands between
    // them and the "O.K.".
    EXPECT_NE(r.out.find(row("Program", "0") + row("Data", "0") + row("Config/ID", "0") + "O.K.\n"), std::string::npos)
        << r.out;

    r = chip({"verify", hex});
    EXPECT_EQ(r.code, ExitOk) << r.out;
    EXPECT_NE(r.out.find("O.K."), std::string::npos);

    const std::string readBack = path("read.hex");
    r = chip({"read", readBack});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    // No file loaded: "incl. DataEEProm" is clear, so the Data row says nothing.
    EXPECT_NE(r.out.find(row("Data", "?")), std::string::npos) << r.out;

    const ImageCells want = loadCells(hex);
    const ImageCells got = loadCells(readBack);
    // Goes over the whole image, including cells the file never mentions, so a stray write
    // anywhere would show up.
    for (int a = 0; a < kImageCells; ++a) {
        // The four IDs are compared in their low nibble alone. The device ID and the two cells
        // after the IDs are left out of the comparison.
        if (a >= kIdAddress && a < kIdAddress + 4)
            EXPECT_EQ(got[a], want[a] & 0x0F) << "ID cell " << a;  // IDs read back in 4 bits
        else if (a == kDeviceIdAddress || a == kIdAddress + 4 || a == kIdAddress + 5)
            continue;
        else
            EXPECT_EQ(got[a], want[a]) << "cell " << a;
    }
}

TEST_F(ChipTest, VerifyCountsWhatDiffers)
{
    ASSERT_EQ(chip({"program", hex}).code, ExitOk);
    // Changes the chip behind the program's back, one cell for each row of the statistics, so each
    // count must be exactly 1.
    ImageCells cells = loadCells(state);
    cells[1] = 0x0000;  // a program word
    cells[0x2100] = 0x55;  // an EEPROM byte
    // The file has 2 here. Only the low 4 bits matter for an ID, so 0x3F87 counts as 7 and is one
    // difference.
    cells[0x2001] = 0x3F87;  // ID 1 reads 7
    ASSERT_TRUE(saveHexFile(state, cells, ProgramAddress{0x7FF}).ok());

    struct Case {
        std::vector<std::string> options;
        const char* data;
    };
    // With --no-eeprom the changed EEPROM byte goes uncounted and its row shows "?", not "0". The
    // other two rows still make the run end with ExitMismatches.
    for (const Case& c : {Case{{}, "1"}, Case{{"--no-eeprom"}, "?"}}) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"verify", hex});
        const CliResult r = chip(args);
        EXPECT_EQ(r.code, ExitMismatches);
        EXPECT_NE(r.out.find(row("Program", "1") + row("Data", c.data) + row("Config/ID", "1")), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("O.K."), std::string::npos);
    }
}

TEST_F(ChipTest, WrongTypeStopsEveryChipCommand)
{
    ASSERT_EQ(chip({"program", hex}).code, ExitOk);
    // Taken once before the loop and compared after it, so a write by any of the five commands is
    // noticed.
    const std::string before = readText(state);
    const std::string readBack = path("read.hex");
    const std::string small = path("small.hex");  // a file the selected type can hold
    // The normal file does not fit a 16F84 and would fail while loading. This one loads, so the
    // run gets as far as comparing the types.
    writeText(small, programFile(true, true));
    const std::vector<std::vector<std::string>> commands = {
        {"program", small}, {"verify", small}, {"read", readBack}, {"erase"}, {"unprotect"}};
    for (const auto& command : commands) {
        std::vector<std::string> args{"--type=16f84"};
        args.insert(args.end(), command.begin(), command.end());
        const CliResult r = chip(args);
        EXPECT_EQ(r.code, ExitWrongChip) << command[0];
        EXPECT_NE(r.out.find(kWrongType), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Fehlerstatistik"), std::string::npos) << r.out;
    }
    EXPECT_EQ(readText(state), before);
    // The refused read must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(readBack));
}

TEST_F(ChipTest, FileThatCannotBeLoadedLeavesTheChipAlone)
{
    ASSERT_EQ(chip({"program", hex}).code, ExitOk);
    const std::string before = readText(state);
    struct Case {
        const char* name;
        std::string content;  // empty: no file at all
        std::string message;
    };
    const std::string bad = path("bad.hex");
    const Case cases[] = {
        {"range", wordRecord(0, {0x3007}) + hexRecord(0x4400, {0x01, 0x00}) + kEndRecord, HexRangeErrorText(2, 0x4400)},
        {"read", wordRecord(0, {0x3007}) + ":02000000ZZ00FF\n" + kEndRecord, "Lesefehler in Zeile 2"},
        {"missing", "", HexFileNotFoundText(bad)},
    };
    for (const Case& c : cases) {
        // The "missing" case needs the path to be free; otherwise it would load the file of the
        // case before it.
        std::filesystem::remove(bad);
        if (!c.content.empty())
            writeText(bad, c.content);
        for (const char* command : {"program", "verify"}) {
            // A trace file would come into being once the port is used, so its absence below shows
            // that the load error stopped the run earlier.
            const CliResult r = chip({"--trace=" + path("t.txt"), command, bad});
            EXPECT_EQ(r.code, ExitUsage) << c.name;
            EXPECT_NE(r.out.find(TerminalFrontend::toLines(c.message)), std::string::npos) << c.name << "\n" << r.out;
            // Not even the port was touched.
            EXPECT_FALSE(std::filesystem::exists(path("t.txt"))) << c.name;
        }
    }
    EXPECT_EQ(readText(state), before);
}

TEST_F(ChipTest, WrongChecksumIsReportedAndLoaded)
{
    std::string file = programFile();
    const std::size_t line = file.find(":0E00");
    ASSERT_NE(line, std::string::npos);
    const std::size_t end = file.find('\n', line);
    // Swaps the last digit of the record, which belongs to its checksum: "0" becomes "1" and any
    // other digit becomes "0", so it is certain to change.
    file[end - 1] = file[end - 1] == '0' ? '1' : '0';
    writeText(hex, file);
    const CliResult r = chip({"program", hex});
    EXPECT_EQ(r.code, ExitOk) << r.out;
    EXPECT_NE(r.out.find("falsche Prüfsumme"), std::string::npos) << r.out;
    // Cell 6 is the last word of the damaged record, so the whole record was taken in spite of the
    // warning.
    EXPECT_EQ(loadCells(state)[6], 0x2806);
}

TEST_F(ChipTest, ConfigurationWordGoesThroughTheTypesControls)
{
    struct Case {
        const char* name;
        std::string model;
        std::vector<std::string> options;
        bool fileHasWord;
        std::uint16_t programmed;
    };
    // Two given words come out changed: 0x0070 gains bit 9 (0x0200) and becomes 0x0270. 0x1FF1 has
    // bit 13 clear but bit 5 set, which counts as unprotected, so the protection bits are all
    // written as ones: 0x3FF1.
    const Case cases[] = {
        {"from the file", "16F628", {}, true, kConfig628},
        // No word in the file: the controls as the type change leaves them (XT).
        {"file without word", "16F628", {}, false, 0x3F01},
        // The fixed bit 9 comes from the family's base value.
        {"given word", "16F628", {"--config=0x0070"}, true, 0x0270},
        // 16F84: one CP box for all ten bits, read from bits 13 and 5 together.
        {"given word, 16F84A", "16F84A", {"--type=16f84a", "--config=0x1FF1"}, true, 0x3FF1},
    };
    for (const Case& c : cases) {
        // The cases change the model and must each begin with a new chip, or the word of the case
        // before could remain.
        std::filesystem::remove(state);
        writeText(hex, programFile(c.fileHasWord, c.model == "16F84A"));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"program", hex});
        const CliResult r = chip(args, c.model);
        EXPECT_EQ(r.code, ExitOk) << c.name << "\n" << r.out;
        EXPECT_EQ(loadCells(state)[kConfigAddress], c.programmed) << c.name;
        // Compares two truth values: the notice has to appear when the file lacks a configuration
        // word and has to be absent when it has one.
        EXPECT_EQ(r.out.find(kNoConfigInFileText) != std::string::npos, !c.fileHasWord) << c.name;
    }
}

TEST_F(ChipTest, EraseTakesTheEepromOnlyWhenAsked)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool eepromErased;
    };
    // Without a file or option the EEPROM is kept. A file with EEPROM data includes it, and
    // --no-eeprom overrules the file.
    const Case cases[] = {
        {"no file", {"erase"}, false},
        {"--eeprom", {"--eeprom", "erase"}, true},
        {"file with EEPROM data", {"erase", path("blink.hex")}, true},
        {"file, --no-eeprom", {"--no-eeprom", "erase", path("blink.hex")}, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(state);
        // The erase needs something to remove: this burn puts 0x3007 into cell 0 and 0x12 into
        // 0x2100, both different from the erased values.
        ASSERT_EQ(chip({"program", hex}).code, ExitOk);
        const CliResult r = chip(c.args);
        EXPECT_EQ(r.code, ExitOk) << c.name << r.out;
        const ImageCells cells = loadCells(state);
        EXPECT_EQ(cells[0], 0x3FFF) << c.name;
        // The left side is true for an erased byte, so the line checks both directions: cleared
        // when asked for, kept when not.
        EXPECT_EQ(cells[0x2100] == 0xFF, c.eepromErased) << c.name;
    }
}

TEST_F(ChipTest, DetectAndUnprotect)
{
    // A protected 16F628: every CP bit and CPD clear.
    ImageCells cells;
    cells.fill(AbsentMark);
    cells[0] = 0x3007;
    // This is kConfig628 with bits 13 to 8 cleared, from 0x3F70 to 0x0070.
    cells[kConfigAddress] = 0x0070;
    ASSERT_TRUE(saveHexFile(state, cells, ProgramAddress{0x7FF}).ok());

    CliResult r = chip({"detect"});
    EXPECT_EQ(r.code, ExitOk);
    EXPECT_NE(r.out.find("PIC-Typ: 16F628, Device-ID 0x07C0\nChip-Revision: 0\nFlash: codeprotected\n"
                         "EEPROM: codeprotected\n"),
              std::string::npos)
        << r.out;

    r = chip({"unprotect"});
    EXPECT_EQ(r.code, ExitOk) << r.out;
    // A second detect reads the state that unprotect saved, so it confirms the change on the chip
    // and not merely the exit code.
    r = chip({"detect"});
    EXPECT_NE(r.out.find("Flash: nicht geschützt\nEEPROM: nicht geschützt\n"), std::string::npos) << r.out;
}

TEST_F(ChipTest, DetectNamesTheType)
{
    struct Case {
        const char* model;
        const char* text;
    };
    // The ends of the texts tell the first two apart: "(16F84A)" follows when the exact part is
    // known, while the plain 16F84 goes straight on with a comma.
    for (Case c : {Case{"16F84A", "PIC-Typ: 16F84/84A (16F84A)"}, Case{"16F84", "PIC-Typ: 16F84/84A, "},
                   Case{"16F877", "PIC-Typ: 16F876/877"}, Case{"16F73", "PIC-Typ: 16F73/74"}}) {
        const CliResult r = chip({"detect"}, c.model);
        EXPECT_EQ(r.code, ExitOk);
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
    }
}

TEST_F(ChipTest, ReadThatCannotBeSavedIsAFileError)
{
    // Each target is refused before the chip is read: the port is never touched.
    std::filesystem::create_directory(path("folder"));
    writeText(path("input.hex"), kEndRecord);
    // Opened for reading only, so that the path /dev/fd/N leads to a descriptor that can't be
    // written. It has to stay open until the loop is done, as the path refers to it by number.
    const int input = ::open(path("input.hex").c_str(), O_RDONLY);
    struct Case {
        std::string target;
        const char* reason;
    };
    const Case cases[] = {
        {path("no/such/dir/read.hex"), "Datei oder Ordner nicht gefunden"},
        {path("folder"), "ein Ordner"},
        {"/dev/fd/987", "ungültiger Dateideskriptor"},
        {"/dev/fd/" + std::to_string(input), "nur zum Lesen offen"},
    };
    for (const Case& c : cases) {
        const CliResult r = chip({"--trace=" + path("t.txt"), "read", c.target});
        EXPECT_EQ(r.code, ExitUsage) << c.target;
        EXPECT_NE(r.err.find(kFileSaveErrorText), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("t.txt"))) << c.target;
    }
    ::close(input);
    // The descriptor's file must have kept its content, which shows that the refused target was
    // not truncated.
    EXPECT_EQ(readText(path("input.hex")), kEndRecord);
}

TEST_F(ChipTest, ProgressBarOnlyWhenAsked)
{
    const CliResult quiet = chip({"read", path("a.hex")});
    // Compares the full error output, so a single character of a progress bar would fail the test.
    EXPECT_EQ(quiet.err, "kolbrix-cli: simulierter Progler mit virtuellem PIC 16F628 (--port=sim)\n")
        << "only the line that says the board is simulated";
    const CliResult bar = chip({"read", path("b.hex")}, "16F628", true);
    EXPECT_EQ(bar.code, ExitOk);
    EXPECT_NE(bar.err.find("[####################] 100 %"), std::string::npos) << bar.err;
    // 2048 words, yet only a few dozen frames.
    const auto frames = std::count(bar.err.begin(), bar.err.end(), '[');
    // The lower bound shows that the bar moves along instead of jumping to the end, the upper one
    // that it is not redrawn for each word.
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 100);
    // The bar is gone before the statistics are printed.
    EXPECT_EQ(bar.out.find('['), std::string::npos);
}

TEST_F(ChipTest, ExamplesProgramAndVerifyOnTheirChips)
{
    const std::filesystem::path examples =
        std::filesystem::path(KOLBRIX_SOURCE_DIR) / "examples";
    struct Case {
        const char* file;
        const char* model;
    };
    for (Case c :
         {Case{"blink16f84a.hex", "16F84A"}, Case{"blink16f628.hex", "16F628"}, Case{"blink16f877.hex", "16F877"},
          Case{"blink16f917.hex", "16F917"}, Case{"blink12f683.hex", "12F683"}, Case{"blink16f690.hex", "16F690"},
          Case{"blink16f716.hex", "16F716"}, Case{"blink16f616.hex", "16F616"}}) {
        // Each example is for a different model, so the chip of the one before has to go.
        std::filesystem::remove(state);
        const std::string file = (examples / c.file).string();
        // Separates a missing example file from one that fails to program.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        const CliResult p = chip({"program", file}, c.model);
        EXPECT_EQ(p.code, ExitOk) << c.file << "\n" << p.out;
        // Verifies against the state that the program run saved, so the words have to survive
        // being stored and loaded again.
        const CliResult v = chip({"verify", file}, c.model);
        EXPECT_EQ(v.code, ExitOk) << c.file << "\n" << v.out;
        EXPECT_NE(v.out.find("O.K."), std::string::npos) << c.file;
    }
}

}  // namespace
}  // namespace kolbrix::testing
