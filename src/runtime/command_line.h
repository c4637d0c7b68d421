#pragma once
// The command lines of all programs on one parser. Only command_line.cpp includes the parser
// library: it is a header-only library of some 40 K lines, and every file that included it
// paid for compiling it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace kolbrix {

// An option as registered: for its checks, and afterwards to ask whether it was given.
class CommandOption {
public:
    // A value for which check returns a text is refused with that text (the reason, in the
    // chosen language).
    CommandOption& check(std::function<std::string(const std::string&)> check);
    // Only one of values, with ignoreCase in any case.
    CommandOption& oneOf(std::vector<std::string> values, bool ignoreCase = false);
    // The help shows the value the option had before parsing.
    CommandOption& showDefault();
    CommandOption& required();
    // Not together with other.
    CommandOption& excludes(const CommandOption& other);
    // How often it was given.
    std::size_t count() const;
    std::string name() const;

private:
    friend class CommandLine;
    explicit CommandOption(CLI::Option* option) : option_(option) {}
    CLI::Option* option_;
};

// A program's command line, or one subcommand of it.
class CommandLine {
public:
    CommandLine(std::string_view description, const std::string& program);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CommandOption addOption(const std::string& name, std::string& value, std::string_view help);
    // An option that may be given more than once.
    CommandOption addOption(const std::string& name, std::vector<std::string>& values, std::string_view help);
    CommandOption addFlag(const std::string& name, bool& value, std::string_view help);
    // A subcommand, which lives as long as this command line. The options given before it
    // may also stand after it.
    CommandLine& addSubcommand(const std::string& name, std::string_view help);
    // Exactly one subcommand must be given.
    void requireSubcommand();
    // A subcommand: whether it was given.
    bool parsed() const;
    // Text below the options in the help.
    void footer(std::string_view text);
    // -h/--help and --version ("<program> <version>") in the chosen language; before any
    // subcommand is added, so the subcommands' help has them too.
    void addStandardOptions(std::string_view program);
    // Every option that takes a value refuses an empty one (--trace "").
    void refuseEmptyValues();
    // Arguments the parser does not know are kept (remaining()) instead of refused.
    void allowExtras(bool allow);
    std::vector<std::string> remaining() const;
    std::string help() const;

    struct Outcome {
        enum Kind { Parsed, Help, Version, Error };
        Kind kind = Parsed;
        std::string text;  // the help, the version line or the error
    };
    Outcome parse(int argc, char** argv);

    // The error for arguments the program does not know.
    static std::string unexpectedArguments(const std::vector<std::string>& arguments);

private:
    explicit CommandLine(CLI::App* subcommand);

    std::unique_ptr<CLI::App> owned_;
    CLI::App* app_;
    std::vector<std::unique_ptr<CommandLine>> subcommands_;
};

// The parser's English error as every program shows it, in the chosen language; checks of
// our own already answer in it and pass through.
std::string parseErrorText(const std::string& english);

}  // namespace kolbrix
