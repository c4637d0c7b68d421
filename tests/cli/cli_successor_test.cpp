// The acceptance of the successors, the 16F87/88, 16F818/819, 12F629/675, 16F630/676 and
// 16F882-887: on
// each strict simulated part kolbrix-cli burns,
// verifies, reads, erases (with and without the EEPROM), unprotects and detects, Normal and
// --fast, without an objection, and the read-back equals the file.
#include "cli_harness.h"

namespace kolbrix::testing {
namespace {

struct Part {
    const char* chip;
    const char* listText;  // what detection names
    int words;
    std::uint16_t config;  // CP and CPD on: the erases must lift them
    bool config2 = false;  // a second configuration word at 0x2008
    // CP and CPD are bits 7 and 8, and the factory's calibration is kept: a protected chip
    // reads its OSCCAL word as 0, so "unprotect" is given it.
    bool calibrated = false;
    std::uint16_t word2 = 0x3FFE;  // the file's 0x2008 where config2
    std::uint16_t protectBits = 0;  // CP and CPD where neither rule above places them
};
constexpr Part kParts[] = {
    {"16F627A", "16F627A", 1024, 0x1E62},        {"16F628A", "16F628A", 2048, 0x1E62},
    {"16F648A", "16F648A", 4096, 0x1E62},        {"16F873A", "16F873A/874A", 4096, 0x1E72},
    {"16F874A", "16F873A/874A", 4096, 0x1E72},   {"16F876A", "16F876A/877A", 8192, 0x1E72},
    {"16F877A", "16F876A/877A", 8192, 0x1E72},   {"16F87", "16F87/88", 4096, 0x1E72, true},
    {"16F88", "16F87/88", 4096, 0x1E72, true},         {"16F818", "16F818", 1024, 0x1E72},
    {"16F819", "16F819", 2048, 0x1E72},
    {"12F629", "12F629/675", 1024, 0x3E34, false, true}, {"12F675", "12F629/675", 1024, 0x3E34, false, true},
    {"16F630", "16F630/676", 1024, 0x3E34, false, true}, {"16F676", "16F630/676", 1024, 0x3E34, false, true},
    {"16F882", "16F882", 2048, 0x3F32, true, false, 0x3EFF, 0x00C0},
    {"16F883", "16F883/884", 4096, 0x3F32, true, false, 0x3EFF, 0x00C0},
    {"16F884", "16F883/884", 4096, 0x3F32, true, false, 0x3EFF, 0x00C0},
    {"16F886", "16F886/887", 8192, 0x3F32, true, false, 0x3EFF, 0x00C0},
    {"16F887", "16F886/887", 8192, 0x3F32, true, false, 0x3EFF, 0x00C0},
};

class SuccessorCliTest : public CliTest {
protected:
    CliResult run(const Part& p, std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--sim-strict", std::string("--sim-chip=") + p.chip,
                                   "--sim-state=" + path("chip.hex"), "--yes"});
        return cli(args);
    }
};

TEST_F(SuccessorCliTest, EveryCommandOnEveryStrictPartInBothProfiles)
{
    for (const Part& p : kParts)
        for (const char* profile : {"--normal", "--fast"}) {
            SCOPED_TRACE(std::string(p.chip) + " " + profile);
            std::filesystem::remove(path("chip.hex"));
            // The first and last rows and a few words; EEPROM bytes; IDs; a protected word (the
            // burn reads back before it writes the word; later, a protected chip reads 0).
            std::string file = wordRecord(0, {0x2801, 0x0000, 0x3FFF, 0x1234, 0x0FED, 0x0001, 0x0002, 0x0003, 0x0004});
            file += wordRecord(p.words - 3, {0x0111, 0x0222, 0x0333});
            file += wordRecord(0x2000, {0x0001, 0x0002, 0x0003, 0x0004});
            file += wordRecord(0x2100, {0x12, 0x34, 0x56});
            file += wordRecord(0x2007, {p.config});
            const std::string word2 = wordRecord(0x2008, {p.word2});
            writeText(path("in.hex"), file + (p.config2 ? word2 : "") + kEndRecord);

            CliResult r = run(p, {profile, "--eeprom", "program", path("in.hex")});
            ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
            r = run(p, {"detect"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            EXPECT_NE(r.out.find(std::string("PIC-Typ: ") + p.listText + ","), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Flash: codeprotected"), std::string::npos) << r.out;

            // Unprotected, burnt again and read back: the file, cell by cell.
            r = p.calibrated ? run(p, {profile, "--osccal=0x3480", "unprotect"}) : run(p, {profile, "unprotect"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            const std::uint16_t protect = p.protectBits != 0 ? p.protectBits : (p.calibrated ? 0x0180 : 0x2100);
            const std::uint16_t open = static_cast<std::uint16_t>(p.config | protect);
            writeText(path("open.hex"), file.substr(0, file.rfind(":02")) + wordRecord(0x2007, {open})
                                            + (p.config2 ? word2 : "") + kEndRecord);
            r = run(p, {profile, "--eeprom", "program", path("open.hex")});
            ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
            r = run(p, {"detect"});
            EXPECT_NE(r.out.find("Flash: nicht geschützt"), std::string::npos) << r.out;
            r = run(p, {profile, "--eeprom", "read", path("back.hex")});
            ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
            r = run(p, {profile, "--eeprom", "verify", path("open.hex")});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            const std::string back = readText(path("back.hex"));
            EXPECT_NE(back.find("3412ED0F"), std::string::npos) << "words 3 and 4 read back";
            EXPECT_NE(back.find("120034005600"), std::string::npos) << "EEPROM read back";
            if (p.config2) {
                EXPECT_NE(back.find(word2.substr(0, word2.find('\n'))), std::string::npos)
                    << "the second configuration word read back\n"
                    << back;
            }

            // Erase keeps the EEPROM without --eeprom, takes it with.
            r = run(p, {profile, "erase"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            r = run(p, {"--eeprom", "blank"});
            EXPECT_NE(r.code, ExitOk) << "EEPROM kept";
            r = run(p, {profile, "--eeprom", "erase"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
            r = run(p, {"--eeprom", "blank"});
            EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
        }
}

// The second configuration word a burn writes is said beside the first: the file's 0x2008,
// or --config2 in its place; a type with one word says that --config2 does nothing.
TEST_F(SuccessorCliTest, TheSecondWordIsToldWhereTheTypeHasOne)
{
    writeText(path("two.hex"), wordRecord(0, {0x2801}) + wordRecord(0x2007, {0x3F72, 0x3FFC}) + kEndRecord);
    const Part& f88 = kParts[8];
    CliResult r = run(f88, {"program", path("two.hex")});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Configuration 2: 0x3FFC\n"), std::string::npos) << r.out;
    r = run(f88, {"--config2=0x3FFD", "program", path("two.hex")});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Configuration 2: 0x3FFD\n"), std::string::npos) << r.out;

    std::filesystem::remove(path("chip.hex"));
    const Part& f628a = kParts[1];
    r = run(f628a, {"--config2=0x3FFD", "program", path("two.hex")});
    ASSERT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_EQ(r.out.find("Configuration 2"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("16F628A hat kein zweites Configuration-Wort, --config2 bleibt ohne Wirkung"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace kolbrix::testing
