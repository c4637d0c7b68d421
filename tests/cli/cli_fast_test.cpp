// "Schnell" through kolbrix-cli on the strict simulated chip: burnt fast, verified by Normal.
#include <algorithm>
#include <cctype>

#include "cli_harness.h"

namespace kolbrix::testing {
namespace {

// Program words at both ends of the smallest part, EEPROM bytes, IDs and a configuration word.
std::string fastFile(std::uint16_t config, bool eeprom)
{
    std::string s = hexRecord(0, {0x00, 0x00}, 4);
    s += wordRecord(0, {0x3007, 0x009F, 0x1683, 0x0186, 0x3FFF, 0x0186, 0x2806});
    s += wordRecord(0x3FE, {0x0123, 0x2800});
    s += wordRecord(0x2000, {1, 2, 3, 4});
    s += wordRecord(0x2007, {config});
    if (eeprom)
        s += wordRecord(0x2100, {0x12, 0x34, 0x56});
    return s + kEndRecord;
}

struct Part {
    const char* chip;
    std::uint16_t open;  // unprotected configuration word
    std::uint16_t closed;  // the same with code protection
    bool eeprom;
};
constexpr Part kParts[] = {
    {"16F84", 0x3FF1, 0x0001, true},  {"16F84A", 0x3FF1, 0x0001, true}, {"16F877", 0x3F72, 0x0E42, true},
    {"16F77", 0x3FFA, 0x3FEA, false}, {"16F628", 0x3F62, 0x0262, true},
};

class FastCliTest : public CliTest {
protected:
    CliResult run(const Part& part, std::vector<std::string> args)
    {
        // A --settings among args wins over the board's file.
        const bool ownSettings = std::any_of(args.begin(), args.end(),
                                             [](const std::string& a) { return a.starts_with("--settings="); });
        args.insert(args.begin(), {"--port=sim", "--sim-strict", std::string("--sim-chip=") + part.chip,
                                   "--sim-state=" + path("chip.hex"), "--yes"});
        if (!ownSettings)
            args.insert(args.begin(), "--settings=" + path("board.ini"));
        return runKolbrix(args);
    }
    // Burns file in Schnell and lets Normal compare it, the latter with reader's settings
    // when the burning board cannot read.
    void roundTrip(const Part& part, std::uint16_t config, const std::string& what,
                   const std::string& reader = "board.ini")
    {
        writeText(path("image.hex"), fastFile(config, part.eeprom));
        std::string type(part.chip);
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
        CliResult r = run(part, {"--fast", "--type=" + type, "program", path("image.hex")});
        EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("Zeitprofil: Schnell (Datenblattzeiten)"), std::string::npos) << what << r.out;
        EXPECT_EQ(r.err.find("bemängelt"), std::string::npos) << what << "\n" << r.err;
        if (config != part.open)
            return;  // a protected chip reads back zeros
        r = run(part, {"--settings=" + path(reader), "--normal", "verify", path("image.hex")});
        EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("O.K."), std::string::npos) << what << r.out;
        EXPECT_EQ(r.out.find("Zeitprofil"), std::string::npos) << what;
    }
    void storeBoard(const std::string& file, const std::vector<std::string>& board)
    {
        std::vector<std::string> setup{"--settings=" + path(file), "setup"};
        setup.insert(setup.end(), board.begin(), board.end());
        ASSERT_EQ(runKolbrix(setup).code, ExitOk);
    }
};

TEST_F(FastCliTest, RoundTripsOnEveryFamilyAndWiring)
{
    // Every driver and switch that can be wired together, and the Quick and Dirty board,
    // which cannot read: a B1 board compares what it burnt.
    std::vector<std::vector<std::string>> boards = {{"--schalter=an589"}, {"--qd"}};
    for (const char* treiber : {"7406", "7407"})
        for (const char* schalter : {"4066", "pnp", "hand"})
            boards.push_back({std::string("--treiber=") + treiber, std::string("--schalter=") + schalter});
    storeBoard("reader.ini", {"--b1"});
    for (const Part& part : kParts)
        for (const auto& board : boards) {
            std::filesystem::remove(path("chip.hex"));
            storeBoard("board.ini", board);
            const bool qd = board.front() == "--qd";
            roundTrip(part, part.open, std::string(part.chip) + " " + board.front() + " " + board.back(),
                      qd ? "reader.ini" : "board.ini");
        }
}

// A protected image burns and verifies before its word protects it; the next Schnell burn
// lifts the protection again (on the 16F7x only an erase in configuration space can).
TEST_F(FastCliTest, ProtectedImagesAndTheirErase)
{
    for (const Part& part : kParts) {
        std::filesystem::remove(path("chip.hex"));
        roundTrip(part, part.closed, std::string(part.chip) + " protected");
        const CliResult d = run(part, {"detect"});
        EXPECT_NE(d.out.find("Flash: codeprotected"), std::string::npos) << part.chip << d.out;
        roundTrip(part, part.open, std::string(part.chip) + " after protection");
    }
}

TEST_F(FastCliTest, ProfileIsStoredAndOverriddenPerCall)
{
    const std::string ini = "--settings=" + path("board.ini");
    CliResult r = runKolbrix({ini, "setup", "--fast"});
    ASSERT_EQ(r.code, ExitOk) << r.err;
    EXPECT_NE(r.out.find("Zeitprofil: Schnell (Datenblattzeiten)\n"), std::string::npos) << r.out;
    EXPECT_EQ(static_cast<unsigned char>(readText(path("board.ini")).at(19)), 1u);

    writeText(path("image.hex"), fastFile(0x3F62, true));
    r = run(kParts[4], {"program", path("image.hex")});
    EXPECT_NE(r.out.find("Zeitprofil: Schnell"), std::string::npos) << "as stored";
    r = run(kParts[4], {"--normal", "program", path("image.hex")});
    EXPECT_EQ(r.out.find("Zeitprofil"), std::string::npos) << "this call only";
    EXPECT_EQ(static_cast<unsigned char>(readText(path("board.ini")).at(19)), 1u);

    r = runKolbrix({ini, "--normal", "setup"});
    ASSERT_EQ(r.code, ExitOk) << r.err;
    EXPECT_NE(r.out.find("Zeitprofil: Normal\n"), std::string::npos) << r.out;
    EXPECT_EQ(readText(path("board.ini")).at(19), '\0');

    EXPECT_EQ(runKolbrix({ini, "setup", "--fast", "--normal"}).code, ExitUsage);
    EXPECT_EQ(runKolbrix({"--port=sim", ini, "--fast", "--normal", "search"}).code, ExitUsage);
}

TEST_F(FastCliTest, NormalGivesThe16F7xItsQuietTimeAfterEndProgramming)
{
    // It used to send the next command 80 us after End Programming, where the part wants
    // 100 us: the strict part objected and the words ended up shifted.
    writeText(path("image.hex"), fastFile(0x3FFA, false));
    const CliResult r = run(kParts[3], {"--normal", "program", path("image.hex")});
    EXPECT_EQ(r.code, ExitOk) << r.out << r.err;
    EXPECT_EQ(r.err.find("simulierter PIC bemängelt"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kolbrix::testing
