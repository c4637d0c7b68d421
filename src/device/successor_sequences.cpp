// The sequences of the successor families (16F62xA, 16F87xA, 16F87/88, 16F818/819,
// 12F629/675 and 16F630/676, 16F882-887, 16F716, 16F737-777, 16F72), the same in both profiles:
// Normal waits twice the family's least times, Schnell those times plus the margin. What
// the older parts do is in chip_operations.cpp and fast_burn.cpp.

#include "device/chip_operations.h"

#include <exception>

#include "base/hex_text.h"
#include "chip/calibration_value.h"

namespace kolbrix {

namespace {
using enum CommandCode;

constexpr std::uint16_t kBlank = 0x3FFF;

// While the calibration is erased and not yet back: a command stopped here tells the
// person what was on the chip.
class CalibrationAtRisk {
public:
    CalibrationAtRisk(Frontend& frontend, std::string advice) : frontend_(frontend), advice_(std::move(advice)) {}
    CalibrationAtRisk(const CalibrationAtRisk&) = delete;
    CalibrationAtRisk& operator=(const CalibrationAtRisk&) = delete;
    ~CalibrationAtRisk()
    {
        if (std::uncaught_exceptions() <= exceptions_)
            return;
        try {
            frontend_.calibrationAtRisk(advice_);
        } catch (...) {
            // Already leaving on an exception: the note is all we could add.
        }
    }

private:
    Frontend& frontend_;
    std::string advice_;
    int exceptions_ = std::uncaught_exceptions();
};
}  // namespace

CalibrationReading ChipOperations::calibrationReading(const Calibration& c) const
{
    const FamilyInfo& f = facts();
    if (f.osccalAddress != 0)
        return {{CalibrationKind::Osccal, f.osccalAddress, c.osccal},
                {CalibrationKind::BandGap, kConfigAddress, static_cast<std::uint16_t>((c.bandGap >> 12) & 3u)}};
    CalibrationReading words;
    for (int i = 0; i < f.calibrationWords; ++i)
        words.push_back({CalibrationKind::Word, f.calibrationWordAddress + i, c.words(i)});
    return words;
}

std::string ChipOperations::calibrationText(const Calibration& c) const
{
    return calibrationValuesText(calibrationReading(c));
}

std::string ChipOperations::restoreOptions(const Calibration& c) const
{
    return facts().osccalAddress == 0
        ? "--calword=" + hexText(c.word, 4) + (facts().calibrationWords > 1 ? " --calword2=" + hexText(c.word2, 4) : "")
        : "--osccal=" + hexText(c.osccal, 4) + " --bandgap=" + std::to_string((c.bandGap >> 12) & 3u);
}

std::string ChipOperations::calibrationLostText(const Calibration& c, int address, std::uint16_t got,
                                                std::uint16_t expected) const
{
    const std::string values = calibrationText(c);
    const std::string options = restoreOptions(c);
    const bool asks = link_.frontend().asksCalibration();
    if (address < 0)
        return asks ? tx("Abbruch nach dem Löschen: Kalibrierwert womöglich verloren (%1), beim nächsten Befehl im "
                         "Fenster \"Kalibrierwert\" eingeben oder mit kolbrix-cli %2 wiederherstellen",
                         values, options)
                    : tx("Abbruch nach dem Löschen: Kalibrierwert womöglich verloren (%1), mit %2 wiederherstellen",
                         values, options);
    const std::string cell = hexText(static_cast<unsigned>(address), 4);
    return asks ? tx("Kalibrierwert nicht zurückgeschrieben: %1 ist %2 statt %3.\rVor dem Löschen: %4, beim nächsten "
                     "Befehl im Fenster \"Kalibrierwert\" eingeben oder mit kolbrix-cli %5 wiederherstellen.",
                     cell, hexText(got, 4), hexText(expected, 4), values, options)
                : tx("Kalibrierwert nicht zurückgeschrieben: %1 ist %2 statt %3.\rVor dem Löschen: %4, mit %5 "
                     "wiederherstellen.",
                     cell, hexText(got, 4), hexText(expected, 4), values, options);
}

std::string ChipOperations::calibrationRemedy(const CalibrationQuestion& question, RemedyAt when) const
{
    const std::string_view form = calibrationForm(question.kind);
    const std::string option = optionOf(question);
    const bool burnOrErase = when == RemedyAt::NextBurnOrErase;
    if (link_.frontend().asksCalibration())
        return burnOrErase ? tx("Den Wert, der auf dem Chip stand, beim nächsten Brennen oder Löschen im Fenster "
                                "\"Kalibrierwert\" eingeben (%1).",
                                form)
                           : tx("Den Wert, der auf dem Chip stand, beim nächsten Befehl im Fenster \"Kalibrierwert\" "
                                "eingeben (%1).",
                                form);
    return burnOrErase
        ? tx("Den Wert, der auf dem Chip stand, beim nächsten Brennen oder Löschen mit %1=%2 angeben.", option, form)
        : tx("Den Wert, der auf dem Chip stand, beim nächsten Befehl mit %1=%2 angeben.", option, form);
}

std::string ChipOperations::optionOf(const CalibrationQuestion& question) const
{
    // The second of two calibration words has an option of its own.
    const FamilyInfo& f = facts();
    if (question.kind == CalibrationKind::Word && question.address != f.calibrationWordAddress)
        return "--calword2";
    return std::string(calibrationOption(question.kind));
}

CalibrationQuestion ChipOperations::calibrationQuestion(CalibrationKind kind, int word) const
{
    const FamilyInfo& f = facts();
    switch (kind) {
    case CalibrationKind::Osccal: return {.text = {}, .name = "OSCCAL", .address = f.osccalAddress, .kind = kind};
    case CalibrationKind::BandGap:
        return {.text = {}, .name = std::string(tx("Bandgap-Bits 13:12")), .address = kConfigAddress, .kind = kind};
    case CalibrationKind::Word:
        return {.text = {},
                .name = std::string(tx("Kalibrierwort")),
                .address = f.calibrationWordAddress + word,
                .kind = kind};
    }
    return {};
}

std::optional<std::uint16_t> ChipOperations::lostCalibration(const std::string& missing, CalibrationQuestion question,
                                                             std::uint16_t onChip, std::optional<std::uint16_t> given)
{
    Frontend& fe = link_.frontend();
    bool entered = false;
    if (!given && fe.asksCalibration()) {
        // Whoever runs the command may know the value (noted from an earlier read).
        question.text = missing + "\r"
            + std::string(tx("Der Wert, der auf dem Chip stand, wird nach dem Löschen zurückgeschrieben."));
        given = fe.askCalibration(question);
        if (given && !fitsCalibration(question.kind, *given))
            given.reset();
        entered = true;
    }
    if (!given) {
        fe.message(missing + "\r" + std::string(tx("Der PIC wird nicht gelöscht.")) + " "
                   + calibrationRemedy(question, RemedyAt::NextCommand));
        return std::nullopt;
    }
    const std::string was = calibrationValueText(question.kind, onChip);
    const std::string now = calibrationValueText(question.kind, *given);
    const std::string option = optionOf(question);
    if (question.kind == CalibrationKind::BandGap)
        fe.note(entered ? tx("Bandgap-Bits %1 auf dem Chip ungültig, es gilt der eingegebene Wert %2", was, now)
                        : tx("Bandgap-Bits %1 auf dem Chip ungültig, es gilt %2=%3", was, option, now));
    else
        fe.note(entered ? tx("Kalibrierwert %1 auf dem Chip ungültig, es gilt der eingegebene Wert %2", was, now)
                        : tx("Kalibrierwert %1 auf dem Chip ungültig, es gilt %2=%3", was, option, now));
    return given;
}

CommandStatus ChipOperations::checkCalibration(bool burn)
{
    calibration_.reset();
    if (!keepsCalibration())
        return CommandStatus::Done;
    const FamilyInfo& f = facts();
    const bool osccal = f.osccalAddress != 0;
    Frontend& fe = link_.frontend();
    if (quickAndDirty()) {
        // It cannot read the word back, nor the band-gap bits, which no option gives.
        fe.message(osccal
                       ? std::string(tx("Kalibrierwert (OSCCAL an 0x3FF) fehlt: der Quick-and-Dirty-Progler kann ihn "
                                        "nicht lesen. Dieser PIC wird mit ihm nicht gelöscht."))
                       : tx("Kalibrierwert (Kalibrierwort an %1) fehlt: der Quick-and-Dirty-Progler kann ihn nicht "
                            "lesen. Dieser PIC wird mit ihm nicht gelöscht.",
                            hexText(f.calibrationWordAddress, 4)));
        return CommandStatus::CalibrationMissing;
    }
    Calibration c;
    bool isProtected = false;
    // Read twice: a value that changes between two reads is no value to write back.
    const auto readTwice = [this] {
        const std::uint16_t first = read(ReadDataProgram);
        return read(ReadDataProgram) == first ? first : kBlank;
    };
    inProgmode(link_, [&] {
        if (osccal) {
            for (int i = 0; i < f.osccalAddress; ++i)
                increment();
            c.osccal = readTwice();
        }
        load(LoadConfiguration, 0);
        stepToConfigWord(idLocation(0), 0);
        const std::uint16_t config = read(ReadDataProgram);
        c.bandGap = static_cast<std::uint16_t>(config & f.bandGapMask);
        isProtected = (config & f.protectionMask) != f.protectionMask;
        if (f.calibrationWordAddress != 0) {
            for (int a = kConfigAddress; a < f.calibrationWordAddress; ++a)
                increment();
            for (int i = 0; i < f.calibrationWords; ++i) {
                if (i > 0)
                    increment();
                c.words(i) = readTwice();
            }
        }
    });
    if (osccal && !isRetlw(c.osccal)) {
        const std::string missing = isProtected
            ? tx("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen %1, kein RETLW-Befehl (0x34xx) (ein geschützter PIC "
                 "liest ihn als 0).",
                 hexText(c.osccal, 4))
            : tx("Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen %1, kein RETLW-Befehl (0x34xx).",
                 hexText(c.osccal, 4));
        const auto given =
            lostCalibration(missing, calibrationQuestion(CalibrationKind::Osccal), c.osccal, osccalGiven_);
        if (!given)
            return CommandStatus::CalibrationMissing;
        c.osccal = *given;
    } else if (osccal && osccalGiven_ && *osccalGiven_ != c.osccal) {
        fe.note(tx("--osccal bleibt ohne Wirkung: der Chip hat seinen Kalibrierwert %1", hexText(c.osccal, 4)));
    }
    // Erased band-gap bits are as lost as an erased OSCCAL: burnt as they read, the part
    // keeps 3 for good.
    const unsigned bandGap = (c.bandGap >> 12) & 3u;
    if (osccal && c.bandGap == f.bandGapMask) {
        const std::optional<std::uint16_t> option =
            bandGapGiven_ ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*bandGapGiven_)) : std::nullopt;
        const auto given =
            lostCalibration(std::string(tx("Kalibrierwert (Bandgap-Bits 13:12 an 0x2007) fehlt: gelesen 3 "
                                           "(gelöscht).")),
                            calibrationQuestion(CalibrationKind::BandGap), 3, option);
        if (!given)
            return CommandStatus::CalibrationMissing;
        c.bandGap = static_cast<std::uint16_t>((*given & 3u) << 12);
    } else if (osccal && bandGapGiven_) {
        fe.note(tx("--bandgap bleibt ohne Wirkung: der Chip hat seine Bandgap-Bits (%1)", std::to_string(bandGap)));
    }
    for (int i = 0; f.calibrationWordAddress != 0 && i < f.calibrationWords; ++i) {
        const std::optional<std::uint16_t>& option = calibrationWordGiven_[i];
        const std::string name = i == 0 ? "--calword" : "--calword2";
        if (c.words(i) == kBlank) {
            const std::string missing =
                tx("Kalibrierwert (Kalibrierwort an %1) fehlt: gelesen %2 (gelöscht).",
                   hexText(static_cast<unsigned>(f.calibrationWordAddress + i), 4), hexText(c.words(i), 4));
            const auto given =
                lostCalibration(missing, calibrationQuestion(CalibrationKind::Word, i), c.words(i), option);
            if (!given)
                return CommandStatus::CalibrationMissing;
            c.words(i) = *given;
        } else if (option && *option != c.words(i)) {
            fe.note(tx("%1 bleibt ohne Wirkung: der Chip hat sein Kalibrierwort %2", name, hexText(c.words(i), 4)));
        }
    }
    fe.calibrationValues(calibrationReading(c));
    if (burn)
        noticeFileCalibration(c);
    calibration_ = c;
    return CommandStatus::Done;
}

