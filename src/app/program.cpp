#include <QApplication>
#include <QDir>

#include <iostream>
#include <memory>

#include "app/program.h"

#include "app/main_window.h"
#include "appmodel/start_switches.h"
#include "base/text_catalogue.h"
#include "gui/catalogue_translator.h"
#include "gui/conversions.h"
#include "gui/form_look.h"
#include "link/settings_file.h"
#include "runtime/port_environment.h"
#include "runtime/parts_files.h"
#include "runtime/port_options.h"
#include "runtime/run_checks.h"
#include "runtime/signals.h"
#include "runtime/sim_state.h"
#include "viewer_windows/reass_window.h"

namespace kolbrix::app {
namespace {

// The "/" switches are the program's own; the parser sees only the "--" options.
std::vector<std::string> slashSwitches(int argc, char** argv)
{
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '/')
            out.emplace_back(argv[i]);
    return out;
}

// What must not go with the window is said on stderr too. A signal closes the boxes without
// waiting for a person: a prompt to switch the 12 V off that went by that way, or the board
// would be left at +12 V unseen. And the values that restore a calibration a stopped command
// left erased, since the window that shows them may be gone a moment later.
class SignalPromptReport final : public ForwardingFrontend {
public:
    SignalPromptReport(Frontend& inner, const char* program) : ForwardingFrontend(inner), program_(program) {}
    void powerPrompt(PowerPrompt prompt) override
    {
        ForwardingFrontend::powerPrompt(prompt);
        if (prompt != PowerPrompt::VppOn && SignalGuard::pending() != 0)
            std::cerr << program_ << ": " << promptText(prompt) << '\n' << std::flush;
    }
    void calibrationAtRisk(std::string_view advice) override
    {
        std::cerr << program_ << ": " << boxTextLines(advice) << '\n' << std::flush;
        ForwardingFrontend::calibrationAtRisk(advice);
    }

private:
    const char* program_;
};

// The window on its port until "Ende", a close or a signal; the exit code.
int runWindow(QApplication& app, PortEnvironment& env, DialogFrontend& person, WindowOptions options,
              const char* program)
{
    TVUVizar window(env.io(), env.clock(), env.frontend(), std::move(options));
    person.setParentWidget(&window);
    if (const auto problem = backendProblem(window.model().portProblem()))
        std::cerr << program << ": " << *problem << '\n';
    if (window.endRequested()) {
        static_cast<void>(env.flushTrace());  // ending on a signal says so already
        return 128 + SignalGuard::pending();
    }
    QObject::connect(&window, &TVUVizar::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.show();
    if (window.model().profile().infoWindow)
        window.ToolButton7Click();  // the info window of the start, one second over the window
    const int rc = app.exec();
    if (const auto problem = env.flushTrace()) {
        std::cerr << program << ": " << *problem << '\n';
        return rc == 0 ? kExitUsage : rc;
    }
    const int signal = SignalGuard::pending();
    return signal != 0 ? 128 + signal : rc;
}

// The description of --help: the "/" switches, every type switch the build takes.
std::string helpText(const char* program, bool successors)
{
    std::string text =
        tx("%1: PIC16F-Programmer am Druckerport\nSchalter: /f<HEX-Datei>  /p<Typ>  /reass\nTypen:", program);
    std::size_t line = text.size() - text.rfind('\n') - 1;
    for (const TypeSwitch& s : knownTypeSwitches(successors)) {
        if (line + 3 + s.name.size() > 80) {
            text += "\n      ";
            line = 6;
        }
        text += " /p" + std::string(s.name);
        line += 3 + s.name.size();
    }
    return text;
}

}  // namespace

int runProgrammer(int argc, char** argv, const BuildProfile& build, const char* program)
{
    setLanguage(languageFromEnvironment());
    // Before the options: their checks and the type list know the user's parts. The earlier
    // build keeps the list of its time.
    const std::vector<std::string> partsFiles = userPartsFiles(argc, argv);
    std::optional<std::string> partsFault;
    if (build.operations().knowsSuccessors)
        partsFault = usePartsFiles(partsFiles);
    else if (static_cast<void>(usePartsFiles({})); partsFiles.size() > userPartsFiles(1, argv).size())
        std::cerr << tx("%1: kennt nur die Typen seiner Zeit, --parts bleibt ohne Wirkung", program) << '\n';
    CommandLine cli{helpText(program, build.operations().knowsSuccessors), program};
    PortOptionArgs args;
    std::string settingsFile;
    std::string simState;
    cli.addStandardOptions(program);
    addPortOptions(cli, args);
    cli.addOption("--settings", settingsFile, tx("Einstellungsdatei des Proglers (24 Byte)"));
    cli.addOption("--sim-state", simState, tx("HEX-Datei mit dem Inhalt des simulierten PIC"));
    cli.refuseEmptyValues();
    const auto usage = [program](const std::string& text) { return usageError(std::cerr, program, text); };
    if (const auto end = parseBeforeQt(cli, argc, argv, program, std::cout, std::cerr))
        return *end;
    if (!simState.empty() && args.port.port != "sim")
        return usage(tx("%1 gilt nur mit --port=sim", "--sim-state"));
    if (const auto conflict = portOptionConflict(args))
        return usage(*conflict);

    QApplication app(argc, argv);  // takes Qt's options out of argv
    removeLeftListings(QDir::tempPath().toStdString());
    QCoreApplication::setApplicationName(gui::qs(build.applicationTitle));
    QApplication::setFont(gui::formFont());
    gui::installTexts(app);
    std::vector<StartSwitch> switches =
        parseStartSwitches(slashSwitches(argc, argv), build.operations().knowsSuccessors);
    if (const auto end = parseAfterQt(cli, argc, argv, program, std::cerr))
        return *end;
    applyPortOptions(args);

    WindowOptions options;
    options.build = &build;
    options.settingsFile = settingsFile.empty() ? defaultSettingsPath() : std::filesystem::path(settingsFile);
    options.runFiles = {{"--trace", args.port.traceFile},
                        {"--sim-state", simState},
                        {std::string(kSettingsFileRole), options.settingsFile.string()}};
    const RunFileRoles roles{args.port.traceFile, simState, options.settingsFile, !settingsFile.empty(),
                             startFile(switches)};
    if (const auto problem = runFilesProblem(roles))
        return usage(*problem);
    options.switches = std::move(switches);

    SignalGuard caught;
    DialogFrontend person;
    person.setGiveUpCheck([] { return SignalGuard::pending() != 0; });
    // The user's own file cannot be named away on the command line: told, then the defaults
    // (the read never opens it).
    if (settingsFile.empty())
        if (const auto odd = notPlainFileProblem(options.settingsFile))
            person.message(tx("Einstellungsdatei %1\rEs gelten die Voreinstellungen.", *odd));
    if (partsFault) {
        std::cerr << program << ": " << partsFaultText(*partsFault) << '\n';
        person.message(partsFaultText(*partsFault, "\r"));
    }
    SignalPromptReport prompts(person, program);
    auto env = std::make_unique<PortEnvironment>();
    if (const auto problem = env->open(args.port, HardwareSettings{}, prompts))
        return usage(*problem);
    if (env->simulated())
        options.simulatedChip = args.port.simChip;
    options.settingsChanged = [&env](const HardwareSettings& s) { env->followSettings(s); };
    options.signalPending = &SignalGuard::pending;
    std::unique_ptr<SimStateTurns> state;
    if (env->pic() && !simState.empty()) {
        state = std::make_unique<SimStateTurns>(simState, *env->pic());
        options.beforeChipCommand = [&state] { return state->before(); };
        options.afterChipCommand = [&state] { return state->after(); };
    }

    return runWindow(app, *env, person, std::move(options), program);
}

}  // namespace kolbrix::app
