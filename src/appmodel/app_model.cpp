#include "appmodel/app_model.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "chip/type_switches.h"
#include "link/settings_file.h"

namespace kolbrix {

namespace {

std::string lower(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::unique_ptr<PortDriver> makeDriver(DriverFacade facade, PortIo& io)
{
    if (facade == DriverFacade::OpenedBySearch)
        return std::make_unique<SmallPort>(io);
    return std::make_unique<ZlPortIo>(io);
}

constexpr std::string_view kNotARegularFile = "keine gewöhnliche Datei";

constexpr FileDialog kOpenDialog{kHexLoadDialogTitle, kHexFileFilter, "*.hex"};
constexpr FileDialog kSaveDialog{kHexSaveDialogTitle, kHexFileFilter, "*.hex"};

}  // namespace

std::optional<std::string> fileTooLargeText(const ImageCells& hex, const ChipState& chip, std::optional<bool> eeprom)
{
    MemoryImage probe;
    probe.HexImage = hex;
    const bool hasEeprom = chip.LastDataAddress >= 0;
    const bool written = hasEeprom && eeprom.value_or(probe.AnyDataPresent(chip.LastDataAddress));
    const FileOverflow o = fileBeyondChip(hex, chip, written);
    if (!o.any())
        return std::nullopt;
    return "die HEX-Datei ist größer als der " + std::string(deviceInfo(chip.SelectedType).listText) + ": "
        + std::to_string(o.programWords) + " Programmwörter und " + std::to_string(o.eepromBytes)
        + " EEPROM-Bytes liegen hinter seinem Ende";
}

std::string hexWord(std::uint16_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word));
    return text;
}

std::optional<std::string> unknownChipText(std::uint16_t deviceId)
{
    const std::uint16_t masked = deviceId & kDeviceIdMask;
    if (masked == kNoChipId || picTypeFromDeviceId(masked))
        return std::nullopt;
    return "unbekannte Device-ID " + hexWord(deviceId) + ": kein Typ der Liste, bitte --type angeben";
}

AppModel::AppModel(const BuildProfile& profile, PortIo& io, Clock& clock, Frontend& frontend, AppEvents* events)
    : panel(image, chip, profile.configVerdictsInBoxes), caption(profile.mainCaption),
      reassVisible(profile.reassAlwaysVisible), profile_(profile), frontend_(frontend),
      events_(events ? events : &noEvents_), driver_(makeDriver(profile.driver, io)),
      link_(std::make_unique<ProgrammerLink>(*driver_, clock, frontend, settings, profile.lines())),
      gauge_(std::make_unique<RunGauge>(clock, frontend)),
      ops_(std::make_unique<ChipOperations>(*link_, image, chip, errors, *gauge_, profile.operations()))
{
    Workflow::Hooks hooks;
    hooks.loadHexFile = [this] { return reloadForCommand(); };
    hooks.setConfiguration = [this] {
        panel.SetConfiguration();
        events_->configurationSet();
    };
    workflow_ = std::make_unique<Workflow>(*ops_, *link_, chip, errors, std::move(hooks));
}

AppModel::~AppModel() = default;

void AppModel::startDriver()
{
    if (auto* zl = dynamic_cast<ZlPortIo*>(driver_.get()))
        zl->start();
}

// ---- start-up ----------------------------------------------------------------------------

SearchResult AppModel::FormCreate(const std::filesystem::path& settingsFile, std::span<const std::string> arguments)
{
    SettingsFile file(settingsFile);
    return FormCreate(file, arguments);
}

SearchResult AppModel::FormCreate(SettingsFile& settingsFile, std::span<const std::string> arguments)
{
    if (profile_.codeProtectMarkers)
        frontend_.codeProtection(false, false);
    link_->Bremse();
    image = MemoryImage{};
    selectType(PicType::Pic16F84);
    chip.Is16F84A = false;
    const std::int32_t measured = settings.Speed;
    settings = HardwareSettings{};
    settings.Speed = measured;
    const bool read = settingsFile.read(settings) == SettingsReadStatus::Applied;
    // The smaller build leaves the controls as designed when no usable file was read.
    if (read || !profile_.qdNeedsSettingsFile)
        qdControls = settings.QD;
    // Used by this build's own rules all the same; the user must know why burning fails.
    if (read && !profile_.an589 && (settings.Treiber == TreiberTyp::AN589 || settings.Schalter == SchalterTyp::AN589))
        frontend_.message(kAn589NotSupported);
    events_->settingsChanged(settings);
    image.IdValues.fill(kAbsentId);
    image.EditorIdValues.fill(kAbsentId);
    interpretCommandLine(arguments);
    return ToolButton3Click();
}

