/*
 * Plays the programmer against VirtualPic at pin level and checks what the simulated chip makes of
 * it. Bench turns commands and data frames into single pin changes, each passed to update() with a
 * virtual time in nanoseconds. A typical test fills the cells directly, enters Program/Verify
 * mode, sends a sequence and then inspects cells, address counter, counters and events. Waiting
 * only moves Bench's time, so the chip learns of it at the next pin change: a cycle that is too
 * short shows up only once something follows it. Expected event texts rely on German being the
 * language in force.
 */
#include "sim/virtual_pic.h"

#include "base/text_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kolbrix::sim {
namespace {

using namespace pic_cmd;

// 40 us in nanoseconds. A bit takes three steps, 120 us, a six-bit command 720 us and a 16-bit
// frame 1.92 ms; the waits in the tests come on top of that.
constexpr std::int64_t kStep = 40'000;  // one host timing unit
constexpr std::int64_t kMs = 1'000'000;

// One line per event, for failure messages; empty when the chip had nothing to object to.
std::string eventList(const VirtualPic& pic)
{
    std::string out;
    for (const auto& e : pic.events())
        out += std::string(picEventKindName(e.kind)) + ": " + e.text + "\n";
    return out;
}

// A minimal host at the pins, on virtual time: every pin change is one update, and time
// moves one host unit after each.
class Bench {
public:
    // Family takes the order the chip's own facts ask for; the other two force one, right or
    // wrong.
    enum class Order {
        Family,
        VddFirst,
        VppFirst
    };

    // Only a reference is kept: the chip must outlive the bench, and a test may set cells or
    // faults directly while the bench is in use.
    explicit Bench(VirtualPic& chip) : pic(chip) {}

    VirtualPic& pic;
    PicPins pins{};
    std::int64_t now = 0;
    // Tests of edge timing shorten it; the time between two pin changes is then what they are
    // about.
    std::int64_t step = kStep;

    // Separate from tick() because a read must look at the chip's output after the edge and before
    // time moves on.
    void apply() { pic.update(pins, now); }
    void tick() { now += step; }
    void change()
    {
        apply();
        tick();
    }

    // Expects an unpowered part. The two supplies rise one step apart, so their order and the gap
    // between them are what the chip sees. After a successful entry the address counter stands at
    // 0.
    void enter(Order order = Order::Family)
    {
        if (order == Order::Family)
            order = pic.info().facts->vppFirst() ? Order::VppFirst : Order::VddFirst;
        pins.clock = false;
        pins.data = false;
        pins.hostDrivesData = true;
        // Clock and data are low before the first supply rises: a chip that finds either of them
        // high at entry does not go into the mode.
        change();
        if (order == Order::VppFirst) {
            pins.vpp = true;
            change();
            pins.vdd = true;
        } else {
            pins.vdd = true;
            change();
            pins.vpp = true;
        }
        change();
    }
    // Vpp goes before Vdd for every family. A cycle still running is cut short by this, and
    // latches, an armed erase and the address counter are lost.
    void leave()
    {
        pins.clock = false;
        pins.data = false;
        pins.hostDrivesData = true;
        change();
        pins.vpp = false;
        change();
        pins.vdd = false;
        change();
    }
    // The way back to program address 0: increments never leave configuration space once Load
    // Configuration has gone there.
    void reenter()
    {
        leave();
        enter();
    }

    // Data is set up one step before the rising edge and held one step past the falling edge, at
    // which the chip takes it. The clock is left low, as the next bit expects.
    void bit(bool b)
    {
        pins.hostDrivesData = true;
        pins.data = b;
        change();
        pins.clock = true;
        change();
        pins.clock = false;
        change();
    }
    // 0x06 goes out as 0,1,1,0,0,0. The chip acts on the sixth falling edge, and the time a
    // programming cycle has had is counted from there.
    void command(std::uint8_t code)
    {
        for (int i = 0; i < 6; ++i)
            bit(((code >> i) & 1) != 0);
    }
    // Bit 0 is the start slot, bits 1 to 14 the value, bit 15 the stop slot. 0x1235 is sent as
    // 0x246A; startStop adds 0x8001, a 1 in both outer slots. Value bits above 13 are cut off.
    void frame(std::uint16_t value, bool startStop = false)
    {
        const std::uint32_t f = (std::uint32_t{value & 0x3FFFu} << 1) | (startStop ? 0x8001u : 0u);
        for (int i = 0; i < 16; ++i)
            bit(((f >> i) & 1) != 0);
    }
    // Fills a latch and writes no cell: that takes one of the Begin commands.
    void load(std::uint8_t cmd, std::uint16_t value)
    {
        command(cmd);
        frame(value);
    }

    // drivenAfterRise has one entry per clock, start slot 0 and stop slot 15 included; value holds
    // just the 14 data bits.
    struct Frame {
        std::uint16_t value = 0;
        std::array<bool, 16> drivenAfterRise{};
    };
    // The host releases PGD (pull-up) and clocks 16 times, sampling after each rising edge.
    Frame readFrame()
    {
        // Needs a read command in front, which decides what is shifted out.
        Frame f;
        pins.hostDrivesData = false;
        pins.data = true;
        change();
        std::uint32_t raw = 0;
        for (int i = 0; i < 16; ++i) {
            pins.clock = true;
            apply();
            f.drivenAfterRise[i] = pic.dataOut().has_value();
            // Where the chip does not drive, the pull-up's 1 is taken. A chip that stays silent
            // therefore reads as 0x3FFF, the same as an erased word; cells filled with other
            // values tell the two apart.
            raw |= std::uint32_t{pic.dataOut().value_or(pins.data)} << i;
            tick();
            pins.clock = false;
            change();
        }
        // The shift drops the start slot, the mask the stop slot.
        f.value = static_cast<std::uint16_t>((raw >> 1) & 0x3FFF);
        return f;
    }
    // Leaves the counter where it is; reading a range takes an increment after each word.
    std::uint16_t read(std::uint8_t cmd = ReadProgram)
    {
        command(cmd);
        return readFrame().value;
    }
    void increment(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            command(IncrementAddress);
    }
    // Moves time without touching a pin. The next command's first clock edge comes 80 us after the
    // wait: 40 us from the tick that followed the last edge and 40 us of data setup.
    void waitMs(double ms) { now += static_cast<std::int64_t>(ms * kMs); }
    // Does not close the cycle: families whose cycle runs until End Programming need
    // endProgramming() afterwards. An erase command fits in begin as well.
    void program(std::uint8_t loadCmd, std::uint16_t value, std::uint8_t begin, double ms)
    {
        load(loadCmd, value);
        command(begin);
        waitMs(ms);
    }
    // End Programming and the quiet time after it.
    void endProgramming(std::uint8_t code = EndProgramming)
    {
        // Families differ in the code that ends a cycle, so callers can pass another. The 0.1 ms
        // covers the discharge time the 16F7x demands before the next command.
        command(code);
        waitMs(0.1);
    }
    void toConfig(int offset)
    {
        // Load Configuration sets the counter to 0x2000 and also fills the latch, here with ones.
        // On families that accept this as a load, a Begin that follows directly programs 0x3FFF
        // and so clears no bit.
        load(LoadConfiguration, 0x3FFF);
        increment(offset);
    }
};

// Uniform contents make a changed cell stand out wherever it lies. The array sizes come from the
// model's row.
PicContents filled(PicModel model, std::uint16_t word, std::uint8_t byte, std::uint16_t id, std::uint16_t config)
{
    const auto& info = picModelInfo(model);
    PicContents c;
    c.program.assign(info.programWords, word);
    c.eeprom.assign(info.eepromBytes, byte);
    c.ids = {id, id, id, id};
    c.config = config;
    return c;
}

// ------------------------------------------------------------------ model table

TEST(PicModels, NamesResolveIgnoringCaseAndPrefix)
{
    struct Case {
        const char* text;
        std::optional<PicModel> model;
    };
    // The prefix is stripped once and in either case, and surrounding blanks are dropped; what
    // remains must be a whole name, so 16F8 and 16F877B find nothing.
    const Case cases[] = {
        {"16F628", PicModel::P16F628},
        {"16f84a", PicModel::P16F84A},
        {"PIC16F877", PicModel::P16F877},
        {"pic16f73", PicModel::P16F73},
        {" 16F870 ", PicModel::P16F870},
        {"16F628A", PicModel::P16F628A},
        {"16F84", PicModel::P16F84},
        {"16F877A", PicModel::P16F877A},
        {"16F877B", std::nullopt},
        {"PIC", std::nullopt},
        {"", std::nullopt},
        {"16F8", std::nullopt},
        {"PICPIC16F84", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picModelByName(c.text), c.model) << '"' << c.text << '"';
}

// Guards the agreement between enum and table: a row out of place would hand the facts of another
// part to everything that looks a model up.
TEST(PicModels, EveryListedNameResolvesToItsOwnRow)
{
    const auto names = picModelNames();
    ASSERT_EQ(names.size(), kPicModelCount);
    for (auto name : names) {
        const auto model = picModelByName(name);
        ASSERT_TRUE(model) << name;
        EXPECT_EQ(picModelInfo(*model).name, name);
        EXPECT_EQ(picModelInfo(*model).model, *model);
    }
}

// ------------------------------------------------------------------ entry and counter

TEST(VirtualPicMode, CounterStartsAtZeroOnEveryEntry)
{
    // Each word differs in its last digit, so a read tells where the counter stands: 0x103 after
    // three increments, 0x100 after a new entry, also when the counter was in configuration space
    // before.
    PicContents c;
    for (std::uint16_t i = 0; i < 8; ++i)
        c.program.push_back(static_cast<std::uint16_t>(0x100 + i));
    VirtualPic pic(PicModel::P16F84A, c);
    Bench b(pic);
    b.enter();
    EXPECT_TRUE(pic.inProgrammingMode());
    b.increment(3);
    EXPECT_EQ(b.read(), 0x103);
    b.reenter();
    EXPECT_EQ(b.read(), 0x100);
    b.toConfig(0);
    EXPECT_EQ(pic.addressCounter(), 0x2000);
    b.reenter();
    EXPECT_EQ(b.read(), 0x100);
    EXPECT_EQ(pic.counters().entries, 3u);
    EXPECT_TRUE(pic.events().empty()) << eventList(pic);
}

// Vpp stays low in both rounds. Cell 0 holds 0x0155, so the 0x3FFF read back can come only from
// the pull-up, and the attempted cycle must leave no trace in the cell or the counter.
TEST(VirtualPicMode, WithoutBothSuppliesNothingHappens)
{
    for (const bool vdd : {false, true}) {
        VirtualPic pic(PicModel::P16F877, filled(PicModel::P16F877, 0x0155, 0x42, 0x3FFF, 0x3FFF));
        Bench b(pic);
        b.pins.vdd = vdd;  // Vdd alone: the part runs, no Program/Verify mode
        b.change();
        b.program(LoadProgram, 0x0000, BeginProgramming, 10);
        b.command(ReadProgram);
        const auto f = b.readFrame();
        EXPECT_FALSE(pic.inProgrammingMode());
        EXPECT_EQ(f.value, 0x3FFF);  // nobody drives: pull-up
        for (bool driven : f.drivenAfterRise)
            EXPECT_FALSE(driven);
        EXPECT_EQ(pic.programWord(0), 0x0155);
        EXPECT_EQ(pic.counters().programCycles, 0u);
    }
}

TEST(VirtualPicMode, PinsHighAtEntryRefuseTheMode)
{
    // Exactly one line is high in each round, clock or data; the supplies come in the 16F877's
    // proper order, so the order cannot be what causes the refusal.
    for (const bool clockHigh : {false, true}) {
        VirtualPic pic(PicModel::P16F877);
        Bench b(pic);
        b.pins.vdd = true;
        b.change();
        b.pins.clock = clockHigh;
        b.pins.data = !clockHigh;
        b.change();
        b.pins.vpp = true;
        b.change();
        EXPECT_FALSE(pic.inProgrammingMode());
        EXPECT_TRUE(pic.hasEvent(PicEventKind::ModeEntryOrder));
    }
}

TEST(VirtualPicMode, SupplyOrderRules)
{
    // enters and reported are separate because a wrong order can be noted and still tolerated.
    // Lenient enters and reports; RequireFamilyOrder refuses. RefuseIfRunning depends on the
    // configuration: with kRunsAlone the 16F628 is already running when Vpp arrives and stays out
    // of the mode, with 0x3FFF it enters.
    struct Case {
        PicModel model;
        Bench::Order order;
        EntryOrderRule rule;
        std::uint16_t config;
        bool enters;
        bool reported;
    };
    constexpr std::uint16_t kRunsAlone = 0x3FDC;  // 62x: MCLRE=0, INTRC
    const Case cases[] = {
        {PicModel::P16F628, Bench::Order::VppFirst, EntryOrderRule::RequireFamilyOrder, 0x3FFF, true, false},
        {PicModel::P16F628, Bench::Order::VddFirst, EntryOrderRule::Lenient, kRunsAlone, true, true},
        {PicModel::P16F628, Bench::Order::VddFirst, EntryOrderRule::RefuseIfRunning, kRunsAlone, false, true},
        {PicModel::P16F628, Bench::Order::VddFirst, EntryOrderRule::RefuseIfRunning, 0x3FFF, true, true},
        {PicModel::P16F627, Bench::Order::VddFirst, EntryOrderRule::RequireFamilyOrder, 0x3FFF, false, true},
        {PicModel::P16F877, Bench::Order::VddFirst, EntryOrderRule::RequireFamilyOrder, 0x3FFF, true, false},
        {PicModel::P16F877, Bench::Order::VppFirst, EntryOrderRule::Lenient, 0x3FFF, true, true},
        {PicModel::P16F84A, Bench::Order::VppFirst, EntryOrderRule::RequireFamilyOrder, 0x3FFF, false, true},
    };
    for (const auto& c : cases) {
        PicOptions o;
        o.entryOrder = c.rule;
        PicContents contents;
        contents.config = c.config;
        VirtualPic pic(c.model, contents, o);
        Bench b(pic);
        b.enter(c.order);
        SCOPED_TRACE(std::string(pic.info().name) + " rule " + std::to_string(static_cast<int>(c.rule)));
        EXPECT_EQ(pic.inProgrammingMode(), c.enters);
        EXPECT_EQ(pic.hasEvent(PicEventKind::ModeEntryOrder), c.reported);
    }
}

// On the 16F84A the bulk erase command only arms; Begin starts it. Leaving in between drops both
// the armed erase and the loaded word, so the later Begin finds nothing to do. Word 100 would show
// an erase, word 0 a write as well.
TEST(VirtualPicMode, LeavingForgetsLatchAndArmedErase)
{
    VirtualPic pic(PicModel::P16F84A, filled(PicModel::P16F84A, 0x0123, 0x42, 0x3FFF, 0x3FFF));
    Bench b(pic);
    b.enter();
    b.load(LoadProgram, 0x3FFF);
    b.command(BulkEraseProgram);
    b.reenter();
    b.command(BeginProgramming);
    b.waitMs(10);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::ProgramWithoutLoad));
    EXPECT_EQ(pic.programWord(0), 0x0123);
    EXPECT_EQ(pic.programWord(100), 0x0123);
    EXPECT_EQ(pic.counters().eraseCycles, 0u);
}

