#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/text_catalogue.h"
#include "chip/addresses.h"
#include "chip/family.h"

namespace kolbrix {

// Index of an entry of the type list.
enum class PicType : int {
    Pic16F84 = 0,
    Pic16F876_877 = 1,
    Pic16F873_874 = 2,
    Pic16F870_872 = 3,
    Pic16F76_77 = 4,
    Pic16F73_74 = 5,
    Pic16F627 = 6,
    Pic16F628 = 7,
    // The successors, after the eight entries of the older parts.
    Pic16F627A = 8,
    Pic16F628A = 9,
    Pic16F648A = 10,
    Pic16F873A_874A = 11,
    Pic16F876A_877A = 12,
    Pic16F87_88 = 13,
    Pic16F818 = 14,
    Pic16F819 = 15,
    Pic12F629_675 = 16,
    Pic16F630_676 = 17,
    Pic16F882 = 18,
    Pic16F883_884 = 19,
    Pic16F886_887 = 20,
    // A user's parts file may add entries after these.
};

struct DeviceInfo {
    PicType type;
    std::string_view listText;  // text of the type list entry
    PicFamily family;
    int programWords;
    int dataBytes;  // 0: no data EEPROM
    std::array<std::uint16_t, 3> deviceIds;  // masked with 0x3FE0; unused slots 0
    std::string_view mapLabel;  // the memory map's caption, "PIC 16F 84/84A"
    std::string_view mclrCaption;  // "GP3 = MCLR" where its parts' MCLR is not on RA5; empty otherwise
    ListingNames listingNames;  // those of its (first) part
    const PanelLayout* panel = nullptr;  // its parts' configuration panel
    // The built-in entry whose per-type tables (listing names) a user's entry takes: its
    // parent part's; the entry itself for the built-in ones.
    PicType origin;
    // The parts' implemented configuration bits: their family's, or their own.
    std::uint16_t configMask = 0x3FFF;
    int lastProgramAddress() const { return programWords - 1; }
    // The family's facts; the 16F84 entry has two rows, told apart by a detection.
    const FamilyInfo& facts(bool is16F84A = false) const { return familyInfo(family, is16F84A); }
    int lastDataAddress() const { return dataBytes - 1; }
};

// One row per type list entry, in list order, from the parts file(s).
std::span<const DeviceInfo> deviceTable();
const DeviceInfo& deviceInfo(PicType type);
// Valid list index or nothing.
std::optional<PicType> picTypeFromIndex(int index);
// The type whose device IDs contain the masked ID.
std::optional<PicType> picTypeFromDeviceId(std::uint16_t maskedId);
// The entry of the part whose device ID the word carries, by its family's own revision
// bits: the older entries list IDs of later parts (0x0720 of the 16F87 under the 16F628), so
// the parts are looked up first where the later ones are known.
std::optional<PicType> partTypeFromDeviceId(std::uint16_t idWord);
// The entry whose ID the word carries where the later parts are known: by the part first,
// else by the older mask unless a bit of the entry's own revision mask is set (16F87xA,
// 16F91x: bit 4 names another part).
std::optional<PicType> listedTypeFromDeviceId(std::uint16_t idWord);

inline constexpr std::uint16_t kDeviceIdMask = 0x3FE0;
inline constexpr std::uint16_t kRevisionMask = 0x001F;
inline constexpr std::uint16_t kNoChipId = 0x3FE0;
// What the user must know about the board before burning such a part (pins, voltage);
// empty when the part sits in the board's socket like the others. Said once per run, in the
// chosen language; a user's own notice without a translation is said as the file gives it.
inline std::string_view boardNotice(PicType type) { return tx(deviceInfo(type).facts().boardNotice); }

// Masked IDs that mark a 16F84A-class part.
bool isPic16F84AId(std::uint16_t maskedId);

// The chip state the operations share: which type is chosen and its sizes.
struct ChipState {
    PicType SelectedType = PicType::Pic16F84;
    ProgramAddress LastProgramAddress{0x1FFF};
    DataAddress LastDataAddress{0xFF};  // -1: the type has no EEPROM
    bool Is16F84A = false;
    // Set by the type check; stops a command when the chip differs from the selection.
    bool TypeMismatch = false;
    PicType DetectedType = PicType::Pic16F84;

    // The type and its sizes.
    void applyType(PicType type);
    // Program words 0..LastProgramAddress.
    ProgramRange programWords() const { return programWordsUpTo(LastProgramAddress); }
    // The EEPROM bytes of the selected type; empty without EEPROM.
    DataRange eepromBytes() const { return {DataAddress{0}, LastDataAddress}; }
    bool hasEeprom() const { return !eepromBytes().empty(); }
    // The family row of the selected type as detected (16F84 or 16F84A).
    const FamilyInfo& facts() const { return deviceInfo(SelectedType).facts(Is16F84A); }
};

}  // namespace kolbrix
