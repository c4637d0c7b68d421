/*
 * Turns the program's own slash switches into an ordered list that keeps repeats, and answers
 * which type switches are accepted and which file the list finally names. The parser and the list
 * of known types share one filter, so both agree on what is accepted.
 */
#include "appmodel/start_switches.h"

#include <cctype>

#include "chip/device_table.h"

namespace kolbrix {

namespace {

std::string lower(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool known(const TypeSwitch& s, bool successors)
{
    return successors || deviceInfo(s.type).facts().earlyBuild;
}

}  // namespace

std::vector<StartSwitch> parseStartSwitches(std::span<const std::string> arguments, bool successors)
{
    std::vector<StartSwitch> out;
    for (const std::string& arg : arguments) {
        if (arg.size() < 2 || arg[0] != '/')
            continue;
        const std::string low = lower(arg);
        // Switches are recognised in lower case, but the path is cut from the original argument to
        // keep its letters: "/FAbc.hex" gives "Abc.hex". The size test above makes index 1 valid.
        if (low[1] == 'f')
            out.push_back(StartSwitch::loadFile(arg.substr(2)));
        else if (low[1] == 'p') {
            auto type = typeSwitchByName(low.substr(2));
            if (type && !known(*type, successors))
                type.reset();
            out.push_back(StartSwitch::selectType(type));
        } else if (low == "/reass")
            out.push_back(StartSwitch::reass());
    }
    return out;
}

std::vector<TypeSwitch> knownTypeSwitches(bool successors)
{
    std::vector<TypeSwitch> out;
    for (const TypeSwitch& s : typeSwitches())
        if (known(s, successors))
            out.push_back(s);
    return out;
}

std::string startFile(std::span<const StartSwitch> switches)
{
    std::string file;
    for (const StartSwitch& s : switches)
        if (s.kind == StartSwitch::Kind::File)
            file = s.file;
    return file;
}

}  // namespace kolbrix
