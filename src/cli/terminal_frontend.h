#pragma once

#include <iosfwd>
#include <string>

#include "link/frontend.h"

namespace kolbrix {

// Message boxes and status texts on the terminal. Hand-switch prompts wait for Enter
// when a person has to act on them.
class TerminalFrontend : public Frontend {
public:
    TerminalFrontend(std::ostream& out, std::istream& in) : out_(out), in_(in) {}
    void setWaitForPrompts(bool wait) { waitForPrompts_ = wait; }
    void message(std::string_view text, std::string_view caption = {}) override;
    void status(int panel, std::string_view text) override;

    // '\r' line breaks of a box as terminal lines.
    static std::string toLines(std::string_view text);

private:
    std::ostream& out_;
    std::istream& in_;
    bool waitForPrompts_ = false;
};

}  // namespace kolbrix