// ------------------------------------------------------------------ bit level

TEST(VirtualPicProtocol, CommandsAndFramesAreLsbFirst)
{
    // 0x1235 and 0x2C51 read differently from the other end, so a reversed bit order could not
    // pass.
    VirtualPic pic(PicModel::P16F628);
    pic.setProgramWord(1, 0x2C51);
    Bench b(pic);
    b.enter();
    b.program(LoadProgram, 0x1235, BeginProgramming, 13);
    EXPECT_EQ(pic.programWord(0), 0x1235);
    b.increment();  // 0x06 MSB first would be 0x18
    EXPECT_EQ(b.read(), 0x2C51);
    // Start and stop bit values do not matter.
    b.command(LoadProgram);
    b.frame(0x0ACE, true);
    b.command(BeginProgramming);
    b.waitMs(13);
    EXPECT_EQ(pic.programWord(1), 0x0ACE);
    EXPECT_TRUE(pic.events().empty()) << eventList(pic);
}

// The codes here are the plain ones plus 0x20: 0x22, 0x26 and 0x24 act as 0x02, 0x06 and 0x04 do.
// For Begin Programming bit 5 counts, so 0x28 is not 0x08 and is reported.
TEST(VirtualPicProtocol, BitFiveIsIgnoredOnlyWhereItIsADontCare)
{
    VirtualPic pic(PicModel::P16F628);
    pic.setProgramWord(1, 0x0777);
    Bench b(pic);
    b.enter();
    b.program(0x22, 0x0101, BeginProgramming, 13);  // Load Data for Program Memory
    b.command(0x26);  // Increment Address
    EXPECT_EQ(b.read(0x24), 0x0777);  // Read Data from Program Memory
    EXPECT_EQ(pic.programWord(0), 0x0101);
    EXPECT_FALSE(pic.hasEvent(PicEventKind::UnknownCommand));
    b.command(0x28);  // not Begin Programming
    EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand));
}

TEST(VirtualPicProtocol, UndecodedCommandsAreIgnoredAndKeepFrameSync)
{
    // strict turns off the options that let the 16F84 and 16F87x accept commands beyond their own
    // set; the other rows are unknown to the part under the default options.
    struct Case {
        PicModel model;
        std::uint8_t code;
        bool strict;
    };
    const Case cases[] = {
        {PicModel::P16F628, EndProgramming, false}, {PicModel::P16F877, BulkEraseProgram, true},
        {PicModel::P16F877, BulkEraseData, true},   {PicModel::P16F84, BeginProgrammingOnly, true},
        {PicModel::P16F84, BulkEraseProgram, true}, {PicModel::P16F73, BeginProgrammingOnly, false},
        {PicModel::P16F73, BulkEraseData, false},   {PicModel::P16F73, LoadData, false},
        {PicModel::P16F73, ReadData, false},        {PicModel::P16F74, BulkEraseSetup1, false},
        {PicModel::P16F84A, EndProgramming, false}, {PicModel::P16F876, 0x3F, false},
    };
    for (const auto& c : cases) {
        PicOptions o;
        if (c.strict) {
            o.f84AcceptsNewCommands = false;
            o.f87xAcceptsBulkErase = false;
        }
        VirtualPic pic(c.model, filled(c.model, 0x0222, 0x42, 0x3FFF, 0x3FFF), o);
        // Different from the filler at address 0, so the read at the end shows whether the counter
        // moved.
        pic.setProgramWord(1, 0x0111);
        Bench b(pic);
        b.enter();
        b.command(c.code);
        // An undecoded load or read still has 16 clocks behind it, and the chip must count them
        // off as a frame. The frame of 0x0003 begins 0,1,1,0,0,0, which as a command is Increment
        // and would move the counter to address 1.
        if (c.code == LoadData)
            b.frame(0x0003);  // starts with Increment if taken as commands
        if (c.code == ReadData)
            b.readFrame();
        b.command(BeginProgramming);  // would run an armed erase
        if (pic.info().family == PicFamily::F7x)
            b.command(EndProgramming);
        b.waitMs(30);
        SCOPED_TRACE(std::string(pic.info().name) + " command " + std::to_string(c.code));
        EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand));
        EXPECT_EQ(pic.counters().eraseCycles, 0u);
        EXPECT_EQ(b.read(), 0x0222);  // still at address 0, still in step
        EXPECT_EQ(pic.programWord(1), 0x0111);
    }
}

TEST(VirtualPicProtocol, ReadFrameDrivesOnlyTheFourteenDataSlots)
{
    VirtualPic pic(PicModel::P16F877);
    // Alternating bits, so a frame read one slot early or late would not match.
    pic.setProgramWord(0, 0x2AAA);
    Bench b(pic);
    b.enter();
    b.command(ReadProgram);
    EXPECT_FALSE(pic.dataOut().has_value());  // nothing before the frame's first clock
    const auto f = b.readFrame();
    EXPECT_EQ(f.value, 0x2AAA);
    EXPECT_FALSE(f.drivenAfterRise[0]);  // start slot
    for (int i = 1; i <= 14; ++i)
        EXPECT_TRUE(f.drivenAfterRise[i]) << i;
    EXPECT_FALSE(f.drivenAfterRise[15]);  // stop slot
    EXPECT_FALSE(pic.dataOut().has_value());
    EXPECT_FALSE(pic.hasEvent(PicEventKind::DriveContention));
    EXPECT_EQ(pic.counters().reads, 1u);
}

// The host holds one level through all 16 clocks. Against a chip sending ones only a low host
// collides, and the fourteen colliding slots count as one event.
TEST(VirtualPicProtocol, HostDrivingAgainstTheChipIsContention)
{
    for (const bool hostLevel : {false, true}) {
        VirtualPic pic(PicModel::P16F877);
        pic.setProgramWord(0, 0x3FFF);  // the chip drives high
        Bench b(pic);
        b.enter();
        b.command(ReadProgram);
        for (int i = 0; i < 16; ++i)
            b.bit(hostLevel);  // host keeps driving through the read
        EXPECT_EQ(pic.hasEvent(PicEventKind::DriveContention), !hostLevel);
        EXPECT_EQ(pic.eventCount(PicEventKind::DriveContention), hostLevel ? 0u : 1u);
    }
}

TEST(VirtualPicProtocol, DataChangingWithTheFallingClockIsARace)
{
    VirtualPic pic(PicModel::P16F628);
    pic.setProgramWord(0, 0x0AAA);
    pic.setProgramWord(1, 0x0321);
    Bench b(pic);
    b.enter();
    // Increment 0x06 is 0,1,1,0,0,0; the host presents the second bit late, on the very
    // falling edge, so the chip still sees 0 there and decodes Read (0x04).
    const bool bits[6] = {false, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) {
        b.pins.data = i == 1 ? false : bits[i];
        b.change();
        b.pins.clock = true;
        b.change();
        // Clock and data change in one update. The chip goes by the level before the edge, so it
        // gets 0,0,1,0,0,0 and reports the race; the counter staying at 0 proves that no Increment
        // was decoded.
        b.pins.clock = false;
        b.pins.data = bits[i];
        b.change();
    }
    EXPECT_TRUE(pic.hasEvent(PicEventKind::TimingViolation));
    EXPECT_EQ(b.readFrame().value, 0x0AAA);
    EXPECT_EQ(pic.addressCounter(), 0);
}

// ------------------------------------------------------------------ address space

TEST(VirtualPicAddress, LoadConfigurationJumpsToConfigSpaceAndLatchesTheWord)
{
    // The four IDs set below all differ, so each step of the walk through configuration space is
    // recognisable. The device ID reads 0x09A7: 0x09A0 with revision 7 in the low bits.
    PicContents c = filled(PicModel::P16F877, 0x0000, 0xFF, 0x3FFF, 0x3F3A);
    c.ids = {0x0001, 0x0002, 0x0003, 0x0004};
    VirtualPic pic(PicModel::P16F877, c, PicOptions{.revision = 0x07});
    Bench b(pic);
    b.enter();
    // Moves off address 0 first: Load Configuration has to replace the counter, not add to it.
    b.increment(5);
    b.load(LoadConfiguration, 0x1234);
    EXPECT_EQ(pic.addressCounter(), 0x2000);
    b.command(BeginProgramming);  // programs the word just latched into 0x2000
    b.waitMs(8);
    EXPECT_EQ(pic.idWord(0), 0x1234);
    EXPECT_EQ(b.read(), 0x1234);
    const std::uint16_t expected[] = {0x0002, 0x0003, 0x0004, 0x3FFF, 0x3FFF, 0x09A7, 0x3F3A};
    for (auto e : expected) {
        b.increment();
        EXPECT_EQ(b.read(), e) << std::hex << pic.addressCounter();
    }
    // A second Load Configuration goes back to 0x2000; increments never leave config space.
    b.load(LoadConfiguration, 0x3FFF);
    // 0x2000 steps go once round 0x2000 to 0x3FFF and end where they began.
    b.increment(0x2000);
    EXPECT_EQ(pic.addressCounter(), 0x2000);
    EXPECT_TRUE(pic.events().empty()) << eventList(pic);
}

TEST(VirtualPicAddress, DeviceIdOfEveryModel)
{
    // Revision 1 is set on all of them, so the IDs carry a 1 in their low bits: 0x0560 gives
    // 0x0561. The 16F84 has no ID word and reads as erased.
    struct Case {
        const char* name;
        std::uint16_t id;
    };
    const Case cases[] = {
        {"16F84", 0x3FFF},  {"16F84A", 0x0561}, {"16F870", 0x0D01}, {"16F871", 0x0D21},
        {"16F872", 0x08E1}, {"16F873", 0x0961}, {"16F874", 0x0921}, {"16F876", 0x09E1},
        {"16F877", 0x09A1}, {"16F73", 0x0601},  {"16F74", 0x0621},  {"16F76", 0x0641},
        {"16F77", 0x0661},  {"16F627", 0x07A1}, {"16F628", 0x07C1}, {"16F628A", 0x1061},
    };
    for (const auto& c : cases) {
        VirtualPic pic(*picModelByName(c.name), PicOptions{.revision = 1});
        Bench b(pic);
        b.enter();
        b.toConfig(6);
        EXPECT_EQ(b.read(), c.id) << c.name;
    }
}

TEST(VirtualPicAddress, AddressesPastTheImplementedCellsAlias)
{
    struct Case {
        bool config;
        bool alias;
        std::uint16_t expected;
    };
    // With aliasing the unused upper address bits are ignored: 0x402 on a 1K part is word 2, and
    // 0x200A is the ID at 0x2002. Without it such a location reads 0x3FFF.
    const Case cases[] = {{false, true, 0x0ABC}, {false, false, 0x3FFF}, {true, true, 0x0BCD}, {true, false, 0x3FFF}};
    for (const auto& c : cases) {
        PicOptions o;
        o.programSpaceAliases = o.configSpaceAliases = c.alias;
        VirtualPic pic(PicModel::P16F84, o);
        pic.setProgramWord(2, 0x0ABC);
        pic.setIdWord(2, 0x0BCD);
        Bench b(pic);
        b.enter();
        if (c.config) {
            b.toConfig(0x0A);  // 0x200A
        } else {
            b.increment(0x402);  // a 1K part
        }
        EXPECT_EQ(b.read(), c.expected) << c.config << c.alias;
    }
}

TEST(VirtualPicAddress, EepromIsAddressedByTheLowCounterBitsInEitherSpace)
{
    // On a 64-byte part the last byte is reached at 63, at 127 in program space and at 0x213F,
    // since the counter's low six bits are used. The byte at size / 2 - 1 staying 0xFF shows that
    // the top one of these bits counts too.
    for (const PicModel model : {PicModel::P16F84A, PicModel::P16F627, PicModel::P16F877}) {
        VirtualPic pic(model);
        const int size = pic.info().eepromBytes;
        Bench b(pic);
        b.enter();
        b.increment(size - 1);
        b.program(LoadData, 0x3F5A, BeginProgramming, 20);  // upper frame bits are ignored
        SCOPED_TRACE(std::string(pic.info().name));
        EXPECT_EQ(pic.eepromByte(static_cast<std::uint16_t>(size - 1)), 0x5A);
        EXPECT_EQ(pic.eepromByte(static_cast<std::uint16_t>(size / 2 - 1)), 0xFF);
        b.increment(size);  // program space, one size further
        EXPECT_EQ(b.read(ReadData), 0x5A);
        b.reenter();
        b.toConfig(0x100 + size - 1);  // 0x21xx, as hosts that walk to 0x2100 do
        EXPECT_EQ(b.read(ReadData), 0x5A);
        b.program(LoadData, 0x00A5, BeginProgramming, 20);
        EXPECT_EQ(pic.eepromByte(static_cast<std::uint16_t>(size - 1)), 0xA5);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }
}

