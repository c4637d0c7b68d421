/*
 * Registers the port options shared by the programs, turns their texts into PortOptions and words
 * usage errors. addPortOptions comes before the parse; portOptionConflict and applyPortOptions
 * work on what the parse left in PortOptionArgs. A window program parses the same CommandLine
 * twice, tolerantly in parseBeforeQt and strictly in parseAfterQt. Where a function returns an
 * optional exit code, an empty one means go on.
 */
#include "runtime/port_options.h"

#include <ostream>

#include "base/text_catalogue.h"
#include "runtime/parts_files.h"

namespace kolbrix {

// The options write into the fields of args, so args must stay in place until parsing is over.
void addPortOptions(CommandLine& app, PortOptionArgs& args)
{
    // Taken from the backend table, so --port accepts just the names open() can find.
    std::vector<std::string> names;
    for (const PortBackend& b : portBackends())
        names.emplace_back(b.name);
    app.addOption("--port", args.port.port, tx("Portzugriff: ppdev, direct (root, x86) oder sim"))
        .oneOf(names)
        .showDefault();
    addPartsOption(app, args.partsFiles);
    // The list of chips is made at this moment: parts files must already be in use, or their names
    // would be refused. The returned options are kept because portOptionConflict needs to know
    // which were really given.
    args.simOptions.push_back(
        app.addOption("--sim-chip", args.port.simChip, tx("PIC im simulierten Sockel, z.B. 16F84A"))
            .oneOf(simulatedPartNames(), true)
            .showDefault());
    args.simOptions.push_back(
        app.addOption("--sim-lpt", args.simLpt, tx("wo der simulierte Progler antwortet: 1, 2 oder none"))
            .oneOf({"1", "2", "none"})
            .showDefault());
    args.simOptions.push_back(
        app.addOption("--sim-clock", args.simClock,
                      tx("Zeit des simulierten Proglers: virtual (sofort) oder real (wartet wie ein echter)"))
            .oneOf({"virtual", "real"})
            .showDefault());
    args.simOptions.push_back(
        app.addFlag("--sim-strict", args.port.simStrict,
                    tx("simulierter PIC in seiner strengen Einstellung: prüft jede Wartezeit und Flanke")));
    // The check returns an empty text for a good value and the error message otherwise.
    // applyPortOptions relies on it.
    args.parportOption = app.addOption("--parport", args.parports,
                                       tx("Gerätedatei für LPT1/LPT2, z.B. --parport=0x378=/dev/parport2 (mehrfach)"))
                             .check([](const std::string& v) {
                                 return parseParportMapping(v)
                                     ? std::string()
                                     : std::string(tx("erwartet ADDR=NODE mit ADDR 0x378, 0x278, LPT1 oder LPT2"));
                             });
    app.addOption("--trace", args.port.traceFile,
                  tx("jeden Portzugriff, Delay, Wartezeit und Meldung in FILE protokollieren"));
}

void applyPortOptions(PortOptionArgs& args)
{
    args.port.simLpt = simLptBase(args.simLpt);
    args.port.realTimeSimulation = args.simClock == "real";
    for (const std::string& p : args.parports) {
        // Dereferenced without a test because the option's check has already refused whatever does
        // not parse. A later mapping for the same address replaces an earlier one, and addresses
        // not mentioned keep their default node.
        auto [base, node] = *parseParportMapping(p);
        args.port.parports[base] = node;
    }
}

std::optional<std::string> portOptionConflict(const PortOptionArgs& args)
{
    if (args.port.port != "sim")
        for (const CommandOption& o : args.simOptions)
            if (o.count() > 0)
                return tx("%1 gilt nur mit --port=sim", o.name());
    // parportOption is empty until addPortOptions has run, hence the test before the count.
    if (args.port.port != "ppdev" && args.parportOption && args.parportOption->count() > 0)
        return std::string(tx("--parport gilt nur mit --port=ppdev"));
    return std::nullopt;
}

std::optional<std::string> emptyValueProblem(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        // The length test demands at least one character between the dashes and the sign: "--x="
        // is reported, "--=" is not. Only the last character counts, so "--parport=0x378=" is
        // caught as well and reported as "--parport=0x378".
        if (arg.starts_with("--") && arg.size() > 3 && arg.back() == '=')
            return tx("%1: leerer Wert", arg.substr(0, arg.size() - 1));
    }
    return std::nullopt;
}

int usageError(std::ostream& err, std::string_view program, const std::string& text)
{
    err << program << ": " << text << '\n' << tx("Hilfe: %1 --help", program) << '\n';
    return kExitUsage;
}

std::optional<int> parseBeforeQt(CommandLine& app, int argc, char** argv, std::string_view program,
                                 std::ostream& out, std::ostream& err)
{
    // Must precede the parse, which would otherwise swallow the following argument as the value.
    if (const auto empty = emptyValueProblem(argc, argv))
        return usageError(err, program, *empty);
    // Qt has not yet removed its own options, so unknown arguments must not be an error in this
    // pass; they are sorted out below.
    app.allowExtras(true);
    const CommandLine::Outcome parsed = app.parse(argc, argv);
    switch (parsed.kind) {
    case CommandLine::Outcome::Help:
        out << parsed.text;
        return 0;
    case CommandLine::Outcome::Version:
        out << parsed.text << std::endl;
        return 0;
    case CommandLine::Outcome::Error:
        return usageError(err, program, parsed.text);
    case CommandLine::Outcome::Parsed:
        break;
    }
    std::vector<std::string> unknown;
    // Only extras with two dashes are refused. Something like "-platform" stays for Qt, and "/"
    // switches stay for the program.
    for (const std::string& extra : app.remaining())
        if (extra.starts_with("--"))
            unknown.push_back(extra);
    if (!unknown.empty())
        return usageError(err, program, CommandLine::unexpectedArguments(unknown));
    return std::nullopt;
}

std::optional<int> parseAfterQt(CommandLine& app, int argc, char** argv, std::string_view program,
                                std::ostream& err)
{
    // A new list of pointers to the same strings; argv itself is not changed. The program name
    // must stay in front, because parsing starts after it.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '/')
            rest.push_back(argv[i]);
    app.allowExtras(false);
    const CommandLine::Outcome parsed = app.parse(static_cast<int>(rest.size()), rest.data());
    // Help and version have already ended the run in parseBeforeQt, so any outcome but Parsed is
    // treated as a usage error.
    if (parsed.kind != CommandLine::Outcome::Parsed)
        return usageError(err, program, parsed.text);
    return std::nullopt;
}

}  // namespace kolbrix
