#pragma once
// The families, parts, type list entries and "/p" switches as the parts files give them: the
// built-in resources/parts/pic14.toml, embedded in the programs, and a user's own files read
// over it. family.h, device_table.h and type_switches.h answer from the catalogue in use.

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chip/type_switches.h"

namespace kolbrix {

// One parts file: its name (for the errors) and its text.
struct PartsSource {
    std::string name;
    std::string text;
};

class PartsCatalogue {
public:
    std::span<const FamilyInfo> families() const { return families_; }
    std::span<const PartInfo> parts() const { return parts_; }
    std::span<const DeviceInfo> types() const { return types_; }
    std::span<const TypeSwitch> switches() const { return switches_; }
    const FamilyInfo& family(PicFamily family, bool is16F84A) const;

private:
    friend class CatalogueBuilder;
    std::deque<std::string> texts_;  // what the string_views of the rows point into
    std::vector<FamilyInfo> families_;
    std::vector<PartInfo> parts_;
    std::vector<DeviceInfo> types_;
    std::vector<TypeSwitch> switches_;
    std::deque<PanelLayout> panels_;
    std::deque<ItemTexts> itemTexts_;
    // Per PicFamily: the family row, and the 16F84A's row of the 16F84 layout.
    std::vector<std::size_t> familyIndex_;
    std::size_t family84A_ = 0;
};

// The built-in file's text, as it was when the programs were built.
std::string_view builtInPartsText();
inline constexpr std::string_view kBuiltInPartsName = "pic14.toml";

// The built-in file and the user's files over it, in order; the first fault as a German text
// ("FILE, Zeile N: ..."). A user's file may add parts of the known families and change the
// fields of known parts, nothing else.
std::variant<std::unique_ptr<const PartsCatalogue>, std::string>
readPartsCatalogue(std::span<const PartsSource> userFiles = {});

// The catalogue every lookup answers from: the built-in file, read on first use, until
// usePartsCatalogue() puts another in its place (at start-up, before any thread; nothing:
// the built-in one again).
const PartsCatalogue& partsCatalogue();
void usePartsCatalogue(std::unique_ptr<const PartsCatalogue> catalogue);

}  // namespace kolbrix
