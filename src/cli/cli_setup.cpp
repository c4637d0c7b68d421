/*
 * Defines the options of the setup command and carries them out on the settings file.
 * addSetupOptions() ties the options to a SetupArgs and limits their values; runSetupCommand()
 * turns those strings and flags into a SetupChoice, replaces a record of another version if asked
 * to, and lets runSetup() apply the choice. The conversion relies on the limits set at parsing, so
 * the two functions have to be changed together.
 */
#include "cli/cli_setup.h"

#include <ostream>

#include "appmodel/hardware_setup.h"
#include "appmodel/setup_presets.h"
#include "cli/cli_app.h"
#include "link/settings_file.h"
#include "runtime/command_line.h"

namespace kolbrix {

void addSetupOptions(CommandLine& setup, SetupArgs& args)
{
    // The check uses the same lookup as runSetupCommand(), so a name accepted here is also
    // resolved there. An empty string means accepted, other text is the complaint.
    setup.addOption("--treiber", args.treiber, "Treiberschaltkreis: 7406, 7407 oder an589")
        .check([](const std::string& v) {
            return treiberByName(v) ? std::string() : std::string("erwartet 7406, 7407 oder an589");
        });
    setup.addOption("--schalter", args.schalter, "Schalter: 4066, pnp, hand oder an589")
        .check([](const std::string& v) {
            return schalterByName(v) ? std::string() : std::string("erwartet 4066, pnp, hand oder an589");
        });
    setup.addFlag("--qd", args.qd, "Voreinstellung \"Quick and Dirty (LPT1)\"");
    setup.addFlag("--b1", args.b1, "Voreinstellung \"Progler1, 3 oder 5\"");
    // The fixed list is what lets runSetupCommand() call std::stoi without handling errors.
    // Position 3, for example, stands for Speed 300.
    setup.addOption("--speed", args.speed, "auto oder die Stellung des Reglers, 0 bis 10 (Speed = N x 100)")
        .oneOf({"auto", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    CommandOption fast = setup.addFlag("--fast", args.fast, "Zeitprofil \"Schnell (Datenblattzeiten)\" speichern");
    CommandOption normal = setup.addFlag("--normal", args.normal, "Zeitprofil \"Normal\" speichern");
    // Excluding the pair here matters because runSetupCommand() would quietly prefer --fast if
    // both were set.
    fast.excludes(normal);
    setup.addFlag("--replace", args.replace,
                  "eine Einstellungsdatei einer anderen Version durch eine dieser Version ersetzen");
}

int runSetupCommand(const SetupArgs& args, const std::optional<std::string>& settingsFile, std::ostream& out,
                    std::ostream& err)
{
    const std::filesystem::path path = settingsFile ? std::filesystem::path(*settingsFile) : defaultSettingsPath();
    if (path.empty()) {
        err << "kolbrix-cli: kein Ort für die Einstellungsdatei (HOME nicht gesetzt), bitte --settings angeben\n";
        return ExitUsage;
    }
    if (const auto odd = notPlainFileProblem(path)) {
        err << "kolbrix-cli: setup: Einstellungsdatei " << *odd << '\n';
        return ExitUsage;
    }
    SetupChoice choice;
    choice.treiber = treiberByName(args.treiber);
    choice.schalter = schalterByName(args.schalter);
    choice.qd = args.qd;
    choice.b1 = args.b1;
    // Three outcomes: "auto" sets autoSpeed, "7" sets speedPosition to 7, and an option not given
    // leaves both untouched.
    choice.autoSpeed = args.speed == "auto";
    if (!args.speed.empty() && !choice.autoSpeed)
        choice.speedPosition = std::stoi(args.speed);
    if (args.fast || args.normal)
        choice.timing = args.fast ? TimingProfile::Schnell : TimingProfile::Normal;
    const std::optional<std::int32_t> foreign = foreignSettingsMarker(path);
    if (foreign && args.replace) {
        // The replaced record holds the defaults: a choice that does not fit them is refused
        // before anything is written.
        HardwareSettings next;
        // A trial on default settings; next is thrown away afterwards. The choice takes effect in
        // runSetup(), once the record has been replaced.
        if (auto conflict = applySetupChoice(choice, next)) {
            err << "kolbrix-cli: setup: " << *conflict << '\n';
            return ExitUsage;
        }
        if (auto problem = replaceForeignSettingsRecord(path)) {
            err << "kolbrix-cli: setup: " << *problem << '\n';
            return ExitUsage;
        }
        out << "die Einstellungsdatei einer anderen Version (Formatkennung " << *foreign
            << ") ist ersetzt, es gelten die Voreinstellungen\n";
    }
    const SetupRunResult run = runSetup(path, choice);
    // foreign keeps its value after a replacement, so args.replace has to be tested too, or the
    // hint would recommend what was just done.
    const char* replaceHint = foreign && !args.replace ? " (setup --replace ersetzt sie)" : "";
    if (!run.ok()) {
        err << "kolbrix-cli: setup: " << run.reason << replaceHint << '\n';
        return ExitUsage;
    }
    if (run.note)
        out << *run.note << replaceHint << '\n';
    out << settingsText(path, run.settings);
    return ExitOk;
}

}  // namespace kolbrix
