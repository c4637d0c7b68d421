// kolbrix-cli erase, unprotect and blank: an erase says "ausgeführt" only when the chip reads
// back blank, blank checks without erasing, and the strict chip's objections fail the run.
#include <algorithm>
#include <cctype>

#include "base/hex_text.h"
#include "cli_harness.h"

namespace kolbrix::testing {
namespace {

struct Part {
    const char* chip;
    int words;
    int eepromBytes;
    std::uint16_t open;  // configuration word without protection (a 62x that may be entered Vdd first)
    std::uint16_t closed;  // the same with every protection on
    // "Löschen" runs with the counter in program memory and leaves configuration space.
    bool eraseKeepsConfig;
};
constexpr Part kParts[] = {
    {"16F84", 1024, 64, 0x3FF1, 0x0001, true},    {"16F84A", 1024, 64, 0x3FF1, 0x0001, true},
    {"16F870", 2048, 64, 0x3F72, 0x0E42, false},  {"16F871", 2048, 64, 0x3F72, 0x0E42, false},
    {"16F872", 2048, 64, 0x3F72, 0x0E42, false},  {"16F873", 4096, 128, 0x3F72, 0x0E42, false},
    {"16F874", 4096, 128, 0x3F72, 0x0E42, false}, {"16F876", 8192, 256, 0x3F72, 0x0E42, false},
    {"16F877", 8192, 256, 0x3F72, 0x0E42, false}, {"16F73", 4096, 0, 0x3FFA, 0x3FEA, false},
    {"16F74", 4096, 0, 0x3FFA, 0x3FEA, false},    {"16F76", 8192, 0, 0x3FFA, 0x3FEA, false},
    {"16F77", 8192, 0, 0x3FFA, 0x3FEA, false},    {"16F627", 1024, 128, 0x3F62, 0x0262, true},
    {"16F628", 2048, 128, 0x3F62, 0x0262, true},
};

// A blank check that found program memory and the EEPROM erased: blank, or not blank for a
// configuration-space cell only.
void expectMemoryErased(const CliResult& r, const std::string& what)
{
    EXPECT_EQ(r.out.find("Programmwort"), std::string::npos) << what << r.out;
    EXPECT_EQ(r.out.find("EEPROM-Byte"), std::string::npos) << what << r.out;
    if (r.code != ExitOk) {
        EXPECT_NE(r.out.find("  Program    0\n"), std::string::npos) << what << r.out;
    }
}

// Every program word of the part, its EEPROM when asked, and the configuration word.
std::string fullFile(const Part& p, std::uint16_t config, bool eeprom)
{
    std::string s = hexRecord(0, {0x00, 0x00}, 4);
    for (int a = 0; a < p.words; a += 8) {
        std::vector<std::uint16_t> words;
        for (int i = 0; i < 8; ++i)
            words.push_back(static_cast<std::uint16_t>(0x2000 | ((a + i) & 0x7FF)));
        s += wordRecord(a, words);
    }
    s += wordRecord(0x2007, {config});
    for (int a = 0; eeprom && a < p.eepromBytes; a += 8)
        s += wordRecord(0x2100 + a, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    return s + kEndRecord;
}

class EraseCliTest : public CliTest {
protected:
    // On the part in the socket, its contents kept in chip.hex between the calls.
    CliResult run(const Part& p, std::vector<std::string> args, bool strict = true)
    {
        args.insert(args.begin(), {std::string("--sim-chip=") + p.chip, "--sim-state=" + path("chip.hex"), "--yes"});
        if (strict)
            args.insert(args.begin(), "--sim-strict");
        return cli(args);
    }
    // Burns the file on the lenient chip, which takes Normal's sequences as they are.
    void burn(const Part& p, std::uint16_t config, bool eeprom)
    {
        std::filesystem::remove(path("chip.hex"));
        writeText(path("full.hex"), fullFile(p, config, eeprom));
        const CliResult r = run(p, {"program", path("full.hex")}, false);
        ASSERT_EQ(r.code, ExitOk) << p.chip << "\n" << r.out << r.err;
    }
};

TEST_F(EraseCliTest, StrictEraseOfEveryTypeLeavesABlankChip)
{
    for (const Part& p : kParts)
        for (bool eeprom : {false, true}) {
            if (eeprom && p.eepromBytes == 0)
                continue;
            const std::string what = std::string(p.chip) + (eeprom ? " --eeprom" : "");
            burn(p, p.open, true);
            std::vector<std::string> choice{eeprom ? "--eeprom" : "--no-eeprom"};
            choice.push_back("erase");
            CliResult r = run(p, choice);
            EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
            EXPECT_NE(r.out.find("\"Löschen\" ausgeführt"), std::string::npos) << what << r.out;
            EXPECT_EQ(r.err.find("bemängelt"), std::string::npos) << what << r.err;
            choice.back() = "blank";
            r = run(p, choice);
            expectMemoryErased(r, what);
            if (p.eraseKeepsConfig) {
                EXPECT_EQ(r.code, ExitMismatches) << what << "\n" << r.out << r.err;
                EXPECT_NE(r.out.find("PIC nicht leer: Configuration 0x2007 ist " + hexText(p.open, 4)),
                          std::string::npos)
                    << what << r.out;
            } else {
                EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
                EXPECT_NE(r.out.find("PIC leer"), std::string::npos) << what << r.out;
            }
            if (p.eepromBytes == 0 || eeprom)
                continue;
            // Erased without it, the EEPROM still holds the file's bytes.
            r = run(p, {"--eeprom", "blank"});
            EXPECT_EQ(r.code, ExitMismatches) << what;
            EXPECT_NE(r.out.find("PIC nicht leer: EEPROM-Byte 0x00 ist 0x11"), std::string::npos) << what << r.out;
        }
}

TEST_F(EraseCliTest, UnprotectOfEveryProtectedFileLeavesABlankOpenChip)
{
    for (const Part& p : kParts) {
        burn(p, p.closed, false);
        CliResult r = run(p, {"detect"});
        ASSERT_NE(r.out.find("Flash: codeprotected"), std::string::npos) << p.chip << r.out;
        r = run(p, {"unprotect"});
        EXPECT_EQ(r.code, ExitOk) << p.chip << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("\"CP entfernen\" ausgeführt"), std::string::npos) << p.chip << r.out;
        r = run(p, {"detect"});
        EXPECT_NE(r.out.find("Flash: nicht geschützt"), std::string::npos) << p.chip << r.out;
        EXPECT_EQ(r.out.find("codeprotected"), std::string::npos) << p.chip << r.out;
        expectMemoryErased(run(p, {"blank"}), p.chip);
    }
}

TEST_F(EraseCliTest, WhatIsNotBlankFailsWithTheStatisticsAndTheFirstCell)
{
    const Part& p877 = kParts[8];
    struct Case {
        const char* what;
        const Part& part;
        std::uint16_t config;
        std::vector<std::string> args;
        int code;
        std::vector<std::string> out;  // each somewhere in stdout
    };
    const Case cases[] = {
        {"blank of a burnt 16F877", p877, p877.open, {"blank"}, ExitMismatches,
         {"PIC nicht leer: Programmwort 0x0000 ist 0x2000", "  Program    8192\n", "  Data       ?\n"}},
        {"blank with the EEPROM", p877, p877.open, {"--eeprom", "blank"}, ExitMismatches,
         {"  Data       256\n"}},
    };
    for (const Case& c : cases) {
        burn(c.part, c.config, true);
        const CliResult r = run(c.part, c.args);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(r.out.find("ausgeführt"), std::string::npos) << c.what;
        EXPECT_EQ(r.out.find("PIC leer"), std::string::npos) << c.what;
        for (const std::string& text : c.out)
            EXPECT_NE(r.out.find(text), std::string::npos) << c.what << ": " << text << "\n" << r.out;
    }
}

// Configuration space is part of a blank chip: the IDs and each configuration word as
// erased, the factory's calibration bits and words and bits that read 0 aside.
TEST_F(EraseCliTest, BlankChecksTheIdsAndConfigurationWords)
{
    for (const char* chip : {"12F629", "16F676", "16F87", "16F887", "16F628A", "16F877A"}) {
        std::filesystem::remove(path("chip.hex"));
        const CliResult r = run(Part{chip, 0, 0, 0, 0, false}, {"blank"});
        EXPECT_EQ(r.code, ExitOk) << chip << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("PIC leer"), std::string::npos) << chip << r.out;
    }
    const Part& p628 = kParts[14];
    struct Case {
        std::string file;
        std::string config;  // --config
        std::string first;  // the first cell named
        std::string configIds;
    };
    // The IDs go to the chip with their upper bits set, as the ID write sends them.
    const Case cases[] = {
        {wordRecord(0x2001, {0x0005}), "0x3FFF", "PIC nicht leer: ID-Location 0x2001 ist 0x3F85", "1"},
        {wordRecord(0x2000, {1, 2, 3, 4}) + wordRecord(0x2007, {0x3F62}), "file",
         "PIC nicht leer: ID-Location 0x2000 ist 0x3F81", "5"},
        {wordRecord(0x2007, {0x3FFE}), "file", "PIC nicht leer: Configuration 0x2007 ist 0x3FFE", "1"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path("chip.hex"));
        writeText(path("ids.hex"), c.file + kEndRecord);
        ASSERT_EQ(run(p628, {"--config=" + c.config, "program", path("ids.hex")}, false).code, ExitOk);
        const CliResult r = run(p628, {"blank"});
        EXPECT_EQ(r.code, ExitMismatches) << c.first << "\n" << r.out;
        EXPECT_NE(r.out.find(c.first + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("  Program    0\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("  Config/ID  " + c.configIds + "\n"), std::string::npos) << r.out;
    }
}

TEST_F(EraseCliTest, StrictObjectionHasItsOwnExitCode)
{
    // A board that cannot detect takes the type it is told: the 16F84A's bulk erase on an
    // older 16F84, which the strict part does not decode. The objection is what the exit
    // code says.
    ASSERT_EQ(runKolbrix({"--settings=" + path("qd.ini"), "setup", "--qd"}).code, ExitOk);
    std::vector<std::string> args{"--settings=" + path("qd.ini"), "--port=sim", "--sim-chip=16F84",
                                  "--type=16f84a", "--yes", "erase"};
    CliResult r = runKolbrix(args);
    EXPECT_EQ(r.code, ExitOk) << "the lenient part takes it\n" << r.out << r.err;
    args.insert(args.begin(), "--sim-strict");
    r = runKolbrix(args);
    EXPECT_EQ(r.code, ExitSimObjection) << r.out << r.err;
    EXPECT_NE(r.err.find("bemängelt"), std::string::npos) << r.err;
}

// The Quick-and-Dirty board cannot read: the commands that read are refused before the
// chip is touched, and without --type no type can be found.
TEST_F(EraseCliTest, ReadingCommandsNeedABoardThatReadsBack)
{
    ASSERT_EQ(runKolbrix({"--settings=" + path("qd.ini"), "setup", "--qd"}).code, ExitOk);
    writeText(path("in.hex"), wordRecord(0, {0x2801}) + kEndRecord);
    const std::vector<std::vector<std::string>> reading{
        {"read", path("out.hex")}, {"verify", path("in.hex")}, {"detect"}};
    for (const auto& command : reading) {
        std::vector<std::string> args{"--settings=" + path("qd.ini"), "--port=sim", "--type=16f628"};
        args.insert(args.end(), command.begin(), command.end());
        const CliResult r = runKolbrix(args);
        EXPECT_EQ(r.code, ExitUsage) << command[0] << '\n' << r.out << r.err;
        EXPECT_NE(r.err.find("Lesen  und Vergleichen mit dem Quick and Dirty Progler nicht möglich"), std::string::npos)
            << r.err;
    }
    const CliResult r = runKolbrix({"--settings=" + path("qd.ini"), "--port=sim", "program", path("in.hex")});
    EXPECT_EQ(r.code, ExitUsage) << r.out << r.err;
    EXPECT_NE(r.err.find("kann den PIC-Typ nicht ermitteln, bitte --type angeben"), std::string::npos) << r.err;
}

TEST_F(EraseCliTest, BlankNeedsABoardThatReadsBack)
{
    ASSERT_EQ(runKolbrix({"--settings=" + path("qd.ini"), "setup", "--qd"}).code, ExitOk);
    const CliResult r = runKolbrix({"--settings=" + path("qd.ini"), "--port=sim", "--type=16f628", "blank"});
    EXPECT_EQ(r.code, ExitUsage) << r.out << r.err;
    EXPECT_NE(r.err.find("Quick and Dirty"), std::string::npos) << r.err;
    const CliResult erased = runKolbrix({"--settings=" + path("qd.ini"), "--port=sim", "--type=16f628", "erase"});
    EXPECT_EQ(erased.code, ExitOk) << erased.out << erased.err;
    EXPECT_NE(erased.out.find("nicht geprüft"), std::string::npos) << erased.out;
}

}  // namespace
}  // namespace kolbrix::testing

namespace kolbrix::testing {
namespace {

// One part of every family, with a configuration word that protects program memory and
// EEPROM and the same word without protection.
struct ProtectedPart {
    const char* chip;
    std::uint16_t open;
    std::uint16_t closed;
};
constexpr ProtectedPart kProtectedParts[] = {
    {"16F84A", 0x3FF1, 0x0001},  {"16F877", 0x3F72, 0x0E42},  {"16F77", 0x3FFA, 0x3FEA},
    {"16F628", 0x3F62, 0x0262},  {"16F628A", 0x3F70, 0x1E70}, {"16F877A", 0x3F72, 0x1E72},
    {"16F88", 0x3F70, 0x1E70},   {"16F819", 0x3F70, 0x1E70},  {"12F675", 0x31B4, 0x3034},
    {"16F887", 0x3FF4, 0x3F34},
};

std::string smallFile(std::uint16_t config, bool eeprom)
{
    std::string s = wordRecord(0, {0x2805, 0x0000, 0x1683, 0x3007}) + wordRecord(0x2007, {config});
    if (eeprom)
        s += wordRecord(0x2100, {0x11, 0x22, 0x87});
    return s + kEndRecord;
}

using ProtectedCliTest = CliTest;

// A protected chip is burnt over and erased without "CP entfernen" first: the type check
// sees the protection and "Brennen" and "Löschen" erase it the way "CP entfernen" does.
// The 12F675's OSCCAL reads 0 while it is protected, so it is given; its value and the
// band-gap bits are on the chip afterwards.
TEST_F(ProtectedCliTest, ProtectedChipsAreBurntOverAndErasedOnTheStrictChip)
{
    for (const ProtectedPart& p : kProtectedParts)
        for (const char* profile : {"--normal", "--fast"}) {
            const std::string what = std::string(p.chip) + " " + profile;
            std::string type = p.chip;
            std::ranges::transform(type, type.begin(), [](unsigned char ch) { return std::tolower(ch); });
            const bool eeprom = std::string_view(p.chip) != "16F77";
            auto run = [&](std::vector<std::string> args) {
                args.insert(args.begin(), {"--sim-strict", std::string("--sim-chip=") + p.chip,
                                           "--sim-state=" + path("chip.hex"), "--type=" + type, profile});
                if (std::string_view(p.chip) == "12F675")
                    args.insert(args.begin(), "--osccal=0x3480");
                return cli(args);
            };
            std::filesystem::remove(path("chip.hex"));
            writeText(path("closed.hex"), smallFile(p.closed, eeprom));
            writeText(path("open.hex"), smallFile(p.open, eeprom));
            const std::string withEeprom = eeprom ? "--eeprom" : "--no-eeprom";
            for (int i = 0; i < 2; ++i) {
                const CliResult r = run({withEeprom, "program", path("closed.hex")});
                EXPECT_EQ(r.code, ExitOk) << what << " burn " << i << "\n" << r.out << r.err;
                EXPECT_EQ(r.out.find("PIC codeprotected: gelöscht wie mit \"CP entfernen\"") != std::string::npos,
                          i == 1)
                    << what << r.out;
            }
            CliResult r = run({withEeprom, "program", path("open.hex")});
            EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
            r = run({withEeprom, "verify", path("open.hex")});
            EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;

            ASSERT_EQ(run({withEeprom, "program", path("closed.hex")}).code, ExitOk) << what;
            r = run({withEeprom, "erase"});
            EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
            EXPECT_NE(r.out.find("PIC codeprotected: gelöscht wie mit \"CP entfernen\""), std::string::npos) << what;
            r = run({withEeprom, "blank"});
            EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
            if (std::string_view(p.chip) == "12F675") {
                ASSERT_EQ(run({"read", path("back.hex")}).code, ExitOk) << what;
                const ImageCells back = loadCells(path("back.hex"));
                EXPECT_EQ(back[0x3FF], 0x3480) << what;
                EXPECT_EQ(back[0x2007] & 0x3000, 0x2000) << what << ": the factory's band-gap bits";
            }
        }
}

// "Löschen" without the EEPROM where the erase clears it and CPD hides it: refused with its
// own message unless --eeprom says yes; never "ohne Daten-EEPROM" for an EEPROM that went.
TEST_F(ProtectedCliTest, AnEraseThatWouldLoseTheEepromIsRefusedWithoutTheOption)
{
    for (const ProtectedPart& p : kProtectedParts) {
        if (std::string_view(p.chip) == "16F77" || std::string_view(p.chip) == "16F84A")
            continue;  // no EEPROM, or no CPD
        const std::string what = p.chip;
        std::string type = p.chip;
        std::ranges::transform(type, type.begin(), [](unsigned char ch) { return std::tolower(ch); });
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {"--sim-strict", std::string("--sim-chip=") + p.chip,
                                       "--sim-state=" + path("chip.hex"), "--type=" + type, "--osccal=0x3480"});
            return cli(args);
        };
        std::filesystem::remove(path("chip.hex"));
        writeText(path("closed.hex"), smallFile(p.closed, true));
        ASSERT_EQ(run({"--eeprom", "program", path("closed.hex")}).code, ExitOk) << what;
        const std::string before = readText(path("chip.hex"));
        CliResult r = run({"erase"});
        EXPECT_EQ(r.code, ExitWrongChip) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("CPD verbirgt seine Bytes: sie lassen sich vorher nicht lesen. Der PIC wird nicht gelöscht; "
                             "mit --eeprom wird das Daten-EEPROM mitgelöscht."),
                  std::string::npos)
            << what << r.err;
        EXPECT_EQ(readText(path("chip.hex")), before) << what << ": nothing erased";
        // So is a burn, which starts with that erase, of a file without EEPROM data.
        writeText(path("plain.hex"), smallFile(p.open, false));
        r = run({"program", path("plain.hex")});
        EXPECT_EQ(r.code, ExitWrongChip) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("löscht vorher auch das Daten-EEPROM, und CPD verbirgt seine Bytes"), std::string::npos)
            << what << r.err;
        EXPECT_NE(r.err.find("Der PIC wird nicht gebrannt; mit --eeprom"), std::string::npos) << what << r.err;
        EXPECT_EQ(readText(path("chip.hex")), before) << what << ": nothing burnt";
        r = run({"erase", "--eeprom"});
        EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("\"Löschen\" ausgeführt (mit Daten-EEPROM)"), std::string::npos) << what << r.out;
    }
}