TEST(VirtualPicAddress, EepromReadsCarryTheConfiguredHighBits)
{
    // An EEPROM byte fills only 8 of the 14 data slots; the option supplies the six above: 0x2A
    // and 0x5C give 0x2A5C.
    VirtualPic pic(PicModel::P16F628, PicOptions{.eepromReadHighBits = 0x2A});
    pic.setEepromByte(0, 0x5C);
    Bench b(pic);
    b.enter();
    EXPECT_EQ(b.read(ReadData), 0x2A5C);
}

TEST(VirtualPicAddress, ReservedAndDeviceIdLocationsAreReadOnly)
{
    VirtualPic pic(PicModel::P16F628);
    Bench b(pic);
    b.enter();
    // 0x2004 first, then two increments to the device ID at 0x2006; each ignored write is
    // reported, hence two events.
    b.toConfig(4);
    b.program(LoadProgram, 0x0000, BeginProgramming, 13);
    b.increment(2);
    b.program(LoadProgram, 0x0000, BeginProgramming, 13);
    EXPECT_EQ(pic.configSpaceWord(4), 0x3FFF);
    EXPECT_EQ(pic.deviceIdWord(), 0x07C0);
    EXPECT_EQ(pic.eventCount(PicEventKind::ReadOnlyWriteIgnored), 2u);

    // The 87x keeps its debugger vector there.
    VirtualPic f877(PicModel::P16F877);
    Bench b2(f877);
    b2.enter();
    b2.toConfig(4);
    b2.program(LoadProgram, 0x2805, BeginProgramming, 8);
    EXPECT_EQ(f877.configSpaceWord(4), 0x2805);
    EXPECT_TRUE(f877.events().empty()) << eventList(f877);
}

TEST(VirtualPicAddress, UnimplementedConfigBitsReadAsConfigured)
{
    // Writing 0x0012 and reading 0x3FB2 leaves 0x3FA0 as the bits the 16F73 does not implement;
    // the option decides whether they read 1 or 0.
    for (const bool ones : {true, false}) {
        VirtualPic pic(PicModel::P16F73, PicOptions{.unimplementedConfigBitsReadOne = ones});
        Bench b(pic);
        b.enter();
        b.toConfig(7);
        b.load(LoadProgram, 0x0012);
        b.command(BeginProgramming);
        b.waitMs(1);
        b.endProgramming();
        EXPECT_EQ(b.read(), ones ? 0x3FB2 : 0x0012);
    }
}

// ------------------------------------------------------------------ what the chip says

// The objections reach the user as they stand, in the program's language: whole sentences
// whose values a translation may put in another order.
PicEvent lastEvent(const VirtualPic& pic) { return pic.events().empty() ? PicEvent{} : pic.events().back(); }

// An EEPROM cycle on the 16F84 needs 20 ms and gets 15. The increment is what makes the chip
// notice: its first rising clock edge comes 15 ms plus two 40 us steps after Begin, the 15080 us
// in the text.
PicEvent eepromCycleCutShort()
{
    VirtualPic pic(PicModel::P16F84, strictPicOptions());
    Bench b(pic);
    b.enter();
    b.program(LoadData, 0x42, BeginProgramming, 15);
    b.increment();
    EXPECT_EQ(pic.events().size(), 1u) << eventList(pic);
    return lastEvent(pic);
}

PicEvent eraseOfProtectedPart()
{
    // 0x000F leaves the 16F84A's protection bits at 0. The erase command goes in program()'s begin
    // slot with no wait, since on this part it only arms and needs the Begin after it.
    VirtualPic pic(PicModel::P16F84A, filled(PicModel::P16F84A, 0x1234, 0x42, 0x3FFF, 0x000F), strictPicOptions());
    Bench b(pic);
    b.enter();
    b.program(LoadProgram, 0x3FFF, BulkEraseProgram, 0);
    b.command(BeginProgramming);
    return lastEvent(pic);
}

PicEvent hostDrivesAgainstChip()
{
    VirtualPic pic(PicModel::P16F877);
    pic.setProgramWord(0, 0x0000);
    Bench b(pic);
    b.enter();
    b.command(ReadProgram);
    // The first clock is the start slot, which the chip does not drive; from the second on it puts
    // out 0 against the host's 1.
    for (int i = 0; i < 3; ++i)
        b.bit(true);  // the host keeps driving while the chip puts out bit 0
    return lastEvent(pic);
}

PicEvent commandTheOldPartLacks()
{
    // Under strict options the 16F84 does not decode the program-only command, which the default
    // options let it accept.
    VirtualPic pic(PicModel::P16F84, strictPicOptions());
    Bench b(pic);
    b.enter();
    b.command(BeginProgrammingOnly);
    return lastEvent(pic);
}

TEST(VirtualPicTexts, ObjectionsAreInTheProgramsLanguage)
{
    struct Objection {
        // A function, not a stored event: the text is composed while the chip runs, so each
        // sequence has to run again after the language has been switched.
        PicEvent (*provoke)();
        PicEventKind kind;
        std::string_view german[2];  // kind, text
        std::string_view english[2];
    };
    const Objection objections[] = {
        {eepromCycleCutShort,
         PicEventKind::WaitTooShort,
         {"Wartezeit zu kurz",
          "EEPROM-Programmierzyklus nach 15080 µs von 20000 µs abgebrochen: nächster Befehl kam zu früh"},
         {"wait too short",
          "EEPROM programming cycle cut short after 15080 µs of 20000 µs: the next command came too early"}},
        {eraseOfProtectedPart,
         PicEventKind::EraseRefused,
         {"Löschen verweigert", "Bulk Erase ignoriert: der PIC ist geschützt"},
         {"erase refused", "Bulk Erase ignored: the PIC is protected"}},
        {hostDrivesAgainstChip,
         PicEventKind::DriveContention,
         {"PGD von beiden Seiten getrieben", "Progler treibt PGD auf High, während der PIC es auf Low treibt"},
         {"PGD driven from both sides", "the programmer drives PGD high while the PIC drives it low"}},
        {commandTheOldPartLacks,
         PicEventKind::UnknownCommand,
         {"unbekannter Befehl", "Befehl 0x18 kennt der 16F84 nicht; ignoriert"},
         {"unknown command", "the 16F84 does not know command 0x18; ignored"}},
    };
    for (const Language language : {Language::German, Language::English}) {
        setLanguage(language);
        for (const Objection& o : objections) {
            const auto& expected = language == Language::German ? o.german : o.english;
            const PicEvent e = o.provoke();
            EXPECT_EQ(e.kind, o.kind) << expected[1];
            EXPECT_EQ(picEventKindName(e.kind), expected[0]);
            EXPECT_EQ(e.text, expected[1]);
        }
    }
    // Other tests compare German texts and would fail if English stayed in force.
    setLanguage(Language::German);
}

// ------------------------------------------------------------------ programming waits

// The least times as the reference gives them: both readings where it gives two.
struct WaitCase {
    PicModel model;
    std::uint8_t load;
    std::uint8_t begin;
    // Equal to largerMs where only one figure is given; otherwise largerLeastTimes selects between
    // the two.
    double smallerMs;
    double largerMs;
};

class VirtualPicWaits : public ::testing::TestWithParam<WaitCase> {};

// Each case runs four times: both readings, each with the full time and with nine tenths of it.
// The 80 us up to the next clock edge do not make up the missing tenth even for 2 ms: 1.8 ms +
// 0.08 ms is still short.
TEST_P(VirtualPicWaits, CycleNeedsItsMinimumTime)
{
    const auto& c = GetParam();
    const bool eeprom = c.load == LoadData;
    const std::uint16_t value = eeprom ? 0x0042 : 0x0ACE;
    for (const bool larger : {false, true}) {
        const double minMs = larger ? c.largerMs : c.smallerMs;
        for (const bool enough : {true, false}) {
            VirtualPic pic(c.model, PicOptions{.largerLeastTimes = larger});
            pic.setProgramWord(1, 0x0111);
            pic.setEepromByte(1, 0x11);
            Bench b(pic);
            b.enter();
            b.program(c.load, value, c.begin, enough ? minMs : minMs * 0.9);
            b.increment();  // ignored when it arrives during the cycle
            // Looked at after the increment, because a short cycle is found out only when the next
            // command breaks into it.
            const std::uint16_t written = eeprom ? pic.eepromByte(0) : pic.programWord(0);
            const std::uint16_t readBack = b.read(eeprom ? ReadData : ReadProgram);
            SCOPED_TRACE(std::string(pic.info().name) + (larger ? " larger" : " smaller")
                         + (enough ? " enough" : " short"));
            EXPECT_EQ(pic.hasEvent(PicEventKind::WaitTooShort), !enough) << eventList(pic);
            if (enough) {
                EXPECT_EQ(written, value);
                // The increment took effect: the read returns the neighbour set above.
                EXPECT_EQ(readBack, eeprom ? 0x11 : 0x0111);
                EXPECT_EQ(pic.counters().programCycles, 1u);
            } else {
                EXPECT_EQ(written, eeprom ? 0xFF : 0x3FFF);  // left as it was
                EXPECT_EQ(readBack, eeprom ? 0xFF : 0x3FFF);  // still at address 0
                EXPECT_EQ(pic.counters().programCycles, 0u);
                EXPECT_EQ(pic.counters().cutShortCycles, 1u);
            }
        }
    }
}

// The 16F627's first row, for example, waits 6 and 5.4 ms under the smaller reading, then 13 and
// 11.7 ms under the larger.
INSTANTIATE_TEST_SUITE_P(Families, VirtualPicWaits,
                         ::testing::Values(WaitCase{PicModel::P16F84, LoadProgram, BeginProgramming, 10, 10},
                                           WaitCase{PicModel::P16F84, LoadData, BeginProgramming, 20, 20},
                                           WaitCase{PicModel::P16F84A, LoadProgram, BeginProgramming, 8, 8},
                                           WaitCase{PicModel::P16F84A, LoadProgram, BeginProgrammingOnly, 8, 8},
                                           WaitCase{PicModel::P16F84A, LoadData, BeginProgramming, 8, 8},
                                           WaitCase{PicModel::P16F873, LoadProgram, BeginProgramming, 8, 8},
                                           WaitCase{PicModel::P16F873, LoadProgram, BeginProgrammingOnly, 4, 4},
                                           WaitCase{PicModel::P16F873, LoadData, BeginProgramming, 4, 4},
                                           WaitCase{PicModel::P16F627, LoadProgram, BeginProgramming, 6, 13},
                                           WaitCase{PicModel::P16F627, LoadProgram, BeginProgrammingOnly, 4, 8},
                                           WaitCase{PicModel::P16F627, LoadData, BeginProgrammingOnly, 8, 8},
                                           WaitCase{PicModel::P16F628A, LoadProgram, BeginProgramming, 2.5, 4},
                                           WaitCase{PicModel::P16F628A, LoadData, BeginProgramming, 6, 6},
                                           WaitCase{PicModel::P12F675, LoadProgram, BeginProgramming, 2, 3},
                                           WaitCase{PicModel::P12F675, LoadData, BeginProgramming, 6, 6},
                                           WaitCase{PicModel::P16F887, LoadData, BeginProgramming, 6, 6}));

TEST(VirtualPicCycles, LeavingTheModeCutsTheCycleShort)
{
    VirtualPic pic(PicModel::P16F628);
    Bench b(pic);
    b.enter();
    // 2 ms is far below what the 16F628 needs. No command follows; leaving the mode alone must be
    // enough to cut the cycle short.
    b.program(LoadProgram, 0x0123, BeginProgramming, 2);
    b.leave();
    EXPECT_EQ(pic.programWord(0), 0x3FFF);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::WaitTooShort));
    EXPECT_EQ(pic.counters().cutShortCycles, 1u);
}

// Programming can only turn ones into zeros: 0x0F0F AND 0x3CF0 is 0x0C00. Begin Programming erases
// the word first and leaves 0x3CF0 itself.
TEST(VirtualPicCycles, ProgramOnlyClearsBitsAndEraseProgramReplaces)
{
    struct Case {
        std::uint8_t begin;
        std::uint16_t expected;
    };
    for (const Case c : {Case{BeginProgrammingOnly, 0x0C00}, Case{BeginProgramming, 0x3CF0}}) {
        VirtualPic pic(PicModel::P16F628);
        pic.setProgramWord(0, 0x0F0F);
        Bench b(pic);
        b.enter();
        b.program(LoadProgram, 0x3CF0, c.begin, 13);
        EXPECT_EQ(pic.programWord(0), c.expected);
    }
}

TEST(VirtualPicCycles, BeginWithoutFreshLoadWritesNothingByDefault)
{
    for (const bool writes : {false, true}) {
        VirtualPic pic(PicModel::P16F877, PicOptions{.programWithoutLoadWrites = writes});
        pic.setProgramWord(0, 0x0123);
        pic.setProgramWord(1, 0x0456);
        Bench b(pic);
        b.enter();
        // No load since entry: the first of the two Begins that must be reported.
        b.command(BeginProgramming);
        b.waitMs(8);
        b.increment();
        b.program(LoadProgram, 0x0789, BeginProgramming, 8);
        b.command(BeginProgramming);  // the load was used up by the previous cycle
        b.waitMs(8);
        EXPECT_EQ(pic.eventCount(PicEventKind::ProgramWithoutLoad), 2u);
        // The stale latch is 0x3FFF again after each cycle: erase + program = erased.
        EXPECT_EQ(pic.programWord(0), writes ? 0x3FFF : 0x0123);
        EXPECT_EQ(pic.programWord(1), writes ? 0x3FFF : 0x0789);
        // An empty Begin counts as a cycle when the option lets it write: two of them and the one
        // after the load.
        EXPECT_EQ(pic.counters().programCycles, writes ? 3u : 1u);
    }
}

// ------------------------------------------------------------------ 16F7x