void ChipOperations::noticeFileCalibration(const Calibration& c)
{
    const FamilyInfo& f = facts();
    Frontend& fe = link_.frontend();
    const auto& hex = image_.HexImage;
    const auto ignored = [&](int address, std::uint16_t kept) {
        if (IsPresent(hex, address) && hex[address] != kept)
            fe.message(
                tx("Die Datei hat an %1 den Wert %2: er bleibt unbeachtet, der Chip behält seinen Kalibrierwert %3.",
                   hexText(static_cast<unsigned>(address), 4), hexText(hex[address], 4), hexText(kept, 4)));
    };
    for (int i = 0; f.calibrationWordAddress != 0 && i < f.calibrationWords; ++i)
        ignored(f.calibrationWordAddress + i, c.words(i));
    if (f.osccalAddress == 0)
        return;
    ignored(f.osccalAddress, c.osccal);
    // The file's own word: the panel's word has the bits at 11 whatever the file said.
    const ConfigCell word =
        IsPresent(hex, kConfigAddress) ? ConfigCell::fromCell(hex[kConfigAddress]) : image_.ConfigWord;
    if (word.present() && (word.cell() & f.bandGapMask) != f.bandGapMask && (word.cell() & f.bandGapMask) != c.bandGap)
        fe.message(tx("Die Bandgap-Bits 13:12 der Configuration %1 bleiben unbeachtet, der Chip behält seine (%2).",
                      hexText(word.cell(), 4), std::to_string((c.bandGap >> 12) & 3u)));
}

