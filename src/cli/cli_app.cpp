/*
 * Turns a command line into one run of the programmer and hands back its exit code. The parser
 * fills the fields of one Args by reference, and whatever ends the run early (help, version, a
 * usage error) returns before a command is chosen. The commands that need no board are then done
 * on the spot. For the chip commands the option strings become a CliRequest, which is checked
 * against the files it touches before a CliSession takes it over. These steps depend on their
 * order, since each one reads what the one before has filled in.
 */
#include "cli/cli_app.h"

#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/text_catalogue.h"
#include "chip/calibration_value.h"
#include "cli/cli_session.h"
#include "cli/cli_setup.h"
#include "cli/offline_commands.h"
#include "cli/option_checks.h"
#include "link/settings_file.h"
#include "runtime/command_line.h"
#include "runtime/parts_files.h"
#include "runtime/port_options.h"
#include "runtime/run_checks.h"

namespace kolbrix {

namespace {

// The help below the options, a paragraph a text.
constexpr std::string_view kFooterIntro = txNoop(
    "Ablauf wie beim Start des Programms: Geschwindigkeit messen, Voreinstellungen,\n"
    "Einstellungsdatei, Progler suchen (LPT2, dann LPT1), dann der Befehl. Ohne --type\n"
    "wird der PIC erkannt und sein Typ gewählt (\"Autodetect\"). Jeder Chip-Befehl prüft\n"
    "vorher den PIC-Typ.");
// After the --type names, which come from the type list.
constexpr std::string_view kFooterOptions[] = {
    txNoop("--eeprom: ohne Angabe wie \"incl. DataEEProm\" nach dem Laden: an, wenn die Datei\n"
           "        EEPROM-Daten für den Typ enthält (erase ohne Datei und blank: aus)."),
    txNoop("--config: \"file\" nimmt das Wort der Datei wie \"Configuration\" (ohne Wort: die\n"
           "        Grundeinstellung der Schalter); 0xNNNN wird wie ein Wort der Datei über die\n"
           "        Schalter des Typs gelesen und neu gebildet."),
};
// After the options for certain types, which name them from the type list.
constexpr std::string_view kFooterLaterOptions[] = {
    txNoop("--settings: Einstellungsdatei (24 Byte, wie sie der Setup-Dialog schreibt);\n"
           "        ohne Angabe $XDG_CONFIG_HOME/kolbrix/Kolbrix.ini bzw.\n"
           "        ~/.config/kolbrix/Kolbrix.ini; fehlt sie, gelten die Voreinstellungen."),
    txNoop("--fast, --normal: das Zeitprofil dieses Aufrufs; ohne Angabe gilt das gespeicherte\n"
           "        (setup --fast oder --normal; Voreinstellung Normal). Schnell brennt mit den\n"
           "        Mindestzeiten der PICs plus 25 %; Normal mit den erprobten langen Wartezeiten."),
    txNoop("--sim-strict: der simulierte PIC prüft jede Wartezeit und Flanke; was er bemängelt,\n"
           "        steht nach dem Befehl auf stderr, und der Befehl endet mit 5."),
    txNoop("--sim-state: Inhalt des simulierten PIC (Programm, EEPROM, IDs, Config, Kalibrierwerte) als\n"
           "        HEX-Datei mit jeder Zelle, auch den gelöschten, vor jedem Befehl gelesen und danach\n"
           "        geschrieben; fehlt sie (oder eine Zelle), ist der PIC (die Zelle) wie neu."),
};
constexpr std::string_view kFooterExits = txNoop(
    "Rückgabewerte:\n"
    "  0  Erfolg\n"
    "  1  Fehler gezählt (Fehlerstatistik nicht 0); erase, unprotect und blank: der PIC\n"
    "     ist nicht leer oder nicht ungeschützt\n"
    "  2  Aufruf- oder Dateifehler (HEX-Datei nicht ladbar oder nicht speicherbar,\n"
    "     Eingabe zu Ende an einer +12V-Aufforderung); checksum: die Datei reicht über\n"
    "     das Ende des Typs\n"
    "  3  kein Progler gefunden oder Porttreiber nicht nutzbar\n"
    "  4  der Befehl lief nicht, am PIC wurde nichts geändert: falscher PIC-Typ (die\n"
    "     Typprüfung hat ihn beendet) oder ein PIC, den die Liste nicht kennt; ein\n"
    "     fehlender Kalibrierwert ohne --osccal, --bandgap oder --calword; \"n\" auf die\n"
    "     Frage nach der Reihenfolge von Vdd und Vpp; ein Löschen ohne --eeprom, das\n"
    "     das Daten-EEPROM nicht behalten kann\n"
    "  5  der simulierte PIC hat bemängelt, was der Befehl schickte (--sim-strict)\n"
    "  128+N  Signal N (Strg+C, SIGTERM, SIGHUP) hat den Befehl beendet, der PIC ist\n"
    "     abgeschaltet");
constexpr std::string_view kFooterStreams =
    txNoop("Meldungen erscheinen auf stdout, der Fortschrittsbalken auf stderr (nur am Terminal).");

// Joins the help footer from fixed paragraphs and from texts that typeNamesHelp() and
// chipOptionsHelp() supply. The constants go through tx() here, when the footer is built, not
// where they are defined. The two option arrays are separate because chipOptionsHelp() stands
// between them.
std::string footerText()
{
    std::string text = std::string(tx(kFooterIntro)) + "\n\n" + typeNamesHelp() + '\n';
    for (const std::string_view option : kFooterOptions)
        text += std::string(tx(option)) + '\n';
    // Appended as it comes: unlike the paragraphs around it, this text gets no line end here.
    text += chipOptionsHelp();
    for (const std::string_view option : kFooterLaterOptions)
        text += std::string(tx(option)) + '\n';
    return text + '\n' + std::string(tx(kFooterExits)) + "\n\n" + std::string(tx(kFooterStreams));
}

// The raw option values as the parser leaves them. For most strings empty means "not given", which
// requestFrom() and runWithoutBoard() rely on; the two configuration words use "file" for that
// instead.
struct Args {
    PortOptionArgs port;
    std::string type;
    bool eepromOn = false;
    bool eepromOff = false;
    std::string config = "file";
    std::string config2 = "file";
    std::string osccal;
    std::string bandGap;
    std::string calibrationWord;
    std::string calibrationWord2;
    std::string settings;
    std::string simState;
    bool yes = false;
    bool fast = false;
    bool normal = false;
    // Shared by all subcommands that take a FILE; it stays empty for the others and for an erase
    // without one.
    std::string file;
    // Has its own fast and normal flags beside the ones above; runWithoutBoard() merges the two
    // pairs.
    SetupArgs setup;
};

using Subcommands = std::vector<std::pair<CommandLine*, CliCommand>>;

// Registers the options that stand before the subcommand and ties each one to its field in Args.
// The footer is built during this call, so the parts catalogue has to be in place by then.
void addOptions(CommandLine& app, Args& a)
{
    app.requireSubcommand();
    app.footer(footerText());
    app.addStandardOptions("kolbrix-cli");
    addPortOptions(app, a.port);
    // The check has to catch a wrong name while parsing: later typeSwitchByName() answers nothing
    // for an unknown name, which in the request looks the same as no --type at all.
    app.addOption("--type", a.type, tx("PIC-Typ wie die /p-Schalter, z.B. 16f628 oder 16f84a; ohne: erkennen"))
        .check(typeOptionProblem);
    CommandOption eeOn = app.addFlag("--eeprom", a.eepromOn, tx("Daten-EEPROM einbeziehen (\"incl. DataEEProm\")"));
    CommandOption eeOff = app.addFlag("--no-eeprom", a.eepromOff, tx("Daten-EEPROM nicht einbeziehen"));
    // requestFrom() looks only at eepromOn once either flag is set, so with both given --no-eeprom
    // would be lost without a word.
    eeOn.excludes(eeOff);
    app.addOption("--config", a.config, tx("Configuration-Wort: file oder 0xNNNN"))
        .check(configOptionProblem)
        .showDefault();
    app.addOption("--config2", a.config2, tx("zweites Configuration-Wort (0x2008): file oder 0xNNNN"))
        .check(configOptionProblem)
        .showDefault();
    app.addOption("--osccal", a.osccal, tx("Kalibrierwert 0x34xx für einen PIC, dessen eigener fehlt"))
        .check(osccalOptionProblem);
    app.addOption("--bandgap", a.bandGap,
                  tx("Bandgap-Bits 13:12 (0-2) für einen solchen PIC, dessen eigene gelöscht sind"))
        .check(bandGapOptionProblem);
    app.addOption("--calword", a.calibrationWord, tx("Kalibrierwort für einen PIC, dessen eigenes fehlt"))
        .check(calibrationWordOptionProblem);
    app.addOption("--calword2", a.calibrationWord2,
                  tx("zweites Kalibrierwort (0x2009) für einen PIC, dessen eigenes fehlt"))
        .check(calibrationWordOptionProblem);
    app.addOption("--settings", a.settings, tx("Einstellungsdatei des Proglers (24 Byte)"));
    app.addOption("--sim-state", a.simState, tx("HEX-Datei mit dem Inhalt des simulierten PIC"));
    app.addFlag("--yes", a.yes, tx("Aufforderungen ohne Warten bestätigen"));
    CommandOption fast = app.addFlag("--fast", a.fast,
                                     tx("für diesen Aufruf \"Schnell (Datenblattzeiten)\": Brennen mit den "
                                        "Mindestzeiten der PICs"));
    CommandOption normal = app.addFlag("--normal", a.normal, tx("für diesen Aufruf das Zeitprofil \"Normal\""));
    // Covers only this pair of flags. The combination with the flags of the setup subcommand is
    // checked in runWithoutBoard(), after merging.
    fast.excludes(normal);
}

// Registers one subcommand per table row and returns which parser object belongs to which command.
// The pointers lead to objects handed out by app, so the list must not be used after app is gone.
Subcommands addSubcommands(CommandLine& app, Args& a)
{
    enum class FileArg { None, Required, Optional };
    struct Sub {
        CliCommand command;
        const char* name;
        std::string_view help;
        FileArg file;
    };
    // The rows are compile-time constants and therefore hold the source texts; tx() is applied to
    // the help when a row is registered. A new command needs a row here, and a case in
    // runWithoutBoard() if it is to run without a board.
    static constexpr Sub kSubs[] = {
        {CliCommand::Search, "search", txNoop("Progler an LPT2, dann LPT1 suchen"), FileArg::None},
        {CliCommand::Detect, "detect", txNoop("PIC erkennen: Typ, Revision, Codeprotection (\"Autodetect\")"),
         FileArg::None},
        {CliCommand::Erase, "erase",
         txNoop("PIC löschen (\"Löschen\"); mit FILE auch das Daten-EEPROM, wenn die Datei welches belegt"),
         FileArg::Optional},
        {CliCommand::Program, "program", txNoop("HEX-Datei in den PIC brennen (\"Brennen\")"), FileArg::Required},
        {CliCommand::Read, "read", txNoop("PIC auslesen und als HEX-Datei speichern (\"Lesen\")"), FileArg::Required},
        {CliCommand::Verify, "verify", txNoop("PIC mit HEX-Datei vergleichen (\"Vergleichen\")"), FileArg::Required},
        {CliCommand::Unprotect, "unprotect", txNoop("Codeprotection entfernen (\"CP entfernen\")"), FileArg::None},
        {CliCommand::Blank, "blank",
         txNoop("prüfen, ob der PIC leer ist (auch IDs und Configuration), ohne zu löschen; mit --eeprom auch das "
                "Daten-EEPROM"),
         FileArg::None},
        {CliCommand::Types, "types", txNoop("die Einträge der Typliste zeigen"), FileArg::None},
        {CliCommand::Setup, "setup", txNoop("Hardwareeinstellung ohne Fenster: zeigen oder ändern und speichern"),
         FileArg::None},
        {CliCommand::Disasm, "disasm",
         txNoop(
             "Assembler-Listing der HEX-Datei wie im Fenster, Zeilen mit CR LF; ohne --type bis 0x3FF; ohne Progler"),
         FileArg::Required},
        {CliCommand::Checksum, "checksum",
         txNoop("Prüfsumme der HEX-Datei für den PIC-Typ, wie MPLAB und PICkit sie zeigen; ohne --type 16F84; ohne "
                "Progler"),
         FileArg::Required},
    };
    Subcommands subcommands;
    for (const Sub& s : kSubs) {
        CommandLine& sub = app.addSubcommand(s.name, tx(s.help));
        // A row with FileArg::None gets no FILE at all; the optional one differs from the required
        // one only by the missing required().
        if (s.file == FileArg::Required)
            sub.addOption("FILE", a.file, tx("HEX-Datei")).required();
        else if (s.file == FileArg::Optional)
            sub.addOption("FILE", a.file, tx("HEX-Datei"));
        if (s.command == CliCommand::Setup)
            addSetupOptions(sub, a.setup);
        subcommands.emplace_back(&sub, s.command);
    }
    return subcommands;
}

// The exit code when the command line already ends the run (help, version, a usage error);
// nothing to go on.
std::optional<int> parseCommandLine(CommandLine& app, int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // Args takes an empty string as "not given", so an option with an explicitly empty value would
    // pass for one that was left out. That is why the raw arguments are looked at before parse()
    // stores anything.
    app.refuseEmptyValues();
    if (const auto empty = emptyValueProblem(argc, argv))
        return usageError(err, "kolbrix-cli", *empty);
    const CommandLine::Outcome parsed = app.parse(argc, argv);
    // Help and version are asked-for output and go to out with ExitOk; only an error goes to err.
    // The version text gets its line end here, the help text is written unchanged.
    switch (parsed.kind) {
    case CommandLine::Outcome::Help:
        out << parsed.text;
        return ExitOk;
    case CommandLine::Outcome::Version:
        out << parsed.text << '\n';
        return ExitOk;
    case CommandLine::Outcome::Error:
        return usageError(err, "kolbrix-cli", parsed.text);
    case CommandLine::Outcome::Parsed:
        break;
    }
    return std::nullopt;
}

CliCommand chosenCommand(const Subcommands& subcommands)
{
    // parsed() has an answer only after app.parse(), so this is called once parseCommandLine() has
    // let the run go on.
    for (const auto& [sub, command] : subcommands)
        if (sub->parsed())
            return command;
    return CliCommand::Search;  // not reached: the parser wants one subcommand
}

// For usage errors found after parsing, when single options are fine but do not fit together.
// Returns the exit code so that a caller can report and leave in one statement.
int reportUsage(std::ostream& err, const std::string& text)
{
    err << "kolbrix-cli: " << text << '\n';
    return ExitUsage;
}

// The commands that need no board: the type list, the listing and the setup. Their exit
// code, or nothing for a chip command.
std::optional<int> runWithoutBoard(CliCommand command, Args& a, std::ostream& out, std::ostream& err)
{
    // These commands finish before a CliRequest exists, so neither requestProblem() nor the
    // simulation notice applies to them.
    switch (command) {
    case CliCommand::Types:
        out << typeListText();
        return ExitOk;
    case CliCommand::Disasm: {
        // Notes go to err even when the listing succeeds, which keeps out clean for redirecting.
        // Without a text nothing is written to out and the exit code alone tells of the failure.
        const FileListing listed = listHexFile(a.file, a.type);
        for (const std::string& note : listed.notes)
            err << "kolbrix-cli: " << note << '\n';
        out << listed.text.value_or("");
        return listed.text ? ExitOk : ExitUsage;
    }
    case CliCommand::Checksum: {
        // Three results are possible: a report with a value goes to out and ends with ExitOk; a
        // report without a value goes to err and ends with ExitUsage; no report leaves just the
        // notes, also with ExitUsage.
        const FileChecksum sum = checksumOfHexFile(a.file, a.type);
        for (const std::string& note : sum.notes)
            err << "kolbrix-cli: " << note << '\n';
        // A file too large for the type has no number: a script must not read one.
        if (sum.report && sum.report->value)
            out << sum.report->text << '\n';
        else if (sum.report)
            err << "kolbrix-cli: " << sum.report->text << '\n';
        return sum.report && sum.report->value ? ExitOk : ExitUsage;
    }
    case CliCommand::Setup:
        // "kolbrix-cli --fast setup" means the same as "kolbrix-cli setup --fast".
        a.setup.fast = a.setup.fast || a.fast;
        a.setup.normal = a.setup.normal || a.normal;
        // The parser compares --fast and --normal only as a pair of the main command. With "--fast
        // setup --normal" a.fast and a.setup.normal are set, each valid by itself; after merging
        // both setup flags are true and the call is refused here.
        if (a.setup.fast && a.setup.normal)
            return reportUsage(err, tx("%1 und %2 schließen sich aus", "--fast", "--normal"));
        return runSetupCommand(a.setup, a.settings.empty() ? std::nullopt : std::optional(a.settings), out, err);
    // A chip command: the caller goes on to build the request.
    default:
        return std::nullopt;
    }
}

// Translates the option strings into typed values and leaves a field untouched when its option was
// not given, so the session can tell "not given" from a value. There is no way to report a bad
// value here; that rests on the checks attached in addOptions().
CliRequest requestFrom(CliCommand command, const Args& a, bool progressBar)
{
    CliRequest req;
    req.command = command;
    req.file = a.file;
    // Copies the port options as they stand now, which is why runCli() calls applyPortOptions()
    // first.
    req.port = a.port.port;
    if (!a.type.empty())
        req.type = typeSwitchByName(a.type);
    // Three states from two flags: neither leaves req.eeprom unset, --eeprom makes it true, and
    // --no-eeprom makes it false because eepromOn then still has its default.
    if (a.eepromOn || a.eepromOff)
        req.eeprom = a.eepromOn;
    // The default "file" leaves configWord unset, so the word comes from the HEX file; with
    // 0x3FF1, say, the text goes through parseConfigWord() and the field is set.
    if (a.config != "file")
        req.configWord = parseConfigWord(a.config);
    if (a.config2 != "file")
        req.configWord2 = parseConfigWord(a.config2);
    if (!a.osccal.empty())
        req.osccal = readCalibration(CalibrationKind::Osccal, a.osccal).value;
    if (!a.bandGap.empty())
        req.bandGap = readCalibration(CalibrationKind::BandGap, a.bandGap).value;
    if (!a.calibrationWord.empty())
        req.calibrationWord = readCalibration(CalibrationKind::Word, a.calibrationWord).value;
    // Read as the same kind as the first calibration word; only the field it lands in differs.
    if (!a.calibrationWord2.empty())
        req.calibrationWord2 = readCalibration(CalibrationKind::Word, a.calibrationWord2).value;
    if (!a.settings.empty())
        req.settingsFile = a.settings;
    req.simState = a.simState;
    req.yes = a.yes;
    // Without either flag the timing stays unset and the stored profile applies. At most one flag
    // can be set here, as the parser excludes the pair.
    if (a.fast || a.normal)
        req.timing = a.fast ? TimingProfile::Schnell : TimingProfile::Normal;
    req.progressBar = progressBar;
    return req;
}

// Why the chip command may not run with these options and files; nothing when it may.
// Nothing is opened for writing before these checks: a trace over the input would destroy it.
std::optional<std::string> requestProblem(const Args& a, const CliRequest& req)
{
    // Looks at the options alone, like the port check after it, so a plain mistake in the call is
    // named before file paths are compared.
    if (!a.simState.empty() && a.port.port.port != "sim")
        return tx("%1 gilt nur mit --port=sim", "--sim-state");
    if (auto conflict = portOptionConflict(a.port))
        return conflict;
    // The settings path is the one the run will really use, the default included, so that a trace
    // or simulator file pointing at it can be noticed too. The flag beside it tells whether the
    // user named that path.
    const RunFileRoles roles{req.port.traceFile, req.simState,
                             req.settingsFile ? std::filesystem::path(*req.settingsFile) : defaultSettingsPath(),
                             req.settingsFile.has_value(), req.file};
    if (auto problem = runFilesProblem(roles))
        return problem;
    // Applied here only to the default path, which the user did not type; the message therefore
    // says that the settings file is meant.
    if (!req.settingsFile)
        if (const auto odd = notPlainFileProblem(roles.settings))
            return tx("Einstellungsdatei %1", *odd);
    return std::nullopt;
}

// On both streams: a script that reads only standard output must not take it for a real burn.
void announceSimulation(const CliRequest& req, std::ostream& out, std::ostream& err)
{
    // For a real port nothing is printed on either stream.
    if (req.port.port != "sim")
        return;
    const std::string notice = tx("simulierter Progler mit virtuellem PIC %1 (--port=sim)", req.port.simChip);
    out << notice << '\n';
    err << "kolbrix-cli: " << notice << '\n';
}

}  // namespace

// Sets up, parses and runs one command; the result is the exit code of the process. A fault in the
// user's parts files is reported but does not end the run.
int runCli(int argc, char** argv, std::ostream& out, std::ostream& err, std::istream& in, bool progressBar)
{
    // Before the options: their checks, the help and the type list know the user's parts.
    if (const auto fault = usePartsFiles(userPartsFiles(argc, argv)))
        err << "kolbrix-cli: " << partsFaultText(*fault) << '\n';
    CommandLine app{tx("kolbrix-cli: PIC16F-Programmer am Druckerport, ohne Fenster"), "kolbrix-cli"};
    // The options keep references to these fields, so this object must stay in place until parsing
    // is over.
    Args a;
    addOptions(app, a);
    const Subcommands subcommands = addSubcommands(app, a);
    if (const auto end = parseCommandLine(app, argc, argv, out, err))
        return *end;
    // Needs the parsed values, and has to come before requestFrom() copies the port options.
    applyPortOptions(a.port);
    const CliCommand command = chosenCommand(subcommands);
    if (const auto done = runWithoutBoard(command, a, out, err))
        return *done;
    CliRequest req = requestFrom(command, a, progressBar);
    // Still before the session is created, so a refused call has run no chip command and has not
    // announced a simulation.
    if (const auto problem = requestProblem(a, req))
        return reportUsage(err, *problem);
    // "read /dev/stdout": the messages keep off the HEX file.
    std::ostream& said = req.command == CliCommand::Read && savesInto(req.file, STDOUT_FILENO) ? err : out;
    announceSimulation(req, said, err);
    // The request is moved away last, after the checks, the choice of the message stream and the
    // notice have read it; said refers to a stream, not into the request, and stays valid.
    return CliSession(std::move(req), said, err, in).run();
}

}  // namespace kolbrix
