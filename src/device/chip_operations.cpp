#include "device/chip_operations.h"

#include "base/hex_text.h"

#include <algorithm>
#include <cmath>

namespace kolbrix {

namespace {
using enum CommandCode;

constexpr int kWordCycleMs = 20;
constexpr int kBulkEraseMs = 35;
constexpr int k7xCycleMs = 4;
constexpr int kEepromCycleMs = 15;
constexpr int kIdCycleMs = 20;
constexpr int kConfigCycleMs = 15;
constexpr int kOldEraseMs = 20;
constexpr int kDataEraseMs = 20;
constexpr int kStepMs = 1;
constexpr int kDisableSettleMs = 100;
constexpr std::uint16_t kBlank = 0x3FFF;
constexpr std::uint16_t kDisableWord = 0x3FF0;
constexpr std::uint16_t kIdFill = 0x3F80;

// The configuration word's code-protection bits, all 1 when nothing is protected.
std::uint16_t unprotectedBits(PicType type) { return deviceInfo(type).facts().protectionMask; }

// The type of the build's list whose device ID the word carries. The successors go by
// their own revision bits first: the older entries list IDs of later parts.
std::optional<PicType> listedTypeOf(std::uint16_t deviceId, const OperationRules& rules)
{
    const std::optional<PicType> t = rules.knowsSuccessors ? listedTypeFromDeviceId(deviceId)
                                                           : picTypeFromDeviceId(deviceId & kDeviceIdMask);
    if (t && !rules.knows(deviceInfo(*t).family))
        return std::nullopt;
    return t;
}

// Which chip the type check found, for the mismatch box: the part by its device ID where the
// build's list has it, else what is known of the ID.
std::string socketText(const Detection& d, const OperationRules& rules)
{
    if ((d.deviceId & kDeviceIdMask) == kNoChipId)
        return std::string(tx("im Sockel: kein PIC erkannt"));
    const auto part = partByDeviceId(d.deviceId);
    // The 16F636 and 16F639 share their ID: both are named, none is guessed.
    const std::string names = partNamesByDeviceId(d.deviceId);
    if (!listedTypeOf(d.deviceId, rules))
        return part ? tx("im Sockel: %1, den diese Typliste nicht kennt", names)
                    : tx("im Sockel: unbekannte Device-ID %1", hexText(d.deviceId, 4));
    // The older entries list IDs of later parts (0x0720 under the 16F628): then the entry says it.
    if (part && part->family == deviceInfo(d.type).family)
        return tx("im Sockel: %1", names);
    return tx("im Sockel: %1", deviceInfo(d.type).listText);
}

}  // namespace

void ChipOperations::report(MemoryRegion region, int address, long expected, long got, MismatchWording wording)
{
    link_.frontend().mismatch(
        {.region = region, .address = address, .expected = expected, .read = got, .wording = wording});
}

void ChipOperations::report(MemoryRegion region, int address, long expected, long got)
{
    report(region, address, expected, got, rules_->mismatchWording);
}

void ChipOperations::sleepNormal(int ms, std::int64_t leastNs) { sleep(std::max(ms, wholeMs(leastNs))); }

void ChipOperations::cycle7x()
{
    command(BeginEraseProgramming);
    sleepNormal(k7xCycleMs, facts().times.programOnlyNs);
    command(EndProgramming);
    // The next command is to wait for the discharge after End Programming, which the
    // pacing of the bits alone does not give.
    sleepNormal(0, facts().times.dischargeNs);
}

void ChipOperations::stepWait()
{
    if (!link_.fast())
        sleep(kStepMs);
}

// ---- erase -------------------------------------------------------------------------------

void ChipOperations::setupEraseCycle(std::int64_t fastNs)
{
    command(BulkEraseSetup1);
    command(BulkEraseSetup2);
    command(BeginEraseProgramming);
    if (fastNs > 0)
        waitMinimum(fastNs);
    else
        sleepNormal(kOldEraseMs, facts().times.chipEraseNs);
    command(BulkEraseSetup1);
    command(BulkEraseSetup2);
}

void ChipOperations::chipErase(bool fast)
{
    // With the counter in configuration space the erase takes the IDs and the configuration
    // word too, and with the word the code protection.
    load(LoadConfiguration, kBlank);
    if (inPairs()) {
        // Self-timed: a command before its end cuts it short.
        command(BulkEraseProgram);
        if (fast)
            waitMinimum(times().eraseNs);
        else
            sleepNormal(kBulkEraseMs, facts().times.bulkEraseNs);
        return;
    }
    // At the configuration word, Setup 1/2 erase the whole chip, also a protected one (the
    // bulk erase commands refuse those), and then write the latched 0x3FFF there.
    stepToConfigWord(idLocation(0), 0);
    setupEraseCycle(fast ? times().eraseNs : 0);
}

void ChipOperations::ErasePIC()
{
    if (byFields()) {
        eraseSuccessor(dataEeprom_ && chip_.hasEeprom());
        return;
    }
    if (facts().olderErase == OlderErase::SetupCycle) {
        // The older 16F84 knows no bulk-erase commands: Setup1/Setup2 around a cycle.
        load(LoadDataProgram, kBlank);
        setupEraseCycle();
        if (dataEeprom_) {
            load(LoadDataData, kBlank);
            setupEraseCycle();
        }
        return;
    }
    if (facts().olderErase == OlderErase::ChipErase) {
        // The bulk erase below leaves these parts as they were: the 16F87x does not decode
        // 0x09/0x0B, and on the 16F7x 0x09 erases by itself for 30 ms, which the Begin
        // Programming right after it cuts short. Their own chip erase instead: Setup 1/2 at
        // 0x2007 (8 ms, we keep 20 ms), and Bulk Erase in configuration space (30 ms, we
        // keep 35 ms).
        chipErase(false);
        if (dataEeprom_ && chip_.hasEeprom()) {
            // The chip erase wants a new entry before further work; then the EEPROM by the
            // same Setup 1/2 wrapper around a data load.
            link_.EndProgmode();
            link_.StartProgmode();
            load(LoadDataData, kBlank);
            setupEraseCycle();
        }
        return;
    }
    load(LoadDataProgram, kBlank);
    command(BulkEraseProgram);
    command(BeginEraseProgramming);
    sleepNormal(kBulkEraseMs, facts().times.bulkEraseNs);
    if (dataEeprom_) {
        load(LoadDataProgram, kBlank);
        command(BulkEraseData);
        command(BeginEraseProgramming);
        sleepNormal(kDataEraseMs, facts().times.bulkEraseNs);
    }
}

void ChipOperations::ClearFehler()
{
    errors_ = ErrorStatistics{};
    link_.frontend().errorsCleared();
}

void ChipOperations::ShowFehler(bool dataChecked)
{
    link_.frontend().runErrors(runErrors(errors_, quickAndDirty(), dataChecked));
}

void ChipOperations::readBackBlank(bool eeprom, ConfigCheck config)
{
    std::string first;
    auto note = [&first](std::string what) {
        if (first.empty())
            first = std::move(what);
    };
    inProgmode(link_, [&] {
        for (ProgramAddress at : chip_.programWords()) {
            // The calibration word was written back: it is not left over.
            const bool calibrationWord = at.value() == calibrationAddress();
            if (const std::uint16_t got = read(ReadDataProgram); calibrationWord ? !isRetlw(got) : got != kBlank) {
                ++errors_.ProgramErrors;
                if (calibrationWord)
                    note(tx("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen %1, kein RETLW-Befehl.", hexText(got, 4))
                         + "\r"
                         + calibrationRemedy(calibrationQuestion(CalibrationKind::Osccal), RemedyAt::NextBurnOrErase));
                else
                    note(tx("PIC nicht leer: Programmwort %1 ist %2", hexText(at.value(), 4), hexText(got, 4)));
            }
            increment();
            showAddress(at);
        }
        if (config == ConfigCheck::Unprotected) {
            load(LoadConfiguration, 0);
            stepToConfigWord(idLocation(0), 0);
            const std::uint16_t word = read(ReadDataProgram);
            const std::uint16_t off = unprotectedBits(chip_.SelectedType);
            if ((word & off) != off) {
                ++errors_.ConfigIdErrors;
                note(tx("Codeprotection nicht entfernt: Configuration %1", hexText(word, 4)));
            }
        }
    });
    if (eeprom) {
        inProgmode(link_, [&] {
            for (DataAddress at : chip_.eepromBytes()) {
                if (const std::uint16_t got = read(ReadDataData) & 0xFF; got != 0xFF) {
                    ++errors_.DataErrors;
                    note(tx("PIC nicht leer: EEPROM-Byte %1 ist %2", hexText(at.value(), 2), hexText(got, 2)));
                }
                increment();
                showAddress(at);
            }
        });
    }
    // Last, so the first cell named is in program memory, then the EEPROM, then the IDs and
    // configuration words.
    if (config == ConfigCheck::Erased)
        inProgmode(link_, [&] { readBackErasedConfig(note); });
    if (!first.empty())
        link_.frontend().message(first);
}

void ChipOperations::readBackErasedConfig(const std::function<void(std::string)>& note)
{
    load(LoadConfiguration, 0);
    for (int i = 0; i < kIdLocations; ++i) {
        if (const std::uint16_t got = read(ReadDataProgram); got != kBlank) {
            ++errors_.ConfigIdErrors;
            note(tx("PIC nicht leer: ID-Location %1 ist %2", hexText(cellOf(idLocation(i)), 4), hexText(got, 4)));
        }
        increment();
    }
    stepToConfigWord(idLocation(kIdLocations), 0);
    // Unimplemented bits may read 0, and the band-gap bits are the factory's.
    const FamilyInfo& f = facts();
    const std::uint16_t masks[] = {static_cast<std::uint16_t>(configMask() & ~f.bandGapMask), f.config2Mask};
    for (int w = 0; w < f.configWords; ++w) {
        if (w > 0)
            increment();
        const std::uint16_t mask = masks[w];
        const std::uint16_t got = read(ReadDataProgram);
        if ((got & mask) != mask) {
            ++errors_.ConfigIdErrors;
            note(tx("PIC nicht leer: Configuration %1 ist %2", hexText(kConfigAddress + w, 4), hexText(got, 4)));
        }
        // Erased band-gap bits are as lost as an erased OSCCAL word.
        if (w == 0 && keepsCalibration() && f.bandGapMask != 0 && (got & f.bandGapMask) == f.bandGapMask) {
            ++errors_.ConfigIdErrors;
            note(std::string(tx("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt: gelesen 3 (gelöscht).")) + "\r"
                 + calibrationRemedy(calibrationQuestion(CalibrationKind::BandGap), RemedyAt::NextBurnOrErase));
        }
    }
}

void ChipOperations::disableCodeProtection()
{
    load(LoadConfiguration, kDisableWord);
    stepToConfigWord(idLocation(0), 0);
    setupEraseCycle();
    sleep(kDisableSettleMs);
}

bool ChipOperations::erasesByChipErase() const
{
    // The others' bulk erases run by themselves; the calibrated parts' keep their word.
    return byFields() && facts().decodes(pic_code::ChipErase) && !facts().keepsCalibration();
}

bool ChipOperations::eraseTakesEeprom() const
{
    // Clearing CPD must not hand out what it hid: the erase that lifts protection clears
    // the EEPROM with it.
    return chip_.hasEeprom() && (erasesByChipErase() || chipProtected());
}

std::optional<std::string> ChipOperations::eepromLoss(bool burn) const
{
    if (dataEeprom_ || !eraseTakesEeprom())
        return std::nullopt;
    const std::string_view type = deviceInfo(chip_.SelectedType).listText;
    if (quickAndDirty())
        return burn ? tx("Das Brennen des %1 löscht vorher auch das Daten-EEPROM, und der Quick-and-Dirty-Progler "
                         "kann es vorher nicht lesen.",
                         type)
                    : tx("Das Löschen des %1 löscht auch das Daten-EEPROM, und der Quick-and-Dirty-Progler kann es "
                         "vorher nicht lesen.",
                         type);
    if (marked_.eeprom)
        return burn ? tx("Das Brennen des %1 löscht vorher auch das Daten-EEPROM, und CPD verbirgt seine Bytes: sie "
                         "lassen sich vorher nicht lesen.",
                         type)
                    : tx("Das Löschen des %1 löscht auch das Daten-EEPROM, und CPD verbirgt seine Bytes: sie lassen "
                         "sich vorher nicht lesen.",
                         type);
    return std::nullopt;
}

bool ChipOperations::eepromLossAccepted(bool burn)
{
    const auto loss = eepromLoss(burn);
    if (!loss)
        return true;
    return askEepromLoss_
        && link_.frontend().confirm(*loss + "\r"
                                    + std::string(tx("\"Ja\" löscht es mit, \"Nein\" lässt den PIC, wie er ist."))
                                    + "\r\r" + std::string(burn ? tx("Trotzdem brennen?") : tx("Trotzdem löschen?")));
}

void ChipOperations::keepingEeprom(const std::function<void()>& erase)
{
    const bool takes = eraseTakesEeprom();
    std::vector<std::uint8_t> kept;
    if (takes && !dataEeprom_ && !eepromLoss()) {
        for ([[maybe_unused]] DataAddress at : chip_.eepromBytes()) {
            kept.push_back(static_cast<std::uint8_t>(read(ReadDataData) & 0xFF));
            increment();
        }
    }
    erase();
    eepromErased_ = chip_.hasEeprom() && (dataEeprom_ || (takes && kept.empty()));
    if (kept.empty())
        return;
    // The erase wants a new entry before further work, which also brings the counter to 0.
    link_.EndProgmode();
    link_.StartProgmode();
    for (std::uint8_t byte : kept) {
        if (byte != 0xFF) {
            load(LoadDataData, byte);
            successorCycle(facts().times.eepromNs);
        }
        increment();
    }
}

void ChipOperations::liftProtectionForBurn()
{
    link_.frontend().note(tx(kProtectedErase));
    keepingEeprom([this] { chipErase(link_.fast()); });
}

CommandStatus ChipOperations::eraseChecked(bool unprotect)
{
    eepromErased_ = false;
    if (!Autodetect3())
        return CommandStatus::WrongType;
    if (const CommandStatus kept = checkCalibration(false); kept != CommandStatus::Done)
        return kept;
    const bool lift = !unprotect && chipProtected();
    if (!unprotect && !eepromLossAccepted(false))
        return CommandStatus::EepromNotKept;
    if (lift)
        link_.frontend().note(tx(kProtectedErase));
    // The Quick-and-Dirty board cannot read back: its erase stays unchecked and the
    // statistics are left alone, so no "O.K." claims what nobody saw.
    const bool check = !quickAndDirty();
    if (check)
        ClearFehler();
    inProgmode(link_, [&] {
        gauge_.report(19, 20);
        if (unprotect && byFields()) {
            // The same erase as "Löschen", EEPROM included: protection may hide it. A part
            // without one does not decode its erase (12F61x).
            eraseSuccessor(chip_.hasEeprom());
            eepromErased_ = chip_.hasEeprom();
        } else if (unprotect) {
            disableCodeProtection();
        } else if (lift && !byFields()) {
            // The sequence of "CP entfernen" with the erased word latched, so the
            // configuration ends erased as "Löschen" leaves it; the successors' own erase
            // lifts protection already.
            keepingEeprom([this] { chipErase(link_.fast()); });
        } else {
            keepingEeprom([this] { ErasePIC(); });
        }
    });
    // On the 16F7x the erase is also "CP entfernen": it checks the protection as well.
    const bool eeprom = (unprotect && byFields() ? true : !unprotect && eepromErased_) && chip_.hasEeprom();
    if (check)
        readBackBlank(eeprom, unprotect || lift || inPairs() ? ConfigCheck::Unprotected : ConfigCheck::None);
    gauge_.report(20, 20);
    if (check)
        ShowFehler(eeprom);
    return CommandStatus::Done;
}

CommandStatus ChipOperations::erase() { return eraseChecked(false); }

CommandStatus ChipOperations::removeProtection()
{
    if (inPairs())
        return erase();
    return eraseChecked(true);
}

CommandStatus ChipOperations::checkBlank()
{
    if (!Autodetect3())
        return CommandStatus::WrongType;
    ClearFehler();
    const bool eeprom = dataEeprom_ && chip_.hasEeprom();
    readBackBlank(eeprom, ConfigCheck::Erased);
    ShowFehler(eeprom);
    return CommandStatus::Done;
}

// ---- write -------------------------------------------------------------------------------

ProgramAddress ChipOperations::lastFileWord() const
{
    return HighestPresent(image_.HexImage, chip_.LastProgramAddress, ProgramAddress{1});
}

void ChipOperations::WriteProgram()
{
    const bool qd = quickAndDirty();
    gauge_.passStarts();
    const ProgramAddress last = lastFileWord();
    auto& hex = image_.HexImage;
    auto& chipImage = image_.ChipImage;
    for (ProgramAddress at : programWordsUpTo(last)) {
        const int a = cellOf(at);
        if (IsPresent(hex, a)) {
            if (!qd)
                chipImage[a] = read(ReadDataProgram);
            if (qd || chipImage[a] != hex[a]) {
                load(LoadDataProgram, hex[a]);
                command(BeginEraseProgramming);
                sleepNormal(kWordCycleMs, facts().times.beginNs);
                if (!qd)
                    chipImage[a] = read(ReadDataProgram);
            }
            gauge_.report(at.value(), last.value());
            if (!qd && chipImage[a] != hex[a]) {
                ++errors_.ProgramErrors;
                gauge_.passFailed();
                report(MemoryRegion::Program, a, hex[a], chipImage[a]);
                return;
            }
            showAddress(at);
        }
        increment();
    }
}

ProgramAddress ChipOperations::burnLast() const
{
    ProgramAddress last = lastFileWord();
    if (inPairs() && last.value() % 2 == 0)
        ++last;
    return last;
}

void ChipOperations::writePairs(ProgramAddress last, const std::function<void()>& cycle)
{
    const bool qd = quickAndDirty();
    auto& hex = image_.HexImage;
    for (ProgramAddress at{0}; at <= last;) {
        load(LoadDataProgram, hex[cellOf(at)] & 0x3FFF);
        increment();
        ++at;
        load(LoadDataProgram, hex[cellOf(at)] & 0x3FFF);
        cycle();
        increment();
        ++at;
        gauge_.report(qd ? at.value() : at.value() / 2, last.value());
        showAddress(at);
    }
}

void ChipOperations::WriteProgram7x()
{
    gauge_.passStarts();
    const ProgramAddress last = burnLast();
    command(BulkEraseProgram);
    sleepNormal(kBulkEraseMs, facts().times.bulkEraseNs);
    writePairs(last, [this] { cycle7x(); });
    if (quickAndDirty())
        return;
    // The verify pass needs the address counter back at 0: only a new entry does that.
    link_.EndProgmode();
    link_.StartProgmode();
    verifyProgram(last, true);
}

void ChipOperations::verifyProgram(ProgramAddress last, bool pairs)
{
    const auto& hex = image_.HexImage;
    for (ProgramAddress at : programWordsUpTo(last)) {
        const int a = cellOf(at);
        if (!pairs && (!IsPresent(hex, a) || at.value() == calibrationAddress())) {
            increment();
            continue;
        }
        image_.ChipImage[a] = read(ReadDataProgram);
        const double n = std::nearbyint(at.value() / 2.0 + last.value() / 2.0);
        gauge_.report(static_cast<std::int32_t>(n), last.value());
        if (image_.ChipImage[a] != (pairs ? hex[a] & 0x3FFF : hex[a])) {
            ++errors_.ProgramErrors;
            gauge_.passFailed();
            // The 16F7x's own box is worded the earlier build's way in both builds.
            report(MemoryRegion::Program, a, hex[a], image_.ChipImage[a],
                   pairs ? MismatchWording::Short : rules_->mismatchWording);
            return;
        }
        increment();
        showAddress(pairs ? at + 1 : at);
    }
}

void ChipOperations::WriteData()
{
    const bool qd = quickAndDirty();
    for (DataAddress at : chip_.eepromBytes()) {
        const std::uint16_t cell = image_.HexImage[cellOf(at)];
        if (IsPresent(image_.HexImage, cellOf(at))) {
            load(LoadDataData, cell);
            command(BeginEraseProgramming);
            sleepNormal(kEepromCycleMs, facts().times.eepromNs);
            if (!qd && !checkDataByte(at))
                return;
        }
        increment();
        showAddress(at);
    }
}

bool ChipOperations::checkDataByte(DataAddress at)
{
    const int a = cellOf(at);
    const std::uint16_t cell = image_.HexImage[a];
    image_.ChipImage[a] = read(ReadDataData) & 0xFF;
    if (image_.ChipImage[a] == (cell & 0xFF))
        return true;
    ++errors_.DataErrors;
    report(MemoryRegion::Eeprom, a, cell, image_.ChipImage[a]);
    return false;
}

// Bit 15 marks an ID as absent. A present ID 5 becomes 0x3F85, and an absent one becomes 0x3F8F,
// which matters on the 16F7x, where WriteIDs burns all four locations regardless.
std::uint16_t ChipOperations::idWord(int i) const
{
    const std::int32_t id = image_.IdValues[i];
    return static_cast<std::uint16_t>((id & 0x8000) == 0 ? (id | kIdFill) & 0xFFFF : 0x3F8F);
}

void ChipOperations::checkId(int i, std::uint16_t got)
{
    const std::int32_t id = image_.IdValues[i];
    const int cell = cellOf(idLocation(i));
    image_.ChipImage[cell] = got & 0x0F;
    if ((got & 0x0F) == (id & 0x0F)) {
        link_.frontend().verdict(Verdict::None);
    } else {
        link_.frontend().verdict(Verdict::IdNotOk);
        ++errors_.ConfigIdErrors;
        // Only the full build writes IDs: its wording.
        report(MemoryRegion::Id, cell, id, got & 0x0F, MismatchWording::Full);
    }
}

bool ChipOperations::configMatches(std::uint16_t got) const
{
    const ConfigCell& word = image_.ConfigWord;
    if (!byFields() || !word.present())
        return word.readBackAs(got);
    const FamilyInfo& f = facts();
    const std::uint16_t mask = configMask();
    auto want = static_cast<std::uint16_t>(word.cell() | (f.unimplementedReadZero ? 0 : ~mask & 0x3FFF));
    if (f.unimplementedReadZero)
        want &= mask;
    // The band-gap bits are the factory's, not the file's: they are checked where they
    // are written back.
    const auto compared = static_cast<std::uint16_t>(~f.bandGapMask & 0x3FFF);
    return (got & compared) == (want & compared);
}

void ChipOperations::checkConfig()
{
    image_.ChipImage[kConfigAddress] = read(ReadDataProgram);
    if (configMatches(image_.ChipImage[kConfigAddress])) {
        link_.frontend().verdict(Verdict::None);
    } else {
        link_.frontend().verdict(Verdict::ConfigNotOk);
        ++errors_.ConfigIdErrors;
        report(MemoryRegion::Configuration, kConfigAddress, image_.ConfigWord.cell(), image_.ChipImage[kConfigAddress]);
    }
}

void ChipOperations::WriteIDs()
{
    const auto& ids = image_.IdValues;
    auto present = [](std::int32_t v) { return (v & 0x8000) == 0; };
    if (inPairs()) {
        // Configuration space takes one word per cycle: a pair loaded into both latches
        // would leave the even ID unwritten.
        for (int i = 0; i < 4; ++i) {
            load(LoadDataProgram, idWord(i));
            cycle7x();
            increment();
        }
        stepToConfigWord(idLocation(kIdLocations), kStepMs);
        return;
    }
    const bool qd = quickAndDirty();
    for (int i = 0; i < 4; ++i) {
        if (present(ids[i])) {
            load(LoadDataProgram, idWord(i));
            command(BeginEraseProgramming);
            sleepNormal(kIdCycleMs, facts().times.beginNs);
            if (!qd)
                checkId(i, read(ReadDataProgram));
        }
        increment();
        sleep(kStepMs);
    }
    stepToConfigWord(idLocation(kIdLocations), kStepMs);
}

// The chip does not report its address, so from must be where the counter really stands. From
// 0x2000 to the configuration word at 0x2007 this sends seven increments.
void ChipOperations::stepToConfigWord(ConfigAddress from, int waitMs)
{
    for (ConfigAddress at = from; at < kConfigWordLocation; ++at) {
        increment();
        if (waitMs > 0)
            sleep(waitMs);
    }
}

void ChipOperations::WriteConfiguration()
{
    load(LoadConfiguration, image_.ConfigWord.cell());
    if (rules_->idLocations)
        WriteIDs();
    else
        stepToConfigWord(idLocation(0), kStepMs);
    sleep(kStepMs);
    if (inPairs()) {
        load(LoadDataProgram, image_.ConfigWord.cell());
        cycle7x();
    } else {
        if (rules_->configLoadBeforeCycle)
            load(LoadDataProgram, image_.ConfigWord.cell());
        command(BeginEraseProgramming);
        sleepNormal(kConfigCycleMs, facts().times.beginNs);
    }
    if (!quickAndDirty())
        checkConfig();
}

// ---- read and compare --------------------------------------------------------------------

void ChipOperations::ReadProgram(ProgramReach reach)
{
    const ProgramAddress last = reach == ProgramReach::WholeChip ? chip_.LastProgramAddress : lastFileWord();
    for (ProgramAddress at : programWordsUpTo(last)) {
        image_.ChipImage[cellOf(at)] = read(ReadDataProgram);
        increment();
        gauge_.report(at.value(), last.value());
        showAddress(at);
    }
}

void ChipOperations::ReadData()
{
    for (DataAddress at : chip_.eepromBytes()) {
        image_.ChipImage[cellOf(at)] = read(ReadDataData) & 0xFF;
        increment();
        showAddress(at);
    }
}

void ChipOperations::ReadConfiguration()
{
    load(LoadConfiguration, 0);
    if (rules_->idLocations) {
        for (int i = 0; i < kIdLocations; ++i) {
            image_.ChipImage[cellOf(idLocation(i))] = read(ReadDataProgram) & 0x0F;
            increment();
            stepWait();
        }
        stepToConfigWord(idLocation(kIdLocations), 0);
    } else {
        stepToConfigWord(idLocation(0), 0);
    }
    stepWait();
    image_.ChipImage[kConfigAddress] = read(ReadDataProgram);
    if (byFields() && facts().configWords > 1) {
        increment();
        image_.ChipImage[kConfig2Address] = read(ReadDataProgram);
    }
}

void ChipOperations::countDifferences()
{
    const auto& hex = image_.HexImage;
    const auto& got = image_.ChipImage;
    errors_.ProgramErrors = 0;
    for (ProgramAddress at : chip_.programWords())
        if (const int a = cellOf(at); IsPresent(hex, a) && got[a] != hex[a] && at.value() != calibrationAddress())
            ++errors_.ProgramErrors;
    if (dataEeprom_)
        for (DataAddress at : chip_.eepromBytes())
            if (const int a = cellOf(at); IsPresent(hex, a) && (got[a] & 0xFF) != (hex[a] & 0xFF))
                ++errors_.DataErrors;
    for (int i = 0; i < (rules_->idLocations ? kIdLocations : 0); ++i) {
        const std::int32_t id = image_.IdValues[i];
        if ((id & 0x8000) == 0 && (got[cellOf(idLocation(i))] & 0x0F) != (id & 0x0F))
            ++errors_.ConfigIdErrors;
    }
    const ConfigCell& word = image_.ConfigWord;
    if (word.present() && !configMatches(got[kConfigAddress]))
        ++errors_.ConfigIdErrors;
    if (const ConfigCell word2 = configWord2(); byFields() && facts().configWords > 1 && word2.present()
        && got[kConfig2Address] != (word2.cell() | (~facts().config2Mask & 0x3FFF)))
        ++errors_.ConfigIdErrors;
}

// ---- detection ---------------------------------------------------------------------------

void ChipOperations::readDeviceId(Detection& d)
{
    inProgmode(link_, [&] {
        load(LoadConfiguration, 0);
        for (ConfigAddress at = idLocation(0); at < kDeviceIdLocation; ++at) {
            increment();
            stepWait();
        }
        d.deviceId = read(ReadDataProgram);
        // The type check before a command reads the protection in every build: Brennen and
        // Löschen erase a protected chip another way.
        if (rules_->detectionReadsConfig || typeCheck_) {
            increment();
            stepWait();
            d.configWord = read(ReadDataProgram);
            d.configRead = true;
        }
    });
}

bool ChipOperations::supplyOrderAccepted()
{
    link_.setVppFirst(facts().vppFirst && !facts().retryVppFirst);
    link_.setVppSoonAfterVdd(facts().vppWithinNs > 0);
    if (orderNoticeGiven_)
        return true;
    if (link_.vppFirst() && !link_.switchesVdd())
        orderNoticeGiven_ = link_.frontend().confirm(std::string(tx(kVddBeforeVpp)) + "\r\r"
                                                     + std::string(tx("Trotzdem weitermachen?")));
    else if (link_.vppSoonAfterVdd() && !link_.switchesVddAtOnce())
        orderNoticeGiven_ = link_.frontend().confirm(std::string(tx(kVppNotSoonAfterVdd)) + "\r\r"
                                                     + std::string(tx("Trotzdem weitermachen?")));
    else
        return true;
    return orderNoticeGiven_;
}

bool ChipOperations::retryVppFirst()
{
    // A 16F627/628 whose program disables MCLR and runs on its internal oscillator starts
    // before Vpp arrives when Vdd comes first; Vpp first reaches it.
    if (!facts().retryVppFirst || link_.vppFirst())
        return false;
    if (!link_.switchesVdd()) {
        if (!orderNoticeGiven_)
            link_.frontend().message(tx(kVddBeforeVpp));
        orderNoticeGiven_ = true;
        return false;
    }
    link_.frontend().note(tx(kRetryVppFirst));
    link_.setVppFirst(true);
    return true;
}

Detection ChipOperations::detect()
{
    Detection d = Autodetect();
    // The second try stays in force for the rest of the command when the chip answers.
    if ((d.deviceId & kDeviceIdMask) == kNoChipId && retryVppFirst()) {
        d = Autodetect();
        // retryVppFirst agrees only if Vpp first was off, so switching it off here restores the
        // previous order.
        if ((d.deviceId & kDeviceIdMask) == kNoChipId)
            link_.setVppFirst(false);
    }
    return d;
}

Detection ChipOperations::Autodetect()
{
    marked_ = {};
    Detection d;
    readDeviceId(d);

    const std::uint16_t masked = d.deviceId & kDeviceIdMask;
    chip_.Is16F84A = isPic16F84AId(masked);
    ChipDetection& shown = d.report;
    shown.found = masked != kNoChipId;
    shown.noChipInBox = rules_->noChipInMessageBox;
    if (!shown.found) {
        d.type = PicType::Pic16F84;
    } else if (const auto t = listedTypeOf(d.deviceId, *rules_)) {
        d.type = *t;
        // The 16F87xA count their revision in four bits.
        shown.revision = d.deviceId & deviceInfo(*t).facts().revisionMask();
        shown.type = deviceInfo(*t).listText;
    } else {
        d.type = PicType::Pic16F84;
        shown.revision = masked;
    }
    chip_.DetectedType = d.type;
    if (rules_->detectionClearsVerdict)
        link_.frontend().verdict(Verdict::None);
    link_.frontend().chipDetected(shown);
    if (!d.configRead)
        return d;
    const FamilyInfo& f = deviceInfo(d.type).facts();
    // The successors' CP bits from their rows: on a 12F629 bits 13:12 are the band-gap
    // calibration, on a 16F88x CP is bit 6.
    const std::uint16_t cp = f.detectionCpBits;
    d.flashProtected = (d.configWord & cp) != cp;
    const std::uint16_t cpd = f.eepromProtectBit;
    d.eepromProtected = cpd != 0 && (d.configWord & cpd) != cpd;
    marked_ = {d.flashProtected, d.eepromProtected};
    if (rules_->detectionReadsConfig)
        link_.frontend().codeProtection(d.flashProtected, d.eepromProtected);
    return d;
}

Detection ChipOperations::Autodetect2()
{
    link_.setVppFirst(facts().vppFirst && !facts().retryVppFirst);
    link_.setVppSoonAfterVdd(facts().vppWithinNs > 0);
    Detection d = detect();
    chip_.applyType(chip_.DetectedType);
    return d;
}

bool ChipOperations::Autodetect3()
{
    chip_.TypeMismatch = false;
    marked_ = {};  // the Quick-and-Dirty board cannot read them
    if (!supplyOrderAccepted())
        return false;
    if (quickAndDirty())
        return true;
    typeCheck_ = true;
    Detection d;
    try {
        d = detect();
    } catch (...) {
        typeCheck_ = false;
        throw;
    }
    typeCheck_ = false;
    chip_.TypeMismatch = chip_.SelectedType != chip_.DetectedType;
    if (chip_.TypeMismatch)
        link_.frontend().message(std::string(tx(kWrongType)) + "\r" + socketText(d, *rules_));
    return !chip_.TypeMismatch;
}

}  // namespace kolbrix