TEST(VirtualPic7x, PairsAndSingleWordsBothProgram)
{
    const std::uint16_t words[] = {0x0101, 0x0202, 0x0303, 0x0404};
    // Two words per cycle: load even, increment, load odd, Begin ... End.
    {
        VirtualPic pic(PicModel::P16F77);
        Bench b(pic);
        b.enter();
        // The increment between the two loads selects the odd latch. Begin then writes both words
        // with the counter on the odd one, and the increment after the cycle moves on to the next
        // pair.
        for (int i = 0; i < 4; i += 2) {
            b.load(LoadProgram, words[i]);
            b.increment();
            b.load(LoadProgram, words[i + 1]);
            b.command(BeginProgramming);
            b.waitMs(1);
            b.endProgramming();
            b.increment();
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pic.programWord(i), words[i]) << i;
        EXPECT_EQ(pic.counters().programCycles, 2u);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }
    // One word per cycle works only because the latches return to 0x3FFF after a cycle.
    for (const bool reset : {true, false}) {
        VirtualPic pic(PicModel::P16F77, PicOptions{.latchResetAfterCycle = reset});
        Bench b(pic);
        b.enter();
        // With the reset off, word 3 first receives the stale 0x0202 and then 0x0404 on top; only
        // bits set in both stay, which here is none. Word 2 is unharmed, because the second cycle
        // of its pair writes the same 0x0303 again.
        for (auto w : words) {
            b.load(LoadProgram, w);
            b.command(BeginProgramming);
            b.waitMs(1);
            b.endProgramming();
            b.increment();
        }
        // Without the reset, the odd latch still holds word 1 when word 2's pair is written.
        EXPECT_EQ(pic.programWord(2), 0x0303);
        EXPECT_EQ(pic.programWord(3), reset ? 0x0404 : (0x0404 & 0x0202));
    }
}

TEST(VirtualPic7x, EndProgrammingRules)
{
    enum class Act {
        EarlyEnd,
        OtherCommandFirst,
        LeaveWithoutEnd,
        EndWithoutBegin
    };
    struct Case {
        Act act;
        PicEventKind event;
        std::uint16_t word0;
    };
    // Once the time has passed the word counts as written, even if the end of the cycle is
    // irregular: a foreign command or leaving the mode is reported and 0x1111 stays. An early End
    // loses the word, and End alone does not write the latch.
    const Case cases[] = {
        {Act::EarlyEnd, PicEventKind::WaitTooShort, 0x3FFF},
        {Act::OtherCommandFirst, PicEventKind::OutOfSequence, 0x1111},
        {Act::LeaveWithoutEnd, PicEventKind::OutOfSequence, 0x1111},
        {Act::EndWithoutBegin, PicEventKind::OutOfSequence, 0x3FFF},
    };
    for (const auto& c : cases) {
        VirtualPic pic(PicModel::P16F73);
        // A counter that had moved on would make the last read return 0x0222.
        pic.setProgramWord(1, 0x0222);
        Bench b(pic);
        b.enter();
        b.load(LoadProgram, 0x1111);
        switch (c.act) {
        case Act::EarlyEnd:
            b.command(BeginProgramming);
            b.waitMs(0.5);
            b.command(EndProgramming);
            break;
        case Act::OtherCommandFirst:
            b.command(BeginProgramming);
            b.waitMs(1);
            b.increment();  // ignored: still programming
            b.endProgramming();
            break;
        case Act::LeaveWithoutEnd:
            b.command(BeginProgramming);
            b.waitMs(1);
            b.leave();
            b.enter();
            break;
        case Act::EndWithoutBegin: b.command(EndProgramming); break;
        }
        SCOPED_TRACE(static_cast<int>(c.act));
        EXPECT_TRUE(pic.hasEvent(c.event)) << eventList(pic);
        EXPECT_EQ(pic.programWord(0), c.word0);
        EXPECT_EQ(b.read(), c.word0 == 0x3FFF ? 0x3FFF : 0x1111);  // counter still at 0
    }
}

// This family's Begin does not erase, so 0x3F00 AND 0x00FF gives 0. The pair's other latch was not
// loaded and holds 0x3FFF, which leaves word 1 as it was.
TEST(VirtualPic7x, NoWordEraseSoProgrammingAnds)
{
    VirtualPic pic(PicModel::P16F74);
    pic.setProgramWord(0, 0x3F00);
    Bench b(pic);
    b.enter();
    b.load(LoadProgram, 0x00FF);
    b.command(BeginProgramming);
    b.waitMs(1);
    b.command(EndProgramming);
    EXPECT_EQ(pic.programWord(0), 0x0000);
    EXPECT_EQ(pic.programWord(1), 0x3FFF);
}

// ------------------------------------------------------------------ bulk erase

enum class Erase {
    // Program09 and Data0B send a load, the erase command and Begin; Program09NoBegin stops before
    // Begin to show that nothing happens without it; Self09 is for parts whose erase starts by
    // itself and sends the one command.
    Program09,
    Data0B,
    Program09NoBegin,
    Self09
};

struct EraseCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    PicModel model;
    // Null keeps the default options.
    void (*tweak)(PicOptions&);
    Erase erase;
    bool inConfig;
    // What must hold afterwards: the first four say whether the area is erased, unknown whether
    // the command was reported as not decoded.
    bool program, ids, config, eeprom, unknown;
};

class VirtualPicBulkErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(VirtualPicBulkErase, ErasesWhatTheFamilyErases)
{
    const auto& c = GetParam();
    PicOptions o;
    if (c.tweak)
        c.tweak(o);
    const auto& info = picModelInfo(c.model);
    // An erased configuration word reads 0x3FFF; clearing the four low bits keeps this one
    // distinguishable from it without switching protection on.
    const auto startConfig = static_cast<std::uint16_t>(info.configMask & ~0x000F);  // unprotected
    VirtualPic pic(c.model, filled(c.model, 0x1234, 0x42, 0x0123, startConfig), o);
    Bench b(pic);
    b.enter();
    // Load Configuration puts the counter on 0x2000, which widens what the erase takes, and serves
    // as the load for the Begin.
    if (c.inConfig)
        b.load(LoadConfiguration, 0x3FFF);
    switch (c.erase) {
    case Erase::Program09:
    case Erase::Program09NoBegin:
        if (!c.inConfig)
            b.load(LoadProgram, 0x3FFF);
        b.command(BulkEraseProgram);
        if (c.erase == Erase::Program09)
            b.command(BeginProgramming);
        break;
    case Erase::Data0B:
        b.load(LoadData, 0x00FF);
        b.command(BulkEraseData);
        b.command(BeginProgramming);
        break;
    case Erase::Self09: b.command(BulkEraseProgram); break;
    }
    // 30 ms covers the longest erase here, the 16F7x's. The new entry then brings the counter back
    // to 0 for the read below and would expose a cycle still running.
    b.waitMs(30);
    b.reenter();

    // Last cells: a Begin that did not erase may still have programmed cell 0 with 0x3FFF.
    EXPECT_EQ(pic.programWord(info.programWords - 1) == 0x3FFF, c.program);
    EXPECT_EQ(b.read() == 0x3FFF, c.program);
    EXPECT_EQ(pic.idWord(0) == 0x3FFF && pic.idWord(3) == 0x3FFF, c.ids);
    EXPECT_EQ(pic.configWord() == 0x3FFF, c.config) << std::hex << pic.configWord();
    if (info.eepromBytes) {
        EXPECT_EQ(pic.eepromByte(info.eepromBytes - 1) == 0xFF, c.eeprom);
    }
    EXPECT_EQ(pic.hasEvent(PicEventKind::UnknownCommand), c.unknown);
    EXPECT_FALSE(pic.hasEvent(PicEventKind::WaitTooShort));
}

// Option changes for the tweak column; each turns off a default leniency or a default side effect
// of an erase.
void strictCommands(PicOptions& o)
{
    o.f84AcceptsNewCommands = false;
    o.f87xAcceptsBulkErase = false;
}
void f62xKeepsConfig(PicOptions& o) { o.f62xBulkEraseClearsConfig = false; }
void f7xProgramOnly(PicOptions& o) { o.f7xBulkEraseAtProgramClearsConfig = false; }

// Some rows form pairs that differ only in the options: F628Config and F628ConfigStrict, for
// instance, must agree on everything but the configuration word.
INSTANTIATE_TEST_SUITE_P(
    Families, VirtualPicBulkErase,
    ::testing::Values(
        // label, model, options, erase, in config: program, ids, config, eeprom, unknown
        EraseCase{"F84AProgram", PicModel::P16F84A, nullptr, Erase::Program09, false, true, false, false, false, false},
        EraseCase{"F84AConfig", PicModel::P16F84A, nullptr, Erase::Program09, true, true, true, true, false, false},
        EraseCase{"F84ANoBegin", PicModel::P16F84A, nullptr, Erase::Program09NoBegin, false, false, false, false, false,
                  false},
        EraseCase{"F84AData", PicModel::P16F84A, nullptr, Erase::Data0B, false, false, false, false, true, false},
        EraseCase{"F628Config", PicModel::P16F628, nullptr, Erase::Program09, true, true, true, true, false, false},
        EraseCase{"F628ConfigStrict", PicModel::P16F628, f62xKeepsConfig, Erase::Program09, true, true, true, false,
                  false, false},
        EraseCase{"F627Data", PicModel::P16F627, nullptr, Erase::Data0B, false, false, false, false, true, false},
        EraseCase{"F877Lenient", PicModel::P16F877, nullptr, Erase::Program09, true, true, true, true, false, false},
        EraseCase{"F877Strict", PicModel::P16F877, strictCommands, Erase::Program09, true, false, false, false, false,
                  true},
        EraseCase{"F84Lenient", PicModel::P16F84, nullptr, Erase::Program09, false, true, false, false, false, false},
        EraseCase{"F84Strict", PicModel::P16F84, strictCommands, Erase::Data0B, false, false, false, false, false,
                  true},
        EraseCase{"F73Config", PicModel::P16F73, nullptr, Erase::Self09, true, true, true, true, false, false},
        EraseCase{"F76Program", PicModel::P16F76, nullptr, Erase::Self09, false, true, true, true, false, false},
        EraseCase{"F76ProgramStrict", PicModel::P16F76, f7xProgramOnly, Erase::Self09, false, true, false, false, false,
                  false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(VirtualPicErase, ShortWaitLeavesMemoryUnerased)
{
    struct Case {
        PicModel model;
        bool needsBegin;
        double ms;
    };
    // 25 ms of the 16F74's 30 ms, and 4 ms on the 16F628: both too short. The increment ends the
    // wait, and an erase cut short must leave the old words and not count as an erase cycle.
    for (const Case c : {Case{PicModel::P16F74, false, 25}, Case{PicModel::P16F628, true, 4}}) {
        // Strict 7x: a command during its self-timed erase cuts the erase short.
        VirtualPic pic(c.model, filled(c.model, 0x1234, 0x42, 0x0123, 0x3FFF),
                       PicOptions{.f7xEraseFinishesUnderCommands = false});
        Bench b(pic);
        b.enter();
        b.load(LoadProgram, 0x3FFF);
        b.command(BulkEraseProgram);
        if (c.needsBegin)
            b.command(BeginProgramming);
        b.waitMs(c.ms);
        b.increment();
        EXPECT_TRUE(pic.hasEvent(PicEventKind::WaitTooShort)) << pic.info().name;
        EXPECT_EQ(pic.programWord(0), 0x1234);
        EXPECT_EQ(pic.counters().eraseCycles, 0u);
    }
}

TEST(VirtualPicErase, F7xEraseRunsOnUnderACommandByDefault)
{
    // Unlike the test above this one keeps the default options: the early command is dropped and
    // reported, and the erase still finishes.
    VirtualPic pic(PicModel::P16F74, filled(PicModel::P16F74, 0x1234, 0x42, 0x0123, 0x3FFF));
    Bench b(pic);
    b.enter();
    b.command(BulkEraseProgram);
    b.command(BeginProgramming);  // arrives 1 ms into the 30 ms erase
    b.waitMs(35);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::OutOfSequence));
    EXPECT_FALSE(pic.hasEvent(PicEventKind::WaitTooShort));
    EXPECT_EQ(pic.programWord(0), 0x3FFF);
    EXPECT_EQ(pic.counters().programCycles, 0u) << "the Begin Programming was ignored";
}

TEST(VirtualPicErase, BulkEraseOfProtectedPartCanBeRefused)
{
    // 0x0000 protects the part. Without the option the erase goes through regardless of the
    // protection; with it 0x1234 stays and the refusal is reported.
    for (const bool refuse : {false, true}) {
        VirtualPic pic(PicModel::P16F628, filled(PicModel::P16F628, 0x1234, 0x42, 0x3FFF, 0x0000),
                       PicOptions{.bulkEraseRefusedWhenProtected = refuse});
        Bench b(pic);
        b.enter();
        b.load(LoadProgram, 0x3FFF);
        b.command(BulkEraseProgram);
        b.command(BeginProgramming);
        b.waitMs(10);
        EXPECT_EQ(pic.hasEvent(PicEventKind::EraseRefused), refuse);
        EXPECT_EQ(pic.programWord(0), refuse ? 0x1234 : 0x3FFF);
    }
}

// The word written after a bulk erase that kept the old config: old AND new.
TEST(VirtualPicErase, F62xConfigWrittenAfterStrictBulkEraseIsAnded)
{
    // The option makes the erase leave 0x3F7B in the configuration word. Program-only then clears
    // bits but sets none: 0x3F7B AND 0x3FFC is 0x3F78. The seven increments lead from 0x2000 to
    // 0x2007.
    VirtualPic pic(PicModel::P16F628, filled(PicModel::P16F628, 0x1234, 0x42, 0x3FFF, 0x3F7B),
                   PicOptions{.f62xBulkEraseClearsConfig = false});
    Bench b(pic);
    b.enter();
    b.load(LoadConfiguration, 0x3FFF);
    b.command(BulkEraseProgram);
    b.command(BeginProgramming);
    b.waitMs(5);
    b.increment(7);
    b.program(LoadProgram, 0x3FFC, BeginProgrammingOnly, 8);
    EXPECT_EQ(pic.configWord(), 0x3F78);
}

// ------------------------------------------------------------------ Setup 1/2 sequences

struct SetupCase {
    PicModel model;
    // A time long enough for the erase to work; the short run takes 0.8 of it.
    double ms;
};

class VirtualPicChipErase : public ::testing::TestWithParam<SetupCase> {
protected:
    // Load Configuration, then seven increments to 0x2007, then Setup 1 and 2 before and after the
    // timed cycle; the second pair closes the sequence. configData stays in the latch all the way
    // and is programmed into the configuration word after the erase, so it decides whether the
    // part ends up protected. Expects the mode to be on and finishes with a fresh entry, counter
    // at 0.
    static void chipErase(Bench& b, std::uint16_t configData, double ms)
    {
        b.load(LoadConfiguration, configData);
        b.increment(7);
        b.command(BulkEraseSetup1);
        b.command(BulkEraseSetup2);
        b.command(BeginProgramming);
        b.waitMs(ms);
        b.command(BulkEraseSetup1);
        b.command(BulkEraseSetup2);
        b.reenter();
    }
};

// Runs the sequence three times on one chip, each starting from what the last one left: protected
// to erased, erased to protected by the data 0, and a short one that must change nothing. The
// event list is checked right after the first run, as the third adds an event.
TEST_P(VirtualPicChipErase, RemovesProtectionAndProgramsTheLatchedWord)
{
    const auto& c = GetParam();
    VirtualPic pic(c.model, filled(c.model, 0x1234, 0x42, 0x0123, 0x0000));
    ASSERT_TRUE(pic.codeProtected());
    Bench b(pic);
    b.enter();
    EXPECT_EQ(b.read(), 0x0000);  // protected reads as zeros
    chipErase(b, 0x3FFF, c.ms);
    EXPECT_FALSE(pic.codeProtected());
    EXPECT_EQ(b.read(), 0x3FFF);
    EXPECT_EQ(pic.programWord(pic.info().programWords - 1), 0x3FFF);
    EXPECT_EQ(pic.idWord(2), 0x3FFF);
    EXPECT_EQ(pic.configWord(), 0x3FFF);
    EXPECT_EQ(pic.eepromByte(0), 0xFF);  // it was protected
    EXPECT_TRUE(pic.events().empty()) << eventList(pic);

    // Following the letter of the sequence with data 0 leaves the part protected again.
    chipErase(b, 0x0000, c.ms);
    EXPECT_EQ(pic.configWord(), ~pic.info().configMask & 0x3FFF);  // only unimplemented bits read 1
    EXPECT_TRUE(pic.codeProtected());

    // Too short: nothing erased, still protected.
    chipErase(b, 0x3FFF, c.ms * 0.8);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::WaitTooShort));
    EXPECT_TRUE(pic.codeProtected());
}

