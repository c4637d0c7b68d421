#include "cli/terminal_frontend.h"

#include <istream>
#include <ostream>

#include "link/hardware_settings.h"

namespace kolbrix {

std::string TerminalFrontend::toLines(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += (c == '\r') ? '\n' : c;
    return out;
}

void TerminalFrontend::message(std::string_view text, std::string_view caption)
{
    if (!caption.empty())
        out_ << caption << ": ";
    out_ << toLines(text) << '\n';
    const bool prompt = text == kPromptVppOn || text == kPromptVppOff || text == kPromptIdle12V;
    if (prompt && waitForPrompts_) {
        out_ << "(Enter drücken, wenn erledigt)" << std::flush;
        std::string ignored;
        std::getline(in_, ignored);
    }
}

void TerminalFrontend::status(int panel, std::string_view text)
{
    // Panel 0 carries the address being handled; the progress bar shows that instead.
    if (panel == 1 && !text.empty())
        out_ << text << '\n';
}

}  // namespace kolbrix
