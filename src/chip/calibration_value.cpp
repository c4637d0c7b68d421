/*
 * Reads, checks and formats calibration values of three kinds. Typed text is trimmed, freed of a
 * hex prefix, converted digit by digit and checked for length before its value is judged. Every
 * refusal passes through one helper that joins the reason to a sentence saying what was expected.
 * The accepted values are defined in fitsCalibration alone, which the explaining code asks first,
 * so verdict and reason cannot disagree.
 */
#include "chip/calibration_value.h"

#include <cctype>

#include "base/hex_text.h"
#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

// All 14 bits set. The checks use it both as a forbidden value and as the upper limit.
constexpr unsigned kErasedWord = 0x3FFF;
constexpr unsigned kErasedBandGap = 3;

struct Wanted {
    std::string_view alone;
    std::string_view withReason;  // %1: why the text is none
};

Wanted wanted(CalibrationKind kind)
{
    switch (kind) {
    case CalibrationKind::Osccal:
        return {txNoop("erwartet den Kalibrierwert 0x3400 bis 0x34FF (RETLW)"),
                txNoop("%1, erwartet den Kalibrierwert 0x3400 bis 0x34FF (RETLW)")};
    case CalibrationKind::BandGap:
        return {txNoop("erwartet die Bandgap-Bits 0, 1 oder 2"), txNoop("%1, erwartet die Bandgap-Bits 0, 1 oder 2")};
    case CalibrationKind::Word:
        return {txNoop("erwartet das Kalibrierwort 0x0001 bis 0x3FFE"),
                txNoop("%1, erwartet das Kalibrierwort 0x0001 bis 0x3FFE")};
    }
    return {};
}

CalibrationEntry refused(CalibrationKind kind, const std::string& why)
{
    const Wanted w = wanted(kind);
    // The reason arrives already translated and is inserted as a value, so a percent sign the user
    // typed is not taken for a placeholder.
    return {std::nullopt, why.empty() ? std::string(tx(w.alone)) : tx(w.withReason, why)};
}

// Why a value of the right length is none of the kind; empty when it is one.
std::string misfit(CalibrationKind kind, unsigned value)
{
    if (fitsCalibration(kind, value))
        return {};
    const std::string shown = calibrationValueText(kind, value);
    // Only values from 3 up get here: 3 is the erased pair of bits, anything larger needs a third
    // bit.
    if (kind == CalibrationKind::BandGap)
        return value == kErasedBandGap ? tx("%1 ist der gelöschte Wert", shown) : tx("%1 passt nicht in zwei Bits", shown);
    if (value == kErasedWord)
        return tx("%1 ist der gelöschte Wert", shown);
    if (value > kErasedWord)
        return tx("%1 hat mehr als 14 Bit", shown);
    if (kind == CalibrationKind::Osccal)
        return tx("%1 ist kein RETLW-Befehl", shown);
    // For a calibration word only 0 is left at this point, hence the wording.
    return tx("%1 ist kein Kalibrierwort (alle Bits programmiert)", shown);
}

}  // namespace

bool fitsCalibration(CalibrationKind kind, unsigned value)
{
    switch (kind) {
    // Clears the low byte and keeps all higher bits: 0x34A7 becomes 0x3400 and fits, 0x134A7
    // becomes 0x13400 and does not.
    case CalibrationKind::Osccal: return (value & ~0xFFu) == 0x3400;
    case CalibrationKind::BandGap: return value < kErasedBandGap;
    case CalibrationKind::Word: return value != 0 && value < kErasedWord;
    }
    return false;
}

std::string_view calibrationForm(CalibrationKind kind)
{
    switch (kind) {
    case CalibrationKind::Osccal: return "0x34xx";
    case CalibrationKind::BandGap: return "0-2";
    case CalibrationKind::Word: return "0xNNNN";
    }
    return {};
}

std::string_view calibrationOption(CalibrationKind kind)
{
    switch (kind) {
    case CalibrationKind::Osccal: return "--osccal";
    case CalibrationKind::BandGap: return "--bandgap";
    case CalibrationKind::Word: return "--calword";
    }
    return {};
}

std::string calibrationValueText(CalibrationKind kind, unsigned value)
{
    return kind == CalibrationKind::BandGap ? std::to_string(value) : hexText(value, 4);
}

CalibrationEntry readCalibration(CalibrationKind kind, std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty())
        return refused(kind, {});
    // Band-gap input is decimal and takes no prefix, so "0x1" is refused there at the x.
    const bool hex = kind != CalibrationKind::BandGap;
    if (hex) {
        if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text.remove_prefix(2);
        else if (text[0] == '$')
            text.remove_prefix(1);
        if (text.empty())
            return refused(kind, std::string(tx("keine Ziffer")));
    }
    unsigned value = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (hex ? !std::isxdigit(u) : !std::isdigit(u))
            return refused(kind, hex ? tx("keine Hexziffer: %1", std::string(1, c)) : tx("keine Ziffer: %1", std::string(1, c)));
        // Stops adding digits once the value exceeds 0xFFFF, so long input cannot overflow: the
        // largest result is 0xFFFF * 16 + 15 = 0xFFFFF. The loop still runs on, so a wrong
        // character is reported before excess length.
        if (value <= 0xFFFF)
            value =
                value * (hex ? 16 : 10) + static_cast<unsigned>(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
    }
    const std::size_t most = hex ? 4 : 1;
    // Counts digits, not size, so leading zeros matter: "034FF" is refused with five digits
    // although its value would fit.
    if (text.size() > most)
        return refused(kind, tx("zu lang (%1 Ziffern, höchstens %2)", std::to_string(text.size()), std::to_string(most)));
    if (const std::string why = misfit(kind, value); !why.empty())
        return refused(kind, why);
    return {static_cast<CalibrationValue>(value), {}};
}

}  // namespace kolbrix
