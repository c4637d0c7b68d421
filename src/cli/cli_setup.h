#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace kolbrix {

class CommandLine;

// The options of "kolbrix-cli setup", as given.
struct SetupArgs {
    std::string treiber;
    std::string schalter;
    bool qd = false;
    bool b1 = false;
    std::string speed;
    bool fast = false;
    bool normal = false;
    bool replace = false;  // a record of another version may be written over
};

void addSetupOptions(CommandLine& setup, SetupArgs& args);
// The setup dialog's choice on the stored record: written when anything is chosen, then
// printed. Touches no port. Returns the exit code.
int runSetupCommand(const SetupArgs& args, const std::optional<std::string>& settingsFile, std::ostream& out,
                    std::ostream& err);

}  // namespace kolbrix
