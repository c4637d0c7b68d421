#include "chip/calibration_value.h"

#include <cctype>

#include "base/hex_text.h"

namespace kolbrix {

namespace {

constexpr unsigned kErasedWord = 0x3FFF;
constexpr unsigned kErasedBandGap = 3;

std::string wanted(CalibrationKind kind)
{
    switch (kind) {
    case CalibrationKind::Osccal: return "erwartet den Kalibrierwert 0x3400 bis 0x34FF (RETLW)";
    case CalibrationKind::BandGap: return "erwartet die Bandgap-Bits 0, 1 oder 2";
    case CalibrationKind::Word: return "erwartet das Kalibrierwort 0x0001 bis 0x3FFE";
    }
    return {};
}

CalibrationEntry refused(CalibrationKind kind, const std::string& why)
{
    return {std::nullopt, why.empty() ? wanted(kind) : why + ", " + wanted(kind)};
}

// Why a value of the right length is none of the kind; empty when it is one.
std::string misfit(CalibrationKind kind, unsigned value)
{
    if (fitsCalibration(kind, value))
        return {};
    const std::string shown = calibrationValueText(kind, value);
    if (kind == CalibrationKind::BandGap)
        return value == kErasedBandGap ? "3 ist der gelöschte Wert" : shown + " passt nicht in zwei Bits";
    if (value == kErasedWord)
        return shown + " ist der gelöschte Wert";
    if (value > kErasedWord)
        return shown + " hat mehr als 14 Bit";
    if (kind == CalibrationKind::Osccal)
        return shown + " ist kein RETLW-Befehl";
    return shown + " ist kein Kalibrierwort (alle Bits programmiert)";
}

}  // namespace

bool fitsCalibration(CalibrationKind kind, unsigned value)
{
    switch (kind) {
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
    const bool hex = kind != CalibrationKind::BandGap;
    if (hex) {
        if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text.remove_prefix(2);
        else if (text[0] == '$')
            text.remove_prefix(1);
        if (text.empty())
            return refused(kind, "keine Ziffer");
    }
    unsigned value = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (hex ? !std::isxdigit(u) : !std::isdigit(u))
            return refused(kind, std::string(hex ? "keine Hexziffer: " : "keine Ziffer: ") + c);
        if (value <= 0xFFFF)
            value =
                value * (hex ? 16 : 10) + static_cast<unsigned>(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
    }
    const std::size_t most = hex ? 4 : 1;
    if (text.size() > most)
        return refused(kind,
                       "zu lang (" + std::to_string(text.size()) + " Ziffern, höchstens " + std::to_string(most) + ")");
    if (const std::string why = misfit(kind, value); !why.empty())
        return refused(kind, why);
    return {static_cast<CalibrationValue>(value), {}};
}

}  // namespace kolbrix
