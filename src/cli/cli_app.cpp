#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "cli/terminal_frontend.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"
#include "sim/port_environment.h"

namespace kolbrix {

namespace {

struct CliOptions {
    PortOptions port;
    std::string simLpt = "1";
    std::vector<std::string> parports;
    bool yes = false;
};

void addGlobalOptions(CLI::App& app, CliOptions& o)
{
    std::vector<std::string> names;
    for (const PortBackendInfo& b : portBackends())
        names.emplace_back(b.name);
    app.add_option("--port", o.port.port, "Portzugriff: ppdev, direct (root, x86) oder sim")
        ->check(CLI::IsMember(names))
        ->capture_default_str();
    app.add_option("--sim-lpt", o.simLpt, "wo der simulierte Progler antwortet: 1, 2 oder none")
        ->check(CLI::IsMember({"1", "2", "none"}))
        ->capture_default_str();
    app.add_option("--sim-chip", o.port.simChip, "PIC im simulierten Sockel, z.B. 16F84A")
        ->capture_default_str();
    app.add_option("--parport", o.parports,
                   "Gerätedatei für LPT1/LPT2, z.B. --parport=0x378=/dev/parport2 (mehrfach)")
        ->check([](const std::string& v) {
            return parseParportMapping(v) ? std::string() : "erwartet ADDR=NODE mit ADDR 0x378, 0x278, LPT1 oder LPT2";
        });
    app.add_option("--trace", o.port.traceFile, "jeden Portzugriff, Delay, Wartezeit und Meldung in FILE protokollieren");
    app.add_flag("--yes", o.yes, "Aufforderungen ohne Warten bestätigen");
}

int runSearch(const CliOptions& o, std::ostream& out, std::ostream& err, std::istream& in)
{
    TerminalFrontend terminal(out, in);
    terminal.setWaitForPrompts(o.port.port != "sim" && !o.yes);
    HardwareSettings settings; // defaults of a fresh start
    std::string error;
    auto env = PortEnvironment::create(o.port, settings, terminal, error);
    if (!env) {
        err << "kolbrix-cli: " << error << '\n';
        return ExitUsage;
    }
    ZlPortIo driver(env->io());
    driver.start();
    ProgrammerLink link(driver, env->clock(), env->frontend(), settings);
    link.Bremse();
    const SearchResult r = link.searchProgrammer();
    if (r == SearchResult::DriverUnusable && !env->backendError().empty())
        err << "kolbrix-cli: " << env->backendError() << '\n';
    return r == SearchResult::Found ? ExitOk : ExitNoProgrammer;
}

}  // namespace

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in)
{
    CLI::App app{"kolbrix-cli: PIC16F-Programmer am Druckerport, ohne Fenster", "kolbrix-cli"};
    app.require_subcommand(1);
    CliOptions o;
    addGlobalOptions(app, o);
    CLI::App* search = app.add_subcommand("search", "Progler an LPT2, dann LPT1 suchen");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return ExitOk;
    } catch (const CLI::ParseError& e) {
        err << "kolbrix-cli: " << e.what() << "\n" << "Hilfe: kolbrix-cli --help\n";
        return ExitUsage;
    }
    parseSimLpt(o.simLpt, o.port.simLpt);
    for (const std::string& p : o.parports) {
        auto [base, node] = *parseParportMapping(p);
        o.port.parports[base] = node;
    }
    if (search->parsed())
        return runSearch(o, out, err, in);
    return ExitUsage;
}

}  // namespace kolbrix
