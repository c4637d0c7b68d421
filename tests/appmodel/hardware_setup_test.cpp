// The hardware setup without a port: start-up's load keeps the measured speed, and the one
// store puts the settings into effect before it writes the record start-up read.
#include <gtest/gtest.h>

#include <fstream>

#include "appmodel/hardware_setup.h"
#include "support/scratch_folder.h"

namespace kolbrix::testing {
namespace {

// Works on named files in the scratch folder. put and stored both go through the record codec, so
// the tests compare fields and need no knowledge of the byte layout.
class HardwareSetupTest : public ScratchFolder {
protected:
    void put(const std::string& name, const SettingsRecord& record)
    {
        const SettingsBytes bytes = encodeSettingsRecord(record);
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    SettingsRecord stored(const std::string& name)
    {
        const std::string text = read(path(name));
        // The span only views text, so text has to live until the decode is done. The result is
        // dereferenced unchecked: the file must hold a record that decodes.
        return *decodeSettingsRecord(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
};

TEST_F(HardwareSetupTest, StoreTakesEffectFirstAndWritesTheRecordStartUpRead)
{
    SettingsRecord old;
    old.reserved = 0x11223344;
    old.Speed = 300;  // AutoSpeed is on: the measured speed counts
    put("k.ini", old);
    HardwareSettings settings;
    settings.Speed = 777;
    HardwareSettings seenAtStore;
    // The callback copies settings at the moment it is called. seenAtStore starts with B1 on by
    // default, so the check on it below fails if the callback never runs.
    HardwareSetup setup(settings, nullptr, [&] { seenAtStore = settings; });
    ASSERT_EQ(setup.load(SettingsFile(path("k.ini"))), SettingsReadStatus::Applied);
    EXPECT_EQ(settings.Speed, 777);

    HardwareSettings next = setup.settings();
    next.QD = true;
    next.B1 = false;
    next.Timing = TimingProfile::Schnell;
    const SetupStoreResult r = setup.store(next);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_TRUE(seenAtStore.QD && !seenAtStore.B1) << "in effect before the write";
    const SettingsRecord now = stored("k.ini");
    EXPECT_TRUE(now.QD && !now.B1);
    EXPECT_EQ(now.timing, 1);
    // load skipped the 300 in the file and kept 777; next was copied from those settings, so the
    // store replaces 300 by 777.
    EXPECT_EQ(now.Speed, 777);
    EXPECT_EQ(now.reserved, old.reserved) << "the record's reserved bytes go back as read";
}

TEST_F(HardwareSetupTest, AFailedWriteLeavesTheSettingsInEffectAndNamesTheReason)
{
    HardwareSettings settings;
    HardwareSetup setup(settings, nullptr);
    // A named file's folder is never made.
    EXPECT_EQ(setup.load(SettingsFile(path("fehlt/k.ini"))), SettingsReadStatus::Missing);
    HardwareSettings next = settings;
    next.Speed = 500;
    next.AutoSpeed = false;
    const SetupStoreResult r = setup.store(next);
    EXPECT_EQ(r.status, SetupStoreStatus::WriteFailed);
    EXPECT_FALSE(r.reason.empty());
    // A failed write does not roll the settings back: 500 stays in effect although no file holds
    // it.
    EXPECT_EQ(setup.settings().Speed, 500);
    EXPECT_FALSE(std::filesystem::exists(path("fehlt")));
}

}  // namespace
}  // namespace kolbrix::testing
