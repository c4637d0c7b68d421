/*
 * Holds the state behind the main window (image, chip, settings, control panel, ID boxes) and
 * joins it to the port link and the chip operations. User changes that arrive while a command runs
 * are queued in the session and run again when it is idle. The panel and ID functions return
 * effects, which show() turns into boxes, status texts and gauges. Programming, comparing and
 * reading go through the workflow, which calls back here to reload the file and set the
 * configuration. FormCreate sets the starting state, takes the start switches and ends with the
 * search for the programmer.
 */
#include "appmodel/app_model.h"

#include "base/hex_text.h"
#include "base/text_catalogue.h"

#include <algorithm>
#include <sstream>

#include "link/settings_file.h"

namespace kolbrix {

namespace {

std::unique_ptr<PortDriver> makeDriver(DriverFacade facade, PortIo& io)
{
    // Every facade other than OpenedBySearch gets the ZlPortIo, which startDriver has to start.
    if (facade == DriverFacade::OpenedBySearch)
        return std::make_unique<SmallPort>(io);
    return std::make_unique<ZlPortIo>(io);
}

// Only marked for the catalogue here; tx() translates it at the point of use, because the language
// is not known until run time.
constexpr std::string_view kNotARegularFile = txNoop("keine gewöhnliche Datei");

constexpr FileDialog kOpenDialog{kHexLoadDialogTitle, kHexFileFilter, "*.hex"};
constexpr FileDialog kSaveDialog{kHexSaveDialogTitle, kHexFileFilter, "*.hex"};

}  // namespace

std::optional<std::string> fileTooLargeText(const ImageCells& hex, const ChipState& chip, std::optional<bool> eeprom)
{
    // The probe exists only to ask the image whether it holds EEPROM data when the caller made no
    // choice. An explicit choice wins over that, and a type without EEPROM counts as not written
    // either way.
    MemoryImage probe;
    probe.HexImage = hex;
    const bool written = chip.hasEeprom() && eeprom.value_or(probe.AnyDataPresent(chip.eepromBytes()));
    const FileOverflow o = fileBeyondChip(hex, chip, written);
    if (!o.any())
        return std::nullopt;
    return tx("die HEX-Datei ist größer als der %1: %2 Programmwörter und %3 EEPROM-Bytes liegen hinter seinem Ende",
              deviceInfo(chip.SelectedType).listText, std::to_string(o.programWords), std::to_string(o.eepromBytes));
}

std::optional<std::string> unknownChipText(std::uint16_t deviceId)
{
    // Only an ID that is present but not in the list gives a text. The mask serves the no-chip
    // comparison alone; the lookup and the message use the full ID.
    if ((deviceId & kDeviceIdMask) == kNoChipId || listedTypeFromDeviceId(deviceId))
        return std::nullopt;
    return tx("unbekannte Device-ID %1: kein Typ der Liste, bitte --type angeben", hexText(deviceId, 4));
}

std::optional<std::string> optionNotTaken(PicType type, ChipOption option)
{
    // No text means that the type takes the option. configWord2() relies on this too before it
    // asks the operations for the word.
    const DeviceInfo& info = deviceInfo(type);
    const FamilyInfo& f = info.facts();
    const std::string_view name = info.listText;
    switch (option) {
    case ChipOption::Osccal:
        // The two texts separate a type that keeps a calibration elsewhere from one that has none.
        if (f.osccalAddress == 0)
            return f.keepsCalibration() ? tx("%1 hat keinen Kalibrierwert an 0x3FF", name)
                                        : tx("%1 hat keinen Kalibrierwert", name);
        break;
    case ChipOption::BandGap:
        if (f.bandGapMask == 0)
            return tx("%1 hat keine Bandgap-Bits", name);
        break;
    case ChipOption::CalibrationWord:
        if (f.calibrationWordAddress == 0)
            return tx("%1 hat kein Kalibrierwort", name);
        break;
    case ChipOption::CalibrationWord2:
        // Both conditions are needed: the area must exist and hold at least two words.
        if (f.calibrationWordAddress == 0 || f.calibrationWords < 2)
            return tx("%1 hat kein zweites Kalibrierwort", name);
        break;
    case ChipOption::DataEeprom:
        if (info.dataBytes == 0)
            return tx("%1 hat kein Daten-EEPROM", name);
        break;
    case ChipOption::ConfigWord2:
        if (f.configWords < 2)
            return tx("%1 hat kein zweites Configuration-Wort", name);
        break;
    }
    return std::nullopt;
}

// Later members are built from earlier ones: link_ dereferences driver_, and ops_ dereferences
// link_ and gauge_. Members are initialised in the order of their declaration in the class, so
// that order must keep these dependencies. A null events pointer is replaced by noEvents_, which
// lets the calls below go without a null test.
AppModel::AppModel(const BuildProfile& profile, PortIo& io, Clock& clock, Frontend& frontend, AppEvents* events)
    : profile_(profile), frontend_(frontend), events_(events ? events : &noEvents_),
      panel_(image_, chip_, profile.configVerdictsInBoxes), caption_(profile.mainCaption),
      reassVisible_(profile.reassAlwaysVisible), driver_(makeDriver(profile.driver, io)),
      link_(std::make_unique<ProgrammerLink>(*driver_, clock, frontend, settings_, profile.lines())),
      setup_(std::make_unique<HardwareSetup>(settings_, link_.get(), [this] { settingsStored(); }, &session_,
                                            [this](const std::string& reason) { frontend_.message(reason); })),
      gauge_(std::make_unique<RunProgress>(clock, frontend)),
      ops_(std::make_unique<ChipOperations>(*link_, image_, chip_, errors_, *gauge_, profile.operations()))
{
    Workflow::Hooks hooks;
    // The hooks capture this, so the workflow must not outlive the model.
    hooks.loadHexFile = [this] { return reloadForCommand(); };
    hooks.setConfiguration = [this] {
        panel_.SetConfiguration();
        events_->configurationSet();
    };
    workflow_ = std::make_unique<Workflow>(*ops_, *link_, chip_, std::move(hooks));
}

AppModel::~AppModel() = default;

void AppModel::startDriver()
{
    // Only the ZlPortIo has a start step; with the SmallPort this does nothing.
    if (auto* zl = dynamic_cast<ZlPortIo*>(driver_.get()))
        zl->start();
}

void AppModel::setStopCheck(std::function<int()> check) { link_->setStopCheck(std::move(check)); }

void AppModel::PortZu() { link_->PortZu(); }

bool AppModel::portOpen() const { return link_->PortOpen(); }

bool AppModel::fastTiming() const { return link_->fast(); }

// ---- start-up ----------------------------------------------------------------------------

SearchResult AppModel::FormCreate(SettingsFile settingsFile, std::span<const StartSwitch> switches)
{
    if (profile_.codeProtectMarkers)
        frontend_.codeProtection(false, false);
    link_->Bremse();
    image_ = MemoryImage{};
    // The 16F84 is the starting type; a type switch among the start switches can replace it
    // further down.
    selectType(PicType::Pic16F84);
    chip_.Is16F84A = false;
    const bool read = setup_->load(std::move(settingsFile)) == SettingsReadStatus::Applied;
    // The smaller build leaves the controls as designed when no usable file was read.
    if (read || !profile_.qdNeedsSettingsFile)
        qdControls_ = settings_.QD;
    // Used by this build's own rules all the same; the user must know why burning fails.
    if (read && !profile_.an589 && (settings_.Treiber == TreiberTyp::AN589 || settings_.Schalter == SchalterTyp::AN589))
        frontend_.message(tx(kAn589NotSupported));
    events_->settingsChanged(settings_);
    // Must come before the start switches, because a file named there is loaded at once and its
    // IDs would be wiped afterwards.
    image_.IdValues.fill(kAbsentId);
    image_.EditorIdValues.fill(kAbsentId);
    interpretCommandLine(switches);
    return ToolButton3Click();
}

void AppModel::settingsStored()
{
    // Follows the stored settings without condition, unlike FormCreate, which may leave the
    // controls as designed.
    qdControls_ = settings_.QD;
    events_->settingsChanged(settings_);
}

void AppModel::interpretCommandLine(std::span<const StartSwitch> switches)
{
    // Switches act in the order given. With /f before /p the file is loaded under the old type,
    // and the type change then recomputes the gauges and the checksum.
    for (const StartSwitch& s : switches) {
        switch (s.kind) {
        case StartSwitch::Kind::File:
            static_cast<void>(loadNamedFile(s.file));  // the load shows its own boxes
            break;
        case StartSwitch::Kind::Type:
            // Set before selectType so that the type change already finds it.
            if (s.type && s.type->is16F84A)
                chip_.Is16F84A = true;
            // An unknown type still runs the change, which re-applies the current type.
            selectType(s.type ? s.type->type : panel_.type());
            break;
        case StartSwitch::Kind::Reass: reassVisible_ = true; break;
        }
    }
}

SearchResult AppModel::ToolButton3Click()
{
    const SearchResult found = link_->searchProgrammer();
    // Only success changes the flag; a later search that finds nothing leaves the commands
    // enabled.
    if (found == SearchResult::Found)
        deviceCommandsEnabled_ = true;
    return found;
}

// ---- HEX file ------------------------------------------------------------------------------

namespace {
// A load that waits for the running command has done nothing yet.
HexLoadResult waitingLoad()
{
    HexLoadResult r;
    r.status = HexLoadStatus::NoFileName;
    return r;
}
}  // namespace

bool AppModel::waitsForCommand(std::function<void()> change)
{
    // False tells the caller to go on now; true means the change is queued and the caller must
    // return without touching anything. The queued change is normally a call of the same method,
    // which passes this test once the session is idle.
    if (session_.mayChange())
        return false;
    session_.whenIdle(std::move(change));
    return true;
}

HexLoadResult AppModel::loadNamedFile(const std::string& fileName)
{
    // The name is captured by value, since the caller's string may be gone when the queue runs.
    if (waitsForCommand([this, fileName] { static_cast<void>(loadNamedFile(fileName)); }))
        return waitingLoad();
    CmdLineFileName_ = fileName;
    // Makes ToolButton1Click take this name instead of opening the file dialog.
    CmdLineFilePending_ = true;
    return ToolButton1Click();
}

HexLoadResult AppModel::ToolButton1Click()
{
    if (waitsForCommand([this] { static_cast<void>(ToolButton1Click()); }))
        return waitingLoad();
    // A pending name wins over the dialog. When the dialog is cancelled, the previous name stays
    // and that file is loaded again.
    if (CmdLineFilePending_) {
        image_.HexFileName = CmdLineFileName_;
    } else if (auto chosen = frontend_.chooseOpenFile(kOpenDialog)) {
        image_.HexFileName = *chosen;
    }
    // Cleared before the load, so the next click asks for a file even if this one fails.
    CmdLineFilePending_ = false;
    caption_ = std::string(profile_.fileCaptionPrefix) + image_.HexFileName;
    frontend_.status(StatusPanel::File, image_.HexFileName);
    const HexLoadResult r = loadFile(false);
    if (!profile_.loadTicksBoxes)
        return r;
    // From here on the boxes are ticked whatever the load returned; r still carries its result to
    // the caller.
    show(panel_.setConfigCheckBox(true));
    show(SetIDCheckBox(image_, ids_, true));
    // Ticked as a click would, whether or not this type shows the box.
    ConfigControls ticked = panel_.controls();
    ticked.DATACheckBox.checked = true;
    panel_.takeControls(ticked);
    panel_.DATACheckBoxClick();
    return r;
}

HexLoadResult AppModel::loadFile(bool reload)
{
    HexLoadResult r;
    std::error_code ec;
    // The overloads with an error code do not throw. A missing file therefore falls through to the
    // ordinary load, whose result is reported below.
    const auto kind = std::filesystem::status(image_.HexFileName, ec).type();
    if (!hexFileContent_ && !image_.HexFileName.empty() && std::filesystem::exists(image_.HexFileName, ec)
        && kind != std::filesystem::file_type::regular) {
        // A pipe or device would give other contents at the reload before "Brennen", a
        // folder none at all: only a regular file is a HEX file.
        image_.HexFileLoaded = false;
        r.status = HexLoadStatus::OpenFailed;
        r.message = HexFileUnreadableText(image_.HexFileName, tx(kNotARegularFile));
    } else if (hexFileContent_) {
        // A fresh stream each time, so a reload reads the held content from its start again. The
        // file system is not asked in this case.
        std::istringstream in(*hexFileContent_);
        r = kolbrix::loadFile(image_, in);
    } else {
        r = kolbrix::loadFile(image_);
    }
    // Without a name nothing was loaded, so the checksum and the loaded-whole flag of the previous
    // file stay.
    if (r.status == HexLoadStatus::NoFileName)
        return r;
    fileLoadedWhole_ = r.ok();
    // Dropped before the error exits, so that a failed load does not leave the checksum of the
    // previous file on show.
    checksum_.reset();
    if (r.status == HexLoadStatus::OpenFailed) {
        frontend_.status(StatusPanel::File, tx(kFileLoadErrorText));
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
    memoryGauges_ = UpdateGauge(image_, chip_);
    showFileChecksum();
    events_->hexFileLoaded(reload);
    // The file's configuration and IDs are taken over only while their boxes are ticked, at a
    // reload as well. With a box unticked, the values set by hand survive the reload before a
    // command.
    if (panel_.controls().ConfigCheckBox.checked)
        show(panel_.UpdateConfigButtons());
    if (profile_.idLocations() && ids_.IDCheckBox.checked)
        show(UpdateID(image_, ids_));
    if (profile_.clearsFilePanel)
        frontend_.status(StatusPanel::File, "");
    return r;
}

void AppModel::DATACheckBoxClick() { panel_.DATACheckBoxClick(); }

std::optional<HexSaveResult> AppModel::ToolButton2Click()
{
    // A cancelled dialog gives nullopt, which the caller can tell from a save that failed.
    const auto chosen = frontend_.chooseSaveFile(kSaveDialog);
    if (!chosen)
        return std::nullopt;
    return saveChipImage(*chosen);
}

HexSaveResult AppModel::saveChipImage(const std::string& fileName)
{
    const HexSaveResult saved = saveFile(image_, chip_.LastProgramAddress, fileName);
    if (!saved.ok()) {
        frontend_.status(StatusPanel::File, tx(kFileSaveErrorText));
        if (!saved.message.empty())
            frontend_.message(saved.message);
        return saved;
    }
    if (profile_.clearsFilePanel)
        frontend_.status(StatusPanel::File, "");
    return saved;
}

// ---- type list and controls ------------------------------------------------------------

void AppModel::TypComboBoxClick()
{
    // The queued call uses the panel's selection at the time it runs, whereas selectType below
    // keeps the type it was called with.
    if (!waitsForCommand([this] { TypComboBoxClick(); }))
        show(panel_.TypComboBoxClick());
}

std::optional<std::string> AppModel::takeBoardNotice()
{
    const std::string_view notice = boardNotice(chip_.SelectedType);
    // Notices are compared by their text, so two types sharing one notice bring it up only once
    // between them.
    if (notice.empty() || std::ranges::find(boardNoticesGiven_, notice) != boardNoticesGiven_.end())
        return std::nullopt;
    boardNoticesGiven_.push_back(notice);
    return tx("Der %1 %2.", deviceInfo(chip_.SelectedType).listText, notice);
}

void AppModel::selectType(PicType type)
{
    if (waitsForCommand([this, type] { selectType(type); }))
        return;
    show(panel_.selectType(type));
    // The gauges and the checksum both depend on the type, so they are recomputed after the panel
    // has taken it over.
    memoryGauges_ = UpdateGauge(image_, chip_);
    showFileChecksum();
}

// A checksum for the chosen type only: after "Lesen", a type change shows the file's again.
void AppModel::showFileChecksum()
{
    if (fileLoadedWhole_)
        checksum_ = fileChecksum(image_.HexImage, chip_.SelectedType);
    else
        checksum_.reset();
}

std::uint16_t AppModel::burnChecksum() const
{
    // Counts on a copy in which the configuration words and IDs due for burning replace those of
    // the file; the loaded image stays as it is. Without a second configuration word the file's
    // own cell stands.
    ImageCells burnt = image_.HexImage;
    burnt[kConfigAddress] = image_.ConfigWord.cell();
    if (image_.ConfigWord2.present())
        burnt[kConfig2Address] = image_.ConfigWord2.cell();
    for (int i = 0; i < kIdLocations; ++i) {
        const std::int32_t id = image_.IdValues[static_cast<std::size_t>(i)];
        // Bit 15 marks an ID that is not set; otherwise the low 14 bits count. So 0x3FF5 stays as
        // it is, 0x4001 becomes 0x0001, and 0xFFFF becomes AbsentMark.
        burnt[static_cast<std::size_t>(cellOf(idLocation(i)))] =
            (id & 0x8000) != 0 ? AbsentMark : static_cast<std::uint16_t>(id & 0x3FFF);
    }
    return deviceChecksum(burnt, chip_.SelectedType);
}

void AppModel::takeControls(const ConfigControls& controls, bool idLocations)
{
    panel_.takeControls(controls);
    // Sets the tick only; the effects of a click need IDCheckBoxClick.
    ids_.IDCheckBox.checked = idLocations;
}

void AppModel::ConfigCheckBoxClick() { show(panel_.ConfigCheckBoxClick()); }

// Qualified, because the member of the same name hides the free function.
void AppModel::IDCheckBoxClick() { show(kolbrix::IDCheckBoxClick(image_, ids_)); }

void AppModel::CP1CheckBoxClick() { panel_.CP1CheckBoxClick(); }

void AppModel::TaktRadioGroup1Click() { panel_.TaktRadioGroup1Click(); }

void AppModel::SetConfiguration() { panel_.SetConfiguration(); }

CommandSession::Applied AppModel::storeEditorIds(const IdEditorModel& editor)
{
    // The editor model is copied into the lambda, as its window may be closed before a running
    // command ends.
    return session_.whenIdle([this, editor] { show(editor.FormClose(image_, ids_)); });
}

void AppModel::setConfigurationWord(ConfigBits word)
{
    // Unticked first, so that a later reload does not replace this word with the one from the
    // file.
    show(panel_.setConfigCheckBox(false));
    const std::uint16_t kept = image_.HexImage[kConfigAddress];
    // UpdateConfigButtons takes the word from the image, so the new one is lent to the
    // configuration cell for that call. The file's word goes back afterwards, and the image again
    // matches what was loaded.
    image_.HexImage[kConfigAddress] = word.value();
    show(panel_.UpdateConfigButtons());
    image_.HexImage[kConfigAddress] = kept;
}

void AppModel::setDataEeprom(bool on) { panel_.setDataEeprom(on); }

void AppModel::show(const ConfigEffects& fx)
{
    // An effect that is not set leaves its part of the display unchanged.
    if (fx.messageBox)
        frontend_.message(*fx.messageBox);
    if (fx.statusPanel1)
        frontend_.status(StatusPanel::Verdict, *fx.statusPanel1);
    if (fx.clearCodeProtectLabels)
        frontend_.codeProtection(false, false);
    if (fx.refreshGauges)
        memoryGauges_ = UpdateGauge(image_, chip_);
}

void AppModel::show(const IdEffects& fx)
{
    if (fx.statusPanel1)
        frontend_.status(StatusPanel::Verdict, *fx.statusPanel1);
}

// ---- chip commands -----------------------------------------------------------------------

bool AppModel::reloadForCommand()
{
    // With no file loaded this acts like the load button and may open the dialog. The command goes
    // on only if the load succeeded and the image also counts as loaded.
    if (!image_.HexFileLoaded)
        return ToolButton1Click().ok() && image_.HexFileLoaded;
    // A file that no longer loads stops the command before it writes or counts.
    return loadFile(true).ok();
}

CommandStatus AppModel::finished(CommandStatus status)
{
    // The status is passed as an argument, so the command has already ended when the gauge is
    // closed. checkBlank and DetectBTNClick do not come through here.
    gauge_->finish();
    return status;
}

// Every chip command takes "incl. DataEEProm" as the box shows it when the command starts.
void AppModel::takeEepromChoice() { ops_->setDataEeprom(panel_.controls().DATACheckBox.checked); }

CommandStatus AppModel::ProgBTNClick()
{
    // Must precede the command, because the operations keep their own copy of the choice.
    takeEepromChoice();
    return finished(workflow_->program());
}

CommandStatus AppModel::CompBTNClick()
{
    takeEepromChoice();
    return finished(workflow_->compare());
}

CommandStatus AppModel::ReadBTNClick()
{
    takeEepromChoice();
    const CommandStatus status = finished(workflow_->read());
    // Only a complete read enables saving and replaces the checksum with that of the chip; after
    // any other status both stay as they were.
    if (status == CommandStatus::Done) {
        saveEnabled_ = true;
        checksum_ = chipChecksum(image_.ChipImage, chip_.SelectedType, profile_.idLocations());
    }
    return status;
}

CommandStatus AppModel::EraseBTNClick()
{
    takeEepromChoice();
    return finished(ops_->erase());
}

CommandStatus AppModel::AntiCpBTNClick()
{
    takeEepromChoice();
    return finished(ops_->removeProtection());
}

CommandStatus AppModel::checkBlank()
{
    takeEepromChoice();
    return ops_->checkBlank();
}

Detection AppModel::DetectBTNClick()
{
    // Stays off until the detected type has been handed to selectType, not just until the
    // detection returns.
    detectEnabled_ = false;
    const Detection d = ops_->Autodetect2();
    selectType(chip_.DetectedType);
    detectEnabled_ = true;
    return d;
}

std::optional<std::uint16_t> AppModel::configWord2() const
{
    // Nullopt has two causes: the type has no second word, or the operations hold none at present.
    if (optionNotTaken(chip_.SelectedType, ChipOption::ConfigWord2))
        return std::nullopt;
    const ConfigCell word = ops_->configWord2();
    return word.present() ? std::optional(word.cell()) : std::nullopt;
}

bool AppModel::dataEepromUsed() const { return ops_->dataEeprom(); }

}  // namespace kolbrix
