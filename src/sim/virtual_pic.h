#pragma once

// A PIC16F in high-voltage Program/Verify mode, seen from its pins. It knows nothing of
// the host: it samples PGC/PGD, decodes commands and frames, keeps its own address
// counter, memories and protection, and checks the programming waits against virtual time.
// Anything a host does wrong is recorded as a PicEvent and, where the silicon would
// misbehave, misbehaves too.
//
// Behaviour in which real parts may differ is a switch of PicOptions. Defaults let the
// usual host sequences succeed; the other setting is the strict one.
//   f84AcceptsNewCommands         true   16F84 (non-A) decodes 0x18, 0x09, 0x0B
//   f87xAcceptsBulkErase          true   16F87x decodes 0x09, 0x0B (armed, run by Begin)
//   f7xBulkEraseAtProgramClearsConfig
//                                 true   7x 0x09 with the counter in program space also
//                                        erases configuration word and IDs
//   f62xBulkEraseClearsConfig     true   62x 0x09 in config space erases the config word
//   bulkEraseRefusedWhenProtected false  0x09/0x0B do nothing while CP/CPD is on
//   chipEraseAlwaysClearsEeprom   false  Setup 1/2 chip erase clears the EEPROM only when
//                                        protection was on
//   f84aCodeProtectCoversEeprom   false  CP on a 16F84A also hides the data EEPROM
//   entryOrder                    Lenient  wrong supply order is reported, entry still works;
//                                        RefuseIfRunning: a 62x whose config lets it run
//                                        (MCLRE=0, INTRC/ER) refuses Vdd-first entry;
//                                        RequireFamilyOrder: any wrong order refuses entry
//   requireLowPinsAtEntry         true   PGC/PGD must be low when the mode is entered
//   latchResetAfterCycle          true   write latches return to 0x3FFF/0xFF after a cycle
//   programWithoutLoadWrites      false  Begin Programming without a fresh Load writes
//                                        nothing; true: writes the stale latch (both report)
//   programOnlyAndsEeprom         false  0x18 on an EEPROM byte ANDs like on flash
//   unimplementedConfigBitsReadOne true  unimplemented config bits read 1 (else 0)
//   protectedReadValue            0      what a protected location reads as
//   programSpaceAliases           true   program addresses past the array wrap onto it;
//                                        false: they read 0x3FFF and ignore writes
//   configSpaceAliases            true   0x2008-0x3FFF alias 0x2000-0x2007; false: read
//                                        0x3FFF, ignore writes
//   reservedReadValue             0x3FFF 0x2004/0x2005 (87x: 0x2004 is a real cell)
//   noDeviceIdReadValue           0x3FFF 0x2006 on the 16F84
//   revision                      0      bits 4-0 of the device ID word
//   eepromReadHighBits            0      bits 8-13 of an EEPROM read frame
//   f7xEraseFinishesUnderCommands true   7x: a command during the self-timed bulk erase is
//                                        ignored (reported) and the erase completes; false:
//                                        it cuts the erase short
//   largerLeastTimes              false  where the reference gives two least times for a
//                                        cycle, the chip asks for the larger (else the smaller)
//   checkEdgeTiming               false  report TSET1/THLD1 (100 ns), TDLY2 (1 us), and
//                                        TSET0, THLD0 and TPPDP of the family's entry against
//                                        virtual time; a data change on the very update of a
//                                        falling clock is always reported
//   boardVppMv                    0      the board's programming voltage (mV); above the
//                                        highest the part takes (16F88x: 12 V) each entry
//                                        is reported, and still works; 0: not looked at

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pic_models.h"
#include "sim/pic_pins.h"