void AppModel::settingsStored()
{
    qdControls = settings.QD;
    events_->settingsChanged(settings);
}

void AppModel::interpretCommandLine(std::span<const std::string> arguments)
{
    for (const std::string& arg : arguments) {
        if (arg.size() < 2 || arg[0] != '/')
            continue;
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
        if (letter == 'f') {
            loadNamedFile(arg.substr(2));
        } else if (letter == 'p') {
            // An unknown type still runs the change, which re-applies the current type.
            if (auto t = typeSwitchByName(lower(arg).substr(2))) {
                panel.TypComboBoxIndex = static_cast<int>(t->type);
                if (t->is16F84A)
                    chip.Is16F84A = true;
            }
            TypComboBoxChange();
        }
        if (lower(arg) == "/reass")
            reassVisible = true;
    }
}

SearchResult AppModel::ToolButton3Click()
{
    const SearchResult found = link_->searchProgrammer();
    if (found == SearchResult::Found)
        deviceCommandsEnabled = true;
    return found;
}

// ---- HEX file ------------------------------------------------------------------------------

HexLoadResult AppModel::loadNamedFile(const std::string& fileName)
{
    CmdLineFileName = fileName;
    CmdLineFilePending = true;
    return ToolButton1Click();
}

HexLoadResult AppModel::ToolButton1Click()
{
    if (CmdLineFilePending) {
        image.HexFileName = CmdLineFileName;
    } else if (auto chosen = frontend_.chooseOpenFile(kOpenDialog)) {
        image.HexFileName = *chosen;
    }
    CmdLineFilePending = false;
    caption = std::string(profile_.fileCaptionPrefix) + image.HexFileName;
    frontend_.status(StatusPanel::File, image.HexFileName);
    const HexLoadResult r = loadFile(false);
    if (!profile_.loadTicksBoxes)
        return r;
    show(panel.setConfigCheckBox(true));
    show(SetIDCheckBox(image, ids, true));
    panel.controls.DATACheckBox.checked = true;
    DATACheckBoxClick();
    return r;
}

HexLoadResult AppModel::loadFile(bool reload)
{
    HexLoadResult r;
    std::error_code ec;
    const auto kind = std::filesystem::status(image.HexFileName, ec).type();
    if (!hexFileContent_ && !image.HexFileName.empty() && std::filesystem::exists(image.HexFileName, ec)
        && kind != std::filesystem::file_type::regular) {
        // A pipe or device would give other contents at the reload before "Brennen", a
        // folder none at all: only a regular file is a HEX file.
        image.HexFileLoaded = false;
        r.status = HexLoadStatus::OpenFailed;
        r.message = HexFileUnreadableText(image.HexFileName, kNotARegularFile);
    } else if (hexFileContent_) {
        std::istringstream in(*hexFileContent_);
        r = kolbrix::loadFile(image, in);
    } else {
        r = kolbrix::loadFile(image);
    }
    if (r.status == HexLoadStatus::NoFileName)
        return r;
    if (r.status == HexLoadStatus::OpenFailed) {
        frontend_.status(StatusPanel::File, kFileLoadErrorText);
        frontend_.message(r.message);
        return r;
    }
    if (!r.ok()) {
        frontend_.message(r.message);
        return r;
    }
    // The reload before programming is silent; the load command reports once.
    if (!reload && !r.checksumWarnings.empty())
        frontend_.message(ChecksumReportText(r.checksumWarnings));
    memoryGauges = UpdateGauge(image, chip);
    events_->hexFileLoaded(reload);
    if (panel.controls.ConfigCheckBox.checked)
        show(panel.UpdateConfigButtons());
    if (profile_.idLocations() && ids.IDCheckBox.checked)
        show(UpdateID(image, ids));
    if (profile_.clearsFilePanel)
        frontend_.status(StatusPanel::File, "");
    return r;
}

