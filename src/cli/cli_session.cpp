#include "cli/cli_session.h"

#include <cstdio>
#include <ostream>

#include "cli/cli_app.h"
#include "runtime/sim_state.h"
#include "image/hex_reader.h"
#include "image/hex_writer.h"
#include "link/settings_file.h"

namespace kolbrix {

namespace {

std::string hex4(unsigned value)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", value & 0xFFFFu);
    return buf;
}

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool needsLoadedFile(const CliRequest& r)
{
    switch (r.command) {
    case CliCommand::Program:
    case CliCommand::Verify: return true;
    case CliCommand::Erase: return !r.file.empty();
    default: return false;
    }
}

constexpr std::string_view kQdNoRead = "Lesen  und Vergleichen mit dem Quick and Dirty Progler nicht möglich";

}  // namespace

CliSession::CliSession(CliRequest request, std::ostream& out, std::ostream& err, std::istream& in)
    : req_(std::move(request)), out_(out), err_(err), terminal_(out, in)
{
}

CliSession::~CliSession() = default;

Frontend& CliSession::frontend() { return env_ ? env_->frontend() : static_cast<Frontend&>(terminal_); }

int CliSession::run()
{
    // A file that cannot be loaded ends the command before the port or the chip is touched.
    if (needsLoadedFile(req_) && !checkFile())
        return ExitUsage;
    int rc = startUp();
    if (rc == ExitOk && req_.command != CliCommand::Search)
        rc = command();
    if (!storeSimState() && rc == ExitOk)
        rc = ExitUsage;
    return rc;
}

bool CliSession::checkFile()
{
    ImageCells scratch;
    scratch.fill(AbsentMark);
    const HexLoadResult r = OpenHexfile(req_.file, scratch);
    if (r.ok())
        return true;
    if (r.status == HexLoadStatus::OpenFailed)
        err_ << "kolbrix-cli: " << kFileLoadErrorText << '\n';
    terminal_.message(r.message);
    return false;
}

// ---- start-up ----------------------------------------------------------------------------

int CliSession::startUp()
{
    terminal_.setWaitForPrompts(req_.port.port != "sim" && !req_.yes);
    if (req_.progressBar)
        terminal_.setProgressStream(&err_);

    // The port driver starts before anything else, as the program does.
    std::string error;
    env_ = PortEnvironment::create(req_.port, settings_, terminal_, error);
    if (!env_) {
        err_ << "kolbrix-cli: " << error << '\n';
        return ExitUsage;
    }
    if (env_->pic() && !req_.simState.empty()) {
        if (!loadSimState(req_.simState, *env_->pic(), error)) {
            err_ << "kolbrix-cli: --sim-state " << req_.simState << ":\n" << TerminalFrontend::toLines(error) << '\n';
            return ExitUsage;
        }
        simStateLoaded_ = true;
    }
    driver_ = std::make_unique<ZlPortIo>(env_->io());
    driver_->start();
    link_ = std::make_unique<ProgrammerLink>(*driver_, env_->clock(), env_->frontend(), settings_);
    gauge_ = std::make_unique<RunGauge>(env_->clock(), env_->frontend());
    ops_ = std::make_unique<ChipOperations>(*link_, image_, chip_, errors_, *gauge_);

    // The main window's creation, in its order: speed, image, first type, settings, command
    // line, search.
    link_->Bremse();
    selectType(0);
    chip_.Is16F84A = false;
    const std::int32_t measured = settings_.Speed;
    settings_ = HardwareSettings{};
    settings_.Speed = measured;
    SettingsFile settingsFile(req_.settingsFile ? std::filesystem::path(*req_.settingsFile) : defaultSettingsPath());
    settingsFile.read(settings_);
    env_->followSettings(settings_);
    if (req_.typeIndex) {
        panel_.TypComboBoxIndex = *req_.typeIndex;
        if (req_.typeIs16F84A)
            chip_.Is16F84A = true;
        show(panel_.TypComboBoxChange());
    }
    const SearchResult found = link_->searchProgrammer();
    if (found == SearchResult::DriverUnusable && !env_->backendError().empty())
        err_ << "kolbrix-cli: " << env_->backendError() << '\n';
    return found == SearchResult::Found ? ExitOk : ExitNoProgrammer;
}