namespace kolbrix::sim {

enum class PicEventKind : std::uint8_t {
    WaitTooShort,  // a cycle or erase cut short by the next command or by leaving the mode
    UnknownCommand,  // a command the family does not decode; ignored
    ProgramWithoutLoad,  // Begin Programming with no Load since the last cycle
    DriveContention,  // the host drives PGD against the chip's level
    ModeEntryOrder,  // supplies in the wrong order or PGC/PGD not low at entry
    ProtectedWriteIgnored,  // a write into code- or data-protected memory
    ReadOnlyWriteIgnored,  // a write to 0x2004-0x2006 (or past the array) that would change it
    OutOfSequence,  // 7x End Programming rules, broken Setup 1/2 sequence
    EraseRefused,  // bulk erase of a protected part (strict setting)
    TimingViolation,  // edge timing (see checkEdgeTiming)
    VppAboveRange,  // the board's Vpp above what the part takes (see boardVppMv)
};
inline constexpr std::size_t kPicEventKinds = 11;

// In the chosen language, as the objection's text is.
std::string_view picEventKindName(PicEventKind kind);

struct PicEvent {
    PicEventKind kind;
    std::string text;  // in the language chosen when the chip objected
    std::int64_t timeNs;
};

enum class EntryOrderRule : std::uint8_t {
    Lenient,
    RefuseIfRunning,
    RequireFamilyOrder
};

// See the list at the top of this file.
struct PicOptions {
    bool f84AcceptsNewCommands = true;
    bool f87xAcceptsBulkErase = true;
    bool f7xBulkEraseAtProgramClearsConfig = true;
    bool f62xBulkEraseClearsConfig = true;
    bool bulkEraseRefusedWhenProtected = false;
    bool chipEraseAlwaysClearsEeprom = false;
    bool f84aCodeProtectCoversEeprom = false;
    EntryOrderRule entryOrder = EntryOrderRule::Lenient;
    bool requireLowPinsAtEntry = true;
    bool latchResetAfterCycle = true;
    bool programWithoutLoadWrites = false;
    bool programOnlyAndsEeprom = false;
    bool unimplementedConfigBitsReadOne = true;
    std::uint16_t protectedReadValue = 0;
    bool programSpaceAliases = true;
    bool configSpaceAliases = true;
    std::uint16_t reservedReadValue = 0x3FFF;
    std::uint16_t noDeviceIdReadValue = 0x3FFF;
    std::uint8_t revision = 0;
    std::uint8_t eepromReadHighBits = 0;
    bool f7xEraseFinishesUnderCommands = true;
    bool largerLeastTimes = false;
    bool checkEdgeTiming = false;
    int boardVppMv = 0;
};

// The strict chip: every switch set the way that refuses what a real part may refuse
// (disputed commands, bulk erase of a protected part, program-only EEPROM bytes ANDed,
// aliases, EEPROM read bits above the byte), the larger of two least times (the 16F62xA's
// 4 ms TPROG, the 16F87xA's 10 ms row ...), a 16F7x erase cut short by a command, and the
// edge timing checked. A 62x whose stored configuration lets it run refuses Vdd-first entry;
// the board's supply order is otherwise only reported, as hand-switched boards cannot help it.
PicOptions strictPicOptions();

// Initial memory. Missing entries are erased; extra ones are dropped.
struct PicContents {
    std::vector<std::uint16_t> program;
    std::vector<std::uint8_t> eeprom;
    std::array<std::uint16_t, 4> ids{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};
    std::uint16_t config = 0x3FFF;
    std::uint16_t config2 = 0x3FFF;  // 0x2008 where the part has it
};

struct PicCounters {
    std::uint64_t entries = 0;  // entries into Program/Verify mode
    std::uint64_t programCycles = 0;  // word/byte cycles started and not cut short
    std::uint64_t eraseCycles = 0;  // bulk and chip erases started and not cut short
    std::uint64_t cutShortCycles = 0;  // cycles and erases cut short
    std::uint64_t reads = 0;  // read frames answered
};

class VirtualPic {
public:
    using Options = PicOptions;

    explicit VirtualPic(PicModel model, Options options = {});
    VirtualPic(PicModel model, const PicContents& contents, Options options = {});
    // A part the table does not name: a row of it with another part's sizes and ID, which
    // behaves as its family does.
    explicit VirtualPic(const PicModelInfo& part, Options options = {});

    const PicModelInfo& info() const { return *info_; }
    // The least times this chip asks for: the larger or the smaller reading (largerLeastTimes).
    const PicWaits& waits() const { return *waits_; }
    PicModel model() const { return info_->model; }
    const Options& options() const { return opt_; }