// With the factor 0.8 the short run waits 8 ms for 10, 6.4 for 8 and 10.4 for 13.
INSTANTIATE_TEST_SUITE_P(Families, VirtualPicChipErase,
                         ::testing::Values(SetupCase{PicModel::P16F84, 10}, SetupCase{PicModel::P16F84A, 10},
                                           SetupCase{PicModel::P16F872, 8}, SetupCase{PicModel::P16F877, 8},
                                           SetupCase{PicModel::P16F627, 13}));

TEST(VirtualPicSetupErase, EepromOfAnUnprotectedPartSurvivesByDefault)
{
    for (const bool always : {false, true}) {
        VirtualPic pic(PicModel::P16F876, filled(PicModel::P16F876, 0x1234, 0x42, 0x0123, 0x3FFF),
                       PicOptions{.chipEraseAlwaysClearsEeprom = always});
        Bench b(pic);
        b.enter();
        // The counter goes to 0x2007, and the latch still holds the 0x3FFF from toConfig, so the
        // cycle leaves the part unprotected. The EEPROM is spared because nothing protected it;
        // the option overrides that.
        b.toConfig(7);
        for (auto cmd : {BulkEraseSetup1, BulkEraseSetup2, BeginProgramming})
            b.command(cmd);
        b.waitMs(8);
        b.command(BulkEraseSetup1);
        b.command(BulkEraseSetup2);
        EXPECT_EQ(pic.programWord(0), 0x3FFF);
        EXPECT_EQ(pic.eepromByte(0), always ? 0xFF : 0x42);
    }
}

TEST(VirtualPicSetupErase, PlainVariantsEraseOneArea)
{
    struct Case {
        std::uint8_t load;
        bool inConfig;
        bool program, ids, eeprom;
    };
    // Away from 0x2007 the same sequence erases by the kind of load: a program load takes program
    // memory, and the IDs as well if the counter is in configuration space; a data load takes the
    // EEPROM. The configuration word stays in each case.
    const Case cases[] = {
        {LoadProgram, false, true, false, false},
        {LoadProgram, true, true, true, false},
        {LoadData, false, false, false, true},
    };
    for (const auto& c : cases) {
        VirtualPic pic(PicModel::P16F84, filled(PicModel::P16F84, 0x1234, 0x42, 0x0123, 0x3FF3));
        Bench b(pic);
        b.enter();
        if (c.inConfig)
            b.toConfig(1);
        b.load(c.load, c.load == LoadData ? 0x00FF : 0x3FFF);
        for (auto cmd : {BulkEraseSetup1, BulkEraseSetup2, BeginProgramming})
            b.command(cmd);
        b.waitMs(10);
        b.command(BulkEraseSetup1);
        b.command(BulkEraseSetup2);
        // Cells away from the counter: their state comes from the erase, not from a word
        // programmed at the address.
        EXPECT_EQ(pic.programWord(7) == 0x3FFF, c.program);
        EXPECT_EQ(pic.idWord(0) == 0x3FFF, c.ids);
        EXPECT_EQ(pic.eepromByte(7) == 0xFF, c.eeprom);
        EXPECT_EQ(pic.configWord(), 0x3FF3);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }
}

TEST(VirtualPicSetupErase, BrokenSequenceIsReported)
{
    VirtualPic pic(PicModel::P16F877, filled(PicModel::P16F877, 0x1234, 0x42, 0x0123, 0x3FFF));
    Bench b(pic);
    b.enter();
    b.toConfig(7);
    // Setup 1 alone arms nothing: the increment breaks the sequence, so the Begin must not erase.
    b.command(BulkEraseSetup1);
    b.increment();  // Setup 2 missing
    b.command(BeginProgramming);
    b.waitMs(8);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::OutOfSequence));
    EXPECT_EQ(pic.programWord(0), 0x1234);
}

// ------------------------------------------------------------------ protection

TEST(VirtualPicProtection, ProtectedAreasReadZeroAndIgnoreWrites)
{
    // 16F877: CP all, CPD on; IDs and config stay accessible.
    const std::uint16_t config = 0x3BFF & ~0x3030 & ~0x0100;
    // The configuration word comes to 0x0ACF: the code protection bits and the data protection bit
    // are 0. The read at 0x2007 further down gives 0x0ECF, since bit 10 is not implemented and
    // reads 1.
    VirtualPic pic(PicModel::P16F877, filled(PicModel::P16F877, 0x1234, 0x42, 0x0123, config));
    Bench b(pic);
    b.enter();
    EXPECT_EQ(b.read(), 0x0000);
    EXPECT_EQ(b.read(ReadData), 0x0000);
    // Neither cycle moves the counter, so both aim at address 0; each ignored write is reported on
    // its own.
    b.program(LoadProgram, 0x0000, BeginProgramming, 8);
    b.program(LoadData, 0x0000, BeginProgramming, 8);
    EXPECT_EQ(pic.programWord(0), 0x1234);
    EXPECT_EQ(pic.eepromByte(0), 0x42);
    EXPECT_EQ(pic.eventCount(PicEventKind::ProtectedWriteIgnored), 2u);
    b.toConfig(0);
    EXPECT_EQ(b.read(), 0x0123);
    b.program(LoadProgram, 0x0456, BeginProgramming, 8);
    EXPECT_EQ(pic.idWord(0), 0x0456);
    b.increment(7);
    EXPECT_EQ(b.read(), config | 0x0400);
    // Rewriting the config word with everything off does not lift protection.
    b.program(LoadProgram, 0x3FFF, BeginProgramming, 8);
    EXPECT_TRUE(pic.codeProtected());
    EXPECT_TRUE(pic.eepromProtected());
}

TEST(VirtualPicProtection, ProtectedReadValueIsConfigurable)
{
    // Protected words read 0 by default; with this option they look like erased ones, so a host
    // cannot tell the two apart by reading.
    VirtualPic pic(PicModel::P16F73, filled(PicModel::P16F73, 0x1234, 0, 0x3FFF, 0x0000),
                   PicOptions{.protectedReadValue = 0x3FFF});
    Bench b(pic);
    b.enter();
    EXPECT_EQ(b.read(), 0x3FFF);
}

TEST(VirtualPicProtection, PartialProtectionStartsWhereTheCpBitsSay)
{
    struct Case {
        PicModel model;
        std::uint16_t config;
        int firstProtected;  // -1: none
    };
    // On the 16F87x the CP bits appear twice in the word: 0x1010 clears the low bit of both pairs,
    // CP 10, which protects from 0x2000 - 0x100 = 0x1F00 on the 8K 16F877 and from 0x0F00 on the
    // 4K 16F873.
    const Case cases[] = {
        {PicModel::P16F877, 0x3BFF & ~0x1010, 0x1F00},  // CP 10: last 256 words
        {PicModel::P16F877, 0x3BFF & ~0x2020, 0x1000},  // CP 01: upper half
        {PicModel::P16F873, 0x3BFF & ~0x1010, 0x0F00},
        {PicModel::P16F628, 0x3DFF & ~0x1400, 0x0400},  // CP 10
        {PicModel::P16F628, 0x3DFF & ~0x2800, 0x0200},  // CP 01
        {PicModel::P16F627, 0x3DFF & ~0x1400, -1},  // CP 10 is "off" on the 627
        {PicModel::P16F627, 0x3DFF & ~0x2800, 0x0200},
        {PicModel::P16F84A, 0x3FFF & ~0x0010, 0x0000},  // one CP bit is enough
    };
    for (const auto& c : cases) {
        VirtualPic pic(c.model, filled(c.model, 0x1234, 0x42, 0x3FFF, c.config));
        Bench b(pic);
        b.enter();
        const int words = pic.info().programWords;
        // Reads the last open word and the first protected one. Without protection the boundary
        // moves to the last word, which must then read 0x1234 as well; with boundary 0 there is no
        // word before it to read.
        const int boundary = c.firstProtected < 0 ? words - 1 : c.firstProtected;
        if (boundary > 0) {
            b.increment(boundary - 1);
            EXPECT_EQ(b.read(), 0x1234) << pic.info().name;
        }
        b.increment(boundary > 0 ? 1 : 0);
        EXPECT_EQ(b.read(), c.firstProtected < 0 ? 0x1234 : 0x0000) << pic.info().name;
    }
}

// ------------------------------------------------------------------ faults

TEST(VirtualPicFaults, DeadCellKeepsItsValue)
{
    // Fault addresses follow the chip's own map: 0x2100 and up is EEPROM.
    VirtualPic pic(PicModel::P16F628);
    pic.setProgramWord(3, 0x1111);
    pic.addDeadCell(3);
    pic.addDeadCell(0x2102);  // EEPROM byte 2
    Bench b(pic);
    b.enter();
    b.increment(2);
    // The counter is at 2 for the EEPROM write, then at 3 for the program word: both dead cells
    // get a regular cycle that must have no effect. The bulk erase further down must not change
    // the dead word either.
    b.program(LoadData, 0x0055, BeginProgramming, 8);
    b.increment();
    b.program(LoadProgram, 0x0222, BeginProgramming, 13);
    EXPECT_EQ(b.read(), 0x1111);
    EXPECT_EQ(pic.eepromByte(2), 0xFF);
    b.load(LoadProgram, 0x3FFF);
    b.command(BulkEraseProgram);
    b.command(BeginProgramming);
    b.waitMs(5);
    EXPECT_EQ(pic.programWord(3), 0x1111);
    pic.clearFaults();
    b.program(LoadProgram, 0x0222, BeginProgramming, 13);
    EXPECT_EQ(pic.programWord(3), 0x0222);  // erase + program works again
}

TEST(VirtualPicFaults, FlakyBitAlternates)
{
    VirtualPic pic(PicModel::P16F877);
    pic.setProgramWord(0, 0x0100);
    // Bit 2 flips on every second read, starting with the first: 0x0104, 0x0100, 0x0104. Only the
    // reading is affected; the cell keeps 0x0100.
    pic.addFlakyBit(0, 2);
    Bench b(pic);
    b.enter();
    EXPECT_EQ(b.read(), 0x0104);
    EXPECT_EQ(b.read(), 0x0100);
    EXPECT_EQ(b.read(), 0x0104);
    EXPECT_EQ(pic.programWord(0), 0x0100);
}

