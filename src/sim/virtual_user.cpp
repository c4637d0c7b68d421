#include "sim/virtual_user.h"

#include "link/hardware_settings.h"

namespace kolbrix::sim {

void VirtualUser::message(std::string_view text, std::string_view caption)
{
    inner().message(text, caption);
    // The switch is thrown once the box is closed, as a person would.
    if (text == kPromptVppOn)
        board_.setManualVpp(true);
    else if (text == kPromptVppOff || text == kPromptIdle12V)
        board_.setManualVpp(false);
}

}  // namespace kolbrix::sim
