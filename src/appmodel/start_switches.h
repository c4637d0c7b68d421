#pragma once

// The program's own "/" switches of the command line, parsed once: "/f<path>" loads a HEX
// file, "/p<type>" selects a type, "/reass" shows the disassembler button. Start-up runs
// them in their order; the command line builds them directly.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chip/type_switches.h"

namespace kolbrix {

struct StartSwitch {
    enum class Kind {
        File,
        Type,
        Reass
    };
    Kind kind;
    std::string file;  // File: what follows "/f"
    // Type: nothing for a name the list does not know; the type change then re-applies the
    // current type.
    std::optional<TypeSwitch> type;

    static StartSwitch loadFile(std::string path) { return {Kind::File, std::move(path), std::nullopt}; }
    static StartSwitch selectType(std::optional<TypeSwitch> t) { return {Kind::Type, {}, t}; }
    static StartSwitch reass() { return {Kind::Reass, {}, std::nullopt}; }
};

// Arguments that are no "/" switch, or none of ours, are left out; letters in any case.
// Without successors (build 1.8d keeps its eight types) a switch naming one of the newer
// parts is as unknown as any misspelt one.
std::vector<StartSwitch> parseStartSwitches(std::span<const std::string> arguments, bool successors);
// The type switches the parser takes, in the order of the switch table: what --help lists.
std::vector<TypeSwitch> knownTypeSwitches(bool successors);
// The file the last "/f" names; empty when there is none.
std::string startFile(std::span<const StartSwitch> switches);

}  // namespace kolbrix
