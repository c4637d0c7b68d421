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
    // A value for which check returns a text is refused with that text (German, the reason).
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
    CommandLine(const std::string& description, const std::string& program);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CommandOption addOption(const std::string& name, std::string& value, const std::string& help);
    // An option that may be given more than once.
    CommandOption addOption(const std::string& name, std::vector<std::string>& values, const std::string& help);
    CommandOption addFlag(const std::string& name, bool& value, const std::string& help);
    // A subcommand, which lives as long as this command line. The options given before it
    // may also stand after it.
    CommandLine& addSubcommand(const std::string& name, const std::string& help);
    // Exactly one subcommand must be given.
    void requireSubcommand();
    // A subcommand: whether it was given.
    bool parsed() const;
    // Text below the options in the help.
    void footer(const std::string& text);
    // -h/--help in German and --version ("<program> <version>"); before any subcommand is
    // added, so the subcommands' help is German too.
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
        std::string text;  // the help, the version line or the error in German
    };
    Outcome parse(int argc, char** argv);

    // The error for arguments the program does not know, in German.
    static std::string unexpectedArguments(const std::vector<std::string>& arguments);

private:
    explicit CommandLine(CLI::App* subcommand);

    std::unique_ptr<CLI::App> owned_;
    CLI::App* app_;
    std::vector<std::unique_ptr<CommandLine>> subcommands_;
};

// The parser's English error as every program shows it, in German; checks of our own
// already answer in German and pass through.
std::string germanParseError(const std::string& english);

}  // namespace kolbrix
