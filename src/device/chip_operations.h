#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chip/device_table.h"
#include "device/chip_times.h"
#include "device/operation_rules.h"
#include "device/progress.h"
#include "image/memory_image.h"
#include "link/programmer_link.h"

namespace kolbrix {

inline constexpr std::string_view kWrongType = txNoop("Falscher PIC-Typ ausgewählt");
inline constexpr std::string_view kVddBeforeVpp =
    txNoop("Dieser Progler schaltet Vdd nicht selbst (\"von Hand\", \"AN589 / FA\"): Vdd liegt vor Vpp an, "
           "dieser PIC will Vpp zuerst.\rEin PIC, dessen MCLR abgeschaltet ist und der mit dem internen Oszillator "
           "läuft, kommt so womöglich nicht in den Programmiermodus.");
inline constexpr std::string_view kVppNotSoonAfterVdd = txNoop(
    "Dieser Progler schaltet Vdd nicht selbst (\"von Hand\", \"AN589 / FA\"): Vdd liegt lange vor Vpp an, "
    "dieser PIC will Vpp spätestens 250 µs nach Vdd.\rEin PIC, dessen MCLR abgeschaltet ist und der mit dem internen "
    "Oszillator läuft, kommt so womöglich nicht in den Programmiermodus.");
// The factory's oscillator calibration as read before an erase: a 12F629/675, 16F630/676's
// OSCCAL word and band-gap bits, a 16F88x's word at 0x2009, a 16F91x's or 16F785's two at
// 0x2008/0x2009.
struct Calibration {
    std::uint16_t osccal = 0x3FFF;  // RETLW k at 0x3FF
    std::uint16_t bandGap = 0;  // bits 13:12 of the configuration word, in place
    std::uint16_t word = 0x3FFF;  // the family's first calibration word (16F88x: 0x2009)
    std::uint16_t word2 = 0x3FFF;  // the one after it, where the family has two
    std::uint16_t& words(int i) { return i == 0 ? word : word2; }
    std::uint16_t words(int i) const { return i == 0 ? word : word2; }
};
// Said after a "no" to the supply-order question, which stops the type check without a mismatch.
inline constexpr std::string_view kSupplyOrderDeclined =
    txNoop("Befehl nicht ausgeführt (Vdd vor Vpp abgelehnt): nichts eingeschaltet, der PIC ist unverändert");
inline constexpr std::string_view kRetryVppFirst = txNoop("kein PIC erkannt: neuer Versuch mit Vpp vor Vdd");

// What one detection found.
struct Detection {
    std::uint16_t deviceId = 0;
    std::uint16_t configWord = 0;  // only when configRead
    bool configRead = false;
    PicType type = PicType::Pic16F84;
    // What the status panels are told: found or not, the revision bits, the type's entry.
    ChipDetection report;
    bool flashProtected = false;
    bool eepromProtected = false;
};

// Everything done to a chip: erase, write with verification, read, compare, detect.
// Talks to the chip only through the link and to a person only through the frontend.
// How a chip command ended.
enum class [[nodiscard]] CommandStatus {
    Done,
    WrongType,  // the chip in the socket is not the selected type (told in a box)
    NoFile,  // no HEX file was chosen, or it no longer loads
    // The part's calibration could not be read and none was given: nothing was erased.
    CalibrationMissing,
    // An erase without "incl. DataEEProm" (also the one a burn starts with) would have
    // cleared an EEPROM it cannot keep, and nobody said yes: nothing was erased (see eepromLoss).
    EepromNotKept,
};

// Said in the status line when a protected chip is erased the way "CP entfernen" does it.
inline constexpr std::string_view kProtectedErase = txNoop("PIC codeprotected: gelöscht wie mit \"CP entfernen\"");

class ChipOperations {
public:
    ChipOperations(ProgrammerLink& link, MemoryImage& image, ChipState& chip, ErrorStatistics& errors,
                   RunProgress& gauge, const OperationRules& rules = fullBuildOperations())
        : link_(link), image_(image), chip_(chip), errors_(errors), gauge_(gauge), rules_(&rules)
    {
        link_.setFastWireTimes(kFastWireTimes);
    }

    // What the build does differently; see OperationRules.
    const OperationRules& rules() const { return *rules_; }
    void setRules(const OperationRules& rules) { rules_ = &rules; }

    // State of the "incl. DataEEProm" box: whether EEPROM takes part in erase and compare.
    bool dataEeprom() const { return dataEeprom_; }
    void setDataEeprom(bool on) { dataEeprom_ = on; }

