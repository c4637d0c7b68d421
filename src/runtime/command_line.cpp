/*
 * Wraps the CLI11 parser, so that programs register options, parse and get an Outcome without
 * seeing the library's types or exceptions. A CommandLine is either the root, which owns the
 * parser object, or a subcommand pointing into it. Errors leave through parseErrorText: reasons
 * from our own checks carry a marker and only lose it, while the parser's English sentences are
 * matched against a pattern table and rendered through the text catalogue. Options, standard flags
 * and empty-value checks must be registered before parse.
 */
#include "runtime/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <utility>

#include "base/text_catalogue.h"
#include "runtime/version.h"

namespace kolbrix {

namespace {

// Marks the reason of a check of our own: it is already in the chosen language, and an
// English one must not be taken for one of the parser's sentences.
constexpr char kOwnReason = '\x1f';

// CLI11 takes an empty result as accepted, so the marker is added only to a real reason; on an
// empty one it would refuse every value.
std::function<std::string(const std::string&)> ownCheck(std::function<std::string(const std::string&)> check)
{
    return [check = std::move(check)](const std::string& value) {
        std::string reason = check(value);
        return reason.empty() ? reason : kOwnReason + reason;
    };
}

}  // namespace

CommandOption& CommandOption::check(std::function<std::string(const std::string&)> check)
{
    option_->check(ownCheck(std::move(check)));
    return *this;
}

// These checks bypass ownCheck: the parser's own "not in" sentence is translated by the table. A
// check does not alter the value, so with ignoreCase the caller receives the spelling the user
// typed.
CommandOption& CommandOption::oneOf(std::vector<std::string> values, bool ignoreCase)
{
    if (ignoreCase)
        option_->check(CLI::IsMember(std::move(values), CLI::ignore_case));
    else
        option_->check(CLI::IsMember(std::move(values)));
    return *this;
}

CommandOption& CommandOption::showDefault()
{
    // Captures the variable's value at this moment, so the default must be assigned before this
    // call.
    option_->capture_default_str();
    return *this;
}

CommandOption& CommandOption::required()
{
    option_->required();
    return *this;
}

CommandOption& CommandOption::excludes(const CommandOption& other)
{
    // CLI11 enters the exclusion on both options, so one call per pair is enough.
    option_->excludes(other.option_);
    return *this;
}

std::size_t CommandOption::count() const { return option_->count(); }

std::string CommandOption::name() const { return option_->get_name(); }

CommandLine::CommandLine(std::string_view description, const std::string& program)
    : owned_(std::make_unique<CLI::App>(std::string(description), program)), app_(owned_.get())
{
}

// owned_ stays empty here, because the parent's CLI::App owns the subcommand.
CommandLine::CommandLine(CLI::App* subcommand) : app_(subcommand) {}

// Defined here because the header only declares CLI::App, and deleting it through unique_ptr needs
// the full type.
CommandLine::~CommandLine() = default;

// The parser keeps a reference to value and fills it during parse, so the variable must outlive
// the parser's use of it.
CommandOption CommandLine::addOption(const std::string& name, std::string& value, std::string_view help)
{
    return CommandOption(app_->add_option(name, value, std::string(help)));
}

CommandOption CommandLine::addOption(const std::string& name, std::vector<std::string>& values, std::string_view help)
{
    // One value per occurrence: a following file is not taken for a second value.
    return CommandOption(app_->add_option(name, values, std::string(help))
                             ->expected(1)
                             ->allow_extra_args(false)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
}

CommandOption CommandLine::addFlag(const std::string& name, bool& value, std::string_view help)
{
    return CommandOption(app_->add_flag(name, value, std::string(help)));
}

CommandLine& CommandLine::addSubcommand(const std::string& name, std::string_view help)
{
    CLI::App* sub = app_->add_subcommand(name, std::string(help));
    // Lets an option the subcommand does not know be tried on the parent.
    sub->fallthrough();
    // Held by pointer so that the returned reference stays valid when the vector grows;
    // make_unique could not reach the private constructor.
    subcommands_.push_back(std::unique_ptr<CommandLine>(new CommandLine(sub)));
    return *subcommands_.back();
}

void CommandLine::requireSubcommand() { app_->require_subcommand(1); }

bool CommandLine::parsed() const { return app_->parsed(); }

void CommandLine::footer(std::string_view text) { app_->footer(std::string(text)); }

void CommandLine::addStandardOptions(std::string_view program)
{
    app_->set_help_flag("-h,--help", std::string(tx("Hilfe zeigen und beenden")));
    app_->set_version_flag("--version", std::string(program) + ' ' + std::string(projectVersion()),
                           std::string(tx("Version zeigen und beenden")));
}

// Covers only the options registered on this command line so far, so call it after adding them,
// and separately for a subcommand. Flags have type size 0 and are skipped, as are positionals.
void CommandLine::refuseEmptyValues()
{
    for (CLI::Option* o : app_->get_options())
        if (o->get_type_size() > 0 && !o->get_positional())
            o->check(ownCheck(
                [](const std::string& v) { return v.empty() ? std::string(tx("leerer Wert")) : std::string(); }));
}

void CommandLine::allowExtras(bool allow) { app_->allow_extras(allow); }

std::vector<std::string> CommandLine::remaining() const { return app_->remaining(); }

std::string CommandLine::help() const { return app_->help(); }

CommandLine::Outcome CommandLine::parse(int argc, char** argv)
{
    // Help and version requests are exceptions derived from ParseError, so their handlers must
    // come before the general one, or they would be reported as errors.
    try {
        app_->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {Outcome::Help, app_->help()};
    } catch (const CLI::CallForVersion& e) {
        return {Outcome::Version, e.what()};
    } catch (const CLI::ParseError& e) {
        return {Outcome::Error, parseErrorText(e.what())};
    }
    return {};
}

// Builds the parser's own exception for its sentence, so arguments kept by allowExtras read the
// same as those parse refuses.
std::string CommandLine::unexpectedArguments(const std::vector<std::string>& arguments)
{
    return parseErrorText(CLI::ExtrasError(arguments).what());
}

namespace {

// The parser's sentences as patterns: '*' stands for any text within the line, '#' for
// digits; both are taken as long as the rest still fits, and %n in our text is the n-th of
// them.
struct Sentence {
    std::string_view english;
    std::string_view ours;
};

// The first match wins, so order matters: "A subcommand is required" must precede "* is required",
// which would fit it too. Numbers follow the wildcards' order in the English text: "--x: At Most 1
// required but received 2" gives %1 = --x, %2 = 1, %3 = 2.
constexpr Sentence kSentences[] = {
    {"A subcommand is required", txNoop("ein Befehl fehlt (kolbrix-cli --help zeigt sie)")},
    {"The following argument was not expected: *", txNoop("unerwartetes Argument: %1")},
    {"The following arguments were not expected: *", txNoop("unerwartetes Argument: %1")},
    {"* is required", txNoop("%1 fehlt")},
    {"* excludes *", txNoop("%1 und %2 schließen sich aus")},
    {"*: # required * missing", txNoop("%1 braucht einen Wert")},
    {"*: At Most # required but received #", txNoop("%1 ist %3-mal angegeben, erlaubt ist %2-mal")},
    {"*: At least # required but received #", txNoop("%1 ist %3-mal angegeben, nötig ist mindestens %2-mal")},
    {"Expected exactly # argument to *, got #", txNoop("%2 braucht %1 Werte, angegeben sind %3")},
    {"Expected exactly # arguments to *, got #", txNoop("%2 braucht %1 Werte, angegeben sind %3")},
    {"Expected at least # argument to *, got #", txNoop("%2 braucht %1 Werte, angegeben sind %3")},
    {"Expected at least # arguments to *, got #", txNoop("%2 braucht %1 Werte, angegeben sind %3")},
    {"* was given a disallowed flag override", txNoop("%1 nimmt keinen Wert")},
    {"*: * not in *", txNoop("%1: %2 ist nicht erlaubt, erlaubt sind %3")},
    {"Could not convert: *", txNoop("ungültiger Wert: %1")},
    {"* requires *", txNoop("%1 verlangt %2")},
};

bool fitsWildcard(char pattern, char c)
{
    // The cast is needed because isdigit is undefined for negative char values, such as UTF-8
    // bytes where char is signed.
    if (pattern == '#')
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    return c != '\n' && c != '\r';
}

// Whether text matches pattern from here on, the wildcards' texts appended to parts.
bool matches(std::string_view pattern, std::string_view text, std::vector<std::string_view>& parts)
{
    if (pattern.empty())
        return text.empty();
    const char p = pattern.front();
    if (p != '*' && p != '#')
        return !text.empty() && text.front() == p && matches(pattern.substr(1), text.substr(1), parts);
    std::size_t longest = 0;
    while (longest < text.size() && fitsWildcard(p, text[longest]))
        ++longest;
    // '#' needs at least one digit, while '*' may stand for nothing.
    const std::size_t shortest = p == '#' ? 1 : 0;
    // Tries the longest piece first and gives back one character at a time. For "* excludes *" and
    // "--a excludes --b" the first '*' shrinks from the whole text to "--a". The decrement inside
    // the condition lets n reach 0 without wrapping in the body.
    for (std::size_t n = longest + 1; n-- > shortest;) {
        parts.push_back(text.substr(0, n));
        if (matches(pattern.substr(1), text.substr(n), parts))
            return true;
        // Drops the failed attempt, so a false result leaves parts as it was.
        parts.pop_back();
    }
    return false;
}

}  // namespace

std::string parseErrorText(const std::string& english)
{
    // Searched anywhere, not just at the front, because the parser puts the option's name before
    // the reason.
    if (const auto own = english.find(kOwnReason); own != std::string::npos)
        return english.substr(0, own) + english.substr(own + 1);
    for (const Sentence& s : kSentences) {
        std::vector<std::string_view> parts;
        if (!matches(s.english, english, parts))
            continue;
        // Pads with empty views, so that parts[1] and parts[2] exist even for "* is required",
        // which yields one part.
        parts.resize(3);  // no pattern has more wildcards
        return tx(s.ours, parts[0], parts[1], parts[2]);
    }
    // A sentence the table does not know is shown in English rather than lost.
    return english;
}

}  // namespace kolbrix
