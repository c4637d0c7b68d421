#include "cli/cli_setup.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "appmodel/setup_presets.h"
#include "cli/cli_app.h"
#include "link/settings_file.h"

namespace kolbrix {

namespace {

const std::map<std::string, TreiberTyp> kTreiber{
    {"7406", TreiberTyp::T7406}, {"7407", TreiberTyp::T7407}, {"an589", TreiberTyp::AN589}};
const std::map<std::string, SchalterTyp> kSchalter{{"4066", SchalterTyp::Npn4066},
                                                   {"pnp", SchalterTyp::Pnp},
                                                   {"hand", SchalterTyp::Hand},
                                                   {"an589", SchalterTyp::AN589}};

const char* yesNo(bool b) { return b ? "ja" : "nein"; }

void print(std::ostream& out, const std::filesystem::path& path, const HardwareSettings& s)
{
    const ProgrammerLines lines = ProgrammerLines::of(s);
    out << "Einstellungsdatei: " << path.string() << '\n'
        << "Treiberschaltkreis: " << lines.driver.name << '\n'
        << "Schalter: " << lines.power.name << '\n'
        << "Quick and Dirty (LPT1): " << yesNo(s.QD) << '\n'
        << "Progler1, 3 oder 5: " << yesNo(s.B1) << '\n'
        << "Speed: " << s.Speed << (s.AutoSpeed ? " (beim Start gemessen)" : " (fest)") << '\n';
}

}  // namespace

void addSetupOptions(CLI::App& setup, SetupArgs& args)
{
    setup.add_option("--treiber", args.treiber, "Treiberschaltkreis: 7406, 7407 oder an589")
        ->check(CLI::IsMember({"7406", "7407", "an589"}, CLI::ignore_case));
    setup.add_option("--schalter", args.schalter, "Schalter: 4066, pnp, hand oder an589")
        ->check(CLI::IsMember({"4066", "pnp", "hand", "an589"}, CLI::ignore_case));
    setup.add_flag("--qd", args.qd, "Voreinstellung \"Quick and Dirty (LPT1)\"");
    setup.add_flag("--b1", args.b1, "Voreinstellung \"Progler1, 3 oder 5\"");
    setup.add_option("--speed", args.speed, "auto oder die Stellung des Reglers, 0 bis 10 (Speed = N x 100)")
        ->check([](const std::string& v) {
            if (v == "auto")
                return std::string();
            return v.size() <= 2 && !v.empty() && v.find_first_not_of("0123456789") == std::string::npos
                    && std::stoi(v) <= 10
                ? std::string()
                : std::string("erwartet auto oder 0 bis 10");
        });
}

int runSetupCommand(const SetupArgs& args, const std::optional<std::string>& settingsFile, std::ostream& out,
                    std::ostream& err)
{
    const std::filesystem::path path = settingsFile ? std::filesystem::path(*settingsFile) : defaultSettingsPath();
    if (path.empty()) {
        err << "kolbrix-cli: kein Ort für die Einstellungsdatei (HOME nicht gesetzt), bitte --settings angeben\n";
        return ExitUsage;
    }
    SetupChoice choice;
    if (!args.treiber.empty())
        choice.treiber = kTreiber.at(CLI::detail::to_lower(args.treiber));
    if (!args.schalter.empty())
        choice.schalter = kSchalter.at(CLI::detail::to_lower(args.schalter));
    choice.qd = args.qd;
    choice.b1 = args.b1;
    if (args.speed == "auto")
        choice.autoSpeed = true;
    else if (!args.speed.empty())
        choice.speedPosition = std::stoi(args.speed);

    HardwareSettings settings;
    SettingsFile file(path);
    const SettingsReadStatus status = file.read(settings);
    if (!choice.any()) {
        if (status != SettingsReadStatus::Applied)
            out << "keine verwendbare Einstellungsdatei, es gelten die Voreinstellungen\n";
        print(out, path, settings);
        return ExitOk;
    }
    if (const auto usage = applySetupChoice(choice, settings)) {
        err << "kolbrix-cli: setup: " << *usage << '\n';
        return ExitUsage;
    }
    if (status != SettingsReadStatus::Applied && status != SettingsReadStatus::Missing)
        out << "die gespeicherten Einstellungen waren nicht verwendbar und werden überschrieben\n";
    std::string error;
    if (!file.write(settings, error)) {
        err << "kolbrix-cli: " << error << '\n';
        return ExitUsage;
    }
    print(out, path, settings);
    return ExitOk;
}

}  // namespace kolbrix
