// The +12 V prompts of a hand-switched board on the terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "base/text_catalogue.h"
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

// A risk to accept: English asks for y, and a script's j or y is taken in either language;
// German takes what it always took.
TEST(TerminalPrompt, ConfirmTakesTheAnswersOfBothLanguages)
{
    struct Case {
        Language language;
        const char* answer;
        bool yes;
    };
    const Case cases[] = {
        {Language::German, "j", true},   {Language::German, "ja", true},  {Language::German, "Y", true},
        {Language::German, "yes", false}, {Language::German, "n", false}, {Language::German, "", false},
        {Language::English, "y", true},  {Language::English, "yes", true}, {Language::English, "j", true},
        {Language::English, "n", false}, {Language::English, "no", false}, {Language::English, "", false},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        std::ostringstream out;
        std::istringstream in(std::string(c.answer) + "\n");
        TerminalFrontend terminal(out, in);
        EXPECT_EQ(terminal.confirm("Risiko"), c.yes) << c.answer;
        EXPECT_NE(out.str().find(c.language == Language::English ? "Go on? [y/N] " : "Weitermachen? [j/N] "),
                  std::string::npos)
            << out.str();
    }
    setLanguage(Language::German);
}

}  // namespace
}  // namespace kolbrix::testing