TEST(VirtualPicFaults, RandomFlakyBitIsReproducibleFromItsSeed)
{
    // Each call gets a new chip, so the pattern depends on the seed alone. The byte is set to 0,
    // which makes bit 7 the only thing that can turn it into 0x80.
    const auto reads = [](std::uint64_t seed) {
        VirtualPic pic(PicModel::P16F628);
        pic.setEepromByte(0, 0x00);
        pic.addFlakyBit(0x2100, 7, seed);
        Bench b(pic);
        b.enter();
        std::string pattern;
        for (int i = 0; i < 40; ++i)
            pattern += b.read(ReadData) == 0x80 ? '1' : '0';
        return pattern;
    };
    const std::string a = reads(7);
    EXPECT_EQ(a, reads(7));
    EXPECT_NE(a, reads(8));
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST(VirtualPicFaults, DeviceIdOverride)
{
    VirtualPic pic(PicModel::P16F628);
    // Replaces the whole word, revision bits included; nullopt brings back the model's own ID.
    pic.setDeviceIdOverride(0x0561);
    Bench b(pic);
    b.enter();
    b.toConfig(6);
    EXPECT_EQ(b.read(), 0x0561);
    pic.setDeviceIdOverride(std::nullopt);
    EXPECT_EQ(b.read(), 0x07C0);
}

TEST(VirtualPicProtocol, EdgeTimingChecksAreOptIn)
{
    for (const bool check : {false, true}) {
        VirtualPic pic(PicModel::P16F877, PicOptions{.checkEdgeTiming = check});
        Bench b(pic);
        b.step = 40;  // a host with no delays at all: TSET0, THLD0, TSET1, THLD1 and TDLY2 all fail
        b.change();  // seated with PGD high
        b.enter();
        b.increment();
        b.read();
        EXPECT_EQ(pic.hasEvent(PicEventKind::TimingViolation), check);
        // Five broken rules, five events: each is reported once although the edges repeat the
        // offence bit after bit.
        EXPECT_EQ(pic.eventCount(PicEventKind::TimingViolation), check ? 5u : 0u) << eventList(pic);
        EXPECT_EQ(pic.addressCounter(), 1);  // the chip still works
    }
}

// TPPDP: a Vpp-first part wants Vdd at least 5 us after Vpp.
TEST(VirtualPicProtocol, VppFirstPartsWantVddAfterTppdp)
{
    for (const std::int64_t gapNs : {std::int64_t{4'000}, std::int64_t{5'000}}) {
        VirtualPic pic(PicModel::P16F628A, PicOptions{.checkEdgeTiming = true});
        Bench b(pic);
        // The step is also the gap between Vpp and Vdd in enter(). It goes back to normal before
        // the first command, with one tick in between, so the gap is what the event count depends
        // on.
        b.step = gapNs;
        b.enter();
        b.step = kStep;
        b.tick();
        b.increment();
        EXPECT_EQ(pic.eventCount(PicEventKind::TimingViolation), gapNs < 5'000 ? 1u : 0u) << eventList(pic);
        EXPECT_EQ(pic.addressCounter(), 1);
    }
}

// About 100 us of quiet after End Programming.
TEST(VirtualPic7x, DischargeAfterEndProgramming)
{
    for (const double quietMs : {0.09, 0.1}) {
        VirtualPic pic(PicModel::P16F73);
        Bench b(pic);
        b.enter();
        b.load(LoadProgram, 0x1111);
        b.command(BeginProgramming);
        b.waitMs(1);
        b.command(EndProgramming);
        b.waitMs(quietMs - 0.08);  // the command's last clock and the next one's data take 80 us
        b.increment();
        // With 90 us the increment comes too early and is dropped, so the counter stays at 0; at
        // 100 us it counts.
        const bool enough = quietMs >= 0.1;
        EXPECT_EQ(pic.hasEvent(PicEventKind::WaitTooShort), !enough) << eventList(pic);
        EXPECT_EQ(pic.addressCounter(), enough ? 1 : 0);
        EXPECT_EQ(pic.programWord(0), 0x1111);  // the word itself is written
    }
}

TEST(VirtualPicProtection, F84aCodeProtectionCanHideTheEeprom)
{
    for (const bool covers : {false, true}) {
        // 0x000F protects the code. Whether that also hides the 16F84A's EEPROM is left to the
        // option; program memory reads 0 either way.
        VirtualPic pic(PicModel::P16F84A, filled(PicModel::P16F84A, 0x1234, 0x42, 0x3FFF, 0x000F),
                       PicOptions{.f84aCodeProtectCoversEeprom = covers});
        Bench b(pic);
        b.enter();
        EXPECT_EQ(b.read(ReadData), covers ? 0x00 : 0x42);
        EXPECT_EQ(b.read(), 0x0000);
    }
}

// ------------------------------------------------------------------ whole arrays

// A full program and verify pass, the way a host writes a part, over the whole array.
TEST(VirtualPicWholeArray, ProgramAndVerifyEveryWord)
{
    for (const PicModel model : {PicModel::P16F877, PicModel::P16F77}) {
        VirtualPic pic(model);
        Bench b(pic);
        const int words = pic.info().programWords;
        // The multiplier is odd, so the values repeat only after 0x4000 addresses: in an 8K part
        // no two words are alike, and a word written to the wrong place is found.
        const auto pattern = [](int i) { return static_cast<std::uint16_t>((i * 0x2F5 + 7) & 0x3FFF); };
        b.enter();
        for (int i = 0; i < words; ++i) {
            b.load(LoadProgram, pattern(i));
            if (pic.info().family == PicFamily::F7x) {
                // An even word only fills its latch; the cycle follows at the odd word and writes
                // the pair. The array size is even, so no pair stays open at the end.
                if (i % 2 == 0) {
                    b.increment();
                    continue;
                }
                b.command(BeginProgramming);
                b.waitMs(1);
                b.endProgramming();
            } else {
                // Program-only is enough since the part starts out erased, and its least time is
                // half that of erase and program.
                b.command(BeginProgrammingOnly);
                b.waitMs(4);
            }
            b.increment();
        }
        b.reenter();
        // Counts mismatches and checks once, so a systematic fault gives one message and not
        // thousands.
        int bad = 0;
        for (int i = 0; i < words; ++i) {
            bad += b.read() != pattern(i);
            b.increment();
        }
        EXPECT_EQ(bad, 0) << pic.info().name;
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }
}

// ------------------------------------------------------------------ successors

TEST(Successor62xA, ParentSetupEraseLeavesItProtectedItsOwnBulkErasesClearIt)
{
    // 0x1E62 protects the part. The 16F628's sequence gets it neither erased nor unprotected,
    // because the Setup commands are unknown to the 16F628A.
    VirtualPic pic(PicModel::P16F628A, filled(PicModel::P16F628A, 0x1234, 0x42, 0x0123, 0x1E62), strictPicOptions());
    ASSERT_TRUE(pic.codeProtected());
    Bench b(pic);
    b.enter();
    // The 16F628's chip erase: Setup 1/2 around a cycle at 0x2007.
    b.toConfig(7);
    b.command(BulkEraseSetup1);
    b.command(BulkEraseSetup2);
    b.command(BeginProgramming);
    b.waitMs(20);
    b.command(BulkEraseSetup1);
    b.command(BulkEraseSetup2);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand));
    EXPECT_TRUE(pic.codeProtected()) << "nothing erased";
    EXPECT_EQ(pic.programWord(5), 0x1234);
    b.reenter();
    // Drops the events provoked so far, so that the empty list at the end speaks for the part's
    // own sequence.
    pic.clearEvents();
    // Its own: Load Configuration, then the two self-timed erases.
    b.load(LoadConfiguration, 0x3FFF);
    b.command(BulkEraseProgram);
    b.waitMs(6.1);
    // Both erases start without a Begin and time themselves, so the second command has to wait for
    // the first to end.
    b.command(BulkEraseData);
    b.waitMs(6.1);
    EXPECT_FALSE(pic.codeProtected());
    EXPECT_EQ(pic.programWord(5), 0x3FFF);
    EXPECT_EQ(pic.idWord(1), 0x3FFF);
    EXPECT_EQ(pic.eepromByte(3), 0xFF);
    EXPECT_EQ(pic.configWord(), 0x3FFF);
    EXPECT_TRUE(pic.events().empty()) << eventList(pic);
}

TEST(Successor62xA, BeginProgrammingProgramsOnlyAndTheParentsCommandsAreNotDecoded)
{
    VirtualPic pic(PicModel::P16F627A, filled(PicModel::P16F627A, 0x0F0F, 0xFF, 0x3FFF, 0x3FFF), strictPicOptions());
    Bench b(pic);
    b.enter();
    // 0x0F0F AND 0x3333 is 0x0303. The 0x0000 sent next with the parent's program-only command
    // would clear the rest, so the unchanged word proves that the command did nothing.
    b.program(LoadProgram, 0x3333, BeginProgramming, 4.1);
    EXPECT_EQ(pic.programWord(0), 0x0303) << "no erase before: old AND new";
    b.program(LoadProgram, 0x0000, BeginProgrammingOnly, 8);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand));
    EXPECT_EQ(pic.programWord(0), 0x0303);
    // A command during the self-timed erase is ignored and reported; the erase completes.
    pic.clearEvents();
    b.command(BulkEraseProgram);
    b.waitMs(1);
    b.command(BeginProgramming);
    b.waitMs(6);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::OutOfSequence));
    EXPECT_EQ(pic.programWord(0), 0x3FFF);
}

TEST(Successor62xA, ConfigurationWordNeedsItsOwnLoadData)
{
    VirtualPic pic(PicModel::P16F648A, strictPicOptions());
    Bench b(pic);
    b.enter();
    // The parent's way: the Load Configuration word carried to 0x2007 by increments.
    b.load(LoadConfiguration, 0x3F50);
    // Seven increments bring the counter to 0x2007, but the word latched by Load Configuration
    // does not count as a load here: the Begin is reported and writes nothing.
    b.increment(7);
    b.command(BeginProgramming);
    b.waitMs(4.1);
    EXPECT_TRUE(pic.hasEvent(PicEventKind::ProgramWithoutLoad));
    EXPECT_EQ(pic.configWord(), 0x3FFF);
    b.program(LoadProgram, 0x3F50, BeginProgramming, 4.1);
    EXPECT_EQ(pic.configWord(), 0x3F50);
    EXPECT_EQ(b.read(), 0x3F50);
}

TEST(Successor87xA, ParentsWordByWordCycleLosesTheRowRowsOfEightKeepIt)
{
    VirtualPic pic(PicModel::P16F877A, strictPicOptions());
    Bench b(pic);
    b.enter();
    // The 16F877 way: one Begin Erase/Programming per word; each erases the whole row.
    for (std::uint16_t i = 0; i < 8; ++i) {
        // Begin Programming erases the row of eight and then writes the latches. Since only one
        // latch is loaded per cycle, each cycle wipes out the words written before it, and 0x0107
        // at address 7 is what remains.
        b.program(LoadProgram, static_cast<std::uint16_t>(0x100 + i), BeginProgramming, 10.1);
        b.increment();
    }
    EXPECT_EQ(pic.programWord(0), 0x3FFF);
    EXPECT_EQ(pic.programWord(7), 0x0107) << "only the last word of the row stays";
    // Its own: eight latches, then 0x18 ... End Programming 0x17.
    for (std::uint16_t i = 0; i < 8; ++i) {
        b.load(LoadProgram, static_cast<std::uint16_t>(0x200 + i));
        // No increment after the eighth word: Begin goes by the row the counter is in, and a
        // further step would lead into the next one.
        if (i < 7)
            b.increment();
    }
    b.command(BeginProgrammingOnly);
    b.waitMs(1.1);
    b.command(EndProgrammingA);
    b.waitMs(0.2);
    for (std::uint16_t i = 0; i < 8; ++i)
        EXPECT_EQ(pic.programWord(static_cast<std::uint16_t>(8 + i)), 0x200 + i);
    EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    // Without End Programming the next command finds the cycle still open.
    b.increment();
    b.load(LoadProgram, 0x0001);
    b.command(BeginProgrammingOnly);
    b.waitMs(2);
    b.increment();
    EXPECT_TRUE(pic.hasEvent(PicEventKind::OutOfSequence));
}

TEST(Successor87xA, ChipEraseTakesAProtectedChipWithBit5SetOrClear)
{
    // 0x20 is bit 5, a don't-care for this command: both codes must do the same. The configuration
    // 0x1E72 has protection on, which the erase lifts while it clears program memory, EEPROM and
    // IDs.
    for (std::uint8_t code : {ChipErase, static_cast<std::uint8_t>(ChipErase | 0x20)}) {
        VirtualPic pic(PicModel::P16F876A, filled(PicModel::P16F876A, 0x1234, 0x42, 0x0123, 0x1E72),
                       strictPicOptions());
        ASSERT_TRUE(pic.codeProtected());
        Bench b(pic);
        b.enter();
        b.load(LoadConfiguration, 0x3FFF);
        b.command(code);
        b.waitMs(10.1);
        EXPECT_FALSE(pic.codeProtected());
        EXPECT_EQ(pic.programWord(0x1FFF), 0x3FFF);
        EXPECT_EQ(pic.eepromByte(0xFF), 0xFF);
        EXPECT_EQ(pic.idWord(0), 0x3FFF);
        EXPECT_EQ(b.read(), 0x3FFF);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }
}

TEST(Successor88x, BulkEraseKeepsTheCalibrationWordUnlessTheCounterIsOnIt)
{
    // The word at kCalibrationWordOffset survives an erase started at offset 0 or 8 and is lost
    // when the counter stands on it, at offset 9. CONFIG2 at offset 8 is set to 0x3EFF first so
    // that its erasure can be seen.
    for (int at : {0, 8, 9}) {
        SCOPED_TRACE(at);
        VirtualPic pic(PicModel::P16F886, strictPicOptions());
        pic.setProgramWord(5, 0x0123);
        pic.setConfigSpaceWord(8, 0x3EFF);
        EXPECT_EQ(pic.configSpaceWord(VirtualPic::kCalibrationWordOffset), VirtualPic::kFactoryCalibrationWord);
        Bench b(pic);
        b.enter();
        b.toConfig(at);
        b.command(BulkEraseProgram);
        b.waitMs(6.1);
        EXPECT_EQ(pic.programWord(5), 0x3FFF);
        EXPECT_EQ(pic.configWord2(), 0x3FFF) << "CONFIG2 goes with the configuration space";
        EXPECT_EQ(pic.calibrationKept(), at < 9);
        b.toConfig(VirtualPic::kCalibrationWordOffset);
        EXPECT_EQ(b.read(), at < 9 ? VirtualPic::kFactoryCalibrationWord : 0x3FFF);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }
}

