#pragma once

#include <string>
#include <vector>

#include "runtime/port_environment.h"

namespace CLI {
class App;
}

namespace kolbrix {

// The port options of every program (--port, --sim-lpt, --parport, --trace) on a CLI11
// parser, with the same names, checks and help texts everywhere.
struct PortOptionArgs {
    PortOptions port;
    std::string simLpt = "1";
    std::vector<std::string> parports;
};

void addPortOptions(CLI::App& app, PortOptionArgs& args);
// Moves the checked option texts into args.port; call after a successful parse.
void applyPortOptions(PortOptionArgs& args);

}  // namespace kolbrix
