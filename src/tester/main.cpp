/*
 * Starts the tester: reads the options, opens the port, builds the window on it and turns the way
 * the run ended into an exit code. The options are parsed in two steps around the QApplication,
 * which takes Qt's own out of argv in between. Each later object holds on to earlier ones, so at
 * the end the window goes first, then the port environment, then the boxes and the signal guard.
 */
#include <QApplication>

#include <iostream>

#include "base/text_catalogue.h"
#include "gui/catalogue_translator.h"
#include "gui/conversions.h"
#include "gui/form_look.h"
#include "gui/message_box_frontend.h"
#include "runtime/port_environment.h"
#include "runtime/parts_files.h"
#include "runtime/port_options.h"
#include "runtime/signals.h"
#include "tester/tester_window.h"

using namespace kolbrix;

int main(int argc, char** argv)
{
    // Comes first because the command line's description below already goes through tx().
    setLanguage(languageFromEnvironment());
    // Before the options: --sim-chip knows the user's parts.
    if (const auto fault = usePartsFiles(userPartsFiles(argc, argv)))
        std::cerr << "kolbrix-tester: " << partsFaultText(*fault) << '\n';
    CommandLine cli{tx("kolbrix-tester: einzelne Leitungen des Proglers schalten und das Feedback zeigen"),
                    "kolbrix-tester"};
    PortOptionArgs args;
    cli.addStandardOptions("kolbrix-tester");
    addPortOptions(cli, args);
    cli.refuseEmptyValues();
    const auto usage = [](const std::string& text) { return usageError(std::cerr, "kolbrix-tester", text); };
    if (const auto end = parseBeforeQt(cli, argc, argv, "kolbrix-tester", std::cout, std::cerr))
        return *end;
    if (const auto conflict = portOptionConflict(args))
        return usage(*conflict);

    QApplication app(argc, argv);  // takes Qt's options out of argv
    QCoreApplication::setApplicationName(gui::qs(tester::kTesterTitle));
    QApplication::setFont(gui::formFont());
    gui::installTexts(app);
    if (const auto end = parseAfterQt(cli, argc, argv, "kolbrix-tester", std::cerr))
        return *end;
    applyPortOptions(args);

    SignalGuard caught;
    gui::MessageBoxFrontend boxes;
    boxes.setGiveUpCheck([] { return SignalGuard::pending() != 0; });
    auto env = std::make_unique<PortEnvironment>();
    if (const auto problem = env->open(args.port, HardwareSettings{}, boxes)) {
        std::cerr << "kolbrix-tester: " << *problem << '\n';
        return kExitUsage;
    }
    // The window's constructor runs the first search, so the port has to be open by now.
    tester::TVUVizar window(env->io(), env->clock(), env->frontend(),
                            [&env](const HardwareSettings& s) { env->followSettings(s); });
    // Also when the driver opened: a port without a node is an empty address, and the
    // search's "blinder Test an LPT1" does not say why.
    if (const auto problem = backendProblem(window.smallPort().openProblem()))
        std::cerr << "kolbrix-tester: " << *problem << '\n';
    if (env->simulated())
        window.setWindowTitle(window.windowTitle() + gui::qs(simulationCaption(args.port.simChip)));
    boxes.setParentWidget(&window);
    QObject::connect(&window, &tester::TVUVizar::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.endOnSignal(&SignalGuard::pending);
    window.show();
    const int rc = app.exec();
    // A trace that cannot be flushed turns rc 0 into kExitUsage and keeps any other rc; it returns
    // before the signal is looked at.
    if (const auto problem = env->flushTrace()) {
        std::cerr << "kolbrix-tester: " << *problem << '\n';
        return rc == 0 ? kExitUsage : rc;
    }
    // A signal outranks rc: signal 15 gives 128 + 15 = 143, as a shell reports it.
    const int signal = SignalGuard::pending();
    return signal != 0 ? 128 + signal : rc;
}