// Row Erase (0x11) takes the 16-word row of the counter by itself, TERA 6 ms; at 0x2000 the
// IDs. Like the self-timed bulk erases it finishes under a command that comes too early.
TEST(Successor88x, RowEraseTakesTheCountersRow)
{
    for (const double waitMs : {5.9, 6.0}) {
        SCOPED_TRACE(waitMs);
        VirtualPic pic(PicModel::P16F887, strictPicOptions());
        // Every word holds its own address. From counter 20 the row is 16 to 31, as 20 / 16 is 1;
        // the neighbours at 15 and 32 show the limits.
        for (std::uint16_t a = 0; a < 40; ++a)
            pic.setProgramWord(a, a);
        pic.setIdWord(0, 0x0055);
        Bench b(pic);
        b.enter();
        b.increment(20);
        b.command(RowErase);
        b.waitMs(waitMs - 0.08);  // the next command's first edge comes 80 us after the wait
        b.increment();
        // At 5.9 ms the increment is lost and the counter stays at 20, yet the row is erased all
        // the same.
        const bool enough = waitMs >= 6.0;
        EXPECT_EQ(pic.hasEvent(PicEventKind::OutOfSequence), !enough) << eventList(pic);
        EXPECT_EQ(pic.addressCounter(), enough ? 21 : 20);
        for (std::uint16_t a = 0; a < 40; ++a)
            EXPECT_EQ(pic.programWord(a), a >= 16 && a < 32 ? 0x3FFF : a) << a;
        b.reenter();
        b.toConfig(0);
        b.command(RowErase);
        b.waitMs(6);
        EXPECT_EQ(pic.idWord(0), 0x3FFF) << "the IDs' row";
        EXPECT_EQ(pic.configSpaceWord(VirtualPic::kCalibrationWordOffset), VirtualPic::kFactoryCalibrationWord);
    }
}

// End Programming with no cycle to end is out of sequence on every family that has one.
TEST(VirtualPicCycles, EndProgrammingWithoutBeginIsReported)
{
    // The families use different codes to end a cycle; the facts supply the one that fits, so the
    // objection is about the order and not about the code.
    for (const PicModel m :
         {PicModel::P16F73, PicModel::P16F877A, PicModel::P16F88, PicModel::P12F675, PicModel::P16F887}) {
        VirtualPic pic(m);
        SCOPED_TRACE(std::string(pic.info().name));
        Bench b(pic);
        b.enter();
        b.command(pic.info().facts->endProgramming);
        ASSERT_TRUE(pic.hasEvent(PicEventKind::OutOfSequence)) << eventList(pic);
        EXPECT_EQ(pic.events().back().text, "End Programming ohne Begin Programming");
    }
}

TEST(Successor88x, RowsProgramOnlyFromTheirLatchesAndTheBoardsVppIsNoted)
{
    // The 16F886 has eight latches, the 16F883 four: a host that loads four words per cycle
    // is right on both; eight words per cycle overwrite the 883's latches.
    struct Case {
        PicModel model;
        int loaded;
        bool whole;
    };
    // With eight words on the 16F883's four latches, words 4 to 7 replace words 0 to 3 before the
    // cycle starts, so the first half is not written. The chip raises no event for this: only the
    // cells show it.
    for (const Case& c : {Case{PicModel::P16F886, 4, true}, Case{PicModel::P16F883, 4, true},
                          Case{PicModel::P16F886, 8, true}, Case{PicModel::P16F883, 8, false}}) {
        SCOPED_TRACE(std::string(picModelInfo(c.model).name) + " " + std::to_string(c.loaded));
        VirtualPic pic(c.model, strictPicOptions());
        Bench b(pic);
        b.enter();
        // Four words at a time take two cycles for the eight words, eight at a time take one. The
        // increment after the cycle moves to the next row.
        for (int row = 0; row < 8; row += c.loaded) {
            for (int i = 0; i < c.loaded; ++i) {
                b.load(LoadProgram, static_cast<std::uint16_t>(0x100 + row + i));
                if (i + 1 < c.loaded)
                    b.increment();
            }
            b.command(BeginProgrammingOnly);
            b.waitMs(2.6);
            b.command(EndProgramming12F6);
            b.waitMs(0.2);
            b.increment();
        }
        bool whole = true;
        for (std::uint16_t i = 0; i < 8; ++i)
            whole = whole && pic.programWord(i) == 0x100 + i;
        EXPECT_EQ(whole, c.whole);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
    }

    // 0x08 programs only: a second word ANDs into the first.
    VirtualPic pic(PicModel::P16F882, strictPicOptions());
    Bench b(pic);
    b.enter();
    b.program(LoadProgram, 0x0F0F, BeginProgramming, 3.1);
    b.program(LoadProgram, 0x00FF, BeginProgramming, 3.1);
    EXPECT_EQ(pic.programWord(0), 0x000F);

    // The boards' 13 V is above what the part takes: said at every entry, entry still works.
    PicOptions high = strictPicOptions();
    // Millivolts: 13 V is reported once per entry and tolerated, 11 V passes without an event.
    high.boardVppMv = 13'000;
    VirtualPic noted(PicModel::P16F887, high);
    Bench n(noted);
    n.enter();
    EXPECT_TRUE(noted.inProgrammingMode());
    EXPECT_EQ(noted.eventCount(PicEventKind::VppAboveRange), 1u) << eventList(noted);
    high.boardVppMv = 11'000;
    VirtualPic fine(PicModel::P16F887, high);
    Bench f(fine);
    f.enter();
    EXPECT_TRUE(fine.events().empty()) << eventList(fine);
}

// The 16F7x's kin, each by its own data sheet: what the 16F7x's algorithm sends is refused
// where it differs.
TEST(Successor7xKin, EachTakesOnlyItsOwnCycles)
{
    // 16F716: no 0x08; 0x18 programs the latch row until 0x0E, at least 2 ms.
    {
        VirtualPic pic(PicModel::P16F716, strictPicOptions());
        Bench b(pic);
        b.enter();
        // The load itself is decoded, only 0x08 is not; the one event is for that, and nothing is
        // programmed.
        b.program(LoadProgram, 0x0123, BeginProgramming, 2);
        EXPECT_EQ(pic.eventCount(PicEventKind::UnknownCommand), 1u) << eventList(pic);
        EXPECT_EQ(pic.programWord(0), 0x3FFF);
        for (std::uint16_t i = 0; i < 4; ++i) {
            b.load(LoadProgram, static_cast<std::uint16_t>(0x200 + i));
            if (i < 3)
                b.increment();
        }
        b.command(BeginProgrammingOnly);
        b.waitMs(2);
        b.endProgramming();
        for (std::uint16_t i = 0; i < 4; ++i)
            EXPECT_EQ(pic.programWord(i), 0x200 + i);
        b.increment();
        // The next row, with 1.8 ms: the 80 us before the end command's first edge do not bring it
        // to the 2 ms needed, so word 4 stays erased.
        b.program(LoadProgram, 0x0456, BeginProgrammingOnly, 1.8);
        b.endProgramming();
        EXPECT_TRUE(pic.hasEvent(PicEventKind::WaitTooShort)) << eventList(pic);
        EXPECT_EQ(pic.programWord(4), 0x3FFF);
        b.command(EndProgramming12F6);
        EXPECT_EQ(pic.eventCount(PicEventKind::UnknownCommand), 2u) << eventList(pic);
    }
    // 16F737-777: no 0x18 and no EEPROM commands; the pair by 0x08 ... 0x0E, CONFIG2 at 0x2008,
    // and the bulk erase in configuration space takes both words.
    {
        VirtualPic pic(PicModel::P16F777, strictPicOptions());
        Bench b(pic);
        b.enter();
        // Two refusals are expected here: the program-only command and the EEPROM load. The 0x0111
        // left in the latch is then overwritten by 0x0AAA.
        b.program(LoadProgram, 0x0111, BeginProgrammingOnly, 1);
        b.load(LoadData, 0x42);
        EXPECT_EQ(pic.eventCount(PicEventKind::UnknownCommand), 2u) << eventList(pic);
        b.load(LoadProgram, 0x0AAA);
        b.increment();
        b.program(LoadProgram, 0x0BBB, BeginProgramming, 1);
        b.endProgramming();
        EXPECT_EQ(pic.programWord(0), 0x0AAA);
        EXPECT_EQ(pic.programWord(1), 0x0BBB);
        b.toConfig(8);
        // CONFIG2 is programmed like a program word, with its own load and End Programming.
        b.program(LoadProgram, 0x3FBC, BeginProgramming, 1);
        b.endProgramming();
        EXPECT_EQ(pic.configWord2(), 0x3FBC);
        b.reenter();
        b.toConfig(7);
        // Clears bit 13, which switches code protection on, so that the erase has something to
        // lift.
        b.program(LoadProgram, 0x1FFF, BeginProgramming, 1);
        b.endProgramming();
        EXPECT_TRUE(pic.codeProtected());
        b.reenter();
        b.load(LoadConfiguration, 0x3FFF);
        b.command(BulkEraseProgram);
        b.waitMs(30);
        EXPECT_FALSE(pic.codeProtected());
        EXPECT_EQ(pic.configWord2(), 0x3FFF);
        EXPECT_EQ(pic.programWord(0), 0x3FFF);
        EXPECT_EQ(pic.eventCount(PicEventKind::UnknownCommand), 2u) << eventList(pic);
    }
    // 16F72: the 16F73's cycle of 1 ms is short of the 3 ms one source gives.
    for (const double ms : {3.0, 1.0}) {
        VirtualPic pic(PicModel::P16F72, strictPicOptions());
        Bench b(pic);
        b.enter();
        b.load(LoadProgram, 0x0AAA);
        b.increment();
        b.program(LoadProgram, 0x0BBB, BeginProgramming, ms);
        b.endProgramming();
        EXPECT_EQ(pic.hasEvent(PicEventKind::WaitTooShort), ms < 3) << eventList(pic);
        EXPECT_EQ(pic.programWord(1), ms < 3 ? 0x3FFF : 0x0BBB);
    }
    // VIHH 12.75-13.25 V on the 16F737-777 and 16F72; the 16F716 takes 13.5 V.
    for (const PicModel m : {PicModel::P16F737, PicModel::P16F72, PicModel::P16F716}) {
        PicOptions high = strictPicOptions();
        // 13.4 V lies between the two limits: above 13.25 V, below 13.5 V.
        high.boardVppMv = 13'400;
        VirtualPic pic(m, high);
        Bench b(pic);
        b.enter();
        EXPECT_EQ(pic.hasEvent(PicEventKind::VppAboveRange), m != PicModel::P16F716) << eventList(pic);
    }
}

// The 16F913-946, 16F785, 12F635 and 16F636/639: two calibration words at 0x2008/0x2009
// that a bulk erase keeps from 0x2000-0x2007 and takes from 0x2008 up; a 16F88x host's
// CONFIG2 at 0x2008 programs into the first of them; the 16F87's End Programming 0x17 (one
// host's) is not decoded. On the 16F91x and 16F785 the boards' 13 V is noted; the 913/914
// hold four latches, the 916/917/946 eight.
constexpr PicModel kTwoWordParts[] = {PicModel::P16F913, PicModel::P16F914, PicModel::P16F916,
                                      PicModel::P16F917, PicModel::P16F946, PicModel::P16F785,
                                      PicModel::P12F635, PicModel::P16F636, PicModel::P16F639};
// The parts above for which 13 V counts as too high; the 12F635, 16F636 and 16F639 are left out.
constexpr PicModel kLowVppParts[] = {PicModel::P16F913, PicModel::P16F914, PicModel::P16F916,
                                     PicModel::P16F917, PicModel::P16F946, PicModel::P16F785};

TEST(Successor91x, BulkEraseKeepsBothCalibrationWordsUnlessTheCounterIsOnThem)
{
    for (const PicModel m : kTwoWordParts)
        for (int at : {0, 7, 8, 9}) {
            SCOPED_TRACE(std::string(picModelInfo(m).name) + " at " + std::to_string(at));
            VirtualPic pic(m, strictPicOptions());
            pic.setProgramWord(5, 0x0123);
            pic.setConfigWord(0x3FB2);
            EXPECT_EQ(pic.configSpaceWord(8), VirtualPic::kFactoryCalibrationWord1);
            EXPECT_EQ(pic.configSpaceWord(9), VirtualPic::kFactoryCalibrationWord);
            Bench b(pic);
            b.enter();
            b.toConfig(at);
            b.command(BulkEraseProgram);
            b.waitMs(6.1);
            EXPECT_EQ(pic.programWord(5), 0x3FFF);
            EXPECT_FALSE(pic.codeProtected());
            // Offsets 8 and 9 are the calibration words themselves: a counter on either costs
            // both, on 0 or 7 neither.
            EXPECT_EQ(pic.calibrationKept(), at < 8);
            b.toConfig(8);
            EXPECT_EQ(b.read(), at < 8 ? VirtualPic::kFactoryCalibrationWord1 : 0x3FFF);
            b.increment();
            EXPECT_EQ(b.read(), at < 8 ? VirtualPic::kFactoryCalibrationWord : 0x3FFF);
            EXPECT_TRUE(pic.events().empty()) << eventList(pic);
        }
    // Row Erase of the IDs' row: in doubt whether it reaches 0x2008/0x2009, so it does.
    VirtualPic pic(PicModel::P16F917, strictPicOptions());
    Bench b(pic);
    b.enter();
    b.toConfig(0);
    b.command(RowErase);
    b.waitMs(6);
    // A host that wants to clear just the IDs this way loses the calibration with them.
    EXPECT_FALSE(pic.calibrationKept());
    EXPECT_EQ(pic.configSpaceWord(8), 0x3FFF);
}

