#pragma once
// The factory calibration values a person may give back by hand, and the one check of such a
// value as typed: the command line's --osccal, --bandgap and --calword and the window's
// "Kalibrierwert" form take the same texts and refuse the same ones with the same reasons.

#include <optional>
#include <string>
#include <string_view>

#include "base/frontend.h"

namespace kolbrix {

// A typed value: the value when it is one of the kind, else what is wanted instead.
struct CalibrationEntry {
    std::optional<CalibrationValue> value;
    std::string problem;
};

// OSCCAL and the 16F88x word in hex, "0x" or "$" before it or nothing, at most four digits;
// the band-gap bits as one digit. Nothing is cut or guessed: a fifth digit is refused.
CalibrationEntry readCalibration(CalibrationKind kind, std::string_view text);
// Whether a value may go back onto a chip as the factory's: OSCCAL a RETLW 0x3400-0x34FF,
// band-gap bits 0-2, the word 0x0001-0x3FFE. The erased values (0x3FFF, bits 3) are what a
// lost value reads; a word of 0x0000 has every bit programmed, which no calibration is and
// no later write could mend (programming only clears bits).
bool fitsCalibration(CalibrationKind kind, unsigned value);
// The form a question shows: "0x34xx", "0-2", "0xNNNN".
std::string_view calibrationForm(CalibrationKind kind);
// The command line's option that gives it: "--osccal", "--bandgap", "--calword".
std::string_view calibrationOption(CalibrationKind kind);
// A value as the texts show it: hex words, the band-gap bits as a digit.
std::string calibrationValueText(CalibrationKind kind, unsigned value);

}  // namespace kolbrix