    // --- pins ---
    // Called by the board after every change of any pin; nowNs never decreases.
    void update(const PicPins& pins, std::int64_t nowNs);
    // The level the chip drives on PGD; nullopt while it does not drive.
    std::optional<bool> dataOut() const { return driving_ ? std::optional<bool>(driveLevel_) : std::nullopt; }
    bool inProgrammingMode() const { return inMode_; }
    std::uint16_t addressCounter() const { return pc_; }

    // --- memories (for tests; no protection, no faults, no timing) ---
    // Program and EEPROM addresses wrap at the array size.
    std::uint16_t programWord(std::uint16_t address) const;
    void setProgramWord(std::uint16_t address, std::uint16_t value);
    std::uint8_t eepromByte(std::uint16_t address) const;
    void setEepromByte(std::uint16_t address, std::uint8_t value);
    std::uint16_t idWord(int index) const;
    void setIdWord(int index, std::uint16_t value);
    // As it reads back (unimplemented bits per option).
    std::uint16_t configWord() const;
    void setConfigWord(std::uint16_t value);
    // 12F629/675, 16F630/676: the factory's OSCCAL word (RETLW 0x80 on a new part) and
    // band-gap bits (10) are both still on the chip. A bulk erase takes them; a host must
    // read them first and write them back.
    static constexpr std::uint16_t kFactoryOsccal = 0x3480;
    static constexpr std::uint16_t kFactoryBandGap = 0x2000;
    bool calibrationKept() const;
    std::uint16_t factoryOsccal() const { return factoryOsccal_; }
    std::uint16_t factoryBandGap() const { return factoryBandGap_; }
    // What calibrationKept() compares with, for a part whose calibration was lost before.
    void setFactoryCalibration(std::uint16_t osccal, std::uint16_t bandGap);
    // 16F88x: the factory's calibration word at 0x2009 (configuration-space offset 9). A
    // bulk erase with the counter at 0x2000-0x2008 keeps it, one at 0x2009 takes it. The
    // 16F91x and 16F785 have two, at 0x2008 and 0x2009: a bulk erase at 0x2000-0x2007 keeps
    // both, one at 0x2008 or above takes both.
    static constexpr std::uint16_t kFactoryCalibrationWord = 0x2C8A;
    static constexpr std::uint16_t kFactoryCalibrationWord1 = 0x1F5C;  // at 0x2008 where it is one
    static constexpr int kCalibrationWordOffset = 9;
    std::uint16_t factoryCalibrationWord() const { return factoryCalibrationWords_[1]; }
    void setFactoryCalibrationWord(std::uint16_t word) { factoryCalibrationWords_[1] = word & 0x3FFF; }
    // By offset (8 or 9): the factory's word there.
    std::uint16_t factoryCalibrationWordAt(int offset) const { return factoryCalibrationWords_[offset == 8 ? 0 : 1]; }
    void setFactoryCalibrationWordAt(int offset, std::uint16_t word)
    {
        factoryCalibrationWords_[offset == 8 ? 0 : 1] = word & 0x3FFF;
    }
    // Offset 8 or 9 is one of the part's calibration words.
    bool isCalibrationOffset(int offset) const;
    // 0x2008 as it reads back, on the parts with a second configuration word.
    std::uint16_t configWord2() const;
    // 0x2000 + offset (0..7, 8 on parts with two configuration words, 9 on those with a
    // calibration word) as a read would see it, protection aside.
    std::uint16_t configSpaceWord(int offset) const;
    // IDs (0-3), the 87x debugger vector (4), the config words (7, and 8 where the part
    // has it) and the calibration word (9) where there is one; 5 and 6 are not cells.
    void setConfigSpaceWord(int offset, std::uint16_t value);
    // Offsets 0 .. kConfigSpaceOffsets - 1 that are cells of this part, the ones
    // setConfigSpaceWord stores: what a copy of the chip has to keep besides its arrays.
    static constexpr int kConfigSpaceOffsets = 10;
    bool hasConfigSpaceCell(int offset) const;
    // The word read at 0x2006.
    std::uint16_t deviceIdWord() const;
    bool codeProtected() const { return protectedFrom_ < info_->programWords; }
    bool eepromProtected() const { return eepromProtected_; }

