/*
 * Simulates a PIC's serial programming port at pin level. update() takes each change of the pins,
 * handles entering and leaving programming mode, and turns PGC edges into six-bit commands and
 * 16-clock frames. A finished command goes through execute(), which weighs running cycles, the
 * family's command set and the setup sequence, and then through run(), which acts on the cells.
 * Cycles change the cells as they start; the next command or the loss of a supply judges the
 * elapsed time, and cutShort() puts the old contents back when it was too little. Protection is
 * cached from configuration cell 7, so updateProtection() has to follow changes to that cell.
 */
#include "sim/virtual_pic.h"

#include "base/hex_text.h"
#include "base/text_catalogue.h"

#include <algorithm>

namespace kolbrix::sim {

namespace {

// Fourteen ones. Programming without an erase ANDs into the cell, so this value also serves as the
// neutral content of a program latch: it changes nothing there.
constexpr std::uint16_t kErased = 0x3FFF;
// The counter's bit 13. Below it lie 13 address bits, so counter 0x2007 means offset 7 of
// configuration space.
constexpr std::uint16_t kConfigSpace = 0x2000;

using namespace pic_cmd;

// These commands are followed by 16 more clocks. swallowFrame() relies on this list: a refused
// command missing here would have its data bits read as further commands.
constexpr bool hasFrame(std::uint8_t code)
{
    return code == LoadConfiguration || code == LoadProgram || code == LoadData || code == ReadProgram
        || code == ReadData;
}

// Bit 5 is a don't-care for Load, Read, Increment and the two bulk erases only.
constexpr std::uint8_t decode(std::uint8_t raw)
{
    // Codes below 0x20 stand as they are. Above that, 0x26 becomes 0x06 and 0x3F becomes 0x1F,
    // while 0x28 stays 0x28 and is later refused by accepted().
    if ((raw & 0x20) == 0)
        return raw;
    const std::uint8_t low = raw & 0x1F;
    switch (low) {
    case LoadConfiguration:
    case LoadProgram:
    case LoadData:
    case ReadProgram:
    case ReadData:
    case IncrementAddress:
    case BulkEraseProgram:
    case BulkEraseData:
    case ChipErase: return low;
    default: return raw;
    }
}

// Advances the caller's state with each draw, so one seed gives the same series of flips in each
// run.
std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Flags for timingViolation(): each is reported once per entry into the mode.
enum : unsigned {
    // These values are bit positions in timingReported_, which timingViolation() tests with 1u <<
    // which. They must stay distinct and below 32.
    kRace = 0,
    kSetup = 1,
    kHold = 2,
    kDelay2 = 3,
    kHold0 = 4,
    kSet0 = 5,
    kVppToVdd = 6
};

// The cycles and erases by the names an objection gives them, translated where it is shown.
constexpr std::string_view kEepromCycle = txNoop("EEPROM-Programmierzyklus");
constexpr std::string_view kProgramOnlyUntilEnd = txNoop("Begin Programming Only (bis End Programming)");
constexpr std::string_view kProgramOnlyCycle = txNoop("Begin-Programming-Only-Zyklus");
constexpr std::string_view kProgramCycle = txNoop("Begin-Programming-Zyklus");
constexpr std::string_view kEraseProgramCycle = txNoop("Begin-Erase/Programming-Zyklus");
constexpr std::string_view kProgramUntilEnd = txNoop("Begin Programming (bis End Programming)");
constexpr std::string_view kEraseProgramRow = txNoop("Begin Erase/Programming einer Zeile");
constexpr std::string_view kBulkEraseProgram = txNoop("Bulk Erase Program Memory");
constexpr std::string_view kBulkEraseData = txNoop("Bulk Erase Data Memory");
constexpr std::string_view kSetupErase = txNoop("Löschen mit Bulk Erase Setup 1/2");
constexpr std::string_view kRowErase = txNoop("Row Erase");
constexpr std::string_view kChipErase = txNoop("Chip Erase");
constexpr std::string_view kDischarge = txNoop("End-Programming-Entladung");

}  // namespace

// Starts from the default options and overrides those listed. The two "accepts" flags make
// accepted() refuse the disputed codes, and RefuseIfRunning turns away a wrong entry order where
// the configuration would let the part run. The program-only AND also covers the EEPROM: 0x3C
// programmed over 0xF0 leaves 0x30.
PicOptions strictPicOptions()
{
    PicOptions o;
    o.f84AcceptsNewCommands = false;
    o.f87xAcceptsBulkErase = false;
    o.f7xBulkEraseAtProgramClearsConfig = false;
    o.f62xBulkEraseClearsConfig = false;
    o.bulkEraseRefusedWhenProtected = true;
    o.f84aCodeProtectCoversEeprom = true;
    o.entryOrder = EntryOrderRule::RefuseIfRunning;
    o.programOnlyAndsEeprom = true;
    o.programSpaceAliases = false;
    o.configSpaceAliases = false;
    o.eepromReadHighBits = 0x3F;
    o.f7xEraseFinishesUnderCommands = false;
    // Read once, by the constructors, to point waits_ at one of the two tables of the part.
    // Changing the option on an existing chip would not switch the table.
    o.largerLeastTimes = true;
    o.checkEdgeTiming = true;
    return o;
}

std::string_view picEventKindName(PicEventKind kind)
{
    switch (kind) {
    case PicEventKind::WaitTooShort: return tx("Wartezeit zu kurz");
    case PicEventKind::UnknownCommand: return tx("unbekannter Befehl");
    case PicEventKind::ProgramWithoutLoad: return tx("Programmieren ohne Load");
    case PicEventKind::DriveContention: return tx("PGD von beiden Seiten getrieben");
    case PicEventKind::ModeEntryOrder: return tx("Einstieg in den Programmiermodus");
    case PicEventKind::ProtectedWriteIgnored: return tx("Schreiben in geschützten Speicher");
    case PicEventKind::ReadOnlyWriteIgnored: return tx("Schreiben auf nur lesbare Zelle");
    case PicEventKind::OutOfSequence: return tx("falsche Befehlsfolge");
    case PicEventKind::EraseRefused: return tx("Löschen verweigert");
    case PicEventKind::TimingViolation: return tx("Flankenzeit verletzt");
    case PicEventKind::VppAboveRange: return tx("Vpp zu hoch");
    }
    return "?";
}

VirtualPic::VirtualPic(PicModel model, Options options) : VirtualPic(model, PicContents{}, options) {}

// waits_ is initialised through info_, so info_ must be declared ahead of it in the class; the
// order written here does not decide that.
VirtualPic::VirtualPic(PicModel model, const PicContents& contents, Options options)
    : info_(&picModelInfo(model)), opt_(options),
      waits_(options.largerLeastTimes ? &info_->waits : &info_->smallerWaits)
{
    init(contents);
}

// Keeps its own copy of the part, so the caller's object may go away afterwards. info_ and waits_
// point into that copy, which is why ownInfo_ has to be initialised first. The copy still holds
// the raw facts pointer, whose target must outlive the chip.
VirtualPic::VirtualPic(const PicModelInfo& part, Options options)
    : ownInfo_(std::make_shared<const PicModelInfo>(part)), info_(ownInfo_.get()), opt_(options),
      waits_(options.largerLeastTimes ? &info_->waits : &info_->smallerWaits)
{
    init(PicContents{});
}

// Lays the given contents over an erased chip. Contents shorter than the memory leave the rest
// erased, longer ones are cut off. Protection is worked out last because it depends on the
// finished configuration cell.
void VirtualPic::init(const PicContents& contents)
{
    program_.assign(info_->programWords, kErased);
    const std::size_t words = std::min(contents.program.size(), program_.size());
    for (std::size_t i = 0; i < words; ++i)
        program_[i] = contents.program[i] & 0x3FFF;

    eeprom_.assign(info_->eepromBytes, 0xFF);
    std::copy_n(contents.eeprom.begin(), std::min(contents.eeprom.size(), eeprom_.size()), eeprom_.begin());

    configCells_.fill(kErased);
    for (int i = 0; i < 4; ++i)
        configCells_[i] = contents.ids[i] & 0x3FFF;
    // Cells 7 and 8 hold implemented bits only; what the other bits read as is added by
    // configWord() and configWord2(). Where config2Mask is 0 this leaves 0 in cell 8, which the
    // calibration loop below replaces if a calibration word lives there.
    configCells_[7] = contents.config & info_->configMask;
    configCells_[8] = contents.config2 & info_->facts->config2Mask;
    const PicFamilyFacts& f = *info_->facts;
    if (f.osccalAddress != 0) {
        // A new part carries the factory's calibration where the contents leave it open.
        if (contents.program.size() <= f.osccalAddress)
            program_[f.osccalAddress] = kFactoryOsccal;
        // An erased configuration word counts as left open, so its band-gap bits take the factory
        // value. That value is ORed in unmasked and therefore has to lie within bandGapMask.
        if (contents.config == kErased)
            configCells_[7] = static_cast<std::uint16_t>((configCells_[7] & ~f.bandGapMask) | kFactoryBandGap);
        // Remembered after the contents are in place, so a calibration word that came with the
        // contents becomes the one calibrationKept() compares against.
        factoryOsccal_ = program_[f.osccalAddress];
        factoryBandGap_ = static_cast<std::uint16_t>(configCells_[7] & f.bandGapMask);
    }
    // Offsets 0 to 7 are the IDs, reserved cells, device ID and configuration word, so the search
    // for calibration words begins at 8.
    for (int offset = 8; offset <= kCalibrationWordOffset; ++offset) {
        if (!isCalibrationOffset(offset))
            continue;
        const std::uint16_t word = offset == 8 ? kFactoryCalibrationWord1 : kFactoryCalibrationWord;
        configCells_[offset] = word;
        setFactoryCalibrationWordAt(offset, word);
    }

    // Erases are undone from these copies; sizing them now keeps erases allocation-free.
    programBackup_.resize(program_.size());
    // snapshot() copies into both buffers without growing them, so their sizes must match the
    // memories exactly.
    eepromBackup_.resize(eeprom_.size());
    updateProtection();
}

// ---------------------------------------------------------------- events

void VirtualPic::report(PicEventKind kind, std::string_view text)
{
    // The count goes up even when the stored list is full, so the counters stay exact while the
    // list is bounded. The text is copied, so callers may pass a temporary string.
    ++eventCounts_[static_cast<std::size_t>(kind)];
    if (events_.size() < kMaxStoredEvents)
        events_.push_back(PicEvent{kind, std::string(text), now_});
}

void VirtualPic::timingViolation(unsigned which, std::string_view text)
{
    // Returns ahead of report(), so repeats are missing from eventCounts_ as well as from the
    // list.
    if (timingReported_ & (1u << which))
        return;
    timingReported_ |= 1u << which;
    report(PicEventKind::TimingViolation, text);
}

void VirtualPic::clearEvents()
{
    events_.clear();
    eventCounts_.fill(0);
}

// ---------------------------------------------------------------- pins

void VirtualPic::update(const PicPins& pins, std::int64_t nowNs)
{
    // Edges are found by comparing with the previous pins, so the copy must be taken before pins_
    // is overwritten. The time stamps below are set before entry is judged, because entryAllowed()
    // and enterMode() measure from them. Times must not run backwards, as the waits are plain
    // differences.
    const PicPins prev = pins_;
    pins_ = pins;
    now_ = nowNs;
    if (pins.vdd && !prev.vdd)
        vddSinceNs_ = nowNs;
    if (pins.vpp && !prev.vpp)
        vppSinceNs_ = nowNs;
    // The levels a chip is seated with are no edges.
    if (!pins.clock && !pins.data && (prev.clock || prev.data) && seated_)
        pinsLowSinceNs_ = nowNs;
    seated_ = true;

    const bool supplied = pins.vdd && pins.vpp;
    // Losing either supply ends the mode, and an edge arriving in the same call is dropped.
    if (inMode_ && !supplied) {
        leaveMode();
        return;
    }
    if (!inMode_) {
        // Needs the step from incomplete to complete supplies. After a refused entry the chip
        // stays out until Vdd or Vpp has gone off and come back.
        if (supplied && !(prev.vdd && prev.vpp) && entryAllowed(prev, pins))
            enterMode();
        return;
    }

    const bool dataChanged = pins.data != prev.data;
    // Taken before the edge handlers run, since they may change phase_. In a read frame the chip
    // owns the line, so host setup times do not count.
    const bool sampling = phase_ != Phase::ReadFrame;
    if (!prev.clock && pins.clock) {
        risingEdge();
    } else if (prev.clock && !pins.clock) {
        // Worked case for the checks below: PGD changes at 1,000 ns and PGC falls at 1,060 ns. The
        // gap of 60 ns is under 100, so kSetup is reported, yet the new level is still the one
        // latched.
        bool bit = pins.data;
        if (dataChanged && sampling) {
            // Data moving on the very edge races the latch; the old level wins.
            bit = prev.data;
            timingViolation(kRace, tx("PGD wechselte zugleich mit der fallenden PGC-Flanke"));
        } else if (opt_.checkEdgeTiming && sampling && now_ - lastDataChangeNs_ < 100) {
            timingViolation(kSetup, tx("PGD weniger als 100 ns vor der fallenden PGC-Flanke gesetzt (TSET1)"));
        }
        fallingEdge(bit);
    } else if (dataChanged && opt_.checkEdgeTiming && lastSampleNs_ >= 0 && now_ - lastSampleNs_ < 100) {
        timingViolation(kHold, tx("PGD weniger als 100 ns nach der fallenden PGC-Flanke geändert (THLD1)"));
    }
    // Stored after the checks, so the setup test above sees the last change before this call and
    // not the present one.
    if (dataChanged)
        lastDataChangeNs_ = now_;

    // Runs after the edge handling, so driveLevel_ is already the bit put out by this very clock.
    // contentionSeen_ limits the event to one per read; run() clears it when the next read command
    // starts.
    if (driving_ && pins.hostDrivesData && pins.data != driveLevel_ && !contentionSeen_) {
        contentionSeen_ = true;
        // The two levels differ, so there are only these two cases.
        report(PicEventKind::DriveContention,
               pins.data ? tx("Progler treibt PGD auf High, während der PIC es auf Low treibt")
                         : tx("Progler treibt PGD auf Low, während der PIC es auf High treibt"));
    }
}

// Returns whether the mode may be entered. It may also report an event and still say yes, when the
// options tolerate the wrong order. If both supplies arrive in one update, neither counts as first
// and the order test passes.
bool VirtualPic::entryAllowed(const PicPins& prev, const PicPins& now)
{
    if (opt_.requireLowPinsAtEntry && (now.clock || now.data)) {
        report(PicEventKind::ModeEntryOrder,
               tx("PGC/PGD nicht auf Low, als die Spannungen kamen; kein Programmiermodus"));
        return false;
    }
    const bool vddFirst = prev.vdd && !prev.vpp;
    const bool vppFirst = prev.vpp && !prev.vdd;
    const bool wantVppFirst = info_->facts->vppFirst();
    const std::int64_t within = info_->facts->entry == PicEntry::VppWithin ? info_->facts->vppWithinNs : 0;
    // Tested before the general order rule and only when Vdd led. A Vpp inside the limit falls
    // through to that rule and passes it.
    if (within > 0 && vddFirst && now_ - vddSinceNs_ > within) {
        // The part may already run its own program when Vpp comes this late.
        const bool refuse = opt_.entryOrder == EntryOrderRule::RequireFamilyOrder
            || (opt_.entryOrder == EntryOrderRule::RefuseIfRunning && configLetsChipRun());
        // Whole microseconds, rounded down: a gap of 12,700 ns is shown as 12.
        const std::string late = std::to_string((now_ - vddSinceNs_) / 1000);
        const std::string most = std::to_string(within / 1000);
        report(PicEventKind::ModeEntryOrder,
               refuse ? tx("Vpp kam %1 µs nach Vdd (höchstens %2 µs); kein Programmiermodus", late, most)
                      : tx("Vpp kam %1 µs nach Vdd (höchstens %2 µs)", late, most));
        return !refuse;
    }
    if (wantVppFirst ? !vddFirst : !vppFirst)
        return true;

    // RequireFamilyOrder refuses either wrong order. RefuseIfRunning refuses here only a Vpp-first
    // part that its configuration lets run; Vpp ahead of Vdd on the other parts is then just
    // reported.
    const bool refuse = opt_.entryOrder == EntryOrderRule::RequireFamilyOrder
        || (opt_.entryOrder == EntryOrderRule::RefuseIfRunning && wantVppFirst && configLetsChipRun());
    if (wantVppFirst)
        report(PicEventKind::ModeEntryOrder,
               refuse ? tx("Vdd kam vor Vpp; kein Programmiermodus") : tx("Vdd kam vor Vpp"));
    else
        report(PicEventKind::ModeEntryOrder,
               refuse ? tx("Vpp kam vor Vdd; kein Programmiermodus") : tx("Vpp kam vor Vdd"));
    return !refuse;
}

bool VirtualPic::configLetsChipRun() const
{
    // The Vpp-first and short-gap parts share the oscillator and MCLRE bits.
    if (info_->facts->entry == PicEntry::VddFirst)
        return false;
    const std::uint16_t cfg = configCells_[7];
    // Bit 4 moves down to bit 2 and joins bits 1:0. A configuration of 0x0010 gives 4, and with
    // bit 5 clear the part runs. The erased 0x3FFF gives 7, but bit 5 is set there, so it does
    // not.
    const unsigned fosc = ((cfg >> 2) & 4u) | (cfg & 3u);
    const bool mclrOff = (cfg & 0x0020) == 0;
    return mclrOff && fosc >= 4;  // INTRC or ER: the part clocks itself and runs
}

// All ones, so that latches not loaded again leave their words alone in a program-only cycle.
void VirtualPic::resetLatches()
{
    programLatch_.fill(kErased);
    dataLatch_ = 0xFF;
}

// Brings the serial logic to its start state with the counter at 0; the memory cells are not
// touched. timingReported_ must be cleared before the entry checks at the end, or a violation
// found there would be hidden by the previous session.
void VirtualPic::enterMode()
{
    inMode_ = true;
    pc_ = 0;
    phase_ = Phase::Command;
    bits_ = 0;
    rises_ = 0;
    shift_ = 0;
    ignoreCurrent_ = false;
    driving_ = false;
    resetLatches();
    loadFresh_ = false;
    lastLoad_ = LoadKind::Program;
    armedProgramErase_ = false;
    armedDataErase_ = false;
    setup_ = SetupState::Idle;
    busy_ = BusyKind::None;
    entryNs_ = now_;
    // -1 means nothing sampled yet. The hold check in update() and the command gap check in
    // risingEdge() both skip negative values.
    lastSampleNs_ = -1;
    lastCommandEndNs_ = -1;
    firstClockSeen_ = false;
    timingReported_ = 0;
    ++counters_.entries;
    if (opt_.checkEdgeTiming) {
        // TSET0 runs up to MCLR reaching Vpp, which comes first on the Vpp-first parts.
        if (vppSinceNs_ - pinsLowSinceNs_ < waits_->tset0Ns)
            timingViolation(kSet0,
                            tx("PGC/PGD weniger als %1 ns vor Vpp auf Low (TSET0)", std::to_string(waits_->tset0Ns)));
        // True only if Vdd is what completed this entry. With Vpp at 1,000 ns, Vdd at 4,000 ns and
        // a least time of 5,000 ns, the gap of 3,000 ns is reported.
        const bool vppFirst = vppSinceNs_ < vddSinceNs_ && vddSinceNs_ == now_;
        if (vppFirst && now_ - vppSinceNs_ < waits_->tppdpNs)
            timingViolation(kVppToVdd,
                            tx("Vdd weniger als %1 µs nach Vpp (TPPDP)", std::to_string(waits_->tppdpNs / 1000)));
    }
    // A board voltage of 0 turns the check off. With a limit of 13,500 mV, 13,500 passes and
    // 13,501 is reported. The chip stays in the mode either way.
    if (const int most = info_->facts->vppMaxMv; opt_.boardVppMv > 0 && most > 0 && opt_.boardVppMv > most)
        report(PicEventKind::VppAboveRange,
               tx("Vpp %1 mV, der PIC verträgt höchstens %2 mV (VIHH)", std::to_string(opt_.boardVppMv),
                  std::to_string(most)));
}

// Judges an unfinished cycle before clearing state, because cutShort() needs the busy data and the
// undo records. An external cycle that had its time but no End Programming keeps its cells and is
// only reported. The counter stays as it is until enterMode() resets it.
void VirtualPic::leaveMode()
{
    if (busy_ != BusyKind::None) {
        if (now_ - busyStart_ < busyMin_) {
            cutShort(CutShortBy::LeavingMode);
        } else if (busy_ == BusyKind::External) {
            report(PicEventKind::OutOfSequence, tx("Programmiermodus ohne End Programming verlassen"));
        }
    }
    busy_ = BusyKind::None;
    inMode_ = false;
    driving_ = false;
    phase_ = Phase::Command;
    bits_ = 0;
    shift_ = 0;
    resetLatches();
    loadFresh_ = false;
    armedProgramErase_ = false;
    armedDataErase_ = false;
    setup_ = SetupState::Idle;
}

void VirtualPic::risingEdge()
{
    // A read frame counts its rises in rises_ and its falls in bits_, so each phase needs its own
    // test for the first clock. The gap check also applies between a command and its own frame,
    // since lastCommandEndNs_ is set after commands and frames alike.
    const bool frameStart = phase_ == Phase::ReadFrame ? rises_ == 0 : bits_ == 0;
    if (frameStart && opt_.checkEdgeTiming) {
        if (!firstClockSeen_ && now_ - entryNs_ < waits_->thld0Ns)
            timingViolation(kHold0,
                            tx("erste PGC-Flanke weniger als %1 µs nach dem Einstieg in den Programmiermodus (THLD0)",
                               std::to_string(waits_->thld0Ns / 1000)));
        if (lastCommandEndNs_ >= 0 && now_ - lastCommandEndNs_ < 1000)
            timingViolation(kDelay2, tx("weniger als 1 µs zwischen einem Befehl und dem nächsten Takt (TDLY2)"));
    }
    firstClockSeen_ = true;

    if (phase_ == Phase::ReadFrame) {
        ++rises_;
        // A swallowed read still counts its clocks, so the frame ends in the right place, but the
        // chip leaves PGD alone.
        if (ignoreCurrent_)
            return;
        // Clock 1 is the start bit and clock 16 the stop bit; the 14 between carry the word,
        // lowest bit first. For 0x0005, rise 2 drives 1, rise 3 drives 0 and rise 4 drives 1.
        if (rises_ >= 2 && rises_ <= 15) {
            driving_ = true;
            driveLevel_ = ((readWord_ >> (rises_ - 2)) & 1u) != 0;
        } else if (rises_ >= 16) {
            driving_ = false;
        }
        return;
    }
    if (phase_ == Phase::Command && bits_ == 0)
        startOfCommand();
}

// Called on the first rising clock of a command, so a wait is measured up to that edge and not to
// the end of the command. Exactly the least time is enough.
void VirtualPic::startOfCommand()
{
    ignoreCurrent_ = false;
    if (busy_ == BusyKind::None)
        return;
    if (now_ - busyStart_ < busyMin_) {
        // A self-timed erase carries on and merely loses the command. Other cycles are broken off
        // and undone. The 16F7x family belongs to the second group unless the option says its
        // erase finishes.
        const bool selfTimed = busyErase_ && busy_ == BusyKind::Timed && busySelfTimed_;
        if (selfTimed && (info_->family != PicFamily::F7x || opt_.f7xEraseFinishesUnderCommands)) {
            report(PicEventKind::OutOfSequence, tx("Befehl während des selbst getakteten Löschens ignoriert"));
        } else {
            cutShort(CutShortBy::NextCommand);
        }
        // In both cases the command itself is lost too: its bits are still shifted in, and
        // execute() discards it with its frame.
        ignoreCurrent_ = true;
    } else if (busy_ == BusyKind::Timed) {
        // Only timed cycles end by themselves. An external cycle that had its time stays busy
        // until execute() sees the End Programming code.
        busy_ = BusyKind::None;
    }
}

void VirtualPic::fallingEdge(bool bit)
{
    switch (phase_) {
    case Phase::Command:
        // Bits arrive lowest first, so 0x06 comes in as 0, 1, 1, 0, 0, 0.
        shift_ |= std::uint32_t{bit} << bits_;
        lastSampleNs_ = now_;
        if (++bits_ == 6) {
            const auto raw = static_cast<std::uint8_t>(shift_ & 0x3F);
            // Cleared before execute(), because a load command opens a frame that gathers its bits
            // in the same shift register.
            shift_ = 0;
            bits_ = 0;
            lastCommandEndNs_ = now_;
            execute(raw);
        }
        break;
    case Phase::LoadFrame:
        shift_ |= std::uint32_t{bit} << bits_;
        lastSampleNs_ = now_;
        if (++bits_ == 16) {
            // Drops the start bit below and the stop bit above the 14 data bits: a gathered 0x2468
            // yields 0x1234.
            const auto value = static_cast<std::uint16_t>((shift_ >> 1) & 0x3FFF);
            shift_ = 0;
            bits_ = 0;
            phase_ = Phase::Command;
            lastCommandEndNs_ = now_;
            if (!ignoreCurrent_)
                finishLoad(value);
        }
        break;
    case Phase::ReadFrame:
        // Counts falls, whereas the bits are put out on rises. The frame therefore closes on the
        // fall after the stop bit's rise, and the next rise begins a command.
        if (++bits_ == 16) {
            bits_ = 0;
            rises_ = 0;
            phase_ = Phase::Command;
            driving_ = false;
            lastCommandEndNs_ = now_;
        }
        break;
    }
}

// ---------------------------------------------------------------- commands

bool VirtualPic::accepted(std::uint8_t code) const
{
    // Must come before picCommandBit(), which looks at the low five bits only: 0x28 would
    // otherwise pass as 0x08.
    if (code >= 0x20)
        return false;
    const std::uint32_t bit = picCommandBit(code);
    if (info_->commands & bit)
        return true;
    // Disputed codes have an option for two families only; for the others they fall through to a
    // refusal.
    if (info_->disputedCommands & bit) {
        if (info_->family == PicFamily::F84)
            return opt_.f84AcceptsNewCommands;
        if (info_->family == PicFamily::F87x)
            return opt_.f87xAcceptsBulkErase;
    }
    return false;
}

// Keeps the bit count in step after a command that is not carried out, by taking its 16 clocks
// without effect. ignoreCurrent_ remains set until the next command's first clock clears it.
void VirtualPic::swallowFrame(std::uint8_t code)
{
    if (!hasFrame(code))
        return;
    ignoreCurrent_ = true;
    phase_ = (code == ReadProgram || code == ReadData) ? Phase::ReadFrame : Phase::LoadFrame;
    bits_ = 0;
    rises_ = 0;
}

bool VirtualPic::rowLatches() const
{
    // The 16F7x's pairs have their own cycle; the 16F716's 0x18 programs its row.
    return info_->latchWords > 1
        && (info_->facts->begin != BeginCycle::ExternalUntilEnd || !info_->facts->decodes(BeginProgramming));
}

// The order of the tests matters. A command marked as ignored must still have its frame consumed,
// and an open external cycle takes End Programming before run() could object to it.
// startOfCommand() has already broken off a cycle that was too short, so endProgramming() is
// reached only after the least time.
void VirtualPic::execute(std::uint8_t raw)
{
    const std::uint8_t code = decode(raw);
    if (ignoreCurrent_) {
        swallowFrame(code);
        return;
    }
    if (busy_ == BusyKind::External) {
        if (code == info_->facts->endProgramming) {
            endProgramming();
        } else {
            report(PicEventKind::OutOfSequence,
                   tx("Befehl %1 während des Programmierens; End Programming erwartet", hexText(raw, 2)));
            swallowFrame(code);
        }
        return;
    }
    if (!accepted(code)) {
        report(PicEventKind::UnknownCommand,
               tx("Befehl %1 kennt der %2 nicht; ignoriert", hexText(raw, 2), info_->name));
        swallowFrame(code);
        return;
    }
    if (!trackSetup(code))
        run(code);
}

void VirtualPic::run(std::uint8_t code)
{
    switch (code) {
    case LoadConfiguration:
    case LoadProgram:
    case LoadData:
        // Only opens the frame. The latch and the counter change in finishLoad(), once all 16 bits
        // are in.
        phase_ = Phase::LoadFrame;
        frameCommand_ = code;
        bits_ = 0;
        break;
    case ReadProgram:
    case ReadData:
        // The word is fetched once, when the command ends, and then shifted out. A flaky bit
        // therefore flips or holds for a whole read.
        readWord_ = code == ReadProgram ? readProgramSpace() : readDataSpace();
        phase_ = Phase::ReadFrame;
        bits_ = 0;
        rises_ = 0;
        contentionSeen_ = false;
        ++counters_.reads;
        break;
    // Each space wraps within itself: 0x1FFF goes to 0x0000 and 0x3FFF to 0x2000.
    case IncrementAddress:
        // Config space keeps its top bit: the only way back is leaving the mode.
        pc_ = (pc_ & kConfigSpace) ? static_cast<std::uint16_t>(kConfigSpace | ((pc_ + 1) & 0x1FFF))
                                   : static_cast<std::uint16_t>((pc_ + 1) & 0x1FFF);
        break;
    case BeginProgramming:
        if (info_->facts->begin == BeginCycle::ExternalUntilEnd)
            beginProgramming7x();
        else if (rowLatches())
            beginRow(false);
        else
            beginProgramming(false);
        break;
    case BeginProgrammingOnly:
        if (rowLatches())
            beginRow(true);
        else
            beginProgramming(true);
        break;
    case BulkEraseProgram:
        // Where the erase is armed, nothing happens to the cells yet and no cycle starts; the
        // Begin Programming that follows does both.
        if (info_->facts->bulkErase == BulkErase::SelfTimed)
            bulkEraseSelfTimed(true);
        else
            armedProgramErase_ = true;
        break;
    case BulkEraseData:
        if (info_->facts->bulkErase == BulkErase::SelfTimed)
            bulkEraseSelfTimed(false);
        else
            armedDataErase_ = true;
        break;
    case ChipErase: chipEraseCommand(); break;
    case RowErase: rowErase(); break;
    // With an external cycle open, execute() handles the family's own end code itself, so here
    // there is nothing to end.
    case EndProgramming:
    case EndProgramming12F6:
    case EndProgrammingA: report(PicEventKind::OutOfSequence, tx("End Programming ohne Begin Programming")); break;
    default: break;
    }
}

// The Setup 1/2 wrapper: 0x01 0x07 arms, 0x08 erases, 0x01 0x07 closes. Returns true when
// the command belonged to the sequence.
bool VirtualPic::trackSetup(std::uint8_t code)
{
    switch (setup_) {
    case SetupState::Idle:
        if (code == BulkEraseSetup1) {
            setup_ = SetupState::Setup1;
            return true;
        }
        // Consumed after the report, so run() does not see it and no erase is armed.
        if (code == BulkEraseSetup2) {
            report(PicEventKind::OutOfSequence, tx("Bulk Erase Setup 2 ohne Setup 1"));
            return true;
        }
        return false;
    case SetupState::Setup1:
        if (code == BulkEraseSetup2) {
            setup_ = SetupState::Armed;
            return true;
        }
        // A repeated Setup 1 keeps waiting for Setup 2 without an objection.
        if (code == BulkEraseSetup1)
            return true;
        report(PicEventKind::OutOfSequence, tx("auf Bulk Erase Setup 1 folgt nicht Setup 2"));
        break;
    case SetupState::Armed:
        if (code == BeginProgramming) {
            // From here the cells are already erased. If the closing pair is missing, that is
            // reported but the erase stands.
            setup_ = SetupState::Erased;
            runSetupErase();
            return true;
        }
        report(PicEventKind::OutOfSequence, tx("auf Bulk Erase Setup 1/2 folgt nicht Begin Erase/Programming"));
        break;
    case SetupState::Erased:
        if (code == BulkEraseSetup1) {
            setup_ = SetupState::Erased1;
            return true;
        }
        report(PicEventKind::OutOfSequence, tx("Setup 1/2 fehlt nach dem Löschen mit Setup 1/2"));
        break;
    case SetupState::Erased1:
        if (code == BulkEraseSetup2) {
            setup_ = SetupState::Idle;
            return true;
        }
        report(PicEventKind::OutOfSequence, tx("Setup 2 fehlt nach dem Löschen mit Setup 1/2"));
        break;
    }
    // A command that breaks the sequence is judged again from Idle, so it still runs, or starts a
    // new sequence if it is Setup 1. The recursion goes one level deep, as Idle returns in each
    // case.
    setup_ = SetupState::Idle;
    return trackSetup(code);
}

// Acts on a complete load frame. Load Configuration moves the counter to 0x2000 before the latch
// is chosen, so its word lands in latch 0. Load Data leaves the counter and the program latches
// alone; lastLoad_ then tells the next cycle which memory is meant.
void VirtualPic::finishLoad(std::uint16_t value)
{
    if (frameCommand_ == LoadData) {
        dataLatch_ = static_cast<std::uint8_t>(value & 0xFF);
        lastLoad_ = LoadKind::Data;
    } else {
        if (frameCommand_ == LoadConfiguration)
            pc_ = kConfigSpace;
        // A latch per word of an aligned row (7x: pairs, 87xA: eight), chosen by the
        // counter's low bits.
        const std::size_t slot = pc_ & static_cast<unsigned>(info_->latchWords - 1);
        // With eight latches, counter 0x000D picks latch 5. The mask works because latchWords is a
        // power of two.
        programLatch_[slot] = value;
        // Kept for beginProgramming(), which on some families refuses to program a word loaded at
        // another counter value.
        loadPc_ = pc_;
        lastLoad_ = LoadKind::Program;
    }
    loadFresh_ = true;
}

// ---------------------------------------------------------------- cycles

void VirtualPic::startBusy(BusyKind kind, std::int64_t minNs, bool erase, std::string_view what)
{
    // Clears the undo records, so callers must start the cycle before they take a snapshot or
    // write a cell. busySelfTimed_ is reset too; the self-timed erases set it afterwards.
    busy_ = kind;
    busyStart_ = now_;
    busyMin_ = minNs;
    busyErase_ = erase;
    busyCounted_ = true;
    busyWhat_ = what;
    busySelfTimed_ = false;
    undoCount_ = 0;
    undoSnapshot_ = false;
    // Counted at the start. cutShort() takes the count back if the cycle is broken off.
    ++(erase ? counters_.eraseCycles : counters_.programCycles);
}

void VirtualPic::cutShort(CutShortBy by)
{
    // A cycle that did not get its time leaves the cells as they were.
    if (undoSnapshot_) {
        // An erase is undone from the full copies, a programming cycle from the list of single
        // cells below. The configuration may have changed back as well, hence the new look at
        // protection afterwards.
        std::copy(programBackup_.begin(), programBackup_.end(), program_.begin());
        std::copy(eepromBackup_.begin(), eepromBackup_.end(), eeprom_.begin());
        configCells_ = configBackup_;
    }
    // Newest first, so a cell written twice in one cycle ends with its oldest value.
    for (int i = undoCount_ - 1; i >= 0; --i)
        storeCell(undo_[i].loc, undo_[i].old);
    undoCount_ = 0;
    undoSnapshot_ = false;
    updateProtection();
    // False for the discharge after End Programming, which was never counted as a cycle.
    if (busyCounted_) {
        --(busyErase_ ? counters_.eraseCycles : counters_.programCycles);
        ++counters_.cutShortCycles;
    }
    const std::string_view what = tx(busyWhat_);
    const std::string elapsed = std::to_string((now_ - busyStart_) / 1000);
    const std::string least = std::to_string(busyMin_ / 1000);
    report(PicEventKind::WaitTooShort,
           by == CutShortBy::NextCommand
               ? tx("%1 nach %2 µs von %3 µs abgebrochen: nächster Befehl kam zu früh", what, elapsed, least)
               : tx("%1 nach %2 µs von %3 µs abgebrochen: Programmiermodus verlassen", what, elapsed, least));
    busy_ = BusyKind::None;
}

// Each cycle uses up the load, even where the option keeps the latch contents. Another Begin
// Programming without a new load is then reported by loadedForCycle().
void VirtualPic::finishCycleLatches()
{
    loadFresh_ = false;
    if (opt_.latchResetAfterCycle)
        resetLatches();
}

// The event is reported in either case; the option decides only whether the cycle still runs with
// what the latches hold.
bool VirtualPic::loadedForCycle()
{
    if (loadFresh_)
        return true;
    report(PicEventKind::ProgramWithoutLoad, tx("Begin Programming bei %1 ohne vorheriges Load", hexText(pc_, 4)));
    return opt_.programWithoutLoadWrites;
}

// Handles parts without row latches. An armed bulk erase takes precedence and needs no load.
// Otherwise the last load picks the memory, and the begin kind and programOnly pick whether the
// word is replaced or ANDed: 0x3333 over 0x0F0F gives 0x3333 with an erase and 0x0303 without.
void VirtualPic::beginProgramming(bool programOnly)
{
    if (armedProgramErase_ || armedDataErase_) {
        runArmedBulkErase();
        return;
    }
    if (!loadedForCycle())
        return;
    if (info_->facts->configNeedsLoadData && lastLoad_ == LoadKind::Program && loadPc_ != pc_) {
        // The word Load Configuration latched belongs to 0x2000; it does not follow the counter.
        report(PicEventKind::ProgramWithoutLoad,
               tx("Begin Programming bei %1: das bei %2 geladene Wort liegt hier nicht im Latch", hexText(pc_, 4),
                  hexText(loadPc_, 4)));
        // The load is spent although nothing was written, so the host has to load the word again
        // at this address.
        finishCycleLatches();
        return;
    }
    if (lastLoad_ == LoadKind::Data) {
        startBusy(BusyKind::Timed, waits_->eepromNs, false, kEepromCycle);
        writeWord(eepromLoc(pc_), dataLatch_, programOnly && opt_.programOnlyAndsEeprom);
    } else if (programOnly && info_->facts->endProgramming != 0) {
        // Externally timed where the family has an End Programming (12F629 family, 12F61x).
        startBusy(BusyKind::External, waits_->programOnlyNs, false, kProgramOnlyUntilEnd);
        writeWord(programLoc(pc_), programLatch_[0], true);
    } else if (programOnly) {
        startBusy(BusyKind::Timed, waits_->programOnlyNs, false, kProgramOnlyCycle);
        writeWord(programLoc(pc_), programLatch_[0], true);
    } else if (info_->facts->begin == BeginCycle::ProgramOnly) {
        // No erase before: a word that was not bulk-erased keeps its cleared bits.
        startBusy(BusyKind::Timed, waits_->eraseProgramNs, false, kProgramCycle);
        writeWord(programLoc(pc_), programLatch_[0], true);
    } else {
        startBusy(BusyKind::Timed, waits_->eraseProgramNs, false, kEraseProgramCycle);
        writeWord(programLoc(pc_), programLatch_[0], false);
    }
    finishCycleLatches();
}

void VirtualPic::beginProgramming7x()
{
    if (!loadedForCycle())
        return;
    // Externally timed and program-only: there is no per-word erase on these parts.
    startBusy(BusyKind::External, waits_->programOnlyNs, false, kProgramUntilEnd);
    // Configuration space takes one word, from the latch chosen by the counter's low bit. Program
    // space takes the pair: counter 0x0005 writes 0x0004 from latch 0 and 0x0005 from latch 1.
    if (pc_ & kConfigSpace) {
        writeWord(programLoc(pc_), programLatch_[pc_ & 1u], true);
    } else {
        const auto base = static_cast<std::uint16_t>(pc_ & 0x1FFE);
        writeWord(programLoc(base), programLatch_[0], true);
        writeWord(programLoc(static_cast<std::uint16_t>(base + 1)), programLatch_[1], true);
    }
    finishCycleLatches();
}

void VirtualPic::beginRow(bool programOnly)
{
    // 0x18 does not set off an armed erase here; the erase stays armed for a later 0x08.
    if (!programOnly && (armedProgramErase_ || armedDataErase_)) {
        runArmedBulkErase();
        return;
    }
    if (!loadedForCycle())
        return;
    const std::uint16_t rowWords = static_cast<std::uint16_t>(info_->latchWords);
    // An external cycle has to be closed by End Programming and may last longer than its least
    // time; a timed one ends by itself.
    const bool external = programOnly || info_->facts->begin == BeginCycle::RowEraseUntilEnd;
    const BusyKind kind = external ? BusyKind::External : BusyKind::Timed;
    // Only 0x08 of the 87xA, 87/88 and 818/819 erases before it programs.
    const bool andOnly = programOnly || info_->facts->begin == BeginCycle::ProgramOnly;
    if (lastLoad_ == LoadKind::Data) {
        startBusy(kind, programOnly ? waits_->programOnlyNs : waits_->eepromNs, false, kEepromCycle);
        writeWord(eepromLoc(pc_), dataLatch_, programOnly && opt_.programOnlyAndsEeprom);
    } else if (pc_ & kConfigSpace) {
        // Configuration space takes one word per cycle.
        startBusy(kind, programOnly ? waits_->programOnlyNs : waits_->eraseProgramNs, false,
                  programOnly ? kProgramOnlyUntilEnd : kEraseProgramCycle);
        writeWord(programLoc(pc_), programLatch_[pc_ & static_cast<unsigned>(rowWords - 1)], andOnly);
    } else {
        // The row of the counter from all its latches; those not loaded since the last
        // cycle hold 0x3FFF, which erases their word (an erasing 0x08) or leaves it.
        startBusy(kind, programOnly ? waits_->programOnlyNs : waits_->eraseProgramNs, false,
                  programOnly ? kProgramOnlyUntilEnd : kEraseProgramRow);
        // Clears the low bits to find the row's start: counter 0x0125 with eight latches gives
        // 0x0120, and the loop writes 0x0120 to 0x0127.
        const auto base = static_cast<std::uint16_t>(pc_ & 0x1FFF & ~static_cast<unsigned>(rowWords - 1));
        for (std::uint16_t i = 0; i < rowWords; ++i)
            writeWord(programLoc(static_cast<std::uint16_t>(base + i)), programLatch_[i], andOnly);
    }
    finishCycleLatches();
}

void VirtualPic::bulkEraseSelfTimed(bool program)
{
    // The state before the erase decides whether the EEPROM goes too, because the erase may clear
    // the very bit that hid it.
    const bool eepromWasProtected = eepromProtected_;
    startBusy(BusyKind::Timed, waits_->bulkEraseNs, true, program ? kBulkEraseProgram : kBulkEraseData);
    // Has to follow startBusy(), which resets it. It makes startOfCommand() ignore an early
    // command where a plain timed cycle would be undone.
    busySelfTimed_ = true;
    snapshot();
    if (program) {
        eraseProgram();
        eraseScope((pc_ & kConfigSpace) ? info_->facts->eraseAtConfig : info_->facts->eraseAtProgram,
                   eepromWasProtected);
    } else {
        eraseEeprom();
    }
    updateProtection();
    finishCycleLatches();
}

void VirtualPic::eraseScope(std::uint8_t scope, bool eepromWasProtected)
{
    // 7x at 0x0000, 62x in configuration space: what some parts take and others keep.
    const bool disputed =
        (pc_ & kConfigSpace) ? opt_.f62xBulkEraseClearsConfig : opt_.f7xBulkEraseAtProgramClearsConfig;
    // The scope says what the erase takes from the IDs and configuration. The disputed bits have
    // an effect only when the option for the counter's present space is on.
    if ((scope & kEraseIds) || (disputed && (scope & kDisputedIds)))
        eraseIds();
    if ((scope & kEraseConfig) || (disputed && (scope & kDisputedConfig))) {
        eraseConfig();
        // The calibration words go only with the counter on one of them (or above).
        const int at = pc_ & 0x1FFF;
        // With the first calibration word at 0x2008, a counter of 0x2000 gives 0 against 8 and
        // keeps the words, while 0x2008 takes them.
        const int first = info_->facts->calibrationWordAddress & 0x1FFF;
        if (info_->facts->calibrationWordAddress != 0 && at >= first)
            eraseCalibrationWords();
    }
    // Clearing CPD must not hand out what it hid.
    if ((scope & kEraseEepromIfProtected) && eepromWasProtected)
        eraseEeprom();
}

void VirtualPic::eraseCalibrationWords()
{
    for (int offset = 8; offset <= kCalibrationWordOffset; ++offset)
        if (isCalibrationOffset(offset) && !isDead({Region::Config, static_cast<std::uint16_t>(offset)}))
            configCells_[static_cast<std::size_t>(offset)] = kErased;
}

void VirtualPic::rowErase()
{
    constexpr std::uint16_t kRowWords = 16;
    startBusy(BusyKind::Timed, waits_->rowEraseNs, true, kRowErase);
    // As with the self-timed bulk erases, a command that comes too early is dropped and the erase
    // still completes.
    busySelfTimed_ = true;
    snapshot();
    // Rows are 16 words, whatever the size of the write latch: counter 0x0037 erases 0x0030 to
    // 0x003F.
    const auto base = static_cast<std::uint16_t>(pc_ & 0x1FFF & ~(kRowWords - 1u));
    if (pc_ & kConfigSpace) {
        eraseIds();
        // Configuration space has no row arithmetic here: the IDs go as a group, and the
        // calibration words with them on families whose row includes them.
        if (info_->facts->rowEraseTakesCalibration)
            eraseCalibrationWords();
    } else if (base >= protectedFrom_) {
        report(PicEventKind::ProtectedWriteIgnored, tx("Row Erase auf geschütztem Programmwort %1", hexText(base, 4)));
    } else {
        for (std::uint16_t i = 0; i < kRowWords; ++i) {
            // Words outside the fitted memory get no Program location and are passed over without
            // an event.
            const Loc loc = programLoc(static_cast<std::uint16_t>(base + i));
            if (loc.region == Region::Program && !isDead(loc))
                program_[loc.index] = kErased;
        }
    }
    finishCycleLatches();
}

void VirtualPic::chipEraseCommand()
{
    // Everything, protected or not; the IDs only with the counter in configuration space.
    startBusy(BusyKind::Timed, waits_->chipEraseNs, true, kChipErase);
    // busySelfTimed_ stays false, so a command that comes too early undoes this erase from the
    // snapshot.
    snapshot();
    eraseProgram();
    eraseEeprom();
    eraseConfig();
    if (pc_ & kConfigSpace)
        eraseIds();
    updateProtection();
    finishCycleLatches();
}

void VirtualPic::endProgramming()
{
    // The programmed cells are final from here. The discharge is a timed wait of its own with
    // empty undo records and no count, so cutting it short is reported but changes no cell and no
    // cycle counter.
    busy_ = BusyKind::None;
    if (waits_->dischargeNs > 0) {
        busy_ = BusyKind::Timed;
        busyStart_ = now_;
        busyMin_ = waits_->dischargeNs;
        busyErase_ = false;
        busyCounted_ = false;
        busyWhat_ = kDischarge;
        undoCount_ = 0;
        undoSnapshot_ = false;
    }
}

void VirtualPic::runArmedBulkErase()
{
    const bool program = armedProgramErase_;
    const bool data = armedDataErase_;
    // Disarmed before the protection test, so a refused erase does not lie in wait for the next
    // Begin Programming.
    armedProgramErase_ = false;
    armedDataErase_ = false;
    finishCycleLatches();
    if (opt_.bulkEraseRefusedWhenProtected && anyProtection()) {
        report(PicEventKind::EraseRefused, tx("Bulk Erase ignoriert: der PIC ist geschützt"));
        return;
    }
    // On the 87/88 and 818/819 the erase runs until End Programming.
    const bool external = info_->facts->begin == BeginCycle::RowEraseUntilEnd;
    startBusy(external ? BusyKind::External : BusyKind::Timed, waits_->bulkEraseNs, true,
              program ? kBulkEraseProgram : kBulkEraseData);
    snapshot();
    if (program) {
        eraseProgram();
        // Passes false for the EEPROM's protection, so kEraseEepromIfProtected has no effect on
        // this path; the EEPROM goes only if its own erase was armed.
        eraseScope((pc_ & kConfigSpace) ? info_->facts->eraseAtConfig : info_->facts->eraseAtProgram, false);
    }
    if (data)
        eraseEeprom();
    updateProtection();
}

void VirtualPic::runSetupErase()
{
    // Asked before the erase, since eraseConfig() turns the protection bits off and the answer
    // decides whether the EEPROM is cleared.
    const bool wasProtected = anyProtection();
    startBusy(BusyKind::Timed, waits_->chipEraseNs, true, kSetupErase);
    snapshot();
    const Loc at = programLoc(pc_);
    // A preceding Load Data makes this an EEPROM erase, wherever the counter stands. Otherwise the
    // counter decides between the full erase at 0x2007, program plus IDs elsewhere in
    // configuration space, and program memory alone.
    if (lastLoad_ == LoadKind::Data) {
        eraseEeprom();
    } else if (at.region == Region::Config && at.index == 7) {
        // Chip erase: everything, then the latched Load Configuration word into 0x2007.
        eraseProgram();
        eraseIds();
        eraseConfig();
        if (wasProtected || opt_.chipEraseAlwaysClearsEeprom)
            eraseEeprom();
        // Load Configuration left its word in latch 0, and counting up to 0x2007 does not move it.
        // If the latches were reset and not loaded since, the word is 0x3FFF and all implemented
        // bits become 1.
        if (!isDead(at))
            configCells_[7] = programLatch_[0] & info_->configMask;
    } else {
        eraseProgram();
        if (at.region == Region::Config)
            eraseIds();
    }
    updateProtection();
    finishCycleLatches();
}

// ---------------------------------------------------------------- memory access

VirtualPic::Loc VirtualPic::programLoc(std::uint16_t pc) const
{
    // Maps a counter value to a cell. The second configuration word and the calibration words are
    // recognised before aliasing, which would otherwise fold 0x2008 onto the ID word at 0x2000.
    // Beyond the real cells the result is an empty location, unless the options ask for aliases.
    if (pc & kConfigSpace) {
        auto offset = static_cast<std::uint16_t>(pc & 0x1FFF);
        if (offset == 8 && info_->facts->configWords > 1)
            return {Region::Config, offset};
        if (isCalibrationOffset(offset))
            return {Region::Config, offset};
        if (offset > 7) {
            if (!opt_.configSpaceAliases)
                return {};
            offset &= 7;
        }
        return {Region::Config, offset};
    }
    auto address = static_cast<std::uint16_t>(pc & 0x1FFF);
    if (address >= info_->programWords) {
        if (!opt_.programSpaceAliases)
            return {};
        // Works because programWords is a power of two: with 1,024 words, 0x0405 becomes 0x0005.
        address &= info_->programWords - 1;
    }
    return {Region::Program, address};
}

VirtualPic::Loc VirtualPic::eepromLoc(std::uint16_t pc) const
{
    if (info_->eepromBytes == 0)
        return {};
    // The low counter bits pick the byte, whichever space the counter is in.
    return {Region::Eeprom, static_cast<std::uint16_t>(pc & (info_->eepromBytes - 1))};
}

// Gives each region its own range of addresses, the EEPROM from 0x2100. Dead cells and flaky bits
// are recorded in this numbering.
std::uint16_t VirtualPic::hexAddress(Loc loc)
{
    switch (loc.region) {
    case Region::Program: return loc.index;
    case Region::Config: return static_cast<std::uint16_t>(kConfigSpace + loc.index);
    case Region::Eeprom: return static_cast<std::uint16_t>(0x2100 + loc.index);
    case Region::None: break;
    }
    return 0xFFFF;
}

// The bare cell, without protection, read masks or flaky bits; writeWord() needs it for the undo
// value and the AND.
std::uint16_t VirtualPic::rawCell(Loc loc) const
{
    switch (loc.region) {
    case Region::Program: return program_[loc.index];
    case Region::Config: return configCells_[loc.index];
    case Region::Eeprom: return eeprom_[loc.index];
    case Region::None: break;
    }
    return kErased;
}

// Trims the value to the cell's width and implemented bits. It neither refreshes the cached
// protection nor looks at dead cells, so callers take care of both.
void VirtualPic::storeCell(Loc loc, std::uint16_t value)
{
    switch (loc.region) {
    case Region::Program: program_[loc.index] = value & 0x3FFF; break;
    case Region::Config:
        if (loc.index == 7)
            configCells_[7] = value & info_->configMask;
        else if (loc.index == 8 && info_->facts->configWords > 1)
            configCells_[8] = value & info_->facts->config2Mask;
        else
            configCells_[loc.index] = value & 0x3FFF;
        break;
    case Region::Eeprom: eeprom_[loc.index] = static_cast<std::uint8_t>(value); break;
    case Region::None: break;
    }
}

// A dead cell keeps its content through programming and erasing. The setters in the inspection
// part do not ask, so they can still give it a value.
bool VirtualPic::isDead(Loc loc) const
{
    if (deadCells_.empty())
        return false;
    return std::find(deadCells_.begin(), deadCells_.end(), hexAddress(loc)) != deadCells_.end();
}

// One word (or byte) of a programming cycle. andOnly: program without erase, bits only clear.
void VirtualPic::writeWord(Loc loc, std::uint16_t value, bool andOnly)
{
    const std::uint16_t full = loc.region == Region::Eeprom ? 0xFF : 0x3FFF;
    value &= full;
    // Leaves before the range and protection tests, so unloaded words of a row cause no events.
    // With an erase, 0x3FFF must go on, because it sets the word to erased.
    if (andOnly && value == full)
        return;  // nothing to program

    switch (loc.region) {
    case Region::None:
        report(PicEventKind::ReadOnlyWriteIgnored,
               tx("Schreiben bei %1 jenseits des vorhandenen Speichers", hexText(pc_, 4)));
        return;
    case Region::Program:
        // When nothing is protected protectedFrom_ equals programWords, so no fitted word reaches
        // it.
        if (loc.index >= protectedFrom_) {
            report(PicEventKind::ProtectedWriteIgnored,
                   tx("Schreiben auf geschütztes Programmwort %1", hexText(loc.index, 4)));
            return;
        }
        break;
    case Region::Eeprom:
        if (eepromProtected_) {
            report(PicEventKind::ProtectedWriteIgnored,
                   tx("Schreiben auf geschütztes EEPROM-Byte %1", hexText(loc.index, 2)));
            return;
        }
        break;
    case Region::Config:
        if (loc.index == 5 || loc.index == 6 || (loc.index == 4 && !info_->facts->debugVector)) {
            // Writing back the value that is read there passes without an event.
            if (value != configSpaceWord(loc.index))
                report(PicEventKind::ReadOnlyWriteIgnored,
                       tx("Schreiben auf nur lesbare Zelle %1", hexText(hexAddress(loc), 4)));
            return;
        }
        break;
    }

    const std::uint16_t old = rawCell(loc);
    std::uint16_t next = andOnly ? (old & value) : value;
    if (loc.region == Region::Config && loc.index == 7) {
        next &= info_->configMask;
        // Protection bits set to "on" come back only through an erase.
        const std::uint16_t prot = info_->protectionMask;
        // With a mask of 0x0030, an old 0x0010 and a new 0x0030, the result keeps 0x0010: the bit
        // already at 0 stays on although the cycle erases. Without any protection on, the new
        // value stands as it is.
        if (anyProtection())
            next = static_cast<std::uint16_t>((next & ~prot) | (old & next & prot));
    }
    // One entry per cell, recorded before the store. The array has to be at least as long as the
    // widest row, or cutShort() could not restore the rest.
    if (undoCount_ < undo_.size())
        undo_[undoCount_++] = UndoCell{loc, old};
    if (!isDead(loc))
        storeCell(loc, next);
    // Takes effect at once, so the next write already meets the new protection.
    if (loc.region == Region::Config && loc.index == 7)
        updateProtection();
}

std::uint16_t VirtualPic::readProgramSpace()
{
    const Loc loc = programLoc(pc_);
    if (loc.region == Region::None)
        return kErased;
    std::uint16_t value;
    if (loc.region == Region::Program) {
        // A protected word reads as the option's value, cut to 14 bits; its content never reaches
        // the pins this way.
        value = loc.index >= protectedFrom_ ? (opt_.protectedReadValue & 0x3FFF) : program_[loc.index];
    } else {
        value = configSpaceWord(loc.index);
    }
    return applyFlaky(loc, value);
}

std::uint16_t VirtualPic::readDataSpace()
{
    const Loc loc = eepromLoc(pc_);
    if (loc.region == Region::None)
        return kErased;
    // The option's bits fill positions 8 to 13 above the byte: 0x3F with a byte of 0xA5 reads
    // 0x3FA5.
    const std::uint16_t value = eepromProtected_
        ? (opt_.protectedReadValue & 0x3FFF)
        : static_cast<std::uint16_t>(eeprom_[loc.index] | ((opt_.eepromReadHighBits & 0x3F) << 8));
    return applyFlaky(loc, value);
}

std::uint16_t VirtualPic::applyFlaky(Loc loc, std::uint16_t value)
{
    if (flakyBits_.empty())
        return value;
    const std::uint16_t address = hexAddress(loc);
    for (auto& f : flakyBits_) {
        if (f.address != address)
            continue;
        // The plain kind counts reads from 0 and flips on the first, third and fifth. Taking each
        // entry by reference is what carries the count or the random state on to the next read.
        const bool flip = f.random ? (splitmix(f.state) & 1u) != 0 : (f.state++ & 1u) == 0;
        if (flip)
            value ^= f.mask;
    }
    return value;
}

// Belongs between startBusy(), which would drop it, and the first erased cell.
void VirtualPic::snapshot()
{
    std::copy(program_.begin(), program_.end(), programBackup_.begin());
    std::copy(eeprom_.begin(), eeprom_.end(), eepromBackup_.begin());
    configBackup_ = configCells_;
    undoSnapshot_ = true;
}

// Ignores protection and takes the calibration word at osccalAddress like any other, which
// calibrationKept() then shows.
void VirtualPic::eraseProgram()
{
    for (std::size_t i = 0; i < program_.size(); ++i) {
        if (!isDead({Region::Program, static_cast<std::uint16_t>(i)}))
            program_[i] = kErased;
    }
}

void VirtualPic::eraseIds()
{
    // The debug vector at 0x2004 goes with the IDs.
    const int last = info_->facts->debugVector ? 4 : 3;
    for (int i = 0; i <= last; ++i) {
        if (!isDead({Region::Config, static_cast<std::uint16_t>(i)}))
            configCells_[i] = kErased;
    }
}

// Erased here means the implemented bits at 1, matching how cells 7 and 8 are stored. The band-gap
// bits are set as well. Callers refresh the cached protection once their erase is complete.
void VirtualPic::eraseConfig()
{
    if (!isDead({Region::Config, 7}))
        configCells_[7] = info_->configMask;
    if (info_->facts->configWords > 1 && !isDead({Region::Config, 8}))
        configCells_[8] = info_->facts->config2Mask;
}

void VirtualPic::eraseEeprom()
{
    for (std::size_t i = 0; i < eeprom_.size(); ++i) {
        if (!isDead({Region::Eeprom, static_cast<std::uint16_t>(i)}))
            eeprom_[i] = 0xFF;
    }
}

// Protection bits are on at 0. With a mask of 0x2030, a cell showing 0x2020 under it has one bit
// on and counts as protected; a mask of 0 means never protected.
bool VirtualPic::anyProtection() const
{
    const std::uint16_t prot = info_->protectionMask;
    return (configCells_[7] & prot) != prot;
}

void VirtualPic::updateProtection()
{
    // picProtectedFrom() expects unimplemented bits as 1, but the cell stores them as 0. With a
    // mask of 0x2FFF, a cell of 0x2ABC is passed on as 0x3ABC.
    const auto config = static_cast<std::uint16_t>(configCells_[7] | (~info_->configMask & 0x3FFF));
    protectedFrom_ = picProtectedFrom(*info_, config);
    eepromProtected_ = picEepromProtectBit(*info_, config)
        || (opt_.f84aCodeProtectCoversEeprom && info_->family == PicFamily::F84A
            && protectedFrom_ < info_->programWords);
}

// ---------------------------------------------------------------- inspection

std::uint16_t VirtualPic::programWord(std::uint16_t address) const
{
    // Shows the stored word even where a serial read would be masked by protection. Addresses
    // beyond the memory wrap around.
    return program_[address & (info_->programWords - 1)];
}

void VirtualPic::setProgramWord(std::uint16_t address, std::uint16_t value)
{
    // Sets the cell directly, with no cycle, event or undo. The remembered factory calibration
    // stays as it was.
    program_[address & (info_->programWords - 1)] = value & 0x3FFF;
}

std::uint8_t VirtualPic::eepromByte(std::uint16_t address) const
{
    return eeprom_.empty() ? std::uint8_t{0xFF} : eeprom_[address & (eeprom_.size() - 1)];
}

void VirtualPic::setEepromByte(std::uint16_t address, std::uint8_t value)
{
    if (!eeprom_.empty())
        eeprom_[address & (eeprom_.size() - 1)] = value;
}

std::uint16_t VirtualPic::idWord(int index) const { return configCells_[index & 3]; }

void VirtualPic::setIdWord(int index, std::uint16_t value) { configCells_[index & 3] = value & 0x3FFF; }

std::uint16_t VirtualPic::configWord() const
{
    const std::uint16_t mask = info_->configMask;
    // The part's own mask: the 12F617 has bits its family's others lack.
    const bool readOne = opt_.unimplementedConfigBitsReadOne && !info_->facts->unimplementedReadZero;
    const auto unimplemented = static_cast<std::uint16_t>(readOne ? ~mask & 0x3FFF : 0);
    // With a mask of 0x2FFF and a cell of 0x2FF0 this gives 0x3FF0 when unimplemented bits read 1,
    // and 0x2FF0 when they read 0.
    return static_cast<std::uint16_t>((configCells_[7] & mask) | unimplemented);
}

// Compares the present cells with the remembered factory values; parts without any calibration
// give true.
bool VirtualPic::calibrationKept() const
{
    const PicFamilyFacts& f = *info_->facts;
    if (f.osccalAddress != 0
        && (program_[f.osccalAddress] != factoryOsccal_ || (configCells_[7] & f.bandGapMask) != factoryBandGap_))
        return false;
    for (int offset = 8; offset <= kCalibrationWordOffset; ++offset)
        if (isCalibrationOffset(offset) && configCells_[offset] != factoryCalibrationWordAt(offset))
            return false;
    return true;
}

bool VirtualPic::isCalibrationOffset(int offset) const
{
    const PicFamilyFacts& f = *info_->facts;
    if (f.calibrationWordAddress == 0)
        return false;
    // With the first word at 0x2008 and two words, offsets 8 and 9 qualify.
    const int first = f.calibrationWordAddress & 0x1FFF;
    return offset >= first && offset < first + info_->calibrationWords;
}

// Changes only the values to compare with, not the cells. Setting it to something other than the
// cells hold makes calibrationKept() return false.
void VirtualPic::setFactoryCalibration(std::uint16_t osccal, std::uint16_t bandGap)
{
    factoryOsccal_ = osccal & 0x3FFF;
    factoryBandGap_ = bandGap & info_->facts->bandGapMask;
}

// Sets the word from outside the protocol, so protection bits can go back to 1 here without the
// erase that writeWord() insists on.
void VirtualPic::setConfigWord(std::uint16_t value)
{
    configCells_[7] = value & info_->configMask;
    updateProtection();
}

std::uint16_t VirtualPic::configWord2() const
{
    const std::uint16_t mask = info_->facts->config2Mask;
    const std::uint16_t unimplemented = opt_.unimplementedConfigBitsReadOne ? (~mask & 0x3FFF) : 0;
    return static_cast<std::uint16_t>((configCells_[8] & mask) | unimplemented);
}

std::uint16_t VirtualPic::configSpaceWord(int offset) const
{
    // Offsets from 8 up must be settled before the switch, which folds with & 7 and would turn 8
    // into the first ID word.
    if (offset == 8 && info_->facts->configWords > 1)
        return configWord2();
    if (isCalibrationOffset(offset))
        return configCells_[static_cast<std::size_t>(offset)];
    switch (offset & 7) {
    case 4: return info_->facts->debugVector ? configCells_[4] : (opt_.reservedReadValue & 0x3FFF);
    case 5: return opt_.reservedReadValue & 0x3FFF;
    case 6: return deviceIdWord();
    case 7: return configWord();
    default: return configCells_[offset & 3];
    }
}

void VirtualPic::setConfigSpaceWord(int offset, std::uint16_t value)
{
    if (offset == 8 && info_->facts->configWords > 1) {
        configCells_[8] = value & info_->facts->config2Mask;
        return;
    }
    if (isCalibrationOffset(offset)) {
        configCells_[static_cast<std::size_t>(offset)] = value & 0x3FFF;
        return;
    }
    // Offsets that are not special fold into 0 to 7. The read-only ones, 5, 6 and 4 without a
    // debug vector, are ignored silently.
    offset &= 7;
    if (offset == 7) {
        setConfigWord(value);
    } else if (offset < 4 || (offset == 4 && info_->facts->debugVector)) {
        configCells_[offset] = value & 0x3FFF;
    }
}

// Unlike the two functions above it does not fold: an offset outside the range has no cell.
bool VirtualPic::hasConfigSpaceCell(int offset) const
{
    const PicFamilyFacts& f = *info_->facts;
    switch (offset) {
    case 4: return f.debugVector;
    case 5:
    case 6: return false;  // reserved, and the device ID the chip makes up itself
    case 8: return f.configWords > 1 || isCalibrationOffset(8);
    case kCalibrationWordOffset: return isCalibrationOffset(kCalibrationWordOffset);
    default: return offset >= 0 && offset < kConfigSpaceOffsets;
    }
}

std::uint16_t VirtualPic::deviceIdWord() const
{
    if (deviceIdOverride_)
        return *deviceIdOverride_ & 0x3FFF;
    if (!info_->hasDeviceId)
        return opt_.noDeviceIdReadValue & 0x3FFF;
    // The revision fills the bits the ID mask leaves free. With a mask of 0x3FE0 those are the low
    // five, so an ID of 0x1060 and a revision of 0x25 read as 0x1065.
    return static_cast<std::uint16_t>(info_->deviceId | (opt_.revision & info_->facts->revisionMask()));
}

// ---------------------------------------------------------------- faults

void VirtualPic::addDeadCell(std::uint16_t address) { deadCells_.push_back(address); }

void VirtualPic::addFlakyBit(std::uint16_t address, int bit)
{
    // The state starts at 0, so the first read after this call is a flipped one. Bit numbers wrap
    // at 16.
    flakyBits_.push_back(FlakyBit{address, static_cast<std::uint16_t>(1u << (bit & 15)), false, 0});
}

void VirtualPic::addFlakyBit(std::uint16_t address, int bit, std::uint64_t seed)
{
    flakyBits_.push_back(FlakyBit{address, static_cast<std::uint16_t>(1u << (bit & 15)), true, seed});
}

// Removes the faults but repairs no content: a cell that sat out an erase keeps its old value
// until it is written or erased again.
void VirtualPic::clearFaults()
{
    deadCells_.clear();
    flakyBits_.clear();
    deviceIdOverride_.reset();
}

}  // namespace kolbrix::sim
