#pragma once

#include "base/frontend.h"
#include "sim/virtual_board.h"

namespace kolbrix::sim {

// Stands in for the person at a hand-switched board: reads the prompts passing through to
// the real frontend and works the Vpp switch as asked.
class VirtualUser final : public ForwardingFrontend {
public:
    VirtualUser(Frontend& inner, VirtualBoard& board) : ForwardingFrontend(inner), board_(board) {}
    void powerPrompt(PowerPrompt prompt) override;

private:
    VirtualBoard& board_;
};

}  // namespace kolbrix::sim
