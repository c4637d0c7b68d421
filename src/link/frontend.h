#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolbrix {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kBlack{0, 0, 0};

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
    Rgb colour = kBlack;
    bool operator==(const ErrorLabel&) const = default;
};
struct ErrorDisplay {
    std::array<ErrorLabel, 3> labels; // Program, Data, Config/ID
    bool operator==(const ErrorDisplay&) const = default;
};

// Everything an operation shows a person goes through here: the main window implements it
// with real widgets, the command line on the terminal, tests with a recorder.
class Frontend {
public:
    virtual ~Frontend() = default;
    // A blocking box with one OK button; returns when it is closed. '\r' is a line break.
    virtual void message(std::string_view text, std::string_view caption = {}) = 0;
    // Status bar: panel 0 file name and progress, panel 1 search and verdicts.
    virtual void status(int panel, std::string_view text) = 0;
    // Displays a window repaints at once; programs without them ignore these.
    virtual void runGauge(const RunGaugeState& /*state*/) {}
    virtual void errorStatistics(const ErrorDisplay& /*display*/) {}
    // Blinking "O.K." after a run without errors.
    virtual void okBlink() {}
    // The "codeprotected" markers under the Flash and EEPROM labels.
    virtual void codeProtection(bool /*flash*/, bool /*eeprom*/) {}
};

// Passes everything to another frontend; decorators override what they add.
class ForwardingFrontend : public Frontend {
public:
    explicit ForwardingFrontend(Frontend& inner) : inner_(inner) {}
    void message(std::string_view text, std::string_view caption = {}) override { inner_.message(text, caption); }
    void status(int panel, std::string_view text) override { inner_.status(panel, text); }
    void runGauge(const RunGaugeState& s) override { inner_.runGauge(s); }
    void errorStatistics(const ErrorDisplay& d) override { inner_.errorStatistics(d); }
    void okBlink() override { inner_.okBlink(); }
    void codeProtection(bool flash, bool eeprom) override { inner_.codeProtection(flash, eeprom); }

protected:
    Frontend& inner() { return inner_; }

private:
    Frontend& inner_;
};

}  // namespace kolbrix