void CliSession::selectType(int index) { show(panel_.selectType(index)); }

void CliSession::show(const ConfigEffects& fx)
{
    if (fx.messageBox)
        frontend().message(*fx.messageBox);
    if (fx.statusPanel1)
        frontend().status(1, *fx.statusPanel1);
}

void CliSession::show(const IdEffects& fx)
{
    if (fx.statusPanel1)
        frontend().status(1, *fx.statusPanel1);
}

// ---- the HEX file ------------------------------------------------------------------------

bool CliSession::loadCommand()
{
    // "HEX-File laden" with the name from the command line: no dialog.
    image_.HexFileName = req_.file;
    frontend().status(0, image_.HexFileName);
    if (!loadFileSteps(false))
        return false;
    show(panel_.setConfigCheckBox(true));
    show(SetIDCheckBox(image_, ids_, true));
    // "incl. DataEEProm" ticked; its click handler unticks it when the file has no EEPROM
    // data for the type.
    panel_.controls.DATACheckBox.checked = image_.AnyDataPresent(chip_.LastDataAddress);
    return true;
}

bool CliSession::loadFileSteps(bool reload)
{
    const HexLoadResult r = loadFile(image_);
    if (r.status == HexLoadStatus::NoFileName)
        return false;
    if (r.status == HexLoadStatus::OpenFailed) {
        frontend().status(0, kFileLoadErrorText);
        err_ << "kolbrix-cli: " << kFileLoadErrorText << '\n';
        frontend().message(r.message);
        return false;
    }
    if (!r.ok()) {
        frontend().message(r.message);
        return false;
    }
    // The reload before programming is silent; the load command reports once.
    if (!reload) {
        if (!r.checksumWarnings.empty())
            frontend().message(ChecksumReportText(r.checksumWarnings));
        const MemoryGauges g = UpdateGauge(image_, chip_);
        out_ << "HEX-File " << image_.HexFileName << ": Programmspeicher " << g.programPercent << " %";
        if (g.dataVisible)
            out_ << ", Daten-EEPROM " << g.dataPercent << " %";
        out_ << '\n';
    }
    if (panel_.controls.ConfigCheckBox.checked)
        show(panel_.UpdateConfigButtons());
    if (ids_.IDCheckBox.checked)
        show(UpdateID(image_, ids_));
    frontend().status(0, "");
    return true;
}

void CliSession::applyOptions()
{
    if (req_.eeprom) {
        if (chip_.LastDataAddress >= 0)
            panel_.controls.DATACheckBox.checked = *req_.eeprom;
        else if (*req_.eeprom)
            err_ << "kolbrix-cli: " << deviceInfo(static_cast<PicType>(chip_.SelectedType)).listText
                 << " hat kein Daten-EEPROM, --eeprom bleibt ohne Wirkung\n";
    }
    if (req_.configWord)
        setConfigFromWord(*req_.configWord);
    ops_->dataEeprom = panel_.controls.DATACheckBox.checked;
}

void CliSession::setConfigFromWord(std::uint16_t word)
{
    // The word is set by hand, so "Configuration" is cleared; the controls then take the word
    // the way they take a file's word, and SetConfiguration rebuilds it from them.
    show(panel_.setConfigCheckBox(false));
    const std::uint16_t kept = image_.HexImage[kConfigAddress];
    image_.HexImage[kConfigAddress] = word;
    show(panel_.UpdateConfigButtons());
    image_.HexImage[kConfigAddress] = kept;
}

// ---- commands ----------------------------------------------------------------------------

int CliSession::command()
{
    const CliCommand cmd = req_.command;
    if (settings_.QD && (cmd == CliCommand::Read || cmd == CliCommand::Verify || cmd == CliCommand::Detect)) {
        err_ << "kolbrix-cli: " << kQdNoRead << '\n';
        return ExitUsage;
    }
    if (cmd == CliCommand::Detect)
        return runDetect();
    if (!req_.typeIndex) {
        if (settings_.QD) {
            err_ << "kolbrix-cli: der Quick-and-Dirty-Progler kann den PIC-Typ nicht ermitteln, "
                    "bitte --type angeben\n";
            return ExitUsage;
        }
        // "Autodetect": the detected type becomes the selected one.
        ops_->Autodetect2();
        selectType(chip_.DetectedType);
        out_ << "PIC-Typ: " << deviceInfo(static_cast<PicType>(chip_.SelectedType)).listText << " (erkannt)\n";
    }
    if (needsLoadedFile(req_) && !loadCommand())
        return ExitUsage;
    applyOptions();
    switch (cmd) {
    case CliCommand::Erase: return runErase(false);
    case CliCommand::Unprotect: return runErase(true);
    case CliCommand::Program: return runProgram();
    case CliCommand::Read: return runRead();
    case CliCommand::Verify: return runVerify();
    default: return ExitUsage;
    }
}

