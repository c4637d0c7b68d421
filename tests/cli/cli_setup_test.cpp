// "kolbrix-cli setup": the setup dialog's choice on the stored record, without a port.
#include "cli_harness.h"
#include "link/settings_file.h"

namespace kolbrix::testing {
namespace {

class SetupTest : public CliTest {
protected:
    CliResult setup(std::vector<std::string> options)
    {
        std::vector<std::string> args{"--port=sim", "--settings=" + path("k.ini"), "--trace=" + path("t.txt"), "setup"};
        args.insert(args.end(), options.begin(), options.end());
        return runKolbrix(args);
    }
    SettingsRecord stored()
    {
        const std::string bytes = readText(path("k.ini"));
        const auto record =
            decodeSettingsRecord(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_TRUE(record.has_value());
        return record.value_or(SettingsRecord{});
    }
};

TEST_F(SetupTest, ChoicesAreAppliedLikeTheDialogAndStored)
{
    struct Case {
        std::vector<std::string> options;
        int treiber, schalter;
        bool qd, b1, autoSpeed;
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
    for (const Case& c : cases) {
        const CliResult r = setup(c.options);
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
    EXPECT_NE(setup({}).out.find("Schalter: von Hand"), std::string::npos) << "without options it only shows";
}

TEST_F(SetupTest, MistakesAndUnwritablePlacesAreUsageErrors)
{
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--qd", "--treiber=7406"}, {"--qd", "--b1"}, {"--speed=11"}, {"--treiber=7405"}}) {
        const CliResult r = setup(options);
        EXPECT_EQ(r.code, ExitUsage) << options.front();
        EXPECT_FALSE(std::filesystem::exists(path("k.ini"))) << options.front();
    }
    const CliResult r = runKolbrix({"--port=sim", "--settings=/proc/kolbrix/k.ini", "setup", "--b1"});
    EXPECT_EQ(r.code, ExitUsage);
    EXPECT_NE(r.err.find("/proc/kolbrix/k.ini"), std::string::npos) << r.err;
}

TEST_F(SetupTest, AnUnusableRecordIsOverwrittenSayingSo)
{
    writeText(path("k.ini"), "garbage");
    const CliResult r = setup({"--b1"});
    EXPECT_EQ(r.code, ExitOk) << r.err;
    EXPECT_NE(r.out.find("nicht verwendbar und werden überschrieben"), std::string::npos) << r.out;
    EXPECT_EQ(stored().B1, true);
}

}  // namespace
}  // namespace kolbrix::testing
