#pragma once

#include <iosfwd>

namespace kolbrix {

// Exit codes of kolbrix-cli.
enum ExitCode : int {
    ExitOk = 0,
    ExitMismatches = 1,
    ExitUsage = 2,
    ExitNoProgrammer = 3,
    ExitWrongChip = 4,
    ExitSimObjection = 5,  // the strict simulated chip objected to what the command sent
};

// The whole program on given streams. progressBar: draw the run gauge as a bar on err
// (main passes whether stderr is a terminal).
int runCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in, bool progressBar = false);

}  // namespace kolbrix