    // --- faults ---
    // Addresses in hex-file words: program 0x0000..., IDs/config 0x2000-0x2007, EEPROM 0x2100+.
    // A cell that no cycle or erase changes.
    void addDeadCell(std::uint16_t address);
    // Bit `bit` of `address` reads inverted on the 1st, 3rd, 5th ... read.
    void addFlakyBit(std::uint16_t address, int bit);
    // ... or on reads chosen at random from `seed` (reproducible).
    void addFlakyBit(std::uint16_t address, int bit, std::uint64_t seed);
    // The word 0x2006 reads as; nullopt restores the part's own.
    void setDeviceIdOverride(std::optional<std::uint16_t> word) { deviceIdOverride_ = word; }
    void clearFaults();

    // --- observation ---
    const std::vector<PicEvent>& events() const { return events_; }
    bool hasEvent(PicEventKind kind) const { return eventCount(kind) != 0; }
    std::uint64_t eventCount(PicEventKind kind) const { return eventCounts_[static_cast<std::size_t>(kind)]; }
    void clearEvents();
    const PicCounters& counters() const { return counters_; }

    // The log keeps this many events; later ones are only counted.
    static constexpr std::size_t kMaxStoredEvents = 4096;

private:
    enum class Region : std::uint8_t {
        None,
        Program,
        Config,
        Eeprom
    };
    struct Loc {
        Region region = Region::None;
        std::uint16_t index = 0;
    };
    enum class Phase : std::uint8_t {
        Command,
        LoadFrame,
        ReadFrame
    };
    enum class BusyKind : std::uint8_t {
        None,
        Timed,
        External
    };
    enum class LoadKind : std::uint8_t {
        Program,
        Data
    };
    enum class SetupState : std::uint8_t {
        Idle,
        Setup1,
        Armed,
        Erased,
        Erased1
    };
    struct UndoCell {
        Loc loc;
        std::uint16_t old = 0;
    };
    struct FlakyBit {
        std::uint16_t address;
        std::uint16_t mask;
        bool random;
        std::uint64_t state;
    };

    void init(const PicContents& contents);
    void report(PicEventKind kind, std::string_view text);
    void timingViolation(unsigned which, std::string_view text);

    void enterMode();
    void leaveMode();
    bool entryAllowed(const PicPins& prev, const PicPins& now);
    void resetLatches();

    void risingEdge();
    void fallingEdge(bool bit);
    void startOfCommand();
    void execute(std::uint8_t raw);
    // The frame of a command that is ignored: its 16 clocks are not taken as commands.
    void swallowFrame(std::uint8_t code);
    // execute() for a command that is decoded and not part of the Setup 1/2 sequence.
    void run(std::uint8_t code);
    // The latches of a row are programmed together (87xA, 87/88, 818/819, 88x).
    bool rowLatches() const;
    void finishLoad(std::uint16_t value);
    bool accepted(std::uint8_t code) const;
    bool trackSetup(std::uint8_t code);

    void beginProgramming(bool programOnly);
    void beginProgramming7x();
    void endProgramming();
    // 87xA: 0x08 erases and programs the counter's row, 0x18 programs it until 0x17;
    // 87/88, 818/819: both run until 0x17; 88x: 0x08 programs it by itself, 0x18 until 0x0A.
    void beginRow(bool programOnly);
    // 7x, 62xA, 12F629 family, 88x: 0x09/0x0B run by themselves.
    void bulkEraseSelfTimed(bool program);
    // 88x: 0x11 erases the 16-word row of the counter.
    void rowErase();
    void eraseCalibrationWords();
    // What a bulk erase of program memory takes besides the program words, at this counter.
    void eraseScope(std::uint8_t scope, bool eepromWasProtected);
    void chipEraseCommand();
    void runArmedBulkErase();
    void runSetupErase();
    void startBusy(BusyKind kind, std::int64_t minNs, bool erase, std::string_view what);
    enum class CutShortBy : std::uint8_t {
        NextCommand,
        LeavingMode
    };
    void cutShort(CutShortBy by);
    // Begin Programming without a Load since the last cycle is reported; true when the
    // cycle writes anyway.
    bool loadedForCycle();
    void finishCycleLatches();

