/*
 * Validates option texts: each check returns an empty string for a good value and a German reason
 * otherwise. The two parse functions test and convert in one step, and the matching checks call
 * them, so check and conversion cannot disagree.
 */
#include "cli/option_checks.h"

#include "chip/family.h"
#include "chip/type_switches.h"
#include "image/memory_image.h"

namespace kolbrix {

std::string typeOptionProblem(const std::string& value)
{
    return typeSwitchByName(value) ? std::string() : "unbekannter PIC-Typ (Liste: kolbrix-cli types)";
}

std::string configOptionProblem(const std::string& value)
{
    return value == "file" || parseConfigWord(value) ? std::string() : "erwartet file oder ein Wort 0x0000 bis 0x3FFF";
}

std::optional<std::uint16_t> parseOsccal(const std::string& value)
{
    const auto word = parseConfigWord(value);
    // 0x3000 parses as a word but is refused here, because only 0x3400 to 0x34FF encode RETLW.
    if (!word || !isRetlw(word->value()))
        return std::nullopt;
    return word->value();
}

std::string osccalOptionProblem(const std::string& value)
{
    return parseOsccal(value) ? std::string() : "erwartet den Kalibrierwert 0x3400 bis 0x34FF (RETLW)";
}

std::optional<std::uint16_t> parseCalibrationWord(const std::string& value)
{
    const auto word = parseConfigWord(value);
    if (!word || word->value() == 0x3FFF)
        return std::nullopt;
    return word->value();
}

std::string calibrationWordOptionProblem(const std::string& value)
{
    return parseCalibrationWord(value) ? std::string() : "erwartet das Kalibrierwort 0x0000 bis 0x3FFE";
}

std::string bandGapOptionProblem(const std::string& value)
{
    // The size test rejects an empty text and longer ones such as "12" before the digit is looked
    // at.
    return value.size() == 1 && value[0] >= '0' && value[0] <= '3' ? std::string() : "erwartet 0, 1, 2 oder 3";
}

}  // namespace kolbrix
