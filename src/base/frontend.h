#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The two panels of the main window's status bar.
enum class StatusPanel {
    File = 0,  // file name, file errors and the address being handled
    Verdict = 1,  // programmer search, configuration, ID and detection verdicts
};

// The prompts of the hand switch: a box the program waits on while the person switches.
enum class PowerPrompt {
    Idle12VOff,
    VppOn,
    VppOff
};
inline constexpr std::string_view kPromptIdle12V = txNoop("12V ausschalten");
inline constexpr std::string_view kPromptVppOn = txNoop("+12V jetzt einschalten");
inline constexpr std::string_view kPromptVppOff = txNoop("+12V jetzt ausschalten");
// In the chosen language.
std::string_view promptText(PowerPrompt prompt);
// A box text for a terminal: its '\r' line breaks become '\n'.
std::string boxTextLines(std::string_view text);

// An open or save dialog: its title, filter and initial file name.
struct FileDialog {
    std::string_view title;
    std::string_view filter;
    std::string_view initialName;
};

// The kinds of factory calibration a person may give back: a 12F629/675, 16F630/676's OSCCAL
// word and band-gap bits, a 16F88x's word at 0x2009 (their forms: chip/calibration_value.h).
enum class CalibrationKind {
    Osccal,
    BandGap,
    Word
};
// A factory calibration value a chip no longer holds, asked for before an erase would lose
// it for good. It names the value and its place, so one question serves every part.
struct CalibrationQuestion {
    std::string text;  // why it is asked, '\r' line breaks
    std::string name;  // "OSCCAL"
    int address = 0;  // the program or configuration word that holds it
    CalibrationKind kind = CalibrationKind::Osccal;
};
using CalibrationValue = std::uint16_t;

// Everything an operation shows a person goes through here: the main window implements it
// with real widgets, the command line on the terminal, tests with a recorder.
class Frontend {
public:
    virtual ~Frontend() = default;
    // A blocking box with one OK button; returns when it is closed. '\r' is a line break.
    // Without a caption the box carries the program's title.
    void message(std::string_view text) { showMessage(text, {}); }
    void message(std::string_view text, std::string_view caption) { showMessage(text, caption); }
    virtual void status(StatusPanel panel, std::string_view text) = 0;
    // The address being handled, in decimal in the file panel.
    virtual void address(int address) { status(StatusPanel::File, std::to_string(address)); }
    // A prompt of the hand switch; the box returns once the person has switched.
    virtual void powerPrompt(PowerPrompt prompt) { message(promptText(prompt)); }
    // Displays a window repaints at once; programs without them ignore these.
    virtual void runGauge(const RunGaugeState& /*state*/) {}
    virtual void errorStatistics(const ErrorDisplay& /*display*/) {}
    // Blinking "O.K." after a run without errors.
    virtual void okBlink() {}
    // The "codeprotected" markers under the Flash and EEPROM labels.
    virtual void codeProtection(bool /*flash*/, bool /*eeprom*/) {}
    // The file dialogs; nothing when cancelled. Programs without dialogs cancel.
    virtual std::optional<std::string> chooseOpenFile(const FileDialog& /*dialog*/) { return std::nullopt; }
    virtual std::optional<std::string> chooseSaveFile(const FileDialog& /*dialog*/) { return std::nullopt; }
    // Hands a web address to the desktop's browser; the outcome is not reported.
    virtual void openWebAddress(std::string_view /*address*/) {}
    // A change in how a command goes, in the verdict panel; a trace keeps it as a message.
    virtual void note(std::string_view text) { status(StatusPanel::Verdict, text); }
    // A risk the person must accept: true goes on. Without a yes/no box the text is shown
    // in a box and taken as accepted.
    virtual bool confirm(std::string_view text)
    {
        message(text);
        return true;
    }
    // A lost calibration value by hand; nothing when nobody gives one (the command is then
    // refused). Only a value that fits the question comes back.
    virtual std::optional<CalibrationValue> askCalibration(const CalibrationQuestion& /*question*/)
    {
        return std::nullopt;
    }
    // Whether askCalibration asks a person at all; where not, the texts name the options.
    virtual bool asksCalibration() const { return false; }
    // The factory calibration read before an erase, for the person to note and copy.
    virtual void calibrationRead(std::string_view text) { note(text); }
    // The calibration is off the chip (a command stopped between the erase and the write-back,
    // or the write-back failed its check): what restores it. It must outlive the run: on
    // stderr, and in the window a box once the chip is off.
    virtual void calibrationAtRisk(std::string_view advice) { note(advice); }

protected:
    virtual void showMessage(std::string_view text, std::string_view caption) = 0;
};

// Passes everything to another frontend; decorators override what they add.
class ForwardingFrontend : public Frontend {
public:
    explicit ForwardingFrontend(Frontend& inner) : inner_(inner) {}
    void status(StatusPanel panel, std::string_view text) override { inner_.status(panel, text); }
    void address(int address) override { inner_.address(address); }
    void powerPrompt(PowerPrompt prompt) override { inner_.powerPrompt(prompt); }
    void runGauge(const RunGaugeState& s) override { inner_.runGauge(s); }
    void errorStatistics(const ErrorDisplay& d) override { inner_.errorStatistics(d); }
    void okBlink() override { inner_.okBlink(); }
    void codeProtection(bool flash, bool eeprom) override { inner_.codeProtection(flash, eeprom); }
    std::optional<std::string> chooseOpenFile(const FileDialog& d) override { return inner_.chooseOpenFile(d); }
    std::optional<std::string> chooseSaveFile(const FileDialog& d) override { return inner_.chooseSaveFile(d); }
    void openWebAddress(std::string_view address) override { inner_.openWebAddress(address); }
    void note(std::string_view text) override { inner_.note(text); }
    bool confirm(std::string_view text) override { return inner_.confirm(text); }
    std::optional<CalibrationValue> askCalibration(const CalibrationQuestion& q) override
    {
        return inner_.askCalibration(q);
    }
    bool asksCalibration() const override { return inner_.asksCalibration(); }
    void calibrationRead(std::string_view text) override { inner_.calibrationRead(text); }
    void calibrationAtRisk(std::string_view advice) override { inner_.calibrationAtRisk(advice); }

protected:
    void showMessage(std::string_view text, std::string_view caption) override { inner_.message(text, caption); }
    Frontend& inner() { return inner_; }

private:
    Frontend& inner_;
};

}  // namespace kolbrix