// One word by 0x18, closed by 0x0A after waitMs: below the part's least time, refused.
void expectCycleCutShort(PicModel m, double waitMs)
{
    // Uses a chip of its own, so the event cannot come from what the caller did before. waitMs has
    // to be short of the limit by more than 80 us, the time up to the end command's first edge.
    VirtualPic hurried(m, strictPicOptions());
    Bench h(hurried);
    h.enter();
    h.load(LoadProgram, 0x0055);
    h.command(BeginProgrammingOnly);
    h.waitMs(waitMs);
    h.command(EndProgramming12F6);
    EXPECT_TRUE(hurried.hasEvent(PicEventKind::WaitTooShort)) << eventList(hurried);
}

TEST(Successor91x, TheParentFamilysStepsAreWhatItsDataSheetForbids)
{
    for (const PicModel m : kTwoWordParts) {
        SCOPED_TRACE(std::string(picModelInfo(m).name));
        // CONFIG2 of a 16F88x host, burnt at 0x2008: it lands in the calibration word.
        VirtualPic pic(m, strictPicOptions());
        Bench b(pic);
        b.enter();
        b.toConfig(8);
        b.load(LoadProgram, 0x3EFF);
        b.command(BeginProgramming);
        b.waitMs(3.1);
        // 0x3EFF has bit 8 clear, and programming takes that bit out of the factory value; one
        // changed bit is enough for calibrationKept() to turn false.
        EXPECT_EQ(pic.configSpaceWord(8), VirtualPic::kFactoryCalibrationWord1 & 0x3EFF);
        EXPECT_FALSE(pic.calibrationKept());
        // 0x18 closed by the 16F87's 0x17: not the End Programming the cycle waits for, and
        // no command of the family's at all.
        b.reenter();
        // The wrong end command is tried twice: inside an open cycle it is out of sequence, and
        // after a new entry, with no cycle running, it is simply unknown.
        b.load(LoadProgram, 0x0055);
        b.command(BeginProgrammingOnly);
        b.waitMs(3.1);
        b.command(EndProgrammingA);
        EXPECT_TRUE(pic.hasEvent(PicEventKind::OutOfSequence)) << eventList(pic);
        b.reenter();
        b.command(EndProgrammingA);
        EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand)) << eventList(pic);
        // A wait below the least time (2.5 ms on every reading).
        expectCycleCutShort(m, 2.4);
    }
}

TEST(Successor91x, LatchesAndTheBoardsVpp)
{
    for (const PicModel m : kLowVppParts) {
        SCOPED_TRACE(std::string(picModelInfo(m).name));
        // Eight words in one cycle: whole only on eight latches.
        VirtualPic pic(m, strictPicOptions());
        Bench b(pic);
        b.enter();
        // On four latches the second half overwrites the first, so whole comes out true only where
        // latchWords is 8.
        for (int i = 0; i < 8; ++i) {
            b.load(LoadProgram, static_cast<std::uint16_t>(0x100 + i));
            if (i < 7)
                b.increment();
        }
        b.command(BeginProgrammingOnly);
        b.waitMs(3.1);
        b.command(EndProgramming12F6);
        b.waitMs(0.2);
        bool whole = true;
        for (std::uint16_t i = 0; i < 8; ++i)
            whole = whole && pic.programWord(i) == 0x100 + i;
        EXPECT_EQ(whole, pic.info().latchWords == 8);
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);

        PicOptions high = strictPicOptions();
        high.boardVppMv = 13'000;
        VirtualPic noted(m, high);
        Bench n(noted);
        n.enter();
        EXPECT_EQ(noted.eventCount(PicEventKind::VppAboveRange), 1u) << eventList(noted);
    }
    // The comparison above takes its expectation from the table, so some of the table's own values
    // are pinned here.
    EXPECT_EQ(picModelInfo(PicModel::P16F913).latchWords, 4);
    EXPECT_EQ(picModelInfo(PicModel::P16F917).latchWords, 8);
    EXPECT_EQ(picModelInfo(PicModel::P16F785).latchWords, 4);
}

// The 12F683 family (DS41204): one calibration word at 0x2008 that a bulk erase keeps from
// 0x2000-0x2007 and takes at 0x2008, and a Row Erase of the IDs' row takes too; a 16F88x
// host's CONFIG2 at 0x2008 programs into it; a 12F629 host's single words by 0x08 are fine
// but 0x17 is no command of the family's and a program cycle below 3 ms is cut short;
// four latches; Vpp above 13 V is noted.
constexpr PicModel kFamily683[] = {PicModel::P12F683, PicModel::P16F684, PicModel::P16F688,
                                   PicModel::P16F631, PicModel::P16F677, PicModel::P16F685,
                                   PicModel::P16F687, PicModel::P16F689, PicModel::P16F690};

TEST(Successor683, EraseKeepsTheCalibrationWordUnlessTheCounterIsOnItOrTheRowIsErased)
{
    for (const PicModel m : kFamily683)
        for (int at : {0, 7, 8}) {
            SCOPED_TRACE(std::string(picModelInfo(m).name) + " at " + std::to_string(at));
            VirtualPic pic(m, strictPicOptions());
            pic.setProgramWord(5, 0x0123);
            pic.setConfigWord(0x3FB2);
            EXPECT_EQ(pic.configSpaceWord(8), VirtualPic::kFactoryCalibrationWord1);
            Bench b(pic);
            b.enter();
            b.toConfig(at);
            b.command(BulkEraseProgram);
            b.waitMs(6.1);
            EXPECT_EQ(pic.programWord(5), 0x3FFF);
            EXPECT_FALSE(pic.codeProtected());
            EXPECT_EQ(pic.calibrationKept(), at < 8);
            b.toConfig(8);
            EXPECT_EQ(b.read(), at < 8 ? VirtualPic::kFactoryCalibrationWord1 : 0x3FFF);
            EXPECT_TRUE(pic.events().empty()) << eventList(pic);

            // A second, untouched chip for the row erase: offsets 0, 7 and 8 lie in one row of 16,
            // so the IDs and the calibration word go wherever among them the counter stands.
            VirtualPic rowed(m, strictPicOptions());
            Bench r(rowed);
            r.enter();
            r.toConfig(at);
            r.command(RowErase);
            r.waitMs(6.1);
            EXPECT_FALSE(rowed.calibrationKept());
            EXPECT_EQ(rowed.idWord(0), 0x3FFF);
        }
}

TEST(Successor683, TheParentFamiliesStepsAreWhatItsDataSheetForbids)
{
    for (const PicModel m : kFamily683) {
        SCOPED_TRACE(std::string(picModelInfo(m).name));
        VirtualPic pic(m, strictPicOptions());
        Bench b(pic);
        b.enter();
        b.toConfig(8);
        b.load(LoadProgram, 0x3EFF);
        b.command(BeginProgramming);
        b.waitMs(3.1);
        EXPECT_EQ(pic.configSpaceWord(8), VirtualPic::kFactoryCalibrationWord1 & 0x3EFF);
        EXPECT_FALSE(pic.calibrationKept());
        // One word by 0x08 and 3 ms, as a 12F629 host burns: programmed.
        b.reenter();
        b.load(LoadProgram, 0x0055);
        b.command(BeginProgramming);
        b.waitMs(3.1);
        EXPECT_EQ(pic.programWord(0), 0x0055);
        b.reenter();
        // After a new entry no cycle is open, so the event is for the code itself.
        b.command(EndProgrammingA);
        EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand)) << eventList(pic);
        // 2.5 ms in one source, 3 ms in another: 2.6 ms is too short.
        expectCycleCutShort(m, 2.6);
    }
}

TEST(Successor683, FourLatchesAndTheBoardsVpp)
{
    for (const PicModel m : kFamily683) {
        SCOPED_TRACE(std::string(picModelInfo(m).name));
        // Eight words in one cycle: the latches hold the last four, written to the counter's row.
        VirtualPic pic(m, strictPicOptions());
        Bench b(pic);
        b.enter();
        for (int i = 0; i < 8; ++i) {
            b.load(LoadProgram, static_cast<std::uint16_t>(0x100 + i));
            if (i < 7)
                b.increment();
        }
        b.command(BeginProgrammingOnly);
        b.waitMs(3.1);
        b.command(EndProgramming12F6);
        b.waitMs(0.2);
        // 0x100 to 0x103 are replaced in the latches by 0x104 to 0x107. The counter is at 7 when
        // Begin comes, so those go to words 4 to 7 and words 0 to 3 stay erased.
        for (std::uint16_t i = 0; i < 8; ++i)
            EXPECT_EQ(pic.programWord(i), i < 4 ? 0x3FFF : 0x100 + i) << i;
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);

        // Exactly 13 V is still within range; 13.5 V is reported once for the entry.
        for (const int mv : {13'000, 13'500}) {
            PicOptions o = strictPicOptions();
            o.boardVppMv = mv;
            VirtualPic noted(m, o);
            Bench n(noted);
            n.enter();
            EXPECT_EQ(noted.eventCount(PicEventKind::VppAboveRange), mv > 13'000 ? 1u : 0u) << mv;
        }
    }
}

// The 12F61x (DS41284): no 0x08 and no EEPROM commands, words by 0x18 ... 0x0A of at least
// 3 ms, one latch on the 609/615/610 and four on the 616/617, a 10 ms bulk erase (one source
// 6 ms) that keeps the calibration word at 0x2008 from 0x2000 and takes it at 0x2008, the
// 12F617's WRT bits, and Vpp above 13 V noted.
constexpr PicModel kFamily61x[] = {PicModel::P12F609, PicModel::P12F615, PicModel::P12F617, PicModel::P16F610,
                                   PicModel::P16F616};

TEST(Successor61x, EraseKeepsTheCalibrationWordUnlessTheCounterIsOnIt)
{
    for (const PicModel m : kFamily61x)
        for (int at : {0, 8}) {
            SCOPED_TRACE(std::string(picModelInfo(m).name) + " at " + std::to_string(at));
            VirtualPic pic(m, strictPicOptions());
            pic.setProgramWord(5, 0x0123);
            pic.setConfigWord(0x3FB4);
            // Without protection at the start, the check after the erase would prove nothing.
            ASSERT_TRUE(pic.codeProtected());
            Bench b(pic);
            b.enter();
            b.toConfig(at);
            b.command(BulkEraseProgram);
            b.waitMs(10.1);
            EXPECT_EQ(pic.programWord(5), 0x3FFF);
            EXPECT_FALSE(pic.codeProtected());
            EXPECT_EQ(pic.calibrationKept(), at < 8);
            EXPECT_EQ(pic.configSpaceWord(8), at < 8 ? VirtualPic::kFactoryCalibrationWord1 : 0x3FFF);
            EXPECT_TRUE(pic.events().empty()) << eventList(pic);
            // 6 ms in one source: a command then comes while the other's erase still runs.
            VirtualPic hurried(m, strictPicOptions());
            Bench h(hurried);
            h.enter();
            h.toConfig(0);
            h.command(BulkEraseProgram);
            h.waitMs(6.1);
            // Arrives with almost 4 ms of the 10 ms erase to go.
            h.command(ReadProgram);
            EXPECT_TRUE(hurried.hasEvent(PicEventKind::OutOfSequence)) << eventList(hurried);
        }
}

TEST(Successor61x, TheParentFamiliesStepsAreWhatItsDataSheetForbids)
{
    for (const PicModel m : kFamily61x) {
        SCOPED_TRACE(std::string(picModelInfo(m).name));
        const bool four = m == PicModel::P12F617 || m == PicModel::P16F616;
        EXPECT_EQ(picModelInfo(m).latchWords, four ? 4 : 1);
        // 0x08, as the 12F629 and 12F683 hosts write, and the EEPROM commands: not decoded.
        for (const std::uint8_t code : {BeginProgramming, BulkEraseData, LoadData, ReadData}) {
            // A new chip per code, since one event of this kind would otherwise satisfy the check
            // for the codes that follow. For the EEPROM commands only the six command bits are
            // sent.
            VirtualPic pic(m, strictPicOptions());
            Bench b(pic);
            b.enter();
            b.load(LoadProgram, 0x0055);
            b.command(code);
            b.waitMs(3.1);
            EXPECT_EQ(pic.programWord(0), 0x3FFF) << int(code);
            EXPECT_TRUE(pic.hasEvent(PicEventKind::UnknownCommand)) << int(code) << eventList(pic);
        }
        // Four words in one cycle, as a 12F683 host writes: the single latch keeps the last,
        // written at the counter.
        VirtualPic pic(m, strictPicOptions());
        Bench b(pic);
        b.enter();
        for (int i = 0; i < 4; ++i) {
            b.load(LoadProgram, static_cast<std::uint16_t>(0x100 + i));
            if (i < 3)
                b.increment();
        }
        // Begin comes with the counter at 3. A single latch has been overwritten three times and
        // holds 0x103, which goes to word 3; four latches write the whole row.
        b.command(BeginProgrammingOnly);
        b.waitMs(3.1);
        b.command(EndProgramming12F6);
        b.waitMs(0.2);
        for (std::uint16_t i = 0; i < 4; ++i)
            EXPECT_EQ(pic.programWord(i), four || i == 3 ? 0x100 + i : 0x3FFF) << i;
        EXPECT_TRUE(pic.events().empty()) << eventList(pic);
        // TPROG 3 ms.
        expectCycleCutShort(m, 2.6);
        for (const int mv : {13'000, 13'500}) {
            PicOptions o = strictPicOptions();
            o.boardVppMv = mv;
            VirtualPic noted(m, o);
            Bench n(noted);
            n.enter();
            EXPECT_EQ(noted.eventCount(PicEventKind::VppAboveRange), mv > 13'000 ? 1u : 0u) << mv;
        }
        // Bits 11:10 are the 12F617's WRT; the others read them as 1.
        VirtualPic written(m, strictPicOptions());
        // 0x33F4 has bits 11:10 at 0. On parts without WRT bits they come back as 1: 0x33F4 OR
        // 0x0C00 is 0x3FF4.
        written.setConfigWord(0x33F4);
        EXPECT_EQ(written.configWord(), m == PicModel::P12F617 ? 0x33F4 : 0x3FF4);
    }
}

}  // namespace
}  // namespace kolbrix::sim