// The Quick-and-Dirty board cannot read the EEPROM that the 16F87xA's and 16F818/819's Chip
// Erase takes: "Löschen" and "Brennen" without the EEPROM no longer read it anyway (the strict
// chip saw the host drive against it) but are refused without --eeprom.
TEST_F(ProtectedCliTest, QuickAndDirtyEraseOfAChipEraseFamilyNeedsTheOption)
{
    ASSERT_EQ(runKolbrix({"--settings=" + path("qd.ini"), "setup", "--qd"}).code, ExitOk);
    for (const char* chip : {"16F873A", "16F818"}) {
        std::string type = chip;
        std::ranges::transform(type, type.begin(), [](unsigned char ch) { return std::tolower(ch); });
        std::vector<std::string> args{"--settings=" + path("qd.ini"), "--port=sim", "--sim-strict",
                                      std::string("--sim-chip=") + chip, "--type=" + type, "--yes", "--fast", "erase"};
        CliResult r = runKolbrix(args);
        EXPECT_EQ(r.code, ExitWrongChip) << chip << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("der Quick-and-Dirty-Progler kann es vorher nicht lesen"), std::string::npos) << r.err;
        args.push_back("--eeprom");
        r = runKolbrix(args);
        EXPECT_EQ(r.code, ExitOk) << chip << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("(mit Daten-EEPROM)"), std::string::npos) << r.out;
        // The burn starts with the same erase.
        writeText(path("plain.hex"), smallFile(0x3FFF, false));
        args.pop_back();
        args.back() = "program";
        args.push_back(path("plain.hex"));
        r = runKolbrix(args);
        EXPECT_EQ(r.code, ExitWrongChip) << chip << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("Der PIC wird nicht gebrannt"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kolbrix::testing
