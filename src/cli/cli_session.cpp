#include "cli/cli_session.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>

#include "appmodel/setup_presets.h"
#include "chip/type_switches.h"
#include "cli/cli_app.h"
#include "base/hex_text.h"
#include "base/safe_save.h"
#include "base/text_catalogue.h"
#include "link/settings_file.h"
#include "runtime/run_checks.h"
#include "runtime/signals.h"

namespace kolbrix {

namespace {

// Read is left out because its file is written, not loaded. Erase can do without a file, so it
// counts here when a name was given.
bool needsLoadedFile(const CliRequest& r)
{
    switch (r.command) {
    case CliCommand::Program:
    case CliCommand::Verify: return true;
    case CliCommand::Erase: return !r.file.empty();
    default: return false;
    }
}

// A command the model did not run: the wrong chip is its own exit, no file a usage error.
int exitOf(CommandStatus status)
{
    switch (status) {
    case CommandStatus::Done: return ExitOk;
    case CommandStatus::WrongType: return ExitWrongChip;
    case CommandStatus::NoFile: return ExitUsage;
    case CommandStatus::CalibrationMissing: return ExitWrongChip;
    case CommandStatus::EepromNotKept: return ExitWrongChip;
    }
    return ExitUsage;
}

constexpr std::string_view kQdNoRead = txNoop("Lesen  und Vergleichen mit dem Quick and Dirty Progler nicht möglich");

}  // namespace

CliSession::CliSession(CliRequest request, std::ostream& out, std::ostream& err, std::istream& in)
    : req_(std::move(request)), out_(out), err_(err), terminal_(out, in)
{
}

// Members are destroyed in reverse order of declaration: simState_, app_, then env_. The model is
// therefore gone before the environment whose io, clock and frontend it was built with; keep that
// order in the header.
CliSession::~CliSession() = default;

// The closing steps run on every path past the file checks, whatever rc is by then. Their failures
// replace ExitOk but leave an earlier error code standing, so a wrong chip stays 4 even if the
// trace fails too. The chip objection is the exception: it also replaces ExitMismatches.
int CliSession::run()
{
    // A file that cannot be loaded ends the command before the port or the chip is touched.
    if (needsLoadedFile(req_) && !checkFile())
        return ExitUsage;
    // Where "Lesen" could not save, the chip is not read at all.
    if (req_.command == CliCommand::Read)
        if (const auto problem = saveTargetProblem(req_.file)) {
            err_ << "kolbrix-cli: " << kFileSaveErrorText << ' ' << *problem << '\n';
            return ExitUsage;
        }
    // Lives to the end of run(), so it still covers storing the simulated chip and flushing the
    // trace.
    SignalGuard signals;
    int rc = ExitOk;
    // A stop arrives as an exception from anywhere in start-up or the command. Catching it here,
    // and not further out, lets the closing steps below still run.
    try {
        rc = startUp();
        if (rc == ExitOk && req_.command != CliCommand::Search)
            rc = command();
    } catch (const CommandStopped& stop) {
        rc = stopped(stop.signal());
    }
    // An objection means the command did something a real part may not take: a script
    // must see it, also when the counters look fine.
    if (reportChipEvents() && (rc == ExitOk || rc == ExitMismatches))
        rc = ExitSimObjection;
    // The simulated chip keeps what was done to it, also when the command was stopped.
    if (!storeSimState() && rc == ExitOk)
        rc = ExitUsage;
    // A signal may have come in without any CommandStopped being thrown, for example after the
    // last chip access. A run that otherwise succeeded then still exits as interrupted.
    if (rc == ExitOk && SignalGuard::pending() != 0)
        rc = stopped(SignalGuard::pending());
    // A trace or an output that was cut short must not pass for a complete one.
    if (const auto problem = env_ ? env_->flushTrace() : std::nullopt) {
        err_ << "kolbrix-cli: " << *problem << '\n';
        rc = rc == ExitOk ? ExitUsage : rc;
    }
    // The stream test also sees a write that failed earlier, since the error state stays set until
    // it is cleared.
    if (!out_.flush() && rc == ExitOk)
        rc = ExitUsage;
    return rc;
}

int CliSession::stopped(int signal)
{
    if (env_)
        static_cast<void>(env_->flushTrace());  // as much trace as there is, before the stop is told
    if (signal == 0) {
        err_ << "kolbrix-cli: "
             << tx("Eingabe zu Ende an einer +12V-Aufforderung, Befehl abgebrochen "
                   "(--yes bestätigt die Aufforderungen ohne Eingabe)")
             << '\n';
        return ExitUsage;
    }
    err_ << "kolbrix-cli: " << tx("durch %1 unterbrochen, der PIC ist abgeschaltet", SignalGuard::name(signal)) << '\n';
    return 128 + signal;
}

// Of all this reads, just input_ is kept. The parsed cells are a trial; loadCommand() later gives
// the same text to the model, so a source that can be read a single time is enough.
bool CliSession::checkFile()
{
    if (const int error = readInputOnce(req_.file, input_); error != 0) {
        err_ << "kolbrix-cli: " << kFileLoadErrorText << '\n';
        terminal_.message(error == ENOENT ? HexFileNotFoundText(req_.file) : req_.file + ": " + systemErrorText(error));
        return false;
    }
    ImageCells scratch;
    // Cells the file does not name must stay marked absent, otherwise the size check would work on
    // undefined contents.
    scratch.fill(AbsentMark);
    std::istringstream in(input_);
    const HexLoadResult r = OpenHexfile(in, scratch);
    if (!r.ok()) {
        terminal_.message(r.message);
        return false;
    }
    // With the type given, a file too large for it is refused before the port is touched.
    if (req_.type && req_.command != CliCommand::Erase) {
        // The model does not exist yet, so a temporary chip state supplies the limits of the type.
        // Without --type this check waits for loadCommand(), when detection has settled the type.
        ChipState chip;
        chip.applyType(req_.type->type);
        return fitsChip(scratch, chip);
    }
    return true;
}

bool CliSession::fitsChip(const ImageCells& hex, const ChipState& chip)
{
    const auto tooLarge = fileTooLargeText(hex, chip, req_.eeprom);
    if (tooLarge)
        err_ << "kolbrix-cli: " << *tooLarge << '\n';
    return !tooLarge;
}

// ---- start-up ----------------------------------------------------------------------------

int CliSession::startUp()
{
    terminal_.setWaitForPrompts(req_.port.port != "sim" && !req_.yes);
    terminal_.setAssumeYes(req_.yes);
    terminal_.setErrorStream(&err_);
    if (req_.progressBar)
        terminal_.setProgressStream(&err_);

    auto env = std::make_unique<PortEnvironment>();
    if (const auto problem = env->open(req_.port, HardwareSettings{}, terminal_)) {
        err_ << "kolbrix-cli: " << *problem << '\n';
        return ExitUsage;
    }
    env_ = std::move(env);
    if (env_->pic() && !req_.simState.empty()) {
        simState_ = std::make_unique<SimStateFile>(req_.simState);
        if (const auto problem = simState_->load(*env_->pic())) {
            err_ << "kolbrix-cli: --sim-state " << req_.simState << ":\n" << TerminalFrontend::toLines(*problem) << '\n';
            simState_.reset();
            return ExitUsage;
        }
    }
    app_ = std::make_unique<AppModel>(fullBuild(), env_->io(), env_->clock(), env_->frontend(),
                                      static_cast<AppEvents*>(this));
    app_->startDriver();
    app_->setStopCheck(&SignalGuard::pending);
    // An erase that would lose the EEPROM is refused here; --eeprom says yes to it.
    app_->setAskEepromLoss(false);
    // --type is taken where the window takes its "/p" switch.
    std::vector<StartSwitch> switches;
    if (req_.type)
        switches.push_back(StartSwitch::selectType(*req_.type));
    const SearchResult found = app_->FormCreate(
        SettingsFile(req_.settingsFile ? std::filesystem::path(*req_.settingsFile) : defaultSettingsPath()), switches);
    if (req_.timing)
        app_->setup().useTiming(*req_.timing);
    // Also when the board was found elsewhere: a port that could not be claimed is worth
    // knowing about.
    if (const auto problem = backendProblem(app_->portProblem()))
        err_ << "kolbrix-cli: " << *problem << '\n';
    return found == SearchResult::Found ? ExitOk : ExitNoProgrammer;
}

void CliSession::settingsChanged(const HardwareSettings& settings)
{
    env_->followSettings(settings);
    // Used as stored, as the window does; but the user should know why nothing works.
    if (const auto conflict = wiringConflict(settings))
        err_ << "kolbrix-cli: " << tx("Warnung: %1", *conflict) << '\n';
}

// ---- the HEX file ------------------------------------------------------------------------

bool CliSession::loadCommand()
{
    // "HEX-File laden" with the name from the command line: no dialog, and the content as
    // read once at the start.
    app_->useHexFileContent(input_);
    const HexLoadResult r = app_->loadNamedFile(req_.file);
    if (r.status == HexLoadStatus::OpenFailed)
        err_ << "kolbrix-cli: " << kFileLoadErrorText << '\n';
    if (!r.ok())
        return false;
    // Repeats the check of checkFile(), now against the type the model really works with, which
    // may have been detected in between. Erase is exempt in both places.
    return req_.command == CliCommand::Erase || fitsChip(app_->image().HexImage, app_->chip());
}

void CliSession::hexFileLoaded(bool reload)
{
    if (reload)
        return;
    const MemoryGauges& g = app_->memoryGauges();
    const std::string& name = app_->image().HexFileName;
    const std::string program = std::to_string(g.programPercent);
    out_ << (g.dataVisible ? tx("HEX-File %1: Programmspeicher %2 %, Daten-EEPROM %3 %", name, program,
                                std::to_string(g.dataPercent))
                           : tx("HEX-File %1: Programmspeicher %2 %", name, program))
         << '\n';
}

void CliSession::configurationSet()
{
    out_ << tx("Configuration: %1", hexText(app_->image().ConfigWord.cell(), 4)) << '\n';
    if (const auto word2 = app_->configWord2())
        out_ << tx("Configuration 2: %1", hexText(*word2, 4)) << '\n';
    const std::string& ids = app_->ids().IDLabel;
    out_ << ids.substr(0, ids.find_last_not_of(' ') + 1) << '\n';
}

void CliSession::boardNotice()
{
    const PicType type = app_->chip().SelectedType;
    const std::string_view notice = kolbrix::boardNotice(type);
    if (boardNoticeGiven_ || notice.empty())
        return;
    boardNoticeGiven_ = true;
    err_ << "kolbrix-cli: " << tx("Hinweis: der %1 %2", deviceInfo(type).listText, notice) << '\n';
}

void CliSession::applyOptions()
{
    boardNotice();
    app_->setOsccal(req_.osccal);
    app_->setBandGap(req_.bandGap);
    app_->setCalibrationWord(req_.calibrationWord);
    app_->setCalibrationWord2(req_.calibrationWord2);
    // An option for a cell the type lacks is said to do nothing; true where the type takes it.
    const auto taken = [this](ChipOption option, bool given, std::string_view name) {
        const auto missing = optionNotTaken(app_->chip().SelectedType, option);
        if (missing && given)
            err_ << "kolbrix-cli: " << tx("%1, %2 bleibt ohne Wirkung", *missing, name) << '\n';
        return !missing;
    };
    taken(ChipOption::Osccal, req_.osccal.has_value(), "--osccal");
    taken(ChipOption::BandGap, req_.bandGap.has_value(), "--bandgap");
    taken(ChipOption::CalibrationWord, req_.calibrationWord.has_value(), "--calword");
    taken(ChipOption::CalibrationWord2, req_.calibrationWord2.has_value(), "--calword2");
    if (req_.eeprom && taken(ChipOption::DataEeprom, *req_.eeprom, "--eeprom"))
        app_->setDataEeprom(*req_.eeprom);
    if (req_.configWord)
        app_->setConfigurationWord(*req_.configWord);
    if (req_.configWord2 && taken(ChipOption::ConfigWord2, true, "--config2"))
        app_->setConfigurationWord2(*req_.configWord2);
}

// ---- commands ----------------------------------------------------------------------------

int CliSession::command()
{
    const CliCommand cmd = req_.command;
    if (!app_->boardReads()
        && (cmd == CliCommand::Read || cmd == CliCommand::Verify || cmd == CliCommand::Detect
            || cmd == CliCommand::Blank)) {
        err_ << "kolbrix-cli: " << tx(kQdNoRead) << '\n';
        return ExitUsage;
    }
    if (cmd == CliCommand::Detect)
        return runDetect();
    if (!req_.type) {
        if (!app_->boardReads()) {
            err_ << "kolbrix-cli: "
                 << tx("der Quick-and-Dirty-Progler kann den PIC-Typ nicht ermitteln, bitte --type angeben") << '\n';
            return ExitUsage;
        }
        // "Autodetect": the detected type becomes the selected one. A part the list does not
        // know must not be handled as a 16F84.
        if (const auto unknown = unknownChipText(app_->DetectBTNClick().deviceId)) {
            err_ << "kolbrix-cli: " << *unknown << '\n';
            return ExitWrongChip;
        }
        out_ << tx("PIC-Typ: %1 (erkannt)", deviceInfo(app_->chip().SelectedType).listText) << '\n';
    }
    if (needsLoadedFile(req_) && !loadCommand())
        return ExitUsage;
    applyOptions();
    if (app_->fastTiming())
        out_ << tx("Zeitprofil: %1", tx(kSchnellName)) << '\n';
    switch (cmd) {
    case CliCommand::Erase: return runErase(false);
    case CliCommand::Unprotect: return runErase(true);
    case CliCommand::Blank: return runBlank();
    case CliCommand::Program: return runWorkflow(&AppModel::ProgBTNClick);
    case CliCommand::Read: return runRead();
    case CliCommand::Verify: return runWorkflow(&AppModel::CompBTNClick);
    default: return ExitUsage;
    }
}

int CliSession::runDetect()
{
    const Detection d = app_->DetectBTNClick();
    boardNotice();
    const ChipState& chip = app_->chip();
    const DeviceInfo& info = deviceInfo(chip.SelectedType);
    const std::string id = hexText(d.deviceId, 4);
    // The entry that stands for two families names the one found.
    out_ << (chip.facts().name != info.facts().name
                 ? tx("PIC-Typ: %1 (%2), Device-ID %3", info.listText, chip.facts().name, id)
                 : tx("PIC-Typ: %1, Device-ID %2", info.listText, id))
         << '\n';
    out_ << revisionText(d.report) << '\n';
    const auto protection = [](bool on) { return on ? tx("codeprotected") : tx("nicht geschützt"); };
    out_ << tx("Flash: %1", protection(d.flashProtected)) << '\n';
    if (info.dataBytes > 0)
        out_ << tx("EEPROM: %1", protection(d.eepromProtected)) << '\n';
    return ExitOk;
}

int CliSession::runErase(bool unprotect)
{
    if (const CommandStatus s = unprotect ? app_->AntiCpBTNClick() : app_->EraseBTNClick(); s != CommandStatus::Done)
        return notRun(s);
    // Without read-back (Quick and Dirty) the counters say nothing about this erase.
    const bool checked = app_->boardReads();
    if (checked && app_->errors().total() != 0)
        return notBlank();
    const std::string_view done = unprotect ? tx("\"CP entfernen\" ausgeführt")
        : app_->eepromErased()              ? tx("\"Löschen\" ausgeführt (mit Daten-EEPROM)")
                                            : tx("\"Löschen\" ausgeführt (ohne Daten-EEPROM)");
    if (checked)
        out_ << done << '\n';
    else
        out_ << tx("%1, nicht geprüft: der Quick-and-Dirty-Progler kann nicht zurücklesen", done) << '\n';
    return ExitOk;
}

int CliSession::runBlank()
{
    if (const CommandStatus s = app_->checkBlank(); s != CommandStatus::Done)
        return notRun(s);
    if (app_->errors().total() != 0)
        return notBlank();
    out_ << (app_->dataEepromUsed() ? tx("PIC leer (mit Daten-EEPROM)") : tx("PIC leer (ohne Daten-EEPROM)")) << '\n';
    return ExitOk;
}

int CliSession::notRun(CommandStatus status)
{
    // A "no" at the supply-order question stops the type check without a mismatch; the
    // answer alone would leave the user guessing.
    if (status == CommandStatus::WrongType && !app_->chip().TypeMismatch)
        err_ << "kolbrix-cli: " << tx(kSupplyOrderDeclined) << '\n';
    if (status == CommandStatus::EepromNotKept) {
        const bool burn = req_.command == CliCommand::Program;
        err_ << "kolbrix-cli: " << app_->eepromLoss(burn).value_or("") << ' '
             << (burn ? tx("Der PIC wird nicht gebrannt; mit --eeprom wird das Daten-EEPROM mitgelöscht.")
                      : tx("Der PIC wird nicht gelöscht; mit --eeprom wird das Daten-EEPROM mitgelöscht."))
             << '\n';
    }
    return exitOf(status);
}

int CliSession::notBlank()
{
    terminal_.printStatistics();
    return ExitMismatches;
}

int CliSession::runWorkflow(CommandStatus (AppModel::*click)())
{
    if (const CommandStatus s = ((*app_).*click)(); s != CommandStatus::Done)
        return notRun(s);
    terminal_.printStatistics();
    // The number MPLAB and the PICkits show for the chip, once it holds what was meant.
    if (click != &AppModel::ReadBTNClick && app_->errors().total() == 0)
        out_ << checksumText(app_->burnChecksum()) << '\n';
    return app_->errors().total() != 0 ? ExitMismatches : ExitOk;
}

int CliSession::runRead()
{
    const int rc = runWorkflow(&AppModel::ReadBTNClick);
    if (rc != ExitOk && rc != ExitMismatches)
        return rc;
    if (const auto& sum = app_->checksum())
        out_ << sum->text << '\n';
    // The save dialog that "Lesen" opens, answered with the file of the command line.
    const HexSaveResult saved = app_->saveChipImage(req_.file);
    if (!saved.ok()) {
        err_ << "kolbrix-cli: " << kFileSaveErrorText << ' ' << req_.file << ": " << saved.reason << '\n';
        return ExitUsage;
    }
    out_ << tx("gespeichert: %1", req_.file) << '\n';
    return rc;
}

bool CliSession::reportChipEvents()
{
    // run() calls this before it looks at rc, so the complaints are printed even when the exit
    // code is already settled by another error.
    if (!env_ || !req_.port.simStrict)
        return false;
    const std::vector<std::string> complaints = env_->chipComplaints();
    for (const std::string& complaint : complaints)
        err_ << "kolbrix-cli: " << complaint << '\n';
    return !complaints.empty();
}

bool CliSession::storeSimState()
{
    if (!simState_)
        return true;
    // env_ and pic() need no check: simState_ is created after both were found present.
    const auto problem = simState_->store(*env_->pic());
    if (!problem)
        return true;
    err_ << "kolbrix-cli: --sim-state " << req_.simState << ": " << TerminalFrontend::toLines(*problem) << '\n';
    return false;
}

}  // namespace kolbrix
