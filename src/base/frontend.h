#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/colour.h"
#include "base/run_report.h"
#include "base/text_catalogue.h"

namespace kolbrix {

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

// The factory calibration a person may give back (the kinds: run_report.h; their forms:
// chip/calibration_value.h).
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

    // What an operation reports about its run, as values. The defaults show it through the
    // calls above (run_report.h has the texts and the gauge's rules), so every program and
    // the trace show one wording; a program may show an event its own way instead.
    // How far the running pass is: done of total.
    virtual void progress(std::int32_t done, std::int32_t total) { runGauge(gauge_.progress(done, total)); }
    // The pass is over: the gauge goes.
    virtual void progressEnded() { runGauge(gauge_.ended()); }
    virtual void passOutcome(PassOutcome outcome) { runGauge(gauge_.outcome(outcome)); }
    // The error statistics: cleared before a run, the counts after it, "O.K." when none.
    virtual void errorsCleared() { errorStatistics(clearedErrorDisplay()); }
    virtual void runErrors(const RunErrors& errors)
    {
        errorStatistics(errorDisplayFor(errors));
        if (errors.none())
            okBlink();
    }
    virtual void verdict(Verdict v) { status(StatusPanel::Verdict, verdictText(v)); }
    // A word read back that differs: a box.
    virtual void mismatch(const Mismatch& m) { message(mismatchText(m)); }
    virtual void chipDetected(const ChipDetection& d)
    {
        if (!d.found && d.noChipInBox)
            message(verdictText(Verdict::NoChip));
        else if (!d.found)
            verdict(Verdict::NoChip);
        status(StatusPanel::File, revisionText(d));
    }
    // The factory calibration read before an erase.
    virtual void calibrationValues(const CalibrationReading& reading) { calibrationRead(calibrationReadText(reading)); }

protected:
    virtual void showMessage(std::string_view text, std::string_view caption) = 0;

private:
    RunGaugeRules gauge_;
};

// Passes everything to another frontend; decorators override what they add. The run's
// events are not passed on: they are shown here, so the inner frontends see the texts and
// the gauge as the person does.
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