    Loc programLoc(std::uint16_t pc) const;
    Loc eepromLoc(std::uint16_t pc) const;
    static std::uint16_t hexAddress(Loc loc);
    std::uint16_t rawCell(Loc loc) const;
    void storeCell(Loc loc, std::uint16_t value);
    void writeWord(Loc loc, std::uint16_t value, bool andOnly);
    std::uint16_t readProgramSpace();
    std::uint16_t readDataSpace();
    std::uint16_t applyFlaky(Loc loc, std::uint16_t value);
    bool isDead(Loc loc) const;

    void snapshot();
    void eraseProgram();
    void eraseIds();
    void eraseConfig();
    void eraseEeprom();
    void updateProtection();
    bool anyProtection() const;
    bool configLetsChipRun() const;

    std::shared_ptr<const PicModelInfo> ownInfo_;  // the part given by its row
    const PicModelInfo* info_;
    Options opt_;
    const PicWaits* waits_;

    // Memory. configCells_ holds 0x2000-0x2009; [6] is unused (the ID is computed),
    // [7] and [8] keep the implemented config bits only, [9] is the 88x calibration word.
    std::vector<std::uint16_t> program_;
    std::vector<std::uint8_t> eeprom_;
    std::array<std::uint16_t, 10> configCells_{};
    std::uint16_t protectedFrom_ = 0;
    bool eepromProtected_ = false;
    std::uint16_t factoryOsccal_ = 0x3FFF;
    std::uint16_t factoryBandGap_ = 0;
    std::array<std::uint16_t, 2> factoryCalibrationWords_{0x3FFF, 0x3FFF};  // 0x2008, 0x2009

    // Pins and mode.
    PicPins pins_{};
    std::int64_t now_ = 0;
    bool inMode_ = false;
    bool driving_ = false;
    bool driveLevel_ = false;
    bool contentionSeen_ = false;

    // Decoder.
    Phase phase_ = Phase::Command;
    std::uint8_t bits_ = 0;
    std::uint8_t rises_ = 0;
    std::uint32_t shift_ = 0;
    std::uint8_t frameCommand_ = 0;
    bool ignoreCurrent_ = false;
    std::uint16_t readWord_ = 0;

    // Counter and latches.
    std::uint16_t pc_ = 0;
    std::array<std::uint16_t, 8> programLatch_{};
    std::uint16_t loadPc_ = 0;
    std::uint8_t dataLatch_ = 0xFF;
    bool loadFresh_ = false;
    LoadKind lastLoad_ = LoadKind::Program;
    bool armedProgramErase_ = false;
    bool armedDataErase_ = false;
    SetupState setup_ = SetupState::Idle;

    // The running cycle and how to undo it when it is cut short.
    BusyKind busy_ = BusyKind::None;
    std::int64_t busyStart_ = 0;
    std::int64_t busyMin_ = 0;
    bool busyErase_ = false;
    bool busyCounted_ = false;
    bool busySelfTimed_ = false;  // a self-timed erase: commands during it are ignored
    std::string_view busyWhat_;  // German: translated where an objection names it
    std::array<UndoCell, 8> undo_{};
    std::uint8_t undoCount_ = 0;
    bool undoSnapshot_ = false;
    std::vector<std::uint16_t> programBackup_;
    std::vector<std::uint8_t> eepromBackup_;
    std::array<std::uint16_t, 10> configBackup_{};

    // Edge timing.
    std::int64_t entryNs_ = 0;
    std::int64_t vddSinceNs_ = 0;
    std::int64_t vppSinceNs_ = 0;
    std::int64_t pinsLowSinceNs_ = -1'000'000'000;  // low from the start
    bool seated_ = false;
    std::int64_t lastDataChangeNs_ = 0;
    std::int64_t lastSampleNs_ = -1;
    std::int64_t lastCommandEndNs_ = -1;
    bool firstClockSeen_ = false;
    unsigned timingReported_ = 0;

    // Faults.
    std::vector<std::uint16_t> deadCells_;
    std::vector<FlakyBit> flakyBits_;
    std::optional<std::uint16_t> deviceIdOverride_;

    std::vector<PicEvent> events_;
    std::array<std::uint64_t, kPicEventKinds> eventCounts_{};
    PicCounters counters_;
};

}  // namespace kolbrix::sim
