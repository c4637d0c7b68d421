#pragma once
// Checks of option values as the option parser calls them: an empty text when the value is
// good, else why not, in German.

#include <cstdint>
#include <optional>
#include <string>

namespace kolbrix {

// --type: a name of the "/p" type switches.
std::string typeOptionProblem(const std::string& value);
// --config: "file" or a word 0x0000-0x3FFF.
std::string configOptionProblem(const std::string& value);
// --osccal: the calibration word RETLW k, 0x3400-0x34FF.
std::optional<std::uint16_t> parseOsccal(const std::string& value);
std::string osccalOptionProblem(const std::string& value);
// --calword: the 16F88x calibration word at 0x2009, any word but the erased 0x3FFF.
std::optional<std::uint16_t> parseCalibrationWord(const std::string& value);
std::string calibrationWordOptionProblem(const std::string& value);
// --bandgap: 0-3.
std::string bandGapOptionProblem(const std::string& value);

}  // namespace kolbrix
