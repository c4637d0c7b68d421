/*
 * Each check hands the value to the parser or lookup that knows its format and passes on only the
 * problem text, dropping any parsed result, so callers have to parse the value again.
 */
#include "cli/option_checks.h"

#include "base/text_catalogue.h"
#include "chip/calibration_value.h"
#include "chip/family.h"
#include "chip/type_switches.h"
#include "image/memory_image.h"

namespace kolbrix {

std::string typeOptionProblem(const std::string& value)
{
    return typeSwitchByName(value) ? std::string() : std::string(tx("unbekannter PIC-Typ (Liste: kolbrix-cli types)"));
}

std::string configOptionProblem(const std::string& value)
{
    // "file" is matched exactly, in lower case; anything else has to parse as a configuration
    // word.
    return value == "file" || parseConfigWord(value) ? std::string()
                                                     : std::string(tx("erwartet file oder ein Wort 0x0000 bis 0x3FFF"));
}

std::string osccalOptionProblem(const std::string& value)
{
    return readCalibration(CalibrationKind::Osccal, value).problem;
}

std::string calibrationWordOptionProblem(const std::string& value)
{
    return readCalibration(CalibrationKind::Word, value).problem;
}

std::string bandGapOptionProblem(const std::string& value)
{
    return readCalibration(CalibrationKind::BandGap, value).problem;
}

}  // namespace kolbrix
