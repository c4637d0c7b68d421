#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chip/device_table.h"
#include "device/operation_rules.h"
#include "device/progress.h"
#include "image/memory_image.h"
#include "link/programmer_link.h"

namespace kolbrix {

inline constexpr std::string_view kWrongType = "Falscher PIC-Typ ausgewählt";
inline constexpr std::string_view kNoChipDetected = "kein PIC erkannt, wähle PIC16F84";
inline constexpr std::string_view kIdNotOk = "ID nicht OK";
inline constexpr std::string_view kConfigNotOk = "Configuration nicht OK";

// What one detection found.
struct Detection {
    std::uint16_t deviceId = 0;
    std::uint16_t configWord = 0;  // only when configRead
    bool configRead = false;
    PicType type = PicType::Pic16F84;
    std::string revision;
    bool flashProtected = false;
    bool eepromProtected = false;
};

// Everything done to a chip: erase, write with verification, read, compare, detect.
// Talks to the chip only through the link and to a person only through the frontend.
class ChipOperations {
public:
    ChipOperations(ProgrammerLink& link, MemoryImage& image, ChipState& chip, ErrorStatistics& errors, RunGauge& gauge,
                   const OperationRules& rules = fullBuildOperations())
        : link_(link), image_(image), chip_(chip), errors_(errors), gauge_(gauge), rules_(&rules)
    {
    }

    // What the build does differently; see OperationRules.
    const OperationRules& rules() const { return *rules_; }
    void setRules(const OperationRules& rules) { rules_ = &rules; }

    // State of the "incl. DataEEProm" box: whether EEPROM takes part in erase and compare.
    bool dataEeprom = false;

    // Erase sequences; programming mode must have been entered just before.
    void ErasePIC();
    // "Löschen" and "CP entfernen", each with its type check and gauge.
    void erase();
    void removeProtection();

    void WriteProgram();
    void WriteProgram7x();
    void WriteData();
    void WriteConfiguration();

    void ReadProgram(int full);
    void ReadData();
    void ReadConfiguration();
    // Counting of "Vergleichen" over the images after the reads.
    void countDifferences();

    Detection Autodetect();
    // Detection that selects the detected type (the caller applies the type's controls).
    Detection Autodetect2();
    // Type check before a command; true when the command may go on.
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
    void showAddress(int a) { link_.frontend().address(a); }
    void report(const MismatchMessage& message, int address, long expected, long got);
    bool quickAndDirty() const { return link_.settings().QD; }
    bool is7x() const { return is7xFamily(chip_.SelectedType); }
    void WriteIDs();
    // From 0x2000 to the configuration word past the IDs, untouched: seven increments.
    void passIds(int waitMs);
    // Setup1, Setup2, a cycle, Setup1, Setup2: the erase of the older parts.
    void setupEraseCycle();

    ProgrammerLink& link_;
    MemoryImage& image_;
    ChipState& chip_;
    ErrorStatistics& errors_;
    RunGauge& gauge_;
    const OperationRules* rules_;
};

}  // namespace kolbrix