int CliSession::runDetect()
{
    const Detection d = ops_->Autodetect2();
    selectType(chip_.DetectedType);
    const DeviceInfo& info = deviceInfo(static_cast<PicType>(chip_.SelectedType));
    out_ << "PIC-Typ: " << info.listText;
    if (chip_.SelectedType == 0 && chip_.Is16F84A)
        out_ << " (16F84A)";
    out_ << ", Device-ID " << hex4(d.deviceId) << '\n';
    out_ << "Chip-Revision: " << d.revision << '\n';
    out_ << "Flash: " << (d.flashProtected ? "codeprotected" : "nicht geschützt") << '\n';
    if (info.dataBytes > 0)
        out_ << "EEPROM: " << (d.eepromProtected ? "codeprotected" : "nicht geschützt") << '\n';
    return ExitOk;
}

int CliSession::runErase(bool unprotect)
{
    if (unprotect)
        ops_->removeProtection();
    else
        ops_->erase();
    if (chip_.TypeMismatch)
        return ExitWrongChip;
    out_ << (unprotect ? "\"CP entfernen\" ausgeführt" : "\"Löschen\" ausgeführt");
    if (!unprotect)
        out_ << (ops_->dataEeprom ? " (mit Daten-EEPROM)" : " (ohne Daten-EEPROM)");
    out_ << '\n';
    return ExitOk;
}

Workflow CliSession::workflow()
{
    Workflow::Hooks hooks;
    hooks.loadHexFile = [this] {
        // A file that no longer loads stops the command before it writes or counts.
        return image_.HexFileLoaded && loadFileSteps(true);
    };
    hooks.setConfiguration = [this] {
        panel_.SetConfiguration();
        printConfiguration();
    };
    return Workflow(*ops_, *link_, chip_, errors_, std::move(hooks));
}

void CliSession::printConfiguration()
{
    out_ << "Configuration: " << hex4(image_.ConfigWord) << '\n';
    out_ << trimRight(ids_.IDLabel) << '\n';
}

int CliSession::runProgram()
{
    if (!workflow().program())
        return chip_.TypeMismatch ? ExitWrongChip : ExitUsage;
    terminal_.printStatistics();
    return errors_.total() != 0 ? ExitMismatches : ExitOk;
}

int CliSession::runVerify()
{
    if (!workflow().compare())
        return chip_.TypeMismatch ? ExitWrongChip : ExitUsage;
    terminal_.printStatistics();
    return errors_.total() != 0 ? ExitMismatches : ExitOk;
}

int CliSession::runRead()
{
    if (!workflow().read())
        return chip_.TypeMismatch ? ExitWrongChip : ExitUsage;
    terminal_.printStatistics();
    // The save dialog that "Lesen" opens, answered with the file of the command line.
    const HexSaveResult saved = saveFile(image_, chip_.LastProgramAddress, req_.file);
    if (!saved.ok()) {
        frontend().status(0, kFileSaveErrorText);
        err_ << "kolbrix-cli: " << kFileSaveErrorText << ' ' << req_.file << '\n';
        if (!saved.message.empty())
            frontend().message(saved.message);
        return ExitUsage;
    }
    out_ << "gespeichert: " << req_.file << '\n';
    return errors_.total() != 0 ? ExitMismatches : ExitOk;
}

bool CliSession::storeSimState()
{
    if (!simStateLoaded_ || !env_ || !env_->pic())
        return true;
    std::string error;
    if (saveSimState(req_.simState, *env_->pic(), error))
        return true;
    err_ << "kolbrix-cli: --sim-state " << req_.simState << ": " << TerminalFrontend::toLines(error) << '\n';
    return false;
}

}  // namespace kolbrix