void ChipOperations::checkCalibrationCell(int address, std::uint16_t expected, std::uint16_t mask)
{
    const std::uint16_t got = read(ReadDataProgram);
    if ((got & mask) == (expected & mask))
        return;
    ++errors_.ConfigIdErrors;
    // As lost as after a stop: the board may have failed, so the values must outlive the run.
    link_.frontend().calibrationAtRisk(calibrationLostText(*calibration_, address, got, expected));
}

void ChipOperations::selfTimedBulkErase(bool withData)
{
    // With the counter in configuration space Bulk Erase Program Memory takes the IDs and
    // the configuration word along. Both erases run by themselves: nothing may follow them
    // before their time.
    load(LoadConfiguration, kBlank);
    command(BulkEraseProgram);
    waitFamily(facts().times.bulkEraseNs);
    // A part without EEPROM does not decode Bulk Erase Data Memory.
    if (withData && chip_.hasEeprom()) {
        command(BulkEraseData);
        waitFamily(facts().times.bulkEraseNs);
    }
}

void ChipOperations::eraseCalibrated(bool withData)
{
    if (!calibration_)
        return;  // checkCalibration refused: nothing may be erased
    const FamilyInfo& f = facts();
    const Calibration c = *calibration_;
    CalibrationAtRisk risk(link_.frontend(), calibrationLostText(c));
    // Protection and band-gap bits go with the configuration word; the counter at 0x2000
    // leaves the word at 0x2009 where it is.
    selfTimedBulkErase(withData);
    stepToConfigWord(idLocation(0), 0);
    if (f.calibrationWordAddress != 0) {
        for (int a = kConfigAddress; a < f.calibrationWordAddress; ++a)
            increment();
        for (int i = 0; i < f.calibrationWords; ++i) {
            if (i > 0)
                increment();
            // Written back only when the erase took it after all: programming cannot set bits.
            if (read(ReadDataProgram) != c.words(i)) {
                load(LoadDataProgram, c.words(i));
                successorCycle(f.times.beginNs);
                checkCalibrationCell(f.calibrationWordAddress + i, c.words(i), 0x3FFF);
            }
        }
    }
    if (f.osccalAddress == 0)
        return;
    // The band-gap bits first, while the counter is still in configuration space; the
    // other bits stay erased for the burn to clear.
    load(LoadDataProgram, static_cast<std::uint16_t>((kBlank & ~f.bandGapMask) | c.bandGap));
    successorCycle(f.times.beginNs);
    checkCalibrationCell(kConfigAddress, c.bandGap, f.bandGapMask);
    // Only a new entry brings the counter back to program memory.
    link_.EndProgmode();
    link_.StartProgmode();
    for (int i = 0; i < f.osccalAddress; ++i)
        increment();
    load(LoadDataProgram, c.osccal);
    successorCycle(f.times.beginNs);
    checkCalibrationCell(f.osccalAddress, c.osccal, 0x3FFF);
}

