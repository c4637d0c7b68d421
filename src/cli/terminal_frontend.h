#pragma once

#include <iosfwd>
#include <string>

#include "base/frontend.h"

namespace kolbrix {

// Message boxes and status texts on the terminal. Hand-switch prompts wait for Enter
// when a person has to act on them. The run gauge becomes a one-line bar on a second
// stream (a terminal), the error statistics are kept until the command prints them.
class TerminalFrontend : public Frontend {
public:
    TerminalFrontend(std::ostream& out, std::istream& in) : out_(out), in_(in) {}
    void setWaitForPrompts(bool wait) { waitForPrompts_ = wait; }
    // --yes: a risk to accept is accepted without asking.
    void setAssumeYes(bool yes) { assumeYes_ = yes; }
    // Where what must outlive the run goes besides the output (a calibration at risk).
    void setErrorStream(std::ostream* err) { err_ = err; }
    // Where the progress bar goes; nullptr (the default) draws none.
    void setProgressStream(std::ostream* bar) { bar_ = bar; }

    void status(StatusPanel panel, std::string_view text) override;
    void address(int address) override;
    void powerPrompt(PowerPrompt prompt) override;
    void runGauge(const RunGaugeState& state) override;
    void errorStatistics(const ErrorDisplay& display) override { statistics_ = display; }
    void okBlink() override { okShown_ = true; }
    // Asks on the input for "j" ("y" in English); without an answer the risk is not taken.
    bool confirm(std::string_view text) override;
    // On the error stream as well: the output may go to a pipe nobody keeps.
    void calibrationAtRisk(std::string_view advice) override;

    const ErrorDisplay& statistics() const { return statistics_; }
    // The three rows of "Fehlerstatistik" as ShowFehler left them, then "O.K." when it blinked.
    void printStatistics();

    // Whether an answer to confirm() says yes: j or y in either language, yes in English.
    static bool isYes(std::string_view answer);
    // '\r' line breaks of a box as terminal lines.
    static std::string toLines(std::string_view text);
    // One frame of the bar: 20 steps like the gauge, the address being handled beside it.
    static std::string progressLine(const RunGaugeState& state, long address);

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    void clearBar();

    std::ostream& out_;
    std::istream& in_;
    std::ostream* bar_ = nullptr;
    std::ostream* err_ = nullptr;
    bool waitForPrompts_ = false;
    bool assumeYes_ = false;
    bool inputEnded_ = false;
    bool barDrawn_ = false;
    std::string lastFrame_;
    RunGaugeState drawn_;
    long drawnAddress_ = -1;
    static constexpr long kAddressStep = 64;
    RunGaugeState gauge_;
    long address_ = -1;
    ErrorDisplay statistics_;
    bool okShown_ = false;
};

}  // namespace kolbrix
