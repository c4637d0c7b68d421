/*
 * Declares the options of the setup command and carries the command out on the settings file.
 * addSetupOptions ties each option to a field of SetupArgs and has the parser turn down unknown
 * values; runSetupCommand then relies on those checks when it converts the fields into a
 * SetupChoice. A record with a foreign format marker is replaced first if --replace was given, and
 * runSetup then works on whatever the path holds. Each refusal goes to err and ends with
 * ExitUsage.
 */
#include "cli/cli_setup.h"

#include <ostream>

#include "appmodel/hardware_setup.h"
#include "appmodel/setup_presets.h"
#include "base/text_catalogue.h"
#include "cli/cli_app.h"
#include "link/settings_file.h"
#include "runtime/command_line.h"

namespace kolbrix {

void addSetupOptions(CommandLine& setup, SetupArgs& args)
{
    // The check returns the error text, so an empty string means the value is accepted. It asks
    // the same lookup that runSetupCommand uses later, which keeps the two in agreement.
    setup.addOption("--treiber", args.treiber, tx("Treiberschaltkreis: 7406, 7407 oder an589"))
        .check([](const std::string& v) {
            return treiberByName(v) ? std::string() : std::string(tx("erwartet 7406, 7407 oder an589"));
        });
    setup.addOption("--schalter", args.schalter, tx("Schalter: 4066, pnp, hand oder an589"))
        .check([](const std::string& v) {
            return schalterByName(v) ? std::string() : std::string(tx("erwartet 4066, pnp, hand oder an589"));
        });
    setup.addFlag("--qd", args.qd, tx("Voreinstellung \"Quick and Dirty (LPT1)\""));
    setup.addFlag("--b1", args.b1, tx("Voreinstellung \"Progler1, 3 oder 5\""));
    setup.addOption("--speed", args.speed, tx("auto oder die Stellung des Reglers, 0 bis 10 (Speed = N x 100)"))
        .oneOf({"auto", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    CommandOption fast = setup.addFlag("--fast", args.fast, tx("Zeitprofil \"Schnell (Datenblattzeiten)\" speichern"));
    CommandOption normal = setup.addFlag("--normal", args.normal, tx("Zeitprofil \"Normal\" speichern"));
    fast.excludes(normal);
    setup.addFlag("--replace", args.replace,
                  tx("eine Einstellungsdatei einer anderen Version durch eine dieser Version ersetzen"));
}

int runSetupCommand(const SetupArgs& args, const std::optional<std::string>& settingsFile, std::ostream& out,
                    std::ostream& err)
{
    const std::filesystem::path path = settingsFile ? std::filesystem::path(*settingsFile) : defaultSettingsPath();
    // An empty path means no default location was found, so this has to come before any look at
    // the file.
    if (path.empty()) {
        err << "kolbrix-cli: "
            << tx("kein Ort für die Einstellungsdatei (HOME nicht gesetzt), bitte --settings angeben") << '\n';
        return ExitUsage;
    }
    if (const auto odd = notPlainFileProblem(path)) {
        err << "kolbrix-cli: setup: " << tx("Einstellungsdatei %1", *odd) << '\n';
        return ExitUsage;
    }
    SetupChoice choice;
    choice.treiber = treiberByName(args.treiber);
    choice.schalter = schalterByName(args.schalter);
    choice.qd = args.qd;
    choice.b1 = args.b1;
    choice.autoSpeed = args.speed == "auto";
    // stoi throws on text that is not a number and so depends on the oneOf list above: "7" gives
    // position 7, while "auto" or no --speed leaves speedPosition untouched.
    if (!args.speed.empty() && !choice.autoSpeed)
        choice.speedPosition = std::stoi(args.speed);
    if (args.fast || args.normal)
        choice.timing = args.fast ? TimingProfile::Schnell : TimingProfile::Normal;
    // Read before the replacement, because the message and the hint below still need the old
    // marker afterwards.
    const std::optional<std::int32_t> foreign = foreignSettingsMarker(path);
    if (foreign && args.replace) {
        // The replaced record holds the defaults: a choice that does not fit them is refused
        // before anything is written.
        HardwareSettings next;
        // A trial run on default settings: next is then dropped, and runSetup applies the choice
        // to the file itself.
        if (auto conflict = applySetupChoice(choice, next)) {
            err << "kolbrix-cli: setup: " << *conflict << '\n';
            return ExitUsage;
        }
        if (auto problem = replaceForeignSettingsRecord(path)) {
            err << "kolbrix-cli: setup: " << *problem << '\n';
            return ExitUsage;
        }
        out << tx("die Einstellungsdatei einer anderen Version (Formatkennung %1) ist ersetzt, es gelten die "
                  "Voreinstellungen",
                  std::to_string(*foreign))
            << '\n';
    }
    const SetupRunResult run = runSetup(path, choice);
    // A record of another version can be replaced: the reason says how.
    const auto hinted = [&](const std::string& text) {
        return foreign && !args.replace ? tx("%1 (setup --replace ersetzt sie)", text) : text;
    };
    if (!run.ok()) {
        err << "kolbrix-cli: setup: " << hinted(run.reason) << '\n';
        return ExitUsage;
    }
    if (run.note)
        out << hinted(*run.note) << '\n';
    out << settingsText(path, run.settings);
    return ExitOk;
}

}  // namespace kolbrix
