// The +12 V prompts of a hand-switched board on the terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/terminal_frontend.h"
#include "link/programmer_link.h"

namespace kolbrix::testing {
namespace {

TEST(TerminalPrompt, EndOfInputStopsTheCommandOnceAndLaterPromptsGoOn)
{
    std::ostringstream out;
    std::istringstream in("\n");  // one Enter, then nothing
    TerminalFrontend terminal(out, in);
    terminal.setWaitForPrompts(true);
    terminal.powerPrompt(PowerPrompt::VppOn);  // confirmed by the Enter
    try {
        terminal.powerPrompt(PowerPrompt::VppOff);
        FAIL() << "a prompt nobody can confirm must stop the command";
    } catch (const CommandStopped& stop) {
        EXPECT_EQ(stop.signal(), 0);
    }
    // Powering down after the stop prompts again without waiting or throwing.
    terminal.powerPrompt(PowerPrompt::VppOff);
    EXPECT_EQ(out.str(),
              "+12V jetzt einschalten\n(Enter drücken, wenn erledigt)"
              "+12V jetzt ausschalten\n(Enter drücken, wenn erledigt)\n"
              "+12V jetzt ausschalten\n");
}

}  // namespace
}  // namespace kolbrix::testing
