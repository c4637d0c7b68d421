/*
 * Turns the results of a chip run into what a person sees: gauge steps and colour, error labels,
 * and message texts in the chosen language. The gauge rules keep state between calls, so progress
 * builds up until a reset; the other functions depend only on their arguments. Message texts go
 * through tx, which fills numbered placeholders with values already formatted as decimal or hex.
 */
#include "base/run_report.h"

#include <algorithm>

#include "base/hex_text.h"

namespace kolbrix {

// The returned reference is to the member itself, so a later call changes what the caller sees
// through it.
const RunGaugeState& RunGaugeRules::progress(std::int32_t done, std::int32_t total)
{
    if (done != 0 && done < total) {
        state_.visible = true;
        // The division is done in double and the result cut down: 7 of 30 gives 4.67, so 4 steps.
        const int steps = static_cast<int>(static_cast<double>(done) / total * RunGaugeState::kMax);
        // A lower share than before, for instance after total grows, keeps the old step; only
        // ended() takes it back.
        state_.progress = std::max(state_.progress, std::min(steps, RunGaugeState::kMax));
        return state_;
    }
    // Also reached with 0 of 0. Visibility is left as it was.
    if (done == total) {
        state_.progress = RunGaugeState::kMax;
        return state_;
    }
    return ended();
}

const RunGaugeState& RunGaugeRules::ended()
{
    // The default state is hidden, at 0 and green, so a red from a failed pass goes too.
    state_ = RunGaugeState{};
    return state_;
}

const RunGaugeState& RunGaugeRules::outcome(PassOutcome outcome)
{
    state_.colour = outcome == PassOutcome::Failed ? kRed : kGreen;
    return state_;
}

ErrorDisplay errorDisplayFor(const RunErrors& errors)
{
    // Same order as ErrorDisplay::labels, and one entry per label, since the loop is bounded by
    // the labels.
    const RegionErrors* regions[3] = {&errors.program, &errors.data, &errors.configId};
    ErrorDisplay d;
    for (std::size_t i = 0; i < d.labels.size(); ++i) {
        d.labels[i].colour = regions[i]->count != 0 ? kRed : kBlack;
        d.labels[i].text = regions[i]->checked ? std::to_string(regions[i]->count) : "?";
    }
    return d;
}

ErrorDisplay clearedErrorDisplay()
{
    ErrorDisplay d;  // "?" in every label
    // The default colour is black, which would repaint the label; no value leaves it alone.
    for (ErrorLabel& l : d.labels)
        l.colour = std::nullopt;
    return d;
}

std::string_view verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::None: return {};
    case Verdict::IdNotOk: return tx(kIdNotOk);
    case Verdict::ConfigNotOk: return tx(kConfigNotOk);
    case Verdict::NoChip: return tx(kNoChipDetected);
    }
    return {};
}

namespace {
// The boxes of a failed read-back by region; the earlier build words three of them its own
// way, and writes no IDs.
struct MismatchTexts {
    MemoryRegion region;
    std::string_view full;
    std::string_view brief;
};
constexpr MismatchTexts kMismatchTexts[] = {
    {MemoryRegion::Program, txNoop("Programmbrennen wegen eines Fehlers abgebrochen!  %1: %2 -> %3"),
     txNoop("Programmbrennen wegen eines Fehlers abgebrochen!%1: %2 -> %3")},
    {MemoryRegion::Eeprom, txNoop("EEPROM-Brennen wegen eines Fehlers abgebrochen!  %1: %2 -> %3"),
     txNoop("EEPROM-Brennen wegen eines Fehlers abgebrochen")},
    {MemoryRegion::Configuration, txNoop("Brennen der Configuration fehlgeschlagen!  %1: %2 -> %3"),
     txNoop("Brennen der Configuration fehlgeschlagen!")},
    {MemoryRegion::Id, txNoop("Brennen der ID fehlgeschlagen!  %1: %2 -> %3"),
     txNoop("Brennen der ID fehlgeschlagen!  %1: %2 -> %3")},
};
}  // namespace

std::string mismatchText(const Mismatch& m)
{
    const auto* row = std::find_if(std::begin(kMismatchTexts), std::end(kMismatchTexts),
                                   [&](const MismatchTexts& t) { return t.region == m.region; });
    if (row == std::end(kMismatchTexts))
        return {};
    // The argument order is fixed by the placeholders: address 5, expected 255, read 0 ends in "5:
    // 255 -> 0".
    return tx(m.wording == MismatchWording::Full ? row->full : row->brief, std::to_string(m.address),
              std::to_string(m.expected), std::to_string(m.read));
}

std::string revisionText(const ChipDetection& d)
{
    return tx("Chip-Revision: %1", d.revision ? std::to_string(*d.revision) : std::string("?"));
}

std::string calibrationValuesText(const CalibrationReading& reading)
{
    std::vector<std::string> words;
    std::optional<std::uint16_t> osccal;
    int bandGap = 0;
    for (const CalibrationCell& c : reading) {
        switch (c.kind) {
        case CalibrationKind::Osccal: osccal = c.value; break;
        case CalibrationKind::BandGap: bandGap = c.value; break;
        case CalibrationKind::Word: words.push_back(hexText(c.value, 4)); break;
        }
    }
    // Tests presence, not value, so an OSCCAL of 0 is still shown, and it takes precedence over
    // any plain words.
    if (osccal)
        return tx("OSCCAL %1, Bandgap %2", hexText(*osccal, 4), std::to_string(bandGap));
    if (words.size() > 1)
        return tx("Kalibrierwörter %1, %2", words[0], words[1]);
    // An empty reading ends here and shows "?".
    return tx("Kalibrierwort %1", words.empty() ? std::string("?") : words[0]);
}

std::string calibrationReadText(const CalibrationReading& reading)
{
    return tx("Kalibrierwert vor dem Löschen: %1", calibrationValuesText(reading));
}

}  // namespace kolbrix