const FamilyInfo& ChipOperations::facts() const { return deviceInfo(chip_.SelectedType).facts(chip_.Is16F84A); }

std::uint16_t ChipOperations::configMask() const { return deviceInfo(chip_.SelectedType).configMask; }

bool ChipOperations::byFields() const { return facts().sequences == SequenceKind::ByFields; }

void ChipOperations::waitFamily(std::int64_t ns)
{
    if (link_.fast())
        waitMinimum(ns);
    else
        sleep(normalMs(ns));
}

void ChipOperations::successorCycle(std::int64_t ns)
{
    const FamilyInfo& f = facts();
    if (f.begin == BeginCycle::RowEraseUntilEnd || f.begin == BeginCycle::ExternalUntilEnd
        || !f.decodes(pic_code::BeginProgramming)) {
        // 87/88, 818/819: Begin Programming would erase as well and is timed by us all the
        // same (the 12F61x has none): the program-only cycle on words the erase left blank.
        externalCycle();
        return;
    }
    command(BeginEraseProgramming);
    waitFamily(ns);
}

std::uint8_t ChipOperations::externalBeginCode() const
{
    // 16F7x7, 16F72: 0x08 runs until End Programming; the others' 0x08 is timed by the chip
    // or not decoded (16F716).
    const FamilyInfo& f = facts();
    return f.begin == BeginCycle::ExternalUntilEnd && f.decodes(pic_code::BeginProgramming)
        ? pic_code::BeginProgramming
        : pic_code::BeginProgrammingOnly;
}