    // The OSCCAL word a 12F629/675, 16F630/676 gets when its own reads as lost ("--osccal");
    // nothing: such a part is refused.
    void setOsccal(std::optional<std::uint16_t> word) { osccalGiven_ = word; }
    // The band-gap bits (0-3) for such a part whose configuration word reads them erased
    // (3): an erase stopped before they were back ("--bandgap").
    void setBandGap(std::optional<int> bits) { bandGapGiven_ = bits; }
    // The calibration word a part gets when its own reads erased ("--calword": a 16F88x's at
    // 0x2009, the first of two at 0x2008; "--calword2": the second, at 0x2009).
    void setCalibrationWord(std::optional<std::uint16_t> word) { calibrationWordGiven_[0] = word; }
    void setCalibrationWord2(std::optional<std::uint16_t> word) { calibrationWordGiven_[1] = word; }
    // Before any erase of a part that keeps its calibration: reads OSCCAL and the band-gap
    // bits, or the word at 0x2009, in a programming-mode period of its own and shows them,
    // so a person can note them. CalibrationMissing (told in a box) when OSCCAL is no RETLW
    // or the word reads erased and none was given or entered.
    // burn: the file's own calibration cells are ignored, with a notice.
    // Done at once for every other part.
    CommandStatus checkCalibration(bool burn);
    // The second configuration word (0x2008) a burn writes: --config2, else the file's
    // cell; absent when neither has one.
    ConfigCell configWord2() const;
    // What checkCalibration kept for the erase to write back.
    const std::optional<Calibration>& calibration() const { return calibration_; }

    // Erase sequences; programming mode must have been entered just before.
    void ErasePIC();
    // "Löschen" and "CP entfernen", each with its type check and gauge, then the read-back
    // of what they cleared: program memory, the EEPROM when it was erased, the code
    // protection after "CP entfernen". The error statistics count what is not blank and a
    // message names the first such cell. The Quick-and-Dirty board cannot read: no
    // read-back, the statistics stay as they were. WrongType when the type check stopped them.
    CommandStatus erase();
    CommandStatus removeProtection();
    // The read-back alone, without erasing: program memory, IDs and configuration words, and
    // the EEPROM when "incl. DataEEProm" is on.
    CommandStatus checkBlank();
    // Where the last type check found the chip protected, "Löschen" and "Brennen" erase it
    // the way "CP entfernen" does (the other erases leave a protected part as it was).
    bool chipProtected() const { return marked_.flash || marked_.eeprom; }
    // Why the erase of the selected type, without "incl. DataEEProm", cannot keep the
    // EEPROM: the erase clears it, and CPD hides its bytes or the board cannot read them.
    // Nothing where it keeps it (the bytes are read first and written back where the
    // erase takes them).
    // burn: said of the erase a burn starts with.
    std::optional<std::string> eepromLoss(bool burn = false) const;
    // No such loss, or the person said yes to it; false: the command must not go on.
    bool eepromLossAccepted(bool burn);
    // ask: such an erase asks the person first (the window); otherwise it is refused with
    // EepromNotKept (the command line, whose --eeprom says yes).
    void setAskEepromLoss(bool ask) { askEepromLoss_ = ask; }
    // The last erase took the data EEPROM along, asked for or not.
    bool eepromErased() const { return eepromErased_; }
    // "Brennen" in Normal on a protected chip of the older families: the chip erase in
    // configuration space first (the sequence of "CP entfernen" with the erased word), in a
    // programming-mode period of its own, keeping the EEPROM where it can.
    void liftProtectionForBurn();

    // The error statistics cleared, and shown after a command: "O.K." when all are 0.
    // dataChecked: the EEPROM row means something.
    void ClearFehler();
    void ShowFehler(bool dataChecked);

    void WriteProgram();
    void WriteProgram7x();
    void WriteData();
    void WriteConfiguration();

    // "Brennen" in "Schnell", each step in a programming-mode period of its own: one erase
    // that takes IDs, configuration word and protection along; program memory and EEPROM
    // written without a read before or after; one read pass over both, while no protection
    // can hide them yet; then IDs and configuration word, read back as Normal does.
    void eraseForBurn();
    void writeProgramFast();
    void writeDataFast();
    void verifyProgramFast();
    void verifyData();
    void writeConfigurationFast();

    // How far "Lesen" and "Vergleichen" read the program memory.
    enum class ProgramReach {
        WholeChip,  // "Lesen": every word of the type
        FileWords,  // "Vergleichen": up to the highest word the file holds
    };
    void ReadProgram(ProgramReach reach);
    void ReadData();
    void ReadConfiguration();
    // Counting of "Vergleichen" over the images after the reads.
    void countDifferences();

