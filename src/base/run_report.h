#pragma once

// What a chip operation reports about its run, as values, and how a person is shown it:
// the run gauge's steps and colour, the error statistics' labels, the verdict panel and the
// box and status texts. The Frontend's defaults use these, so the window, the command line
// and the trace show one wording.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/colour.h"
#include "base/text_catalogue.h"

namespace kolbrix {

// What the run gauge shows: 0..20 steps.
struct RunGaugeState {
    static constexpr int kMax = 20;
    bool visible = false;
    int progress = 0;
    Rgb colour = kGreen;
    bool operator==(const RunGaugeState&) const = default;
};

// How the running pass goes: a write pass starts well; a word that failed its read-back
// fails it until the gauge is reset.
enum class PassOutcome {
    Good,
    Failed
};

// The gauge from the progress reported: partway shows the share done in steps that never
// move back, all done fills it, anything else (nothing done, beyond the end, the end of the
// pass) hides and resets it.
class RunGaugeRules {
public:
    const RunGaugeState& progress(std::int32_t done, std::int32_t total);
    const RunGaugeState& ended();
    const RunGaugeState& outcome(PassOutcome outcome);
    const RunGaugeState& state() const { return state_; }

private:
    RunGaugeState state_;
};

// The three value labels of the error statistics box.
struct ErrorLabel {
    std::string text = "?";
    // Nothing: only the text changes and the label keeps the colour it had (ClearFehler).
    std::optional<Rgb> colour = kBlack;
    bool operator==(const ErrorLabel&) const = default;
};
struct ErrorDisplay {
    std::array<ErrorLabel, 3> labels;  // Program, Data, Config/ID
    bool operator==(const ErrorDisplay&) const = default;
};

// The mismatches of a run, per region; a region nobody could check counts 0 and shows "?".
struct RegionErrors {
    std::int32_t count = 0;
    bool checked = true;
};
struct RunErrors {
    RegionErrors program, data, configId;
    bool none() const { return program.count == 0 && data.count == 0 && configId.count == 0; }
};
// Labels of a finished run: the counts, red where not 0, "?" where unchecked.
ErrorDisplay errorDisplayFor(const RunErrors& errors);
// Labels after ClearFehler: all "?", each in the colour it had.
ErrorDisplay clearedErrorDisplay();

// The blinking "O.K.": three flashes, driven by a 400 ms timer.
class OkBlink {
public:
    static constexpr int kIntervalMs = 400;
    void OK()
    {
        count_ = 0;
        running_ = true;
    }
    // One timer tick; returns whether the label is visible afterwards.
    bool tick()
    {
        if (!running_)
            return false;
        visible_ = !visible_;
        if (++count_ > 5) {
            running_ = false;
            visible_ = false;
        }
        return visible_;
    }
    bool running() const { return running_; }
    bool visible() const { return visible_; }

private:
    int count_ = 0;
    bool running_ = false;
    bool visible_ = false;
};

// What the verdict panel says after a check.
enum class Verdict {
    None,  // the panel is cleared: the last check passed
    IdNotOk,
    ConfigNotOk,
    NoChip,  // no device ID answered
};
inline constexpr std::string_view kIdNotOk = txNoop("ID nicht OK");
inline constexpr std::string_view kConfigNotOk = txNoop("Configuration nicht OK");
inline constexpr std::string_view kNoChipDetected = txNoop("kein PIC erkannt, wähle PIC16F84");
// In the chosen language; empty for None.
std::string_view verdictText(Verdict verdict);

// Where a word read back differs from what it should be.
enum class MemoryRegion {
    Program,
    Eeprom,
    Configuration,
    Id
};
// How a build words a mismatch box: Full with the values after two blanks, Short as the
// earlier build says it (the program's values glued on, the others without values).
enum class MismatchWording {
    Full,
    Short
};
struct Mismatch {
    MemoryRegion region = MemoryRegion::Program;
    int address = 0;  // the image cell
    long expected = 0;
    long read = 0;
    MismatchWording wording = MismatchWording::Full;
};
// The box text, values in decimal.
std::string mismatchText(const Mismatch& m);

// What a detection found, for the status panels: the revision bits in decimal (nothing:
// no chip answered, shown "?") and the type's list text.
struct ChipDetection {
    bool found = false;
    std::optional<int> revision;
    std::string type;
    // Where "no chip" is said: in a box (the earlier build) or in the verdict panel.
    bool noChipInBox = false;
};
std::string revisionText(const ChipDetection& d);

// A factory calibration value as read from the chip: which one, where, and its value (the
// band-gap bits as 0-3).
enum class CalibrationKind {
    Osccal,
    BandGap,
    Word
};
struct CalibrationCell {
    CalibrationKind kind = CalibrationKind::Osccal;
    int address = 0;
    std::uint16_t value = 0;
};
using CalibrationReading = std::vector<CalibrationCell>;
// The values by name, as a person notes them ("OSCCAL 0x3480, Bandgap 2").
std::string calibrationValuesText(const CalibrationReading& reading);
// The line shown when they have been read before an erase.
std::string calibrationReadText(const CalibrationReading& reading);

}  // namespace kolbrix