void AppModel::DATACheckBoxClick()
{
    if (panel.controls.DATACheckBox.checked && !image.AnyDataPresent(chip.LastDataAddress))
        panel.controls.DATACheckBox.checked = false;
}

std::optional<HexSaveResult> AppModel::ToolButton2Click()
{
    const auto chosen = frontend_.chooseSaveFile(kSaveDialog);
    if (!chosen)
        return std::nullopt;
    return saveChipImage(*chosen);
}

HexSaveResult AppModel::saveChipImage(const std::string& fileName)
{
    const HexSaveResult saved = saveFile(image, chip.LastProgramAddress, fileName);
    if (!saved.ok()) {
        frontend_.status(StatusPanel::File, kFileSaveErrorText);
        if (!saved.message.empty())
            frontend_.message(saved.message);
        return saved;
    }
    if (profile_.clearsFilePanel)
        frontend_.status(StatusPanel::File, "");
    return saved;
}

// ---- type list and controls ------------------------------------------------------------

void AppModel::TypComboBoxClick() { show(panel.TypComboBoxClick()); }

void AppModel::TypComboBoxChange()
{
    show(panel.TypComboBoxChange());
    memoryGauges = UpdateGauge(image, chip);
}

void AppModel::selectType(PicType type)
{
    panel.TypComboBoxIndex = static_cast<int>(type);
    TypComboBoxChange();
}

void AppModel::ConfigCheckBoxClick() { show(panel.ConfigCheckBoxClick()); }

void AppModel::IDCheckBoxClick() { show(kolbrix::IDCheckBoxClick(image, ids)); }

void AppModel::setConfigurationWord(std::uint16_t word)
{
    show(panel.setConfigCheckBox(false));
    const std::uint16_t kept = image.HexImage[kConfigAddress];
    image.HexImage[kConfigAddress] = word;
    show(panel.UpdateConfigButtons());
    image.HexImage[kConfigAddress] = kept;
}

void AppModel::setDataEeprom(bool on)
{
    if (chip.LastDataAddress >= 0)
        panel.controls.DATACheckBox.checked = on;
}

void AppModel::show(const ConfigEffects& fx)
{
    if (fx.messageBox)
        frontend_.message(*fx.messageBox);
    if (fx.statusPanel1)
        frontend_.status(StatusPanel::Verdict, *fx.statusPanel1);
    if (fx.clearCodeProtectLabels)
        frontend_.codeProtection(false, false);
    if (fx.refreshGauges)
        memoryGauges = UpdateGauge(image, chip);
}

void AppModel::show(const IdEffects& fx)
{
    if (fx.statusPanel1)
        frontend_.status(StatusPanel::Verdict, *fx.statusPanel1);
}

// ---- chip commands -----------------------------------------------------------------------

bool AppModel::reloadForCommand()
{
    if (!image.HexFileLoaded)
        return ToolButton1Click().ok() && image.HexFileLoaded;
    // A file that no longer loads stops the command before it writes or counts.
    return loadFile(true).ok();
}

bool AppModel::ProgBTNClick()
{
    ops_->dataEeprom = panel.controls.DATACheckBox.checked;
    return workflow_->program();
}

bool AppModel::CompBTNClick()
{
    ops_->dataEeprom = panel.controls.DATACheckBox.checked;
    return workflow_->compare();
}

bool AppModel::ReadBTNClick()
{
    ops_->dataEeprom = panel.controls.DATACheckBox.checked;
    if (!workflow_->read())
        return false;
    saveEnabled = true;
    return true;
}

bool AppModel::EraseBTNClick()
{
    ops_->dataEeprom = panel.controls.DATACheckBox.checked;
    ops_->erase();
    return !chip.TypeMismatch;
}

bool AppModel::AntiCpBTNClick()
{
    ops_->dataEeprom = panel.controls.DATACheckBox.checked;
    ops_->removeProtection();
    return !chip.TypeMismatch;
}

Detection AppModel::DetectBTNClick()
{
    detectEnabled = false;
    const Detection d = ops_->Autodetect2();
    selectType(chip.DetectedType);
    detectEnabled = true;
    return d;
}

}  // namespace kolbrix
