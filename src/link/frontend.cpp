/*
 * Maps each power prompt to its fixed text; a value outside the cases gives an empty view.
 */
#include "link/frontend.h"

namespace kolbrix {

std::string_view promptText(PowerPrompt prompt)
{
    switch (prompt) {
    case PowerPrompt::Idle12VOff: return kPromptIdle12V;
    case PowerPrompt::VppOn: return kPromptVppOn;
    case PowerPrompt::VppOff: return kPromptVppOff;
    }
    return {};
}

}  // namespace kolbrix
