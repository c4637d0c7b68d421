#include "runtime/port_options.h"

#include <CLI/CLI.hpp>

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
    app.add_option("--sim-chip", args.port.simChip, "PIC im simulierten Sockel, z.B. 16F84A")
        ->check(CLI::IsMember(chips, CLI::ignore_case))
        ->capture_default_str();
    app.add_option("--sim-lpt", args.simLpt, "wo der simulierte Progler antwortet: 1, 2 oder none")
        ->check(CLI::IsMember({"1", "2", "none"}))
        ->capture_default_str();
    app.add_option("--parport", args.parports,
                   "Gerätedatei für LPT1/LPT2, z.B. --parport=0x378=/dev/parport2 (mehrfach)")
        ->check([](const std::string& v) {
            return parseParportMapping(v) ? std::string() : "erwartet ADDR=NODE mit ADDR 0x378, 0x278, LPT1 oder LPT2";
        });
    app.add_option("--trace", args.port.traceFile,
                   "jeden Portzugriff, Delay, Wartezeit und Meldung in FILE protokollieren");
}

void applyPortOptions(PortOptionArgs& args)
{
    parseSimLpt(args.simLpt, args.port.simLpt);
    for (const std::string& p : args.parports) {
        auto [base, node] = *parseParportMapping(p);
        args.port.parports[base] = node;
    }
}

}  // namespace kolbrix
