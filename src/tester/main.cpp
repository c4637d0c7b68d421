#include <CLI/CLI.hpp>

#include <QApplication>

#include <iostream>

#include "gui/conversions.h"
#include "gui/message_box_frontend.h"
#include "runtime/port_environment.h"
#include "runtime/port_options.h"
#include "tester/tester_window.h"

using namespace kolbrix;

int main(int argc, char** argv)
{
    CLI::App cli{"kolbrix-tester: einzelne Leitungen des Proglers schalten und das Feedback zeigen", "kolbrix-tester"};
    PortOptionArgs args;
    addPortOptions(cli, args);
    refuseEmptyValues(cli);
    // The command line's exit codes and German texts for the same option errors.
    const auto usage = [](const std::string& text) {
        std::cerr << "kolbrix-tester: " << text << "\nHilfe: kolbrix-tester --help\n";
        return kExitUsage;
    };
    if (const std::string empty = emptyOptionValue(argc, argv); !empty.empty())
        return usage(empty);
    // First pass before Qt starts, so --help and bad values need no display; Qt's own
    // options (-platform, ...) pass as extras here.
    cli.allow_extras();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return usage(parseErrorText(e));
    }

    QApplication app(argc, argv);  // takes Qt's options out of argv
    QCoreApplication::setApplicationName(gui::qs(tester::kTesterTitle));
    cli.allow_extras(false);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return usage(parseErrorText(e));
    }
    applyPortOptions(args);
    if (const std::string misfit = portOptionMisfit(args); !misfit.empty())
        return usage(misfit);

    gui::MessageBoxFrontend boxes;
    std::string error;
    auto env = PortEnvironment::create(args.port, HardwareSettings{}, boxes, error);
    if (!env) {
        std::cerr << "kolbrix-tester: " << error << '\n';
        return kExitUsage;
    }
    tester::TVUVizar window(env->io(), env->clock(), env->frontend(),
                            [&env](const HardwareSettings& s) { env->followSettings(s); });
    if (!window.smallPort().Opened() && !env->backendError().empty())
        std::cerr << "kolbrix-tester: " << env->backendError() << '\n';
    boxes.setParentWidget(&window);
    QObject::connect(&window, &tester::TVUVizar::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.show();
    return app.exec();
}
