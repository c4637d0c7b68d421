#include "runtime/port_options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <regex>

#include "runtime/version.h"
#include "sim/pic_models.h"

namespace kolbrix {

void addPortOptions(CLI::App& app, PortOptionArgs& args)
{
    std::vector<std::string> names;
    for (const PortBackend& b : portBackends())
        names.emplace_back(b.name);
    app.add_option("--port", args.port.port, "Portzugriff: ppdev, direct (root, x86) oder sim")
        ->check(CLI::IsMember(names))
        ->capture_default_str();
    std::vector<std::string> chips;
    for (std::string_view n : sim::picModelNames())
        chips.emplace_back(n);
    args.simOptions.push_back(app.add_option("--sim-chip", args.port.simChip, "PIC im simulierten Sockel, z.B. 16F84A")
                                  ->check(CLI::IsMember(chips, CLI::ignore_case))
                                  ->capture_default_str());
    args.simOptions.push_back(
        app.add_option("--sim-lpt", args.simLpt, "wo der simulierte Progler antwortet: 1, 2 oder none")
            ->check(CLI::IsMember({"1", "2", "none"}))
            ->capture_default_str());
    args.simOptions.push_back(
        app.add_option("--sim-clock", args.simClock,
                       "Zeit des simulierten Proglers: virtual (sofort) oder real (wartet wie ein echter)")
            ->check(CLI::IsMember({"virtual", "real"}))
            ->capture_default_str());
    args.simOptions.push_back(
        app.add_flag("--sim-strict", args.port.simStrict,
                     "simulierter PIC in seiner strengen Einstellung: prüft jede Wartezeit und Flanke"));
    args.parportOption = app.add_option("--parport", args.parports,
                                        "Gerätedatei für LPT1/LPT2, z.B. --parport=0x378=/dev/parport2 (mehrfach)")
                             ->check([](const std::string& v) {
                                 return parseParportMapping(v)
                                     ? std::string()
                                     : "erwartet ADDR=NODE mit ADDR 0x378, 0x278, LPT1 oder LPT2";
                             });
    app.add_option("--trace", args.port.traceFile,
                   "jeden Portzugriff, Delay, Wartezeit und Meldung in FILE protokollieren");
}

void applyPortOptions(PortOptionArgs& args)
{
    args.port.simLpt = simLptBase(args.simLpt);
    args.port.realTimeSimulation = args.simClock == "real";
    for (const std::string& p : args.parports) {
        auto [base, node] = *parseParportMapping(p);
        args.port.parports[base] = node;
    }
}

std::optional<std::string> portOptionConflict(const PortOptionArgs& args)
{
    if (args.port.port != "sim")
        for (const CLI::Option* o : args.simOptions)
            if (o->count() > 0)
                return o->get_name() + " gilt nur mit --port=sim";
    if (args.port.port != "ppdev" && args.parportOption && args.parportOption->count() > 0)
        return "--parport gilt nur mit --port=ppdev";
    return std::nullopt;
}

void addStandardOptions(CLI::App& app, std::string_view program)
{
    app.set_help_flag("-h,--help", "Hilfe zeigen und beenden");
    app.set_version_flag("--version", std::string(program) + ' ' + std::string(projectVersion()),
                         "Version zeigen und beenden");
}

void refuseEmptyValues(CLI::App& app)
{
    for (CLI::Option* o : app.get_options())
        if (o->get_type_size() > 0 && !o->get_positional())
            o->check([](const std::string& v) { return v.empty() ? std::string("leerer Wert") : std::string(); });
}

std::optional<std::string> emptyValueProblem(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg.starts_with("--") && arg.size() > 3 && arg.back() == '=')
            return std::string(arg.substr(0, arg.size() - 1)) + ": leerer Wert";
    }
    return std::nullopt;
}

std::string parseErrorText(const CLI::ParseError& error)
{
    // The parser speaks English; its few sentences are given in German here. Checks of our
    // own already answer in German and pass through.
    static const std::pair<std::regex, const char*> kTexts[] = {
        {std::regex("A subcommand is required"), "ein Befehl fehlt (kolbrix-cli --help zeigt sie)"},
        {std::regex("The following arguments? (?:was|were) not expected: (.*)"), "unerwartetes Argument: $1"},
        {std::regex("(.*) is required"), "$1 fehlt"},
        {std::regex("(.*) excludes (.*)"), "$1 und $2 schließen sich aus"},
        {std::regex("(.*): \\d+ required .* missing"), "$1 braucht einen Wert"},
        {std::regex("(.*): At Most (\\d+) required but received (\\d+)"), "$1 ist $3-mal angegeben, erlaubt ist $2-mal"},
        {std::regex("(.*): At least (\\d+) required but received (\\d+)"),
         "$1 ist $3-mal angegeben, nötig ist mindestens $2-mal"},
        {std::regex("Expected (?:exactly|at least) (\\d+) arguments? to (.*), got (\\d+)"),
         "$2 braucht $1 Werte, angegeben sind $3"},
        {std::regex("(.*) was given a disallowed flag override"), "$1 nimmt keinen Wert"},
        {std::regex("(.*): (.*) not in (.*)"), "$1: $2 ist nicht erlaubt, erlaubt sind $3"},
        {std::regex("Could not convert: (.*)"), "ungültiger Wert: $1"},
        {std::regex("(.*) requires (.*)"), "$1 verlangt $2"},
    };
    const std::string what = error.what();
    for (const auto& [pattern, german] : kTexts)
        if (std::regex_match(what, pattern))
            return std::regex_replace(what, pattern, german);
    return what;
}

int usageError(std::string_view program, const std::string& text)
{
    std::cerr << program << ": " << text << "\nHilfe: " << program << " --help\n";
    return kExitUsage;
}

std::optional<int> parseBeforeQt(CLI::App& app, int argc, char** argv, std::string_view program)
{
    if (const auto empty = emptyValueProblem(argc, argv))
        return usageError(program, *empty);
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(program, parseErrorText(e));
    }
    std::vector<std::string> unknown;
    for (const std::string& extra : app.remaining())
        if (extra.starts_with("--"))
            unknown.push_back(extra);
    if (!unknown.empty())
        return usageError(program, parseErrorText(CLI::ExtrasError(unknown)));
    return std::nullopt;
}

std::optional<int> parseAfterQt(CLI::App& app, int argc, char** argv, std::string_view program)
{
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '/')
            rest.push_back(argv[i]);
    app.allow_extras(false);
    try {
        app.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::ParseError& e) {
        return usageError(program, parseErrorText(e));
    }
    return std::nullopt;
}

}  // namespace kolbrix
