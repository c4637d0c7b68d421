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
};

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in);

}  // namespace kolbrix
