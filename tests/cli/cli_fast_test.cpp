// "Schnell" through kolbrix-cli on the strict simulated chip: burnt fast, verified by Normal.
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
        args.insert(args.begin(), {"--port=sim", "--sim-strict", std::string("--sim-chip=") + part.chip,
                                   "--sim-state=" + path("chip.hex"), "--settings=" + path("board.ini"), "--yes"});
        return runKolbrix(args);
    }
    // Burns file in Schnell and lets Normal compare it.
    void roundTrip(const Part& part, std::uint16_t config, const std::string& what)
    {
        writeText(path("image.hex"), fastFile(config, part.eeprom));
        CliResult r = run(part, {"--fast", "program", path("image.hex")});
        EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("Zeitprofil: Schnell (Datenblattzeiten)"), std::string::npos) << what << r.out;
        EXPECT_NE(r.out.find("O.K."), std::string::npos) << what << r.out;
        EXPECT_EQ(r.err.find("bemängelt"), std::string::npos) << what << "\n" << r.err;
        if (config != part.open)
            return;  // a protected chip reads back zeros
        r = run(part, {"--normal", "verify", path("image.hex")});
        EXPECT_EQ(r.code, ExitOk) << what << "\n" << r.out << r.err;
        EXPECT_EQ(r.out.find("Zeitprofil"), std::string::npos) << what;
    }
};

TEST_F(FastCliTest, RoundTripsOnEveryFamilyAndWiring)
{
    const std::vector<std::vector<std::string>> boards = {
        {"--b1"}, {"--treiber=7406", "--schalter=4066"}, {"--schalter=an589"}, {"--treiber=7407", "--schalter=hand"},
        {"--treiber=7406", "--schalter=pnp"}};
    for (const Part& part : kParts)
        for (const auto& board : boards) {
            std::filesystem::remove(path("chip.hex"));
            std::vector<std::string> setup{"--settings=" + path("board.ini"), "setup"};
            setup.insert(setup.end(), board.begin(), board.end());
            ASSERT_EQ(runKolbrix(setup).code, ExitOk);
            roundTrip(part, part.open, std::string(part.chip) + " " + board.front());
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

TEST_F(FastCliTest, StrictChipComplaintsAreShown)
{
    // Normal's 16F7x burn ends its cycles without the quiet time the strict part wants.
    writeText(path("image.hex"), fastFile(0x3FFA, false));
    const CliResult r = run(kParts[3], {"--normal", "program", path("image.hex")});
    EXPECT_NE(r.err.find("simulierter PIC bemängelt"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kolbrix::testing
