#include "sim/virtual_user.h"

namespace kolbrix::sim {

void VirtualUser::powerPrompt(PowerPrompt prompt)
{
    inner().powerPrompt(prompt);
    // The switch is thrown once the box is closed, as a person would.
    board_.setManualVpp(prompt == PowerPrompt::VppOn);
}

}  // namespace kolbrix::sim
