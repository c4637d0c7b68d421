/*
 * Prepares box texts for display: turns carriage returns into line feeds for a terminal and picks
 * the translated text of a hand switch prompt.
 */
#include "base/frontend.h"

namespace kolbrix {

std::string boxTextLines(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\r')
            c = '\n';
    return out;
}

std::string_view promptText(PowerPrompt prompt)
{
    switch (prompt) {
    case PowerPrompt::Idle12VOff: return tx(kPromptIdle12V);
    case PowerPrompt::VppOn: return tx(kPromptVppOn);
    case PowerPrompt::VppOff: return tx(kPromptVppOff);
    }
    return {};
}

}  // namespace kolbrix
