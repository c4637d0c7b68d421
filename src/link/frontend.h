#pragma once

#include <string>
#include <string_view>

namespace kolbrix {

// Everything an operation shows a person goes through here: the main window implements it
// with real widgets, the command line on the terminal, tests with a recorder.
class Frontend {
public:
    virtual ~Frontend() = default;
    // A blocking box with one OK button; returns when it is closed. '\r' is a line break.
    virtual void message(std::string_view text, std::string_view caption = {}) = 0;
    // Status bar: panel 0 file name and progress, panel 1 search and verdicts.
    virtual void status(int panel, std::string_view text) = 0;
};

}  // namespace kolbrix
