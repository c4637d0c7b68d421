// The 24-byte settings record: layout, the start-up rule and the file of one run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "link/settings_file.h"

namespace kolbrix {
namespace {

namespace fs = std::filesystem;

// Each field has a value that can be recognised in the bytes. Speed -2 lies outside the range
// settingsUsable accepts, which is fine here because encoding and decoding do not judge values.
SettingsRecord sample()
{
    SettingsRecord r;
    r.reserved = 0x11223344;
    r.Treiber = 2;
    r.Schalter = 3;
    r.QD = true;
    r.B1 = false;
    r.AutoSpeed = true;
    r.timing = 0xA5;
    r.Speed = -2;
    return r;
}

TEST(SettingsRecord, EncodesTheRecordLayout)
{
    // Numbers are stored with the lowest byte first: 0x11223344 becomes 44 33 22 11 at bytes 4 to
    // 7, and -2 becomes FE FF FF FF at bytes 20 to 23. The three flags are at bytes 16 to 18 and
    // timing at byte 19. The leading 5 is the record's default marker, which sample() leaves as it
    // is.
    const SettingsBytes want{5, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 2,    0,    0,    0,
                             3, 0, 0, 0, 1,    0,    1,    0xA5, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(encodeSettingsRecord(sample()), want);
    EXPECT_EQ(decodeSettingsRecord(want), sample());
}

TEST(SettingsRecord, DecodesOnlyWholeRecords)
{
    SettingsBytes b = encodeSettingsRecord(sample());
    // One byte short of 24 gives no record at all, not a partly filled one. A longer input is
    // accepted and the rest ignored.
    EXPECT_FALSE(decodeSettingsRecord(std::span(b).first(23)));
    std::vector<std::uint8_t> longer(b.begin(), b.end());
    longer.push_back(0x77);
    EXPECT_EQ(decodeSettingsRecord(longer), sample());
    b[17] = 2;  // any byte but 0 is true
    EXPECT_TRUE(decodeSettingsRecord(b)->B1);
}

TEST(SettingsRecord, UsableOnlyWithMarker5KnownWiringAndADialogSpeed)
{
    constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t marker, treiber, schalter, speed;
        bool autoSpeed;
        SettingsReadStatus status;
    };
    // Each refused row has one bad field, so the expected status does not depend on the order of
    // the checks. The limits are inclusive: speeds 0 and 1000 pass, -1 and 1001 do not.
    const Case cases[] = {
        {5, 0, 0, 0, false, SettingsReadStatus::Applied},
        {5, 2, 3, 1000, false, SettingsReadStatus::Applied},
        {5, 1, 1, 500, true, SettingsReadStatus::Applied},
        {4, 1, 1, 0, false, SettingsReadStatus::WrongMarker},
        {0, 1, 1, 0, false, SettingsReadStatus::WrongMarker},
        {5, 3, 1, 0, false, SettingsReadStatus::TreiberOutOfRange},
        {5, -1, 1, 0, false, SettingsReadStatus::TreiberOutOfRange},
        {5, 1, 4, 0, false, SettingsReadStatus::SchalterOutOfRange},
        {5, 1, -1, 0, false, SettingsReadStatus::SchalterOutOfRange},
        {5, 1, 1, 1001, false, SettingsReadStatus::SpeedOutOfRange},
        {5, 1, 1, -1, false, SettingsReadStatus::SpeedOutOfRange},
        {5, 1, 1, kHuge, false, SettingsReadStatus::SpeedOutOfRange},
        // Unused with AutoSpeed, yet no dialog stores it: the record is spoilt all the same.
        {5, 1, 1, kHuge, true, SettingsReadStatus::SpeedOutOfRange},
        {5, 1, 1, std::numeric_limits<std::int32_t>::min(), true, SettingsReadStatus::SpeedOutOfRange},
    };
    for (const Case& c : cases) {
        SettingsRecord r;
        r.marker = c.marker;
        r.Treiber = c.treiber;
        r.Schalter = c.schalter;
        r.Speed = c.speed;
        r.AutoSpeed = c.autoSpeed;
        EXPECT_EQ(settingsUsable(r), c.status)
            << c.marker << " " << c.treiber << " " << c.schalter << " " << c.speed << " " << c.autoSpeed;
    }
}

// The AN589 driver and the npn or pnp switch both want port bit 2: no board is wired that
// way. The record is taken as stored; the conflict is only named.
TEST(SettingsRecord, UnbuildableWiringIsTakenAsStoredAndNamed)
{
    // Goes through every pair of driver and switch, so the two conflicting pairs are shown to be
    // the only ones reported.
    for (int t = 0; t < kTreiberCount; ++t) {
        for (int s = 0; s < kSchalterCount; ++s) {
            SettingsRecord r;
            r.Treiber = t;
            r.Schalter = s;
            // A conflict is not a reason to refuse the record: all pairs count as usable, and the
            // values arrive in the settings unchanged.
            ASSERT_EQ(settingsUsable(r), SettingsReadStatus::Applied) << t << " " << s;
            HardwareSettings settings;
            applySettingsRecord(r, settings);
            EXPECT_EQ(indexOf(settings.Treiber), static_cast<std::size_t>(t));
            EXPECT_EQ(indexOf(settings.Schalter), static_cast<std::size_t>(s));
            const std::optional<std::string> conflict = wiringConflict(settings);
            if (t == 2 && s == 0) {
                EXPECT_EQ(conflict,
                          "Treiber AN589 / FA und Schalter 4066 / npn / pnp+7406 benutzen beide Bit 2 des "
                          "Druckerports");
            } else if (t == 2 && s == 1) {
                EXPECT_EQ(conflict,
                          "Treiber AN589 / FA und Schalter pnp / pnp+7407 benutzen beide Bit 2 des Druckerports");
            } else {
                EXPECT_EQ(conflict, std::nullopt) << t << " " << s;
            }
        }
    }
    // The cast makes a driver number that no stored record could bring in, as settingsUsable
    // refuses it. wiringConflict has to cope with it without a lookup outside its table.
    HardwareSettings outside;
    outside.Treiber = static_cast<TreiberTyp>(7);
    EXPECT_EQ(wiringConflict(outside), std::nullopt) << "no table row: nothing to compare";
}

TEST(SettingsRecord, StoredSpeedCountsOnlyWithoutAutoSpeed)
{
    for (bool autoSpeed : {true, false}) {
        HardwareSettings s;
        // Stands for a speed that was there before the record. With AutoSpeed on, 345 has to
        // survive; with it off, the 900 from the record replaces it.
        s.Speed = 345;  // measured at this start
        SettingsRecord r;
        r.Treiber = 0;
        r.Schalter = 2;
        r.QD = true;
        r.B1 = false;
        r.AutoSpeed = autoSpeed;
        r.Speed = 900;
        applySettingsRecord(r, s);
        EXPECT_EQ(s.Treiber, TreiberTyp::T7406);
        EXPECT_EQ(s.Schalter, SchalterTyp::Hand);
        EXPECT_TRUE(s.QD);
        EXPECT_FALSE(s.B1);
        EXPECT_EQ(s.AutoSpeed, autoSpeed);
        EXPECT_EQ(s.Speed, autoSpeed ? 345 : 900);
        // Applying a record leaves the port address as it was.
        EXPECT_EQ(s.PortBase, kLpt1Base);
    }
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test name and process number keep tests that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path()
            / ("kolbrix-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
               + std::to_string(::getpid()));
        // Process numbers come round again, so a folder left by an aborted run could have the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a test reads it.
    void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // The size may be smaller than a record to produce a cut-off file, but must not exceed 24, the
    // length of the array it is copied from.
    static std::string bytesOf(const SettingsRecord& r, std::size_t size = kSettingsRecordSize)
    {
        const SettingsBytes b = encodeSettingsRecord(r);
        return std::string(reinterpret_cast<const char*>(b.data()), size);
    }
    // A missing file and an empty one both give an empty string, so a comparison with a whole
    // record fails in either case.
    static std::string contents(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(SettingsFileTest, UnusableFilesLeaveTheDefaults)
{
    // Schalter 2, AutoSpeed off and Speed 700 all differ from what the settings hold before the
    // read. If a refused record were applied even in part, one of the checks below would notice.
    SettingsRecord handSwitch;
    handSwitch.Schalter = 2;
    handSwitch.AutoSpeed = false;
    handSwitch.Speed = 700;
    SettingsRecord wrongMarker = handSwitch;
    wrongMarker.marker = 6;
    SettingsRecord treiber3 = handSwitch;
    treiber3.Treiber = 3;
    SettingsRecord schalter4 = handSwitch;
    schalter4.Schalter = 4;
    SettingsRecord endlessDelay = handSwitch;
    endlessDelay.Speed = std::numeric_limits<std::int32_t>::max();
    SettingsRecord negativeSpeed = handSwitch;
    negativeSpeed.AutoSpeed = true;
    negativeSpeed.Speed = -100;
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no file
        SettingsReadStatus status;
    };
    const Case cases[] = {
        {"missing", std::nullopt, SettingsReadStatus::Missing},
        {"empty", std::string(), SettingsReadStatus::TooShort},
        {"short", bytesOf(handSwitch, 23), SettingsReadStatus::TooShort},
        {"wrong marker", bytesOf(wrongMarker), SettingsReadStatus::WrongMarker},
        {"Treiber 3", bytesOf(treiber3), SettingsReadStatus::TreiberOutOfRange},
        {"Schalter 4", bytesOf(schalter4), SettingsReadStatus::SchalterOutOfRange},
        {"Speed INT_MAX", bytesOf(endlessDelay), SettingsReadStatus::SpeedOutOfRange},
        {"Speed -100 with AutoSpeed", bytesOf(negativeSpeed), SettingsReadStatus::SpeedOutOfRange},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / "Kolbrix.ini";
        // Removes the file of the previous case, so a case without bytes really finds none.
        fs::remove(p);
        if (c.bytes)
            put(p, *c.bytes);
        HardwareSettings s;
        s.Speed = 123;
        SettingsFile file(p);
        EXPECT_EQ(file.read(s), c.status) << c.name;
        // Pnp is the default and the file asked for 2, the hand switch, so this shows that the
        // stored value was not taken.
        EXPECT_EQ(s.Schalter, SchalterTyp::Pnp) << c.name;
        EXPECT_EQ(s.Speed, 123) << c.name;
        EXPECT_TRUE(s.AutoSpeed) << c.name;
    }
    HardwareSettings s;
    // A folder exists but cannot be read as a file, which must be told apart from a missing one.
    EXPECT_EQ(SettingsFile(dir).read(s), SettingsReadStatus::ReadFailed);
}

TEST_F(SettingsFileTest, ReadsTheFirst24BytesOfAUsableFile)
{
    SettingsRecord r;
    r.Treiber = 2;
    r.Schalter = 3;
    r.B1 = false;
    r.AutoSpeed = false;
    r.Speed = 800;
    // The extra text makes the file longer than a record; it must neither spoil the record nor be
    // taken as part of it.
    put(dir / "k.ini", bytesOf(r) + "more text");
    HardwareSettings s;
    s.Speed = 50;
    EXPECT_EQ(SettingsFile(dir / "k.ini").read(s), SettingsReadStatus::Applied);
    EXPECT_EQ(s.Treiber, TreiberTyp::AN589);
    EXPECT_EQ(s.Schalter, SchalterTyp::AN589);
    EXPECT_FALSE(s.B1);
    EXPECT_EQ(s.Speed, 800);
}

TEST_F(SettingsFileTest, WriteKeepsReservedAndAlignmentAsRead)
{
    const fs::path p = dir / "k.ini";
    // Even a record start-up ignores hands its reserved bytes on.
    SettingsRecord old = sample();
    // Treiber 7 makes the record unusable, so the read below leaves the settings alone while the
    // file object still remembers the bytes to hand on.
    old.Treiber = 7;
    put(p, bytesOf(old));
    SettingsFile file(p);
    HardwareSettings s;
    s.Speed = 400;
    file.read(s);
    s.Treiber = TreiberTyp::T7406;
    s.Schalter = SchalterTyp::Npn4066;
    const auto problem = file.write(s);
    ASSERT_FALSE(problem) << *problem;

    // Only reserved and timing come from the old file. The rest is what the settings hold,
    // including the 400 that was there before the refused read. The old 0xA5 in timing stays
    // because it reads as Normal and the profile has not changed.
    SettingsRecord want;
    want.reserved = old.reserved;
    want.timing = old.timing;
    want.Treiber = 0;
    want.Schalter = 0;
    want.Speed = 400;
    EXPECT_EQ(contents(p), bytesOf(want));
}

// Only the user's own folder is made; a named file's folder must exist.
TEST_F(SettingsFileTest, WriteWithNothingReadStartsFromZeroAndMakesTheFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the text behind the pointer from getenv may no longer be valid after
    // setenv.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (dir / "new").c_str(), 1);
    const fs::path p = defaultSettingsPath();
    // The variable is put back before the assertion below, which would leave the function on
    // failure and pass the changed environment on to later tests.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(p, dir / "new" / "kolbrix" / "Kolbrix.ini");
    // write returns a problem or nothing, so true means that it failed. With the variable
    // restored, the same path is no longer the default one, and its folder must not be created.
    EXPECT_TRUE(SettingsFile(p).write(HardwareSettings{})) << "named, not the user's own";
    EXPECT_FALSE(fs::exists(dir / "new"));
    ::setenv("XDG_CONFIG_HOME", (dir / "new").c_str(), 1);
    // The variable stays set until write has returned, so this time the path is the user's own and
    // both missing folders are made.
    SettingsFile file(p);
    HardwareSettings s;
    s.QD = true;
    s.Speed = 1000;
    const auto problem = file.write(s);
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_FALSE(problem) << *problem;
    // Nothing was read, so reserved and timing are written with the record's defaults.
    SettingsRecord want;
    want.QD = true;
    want.Speed = 1000;
    EXPECT_EQ(contents(p), bytesOf(want));

    HardwareSettings back;
    EXPECT_EQ(SettingsFile(p).read(back), SettingsReadStatus::Applied);
    EXPECT_TRUE(back.QD);
}

TEST_F(SettingsFileTest, WriteFailureIsReported)
{
    put(dir / "plain", "x");
    // The parent of this path is an ordinary file, so the write cannot succeed whatever rights the
    // test runs with.
    SettingsFile file(dir / "plain" / "Kolbrix.ini");
    const auto problem = file.write(HardwareSettings{});
    ASSERT_TRUE(problem);
    EXPECT_FALSE(problem->empty());
}

TEST(DefaultSettingsPath, FollowsXdgConfigHome)
{
    // Returns a copy, and keeps a variable that is not set apart from one that is set but empty,
    // so both can be restored exactly.
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_CONFIG_HOME");
    const auto home = saved("HOME");

    ::setenv("HOME", "/home/anna", 1);
    ::setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    EXPECT_EQ(defaultSettingsPath(), fs::path("/srv/conf/kolbrix/Kolbrix.ini"));
    ::setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    // A relative XDG_CONFIG_HOME is ignored as if it were not set, and the path falls back to
    // .config below HOME.
    EXPECT_EQ(defaultSettingsPath(), fs::path("/home/anna/.config/kolbrix/Kolbrix.ini"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsPath(), fs::path("/home/anna/.config/kolbrix/Kolbrix.ini"));
    ::unsetenv("HOME");
    // With neither variable there is no place to name, and the result is an empty path instead of
    // one relative to the working folder.
    EXPECT_TRUE(defaultSettingsPath().empty());

    // The checks above use EXPECT, which carries on after a failure, so this restoring loop is
    // still reached.
    for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", xdg}, std::pair{"HOME", home}}) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

// Byte 19 carries the timing profile: older records (0 there) and stray values read as
// Normal, and a byte is only rewritten when the profile it means changes, so a build that
// never touches the profile writes it back as it found it.
TEST_F(SettingsFileTest, TimingProfileLivesInByte19)
{
    struct Case {
        std::uint8_t stored;
        TimingProfile read;
        std::optional<TimingProfile> set;  // nothing: written back unchanged
        std::uint8_t written;
    };
    // The two rows that set Normal show the rule: a stored 1 becomes 0 because its meaning
    // changes, while 0x42 already reads as Normal and stays. Setting Schnell turns 0x42 into 1.
    const Case cases[] = {
        {0, TimingProfile::Normal, std::nullopt, 0},
        {1, TimingProfile::Schnell, std::nullopt, 1},
        {0x42, TimingProfile::Normal, std::nullopt, 0x42},
        {0, TimingProfile::Normal, TimingProfile::Schnell, 1},
        {1, TimingProfile::Schnell, TimingProfile::Normal, 0},
        {0x42, TimingProfile::Normal, TimingProfile::Normal, 0x42},
        {0x42, TimingProfile::Normal, TimingProfile::Schnell, 1},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / "k.ini";
        SettingsRecord old;
        old.timing = c.stored;
        put(p, bytesOf(old));
        // The same object has to do both the read and the write, since it carries the stored byte
        // from one to the other.
        SettingsFile file(p);
        HardwareSettings s;
        ASSERT_EQ(file.read(s), SettingsReadStatus::Applied);
        EXPECT_EQ(s.Timing, c.read) << int(c.stored);
        if (c.set)
            s.Timing = *c.set;
        const auto problem = file.write(s);
        ASSERT_FALSE(problem) << *problem;
        // at() throws if the written file is shorter than 20 bytes, so a cut-off record cannot
        // pass unnoticed.
        EXPECT_EQ(static_cast<std::uint8_t>(contents(p).at(19)), c.written) << int(c.stored);
    }
}

}  // namespace
}  // namespace kolbrix
