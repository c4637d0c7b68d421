#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/command_line.h"
#include "runtime/port_environment.h"

namespace kolbrix {

// The port options of every program (--port, --sim-lpt, --parport, --trace) on its command
// line, with the same names, checks and help texts everywhere.
struct PortOptionArgs {
    PortOptions port;
    std::string simLpt = "1";
    std::string simClock = "virtual";
    std::vector<std::string> parports;
    std::vector<std::string> partsFiles;  // read beforehand (userPartsFiles)
    // The options as registered, to tell given ones from defaults.
    std::vector<CommandOption> simOptions;
    std::optional<CommandOption> parportOption;
};

void addPortOptions(CommandLine& app, PortOptionArgs& args);
// Moves the checked option texts into args.port; call after a successful parse.
void applyPortOptions(PortOptionArgs& args);
// An option given that the chosen --port does not use, as a German usage error; nothing
// when everything fits.
std::optional<std::string> portOptionConflict(const PortOptionArgs& args);

// "--name=" with nothing after the sign, which the parser would answer by taking the next
// argument as the value: a German usage error, nothing when there is none.
std::optional<std::string> emptyValueProblem(int argc, const char* const* argv);

// Exit code of every program for a usage error (bad option, unusable file).
inline constexpr int kExitUsage = 2;

// A usage error on err as every program words it; returns kExitUsage. The programs pass
// their standard streams: nothing here chooses where a text goes.
int usageError(std::ostream& err, std::string_view program, const std::string& text);

// The options of a window program, parsed in two passes around QApplication. Before Qt
// starts, --help and bad values need no display; Qt's own one-dash options and the "/"
// switches pass, an unknown "--" option is refused. After Qt took its options, the rest is
// parsed for good (the "/" switches left out). Each returns an exit code to end with, or
// nothing to go on. Help and version go to out, usage errors to err.
std::optional<int> parseBeforeQt(CommandLine& app, int argc, char** argv, std::string_view program,
                                 std::ostream& out, std::ostream& err);
std::optional<int> parseAfterQt(CommandLine& app, int argc, char** argv, std::string_view program,
                                std::ostream& err);

}  // namespace kolbrix
