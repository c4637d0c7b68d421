#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/port_environment.h"

namespace CLI {
class App;
class Option;
class ParseError;
}  // namespace CLI

namespace kolbrix {

// The port options of every program (--port, --sim-lpt, --parport, --trace) on a CLI11
// parser, with the same names, checks and help texts everywhere.
struct PortOptionArgs {
    PortOptions port;
    std::string simLpt = "1";
    std::string simClock = "virtual";
    std::vector<std::string> parports;
    // The options as registered, to tell given ones from defaults.
    std::vector<CLI::Option*> simOptions;
    CLI::Option* parportOption = nullptr;
};

void addPortOptions(CLI::App& app, PortOptionArgs& args);
// Moves the checked option texts into args.port; call after a successful parse.
void applyPortOptions(PortOptionArgs& args);
// An option given that the chosen --port does not use, as a German usage error; nothing
// when everything fits.
std::optional<std::string> portOptionConflict(const PortOptionArgs& args);

// -h/--help in German and --version ("<program> <version>" on standard output, exit code 0)
// of every program; before any subcommand is added, so the subcommands' help is German too.
void addStandardOptions(CLI::App& app, std::string_view program);

// Every option of app that takes a value refuses an empty one (--trace "").
void refuseEmptyValues(CLI::App& app);
// "--name=" with nothing after the sign, which the parser would answer by taking the next
// argument as the value: a German usage error, nothing when there is none.
std::optional<std::string> emptyValueProblem(int argc, const char* const* argv);
// The parser's error in German.
std::string parseErrorText(const CLI::ParseError& error);

// Exit code of every program for a usage error (bad option, unusable file).
inline constexpr int kExitUsage = 2;

// A usage error on standard error as every program words it; returns kExitUsage.
int usageError(std::string_view program, const std::string& text);

// The options of a window program, parsed in two passes around QApplication. Before Qt
// starts, --help and bad values need no display; Qt's own one-dash options and the "/"
// switches pass, an unknown "--" option is refused. After Qt took its options, the rest is
// parsed for good (the "/" switches left out). Each returns an exit code to end with, or
// nothing to go on.
std::optional<int> parseBeforeQt(CLI::App& app, int argc, char** argv, std::string_view program);
std::optional<int> parseAfterQt(CLI::App& app, int argc, char** argv, std::string_view program);

}  // namespace kolbrix
