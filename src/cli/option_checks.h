#pragma once
// Checks of option values as the option parser calls them: an empty text when the value is
// good, else why not, in the chosen language.

#include <cstdint>
#include <optional>
#include <string>

namespace kolbrix {

// --type: a name of the "/p" type switches.
std::string typeOptionProblem(const std::string& value);
// --config: "file" or a word 0x0000-0x3FFF.
std::string configOptionProblem(const std::string& value);
// --osccal, --calword, --bandgap: the form's check of a calibration value typed by hand
// (chip/calibration_value.h), so the option and the window take the same values.
std::string osccalOptionProblem(const std::string& value);
std::string calibrationWordOptionProblem(const std::string& value);
std::string bandGapOptionProblem(const std::string& value);

}  // namespace kolbrix