void ChipOperations::externalCycle()
{
    const FamilyInfo& f = facts();
    code(externalBeginCode());
    waitFamily(f.times.programOnlyNs);
    code(f.endProgramming);
    waitFamily(f.times.dischargeNs);
}

ConfigCell ChipOperations::configWord2() const
{
    if (image_.ConfigWord2.present())
        return image_.ConfigWord2;
    return ConfigCell::fromCell(image_.HexImage[kConfig2Address]);
}

void ChipOperations::checkConfig2()
{
    const std::uint16_t got = read(ReadDataProgram);
    image_.ChipImage[kConfig2Address] = got;
    const ConfigCell word = configWord2();
    const auto unimplemented = static_cast<std::uint16_t>(~facts().config2Mask & 0x3FFF);
    if (got == (word.cell() | unimplemented))
        return;
    link_.frontend().verdict(Verdict::ConfigNotOk);
    ++errors_.ConfigIdErrors;
    report(MemoryRegion::Configuration, kConfig2Address, word.cell(), got);
}

void ChipOperations::eraseSuccessor(bool withData)
{
    const FamilyInfo& f = facts();
    if (f.keepsCalibration()) {
        eraseCalibrated(withData);
        return;
    }
    if (!erasesByChipErase()) {
        selfTimedBulkErase(withData);
        return;
    }
    // 16F87xA, 16F87/88, 16F818/819: Chip Erase is the only erase the hosts agree on, and
    // it takes the EEPROM too (keepingEeprom writes back what it can read first).
    load(LoadConfiguration, kBlank);
    code(pic_code::ChipErase);
    waitFamily(f.times.chipEraseNs);
}

void ChipOperations::writeRows(ProgramAddress last)
{
    // The latches chosen by the counter's low bits, programmed together by 0x18 ... End
    // Programming while the counter is still in their row. The erase left every word at
    // 0x3FFF: rows without a word to program get no cycle.
    const FamilyInfo& f = facts();
    const auto& hex = image_.HexImage;
    const int words = f.hostRowWords();
    for (int row = 0; row <= last.value(); row += words) {
        bool any = false;
        for (int i = 0; i < words && row + i <= last.value(); ++i)
            any = any || (IsPresent(hex, row + i) && hex[row + i] != kBlank);
        for (int i = 0; i < words; ++i) {
            if (any) {
                const int a = row + i;
                const bool take = a <= last.value() && IsPresent(hex, a);
                load(LoadDataProgram, take ? hex[a] & 0x3FFF : kBlank);
            }
            if (i + 1 < words)
                increment();
        }
        if (any)
            externalCycle();
        increment();
        const ProgramAddress end{row + words - 1};
        gauge_.report(quickAndDirty() ? end.value() : end.value() / 2, last.value());
        showAddress(end < last ? end : last);
    }
}

}  // namespace kolbrix