    Detection Autodetect();
    // Detection that selects the detected type (the caller applies the type's controls).
    Detection Autodetect2();
    // Type check before a command; true when the command may go on. On a board that
    // cannot put Vpp before Vdd for a part that wants it, the person is asked once first;
    // a no stops the command here.
    bool Autodetect3();

private:
    void command(CommandCode c) { link_.Kommando(c); }
    void load(CommandCode c, std::uint16_t value)
    {
        link_.Kommando(c);
        link_.WrDaten(value);
    }
    std::uint16_t read(CommandCode c)
    {
        link_.Kommando(c);
        return link_.RdDaten();
    }
    void increment() { link_.Kommando(CommandCode::IncrementAddress); }
    void sleep(int ms) { link_.clock().sleepMs(ms); }
    // Schnell's wait: the chip's minimum plus the margin, on the monotonic clock.
    void waitMinimum(std::int64_t ns) { link_.clock().waitNs(withMargin(ns)); }
    // Normal's own wait, or the family's least time where that is longer.
    void sleepNormal(int ms, std::int64_t leastNs);
    // Normal's word pair of the 16F7x: Begin Programming, its wait, End Programming and the
    // discharge after it.
    void cycle7x();
    // The 1 ms pauses Normal makes between address steps; the chip needs none.
    void stepWait();
    ChipTimes times() const { return chipTimes(chip_.SelectedType, chip_.Is16F84A); }
    // A command the link has no name for (0x17, 0x1F).
    void code(std::uint8_t c) { link_.Kommando(static_cast<std::uint16_t>(c)); }
    // The family row of the selected type.
    const FamilyInfo& facts() const;
    // The selected type's implemented configuration bits (a part may have more than its family).
    std::uint16_t configMask() const;
    // The selected type's sequences come from its family's fields, in both profiles (the
    // later families); otherwise they are the older types' Normal ones.
    bool byFields() const;
    // A family time: Schnell's minimum plus margin, or Normal's twice the time.
    void waitFamily(std::int64_t ns);
    // The successors' erase; withData: the EEPROM too (otherwise it keeps its bytes).
    void eraseSuccessor(bool withData);
    // 16F62xA and the calibrated parts: program memory, IDs and configuration word, and with
    // withData the EEPROM, each by a bulk erase that runs by itself.
    void selfTimedBulkErase(bool withData);
    // The bulk erases with the calibration written back at once: OSCCAL and the band-gap
    // bits always, the 16F88x's word only when the erase took it.
    void eraseCalibrated(bool withData);
    // A calibration value that reads as lost: the option's, else the one the person enters
    // where the frontend asks; nothing (told in a box) when neither is there. The one place
    // that refuses such a part.
    std::optional<std::uint16_t> lostCalibration(const std::string& missing, CalibrationQuestion question,
                                                 std::uint16_t onChip, std::optional<std::uint16_t> given);
    // The command line's option that gives the question's value.
    std::string optionOf(const CalibrationQuestion& question) const;
    // word: which calibration word (0, or 1 for the second of two).
    CalibrationQuestion calibrationQuestion(CalibrationKind kind, int word = 0) const;
    // How a person gives a lost value back, and when: in the window's form where the frontend
    // asks, else by the command line's option.
    enum class RemedyAt {
        NextBurnOrErase,
        NextCommand
    };
    std::string calibrationRemedy(const CalibrationQuestion& question, RemedyAt when) const;
    // burn: a notice for each calibration cell of the file that the chip's own value overrides.
    void noticeFileCalibration(const Calibration& c);
    // What checkCalibration read, cell by cell, and in the trace's and status line's words.
    CalibrationReading calibrationReading(const Calibration& c) const;
    std::string calibrationText(const Calibration& c) const;
    // The command line's options that give it back.
    std::string restoreOptions(const Calibration& c) const;
    // Why the calibration is off the chip, what it was and how it is given back: the options,
    // and the form where the frontend asks. address: the cell that read back wrong; -1: a
    // command stopped after the erase.
    std::string calibrationLostText(const Calibration& c, int address = -1, std::uint16_t got = 0,
                                    std::uint16_t expected = 0) const;
    // Reads back a calibration cell just written; a difference is counted and told with
    // the value to give with --osccal.
    void checkCalibrationCell(int address, std::uint16_t expected, std::uint16_t mask);
    bool keepsCalibration() const { return facts().keepsCalibration(); }
    // The program word a burn leaves alone: the calibration word; -1 where none.
    int calibrationAddress() const { return keepsCalibration() && facts().osccalAddress != 0 ? facts().osccalAddress : -1; }
    // 16F87xA, 16F87/88, 16F818/819: program memory 0..last in rows of the write latch.
    void writeRows(ProgramAddress last);
    // One successor cycle on the loaded word or byte: Begin Programming, or 0x18 ... End
    // Programming where Begin Programming is timed by the host.
    void successorCycle(std::int64_t ns);
    // Begin Programming that runs until the family's End Programming, timed by us, and the
    // code that starts it.
    void externalCycle();
    std::uint8_t externalBeginCode() const;
    void checkConfig2();
    // The configuration word read back as the file asks, the family's unimplemented bits
    // (which read 1) aside.
    bool configMatches(std::uint16_t got) const;
    // The last word to program or compare: the file's highest within the type, at least 1.
    ProgramAddress lastFileWord() const;
    // The program-memory range a burn covers: up to lastFileWord(); on the 16F7x up to the
    // end of its pair.
    ProgramAddress burnLast() const;
    // Pairs of the 16F7x from 0 to last, each closed by cycle().
    void writePairs(ProgramAddress last, const std::function<void()>& cycle);
    // Reads 0 to last back; the first word that differs is counted and reported and ends
    // the pass. pairs: the 16F7x way, every word compared masked.
    void verifyProgram(ProgramAddress last, bool pairs);
    // Schnell's programming cycle of the loaded word (7x: Begin to End Programming).
    void fastCycle();
    // The word an ID location is written with.
    std::uint16_t idWord(int i) const;
    // A read-back ID or configuration word against the image: verdict, count, message.
    void checkId(int i, std::uint16_t got);
    // Reads the EEPROM byte back; false when it differs (counted, reported).
    bool checkDataByte(DataAddress at);
    void checkConfig();
    // Status panel 0 shows the image cell of the address.
    void showAddress(ProgramAddress at) { link_.frontend().address(cellOf(at)); }
    void showAddress(DataAddress at) { link_.frontend().address(cellOf(at)); }
    void report(MemoryRegion region, int address, long expected, long got, MismatchWording wording);
    void report(MemoryRegion region, int address, long expected, long got);
    bool quickAndDirty() const { return link_.settings().QD; }
    // The older sequences with pairs of program words (16F7x).
    bool inPairs() const { return facts().sequences == SequenceKind::Pairs; }
    void WriteIDs();
    // One reading of device ID (and configuration word) in a programming-mode period.
    void readDeviceId(Detection& d);
    // Sets the entry order of the selected type; false when the person declined the risk.
    bool supplyOrderAccepted();
    // A 16F62x selection that found no chip: Vpp first once more (or the notice, where
    // the board cannot). True when a second reading is due.
    bool retryVppFirst();
    // Autodetect with that second try: what the commands and the detection button use.
    Detection detect();
    // Increments from `from` up to the configuration word, waitMs after each.
    void stepToConfigWord(ConfigAddress from, int waitMs);
    // Setup1, Setup2, a cycle, Setup1, Setup2: the erase of the older parts. fastNs: the
    // cycle's wait in Schnell; 0: Normal's 20 ms.
    void setupEraseCycle(std::int64_t fastNs = 0);
    // The whole chip with the counter in configuration space: program memory, IDs,
    // configuration word and protection. fast: Schnell's wait; otherwise Normal's.
    void chipErase(bool fast);
    // What a read-back asks of configuration space: nothing, a configuration word without
    // code protection, or IDs and configuration words erased (the factory's bits aside).
    enum class ConfigCheck { None, Unprotected, Erased };
    // Reads back what an erase left; counts each cell that is not blank and names the first
    // in a message. eeprom: the data EEPROM too.
    void readBackBlank(bool eeprom, ConfigCheck config);
    // The IDs and configuration words from the counter at 0x2000; note names each not erased.
    void readBackErasedConfig(const std::function<void(std::string)>& note);
    // Type check, the erase in its programming-mode period, the read-back, the gauge.
    CommandStatus eraseChecked(bool unprotect);
    // The code-protect disable sequence of "CP entfernen" for the older families but the
    // 16F7x, whose chip erase is it.
    void disableCodeProtection();
    // Whether the selected type's erase takes the EEPROM without being asked to: Chip Erase
    // of the 16F87xA, 16F87/88, 16F818/819, and the erase of a protected chip.
    bool eraseTakesEeprom() const;
    bool erasesByChipErase() const;
    // Runs erase inside a programming-mode period; without "incl. DataEEProm" the EEPROM
    // bytes it takes are read first and written back after it, where they can be read.
    void keepingEeprom(const std::function<void()>& erase);

    ProgrammerLink& link_;
    MemoryImage& image_;
    ChipState& chip_;
    ErrorStatistics& errors_;
    RunProgress& gauge_;
    const OperationRules* rules_;
    bool dataEeprom_ = false;
    bool orderNoticeGiven_ = false;
    std::optional<std::uint16_t> osccalGiven_;
    std::optional<int> bandGapGiven_;
    std::optional<std::uint16_t> calibrationWordGiven_[2];
    std::optional<Calibration> calibration_;
    struct {
        bool flash = false;
        bool eeprom = false;
    } marked_;  // the "codeprotected" markers of the last detection
    bool askEepromLoss_ = true;
    bool typeCheck_ = false;  // the detection is Autodetect3's
    bool eepromErased_ = false;
};

}  // namespace kolbrix
