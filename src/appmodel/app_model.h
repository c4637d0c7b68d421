#pragma once
// The programmer application without a window: the main window's state as plain objects,
// the start-up in its order, the load command, the chip commands and the save after
// "Lesen". The window and the command line both drive it; each handler here is what one
// click does, and the caller draws the state afterwards.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "appmodel/build_profile.h"
#include "appmodel/command_session.h"
#include "appmodel/config_panel.h"
#include "appmodel/hardware_setup.h"
#include "appmodel/id_panel.h"
#include "appmodel/memory_gauges.h"
#include "appmodel/start_switches.h"
#include "base/text_catalogue.h"
#include "chip/device_table.h"
#include "device/chip_operations.h"
#include "device/progress.h"
#include "device/workflow.h"
#include "image/device_checksum.h"
#include "image/hex_reader.h"
#include "image/hex_writer.h"
#include "image/memory_image.h"
#include "link/hardware_settings.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"
#include "link/settings_file.h"

namespace kolbrix {

// Told once at start-up by a build without the AN589/FA wiring that read such a record.
inline constexpr std::string_view kAn589NotSupported =
    txNoop("Die gespeicherte Hardwareeinstellung AN589 / FA wird von dieser Version nicht unterstützt.\r"
           "Brennen schlägt fehl, bis die Hardwareeinstellung geändert wird.");

// A file that holds more than the type, in the chosen language; nothing when it fits. eeprom: the
// "incl. DataEEProm" choice, nothing for what loading the file ticks.
std::optional<std::string> fileTooLargeText(const ImageCells& hex, const ChipState& chip, std::optional<bool> eeprom);

// A device ID that no entry of the type list has (and that is not the blank of an old
// 16F84), in the chosen language; nothing for a known one.
std::optional<std::string> unknownChipText(std::uint16_t deviceId);

// The values the command line gives for cells that some types lack.
enum class ChipOption { Osccal, BandGap, CalibrationWord, CalibrationWord2, DataEeprom, ConfigWord2 };
// Why the type has no cell for the option ("16F73/74 hat kein Daten-EEPROM");
// nothing where it takes the option.
std::optional<std::string> optionNotTaken(PicType type, ChipOption option);

// Told when an ID editor closes while a chip command runs.
inline constexpr std::string_view kIdsAfterCommand = txNoop("Die ID-Werte werden nach dem laufenden Befehl übernommen.");

// What a program wants to hear of beyond the frontend's boxes and panels; all optional.
class AppEvents {
public:
    virtual ~AppEvents() = default;
    // The HEX file was read into HexImage and the memory gauges follow it. reload: the
    // silent read before "Brennen" and "Vergleichen".
    virtual void hexFileLoaded(bool /*reload*/) {}
    // ConfigWord has been built from the controls for the command about to run.
    virtual void configurationSet() {}
    // HardwareSettings changed (start-up, setup); a simulated board rewires itself.
    virtual void settingsChanged(const HardwareSettings& /*settings*/) {}
};

class AppModel {
public:
    AppModel(const BuildProfile& profile, PortIo& io, Clock& clock, Frontend& frontend, AppEvents* events = nullptr);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    const BuildProfile& profile() const { return profile_; }
    // The chip command running on its worker, and what waits for its end. A load, a type
    // change, a store of the setup or of the ID editor made from elsewhere meanwhile is
    // applied once the command has ended.
    CommandSession& session() { return session_; }
    const CommandSession& session() const { return session_; }

    // ---- start-up and frame ----
    // The port driver starts before any window exists (the full build's driver).
    void startDriver();
    // Asked after every frame of a command; non-zero stops it (a signal, or -1 for a close).
    void setStopCheck(std::function<int()> check);
    // The main window's creation in its order: speed, image, first type, settings, command
    // line ("/" switches), search. settingsFile: where the 24-byte record lives; the setup
    // writes the same file later, so the record's reserved bytes go back as they were read.
    SearchResult FormCreate(SettingsFile settingsFile, std::span<const StartSwitch> switches);
    // "Progler suchen": driver check and board search; the device commands follow the result.
    SearchResult ToolButton3Click();
    // "Ende" and the window's destruction.
    void PortZu();
    bool portOpen() const;
    // What the driver's last open of the port could not do; nothing when it went through.
    std::optional<std::string> portProblem() const { return driver_->openProblem(); }
    // The hardware setup of this run (the setup dialog's model).
    HardwareSetup& setup() { return *setup_; }
    // "Schnell" burns: the caption and the command line name it.
    bool fastTiming() const;

    // ---- HEX file ----
    // "HEX-File laden": the pending command-line file, else the open dialog (Cancel keeps
    // the name), then loadFile and the three ticks. Returns the load's result.
    HexLoadResult ToolButton1Click();
    // The load command for a named file, as the "/f" switch runs it.
    HexLoadResult loadNamedFile(const std::string& fileName);
    // Reads the remembered file into HexImage and refreshes gauges, configuration and IDs.
    HexLoadResult loadFile(bool reload);
    // The command line reads its input once: loads and reloads then parse this text instead
    // of the file on disk, which may be a pipe. The window always reads from disk.
    void useHexFileContent(std::string content) { hexFileContent_ = std::move(content); }
    void DATACheckBoxClick();
    // "Hex-File speichern": the save dialog, then saveChipImage.
    std::optional<HexSaveResult> ToolButton2Click();
    // Saves ChipImage under fileName, which becomes the remembered file.
    HexSaveResult saveChipImage(const std::string& fileName);

    // ---- type list and controls ----
    // The user picked an entry of the type list: the "codeprotected" markers and the verdict go.
    void TypComboBoxClick();
    // The one way a type is chosen (the list, start-up, switches, detection): chip sizes,
    // controls and labels follow it.
    void selectType(PicType type);
    // The user changed boxes of "PIC-Setup" or "ID-Locations": their state as the widgets
    // show it. The handlers below then run on it.
    void takeControls(const ConfigControls& controls, bool idLocations);
    void ConfigCheckBoxClick();
    void IDCheckBoxClick();
    void CP1CheckBoxClick();
    void TaktRadioGroup1Click();
    // ConfigWord := the word of the controls, as before every "Brennen".
    void SetConfiguration();
    // A configuration word set by hand: "Configuration" cleared, the controls read it the
    // way they read a file's word.
    void setConfigurationWord(ConfigBits word);
    // The second configuration word (16F87/88) in place of the file's 0x2008 cell: its
    // controls read it, as "Configuration" reads the file's.
    void setConfigurationWord2(ConfigBits word) { panel_.setConfigWord2(word); }
    // The calibration word for a 12F629/675, 16F630/676 that lost its own; see ChipOperations.
    void setOsccal(std::optional<std::uint16_t> word) { ops_->setOsccal(word); }
    void setBandGap(std::optional<int> bits) { ops_->setBandGap(bits); }
    void setCalibrationWord(std::optional<std::uint16_t> word) { ops_->setCalibrationWord(word); }
    void setCalibrationWord2(std::optional<std::uint16_t> word) { ops_->setCalibrationWord2(word); }
    // "incl. DataEEProm" set from outside; only types with EEPROM have the box.
    void setDataEeprom(bool on);
    // An ID editor closed: its values are stored and the main window's IDs follow, now or
    // after the running command.
    CommandSession::Applied storeEditorIds(const IdEditorModel& editor);

    // ---- chip commands ----
    CommandStatus ProgBTNClick();
    CommandStatus CompBTNClick();
    // "Lesen" up to the save: the whole chip into ChipImage; enables "Hex-File speichern".
    CommandStatus ReadBTNClick();
    CommandStatus EraseBTNClick();
    CommandStatus AntiCpBTNClick();
    // The command line's blank check: the read-back of "Löschen" without the erase.
    CommandStatus checkBlank();
    Detection DetectBTNClick();
    // Whether the last command took the data EEPROM along.
    bool dataEepromUsed() const;
    // Erases that cannot keep the EEPROM: asked in a box (the window), or refused.
    void setAskEepromLoss(bool ask) { ops_->setAskEepromLoss(ask); }
    std::optional<std::string> eepromLoss(bool burn) const { return ops_->eepromLoss(burn); }
    // The last erase cleared the EEPROM, chosen or because the chip's erase takes it.
    bool eepromErased() const { return ops_->eepromErased(); }

    // ---- state the window draws ----
    const HardwareSettings& settings() const { return settings_; }
    const MemoryImage& image() const { return image_; }
    const ChipState& chip() const { return chip_; }
    const ErrorStatistics& errors() const { return errors_; }
    const ConfigPanel& panel() const { return panel_; }
    const IdControls& ids() const { return ids_; }
    const MemoryGauges& memoryGauges() const { return memoryGauges_; }
    const std::string& caption() const { return caption_; }
    // The device checksum the status bar shows: the file's for the chosen type after a load
    // and a type change, the chip's after "Lesen"; nothing before either and after a file
    // that did not load.
    const std::optional<ChecksumReport>& checksum() const { return checksum_; }
    // The checksum of what "Brennen" writes and "Vergleichen" compares: the file's words
    // with the configuration words and IDs as they go to the chip.
    std::uint16_t burnChecksum() const;
    bool deviceCommandsEnabled() const { return deviceCommandsEnabled_; }  // the six chip buttons and the type list
    bool detectEnabled() const { return detectEnabled_; }  // "Autodetect" is off while it runs
    bool saveEnabled() const { return saveEnabled_; }  // "Hex-File speichern"
    bool reassVisible() const { return reassVisible_; }  // the disassembler button ("/reass")
    // The board reads the chip back; the Quick and Dirty board cannot, so it has no "Lesen",
    // "Vergleichen", "Autodetect" or blank check, and no read-back after an erase.
    bool boardReads() const { return !settings_.QD; }
    // The second configuration word a burn writes (--config2 or the controls, else the
    // file's 0x2008); nothing for a type with one word or where neither holds one.
    std::optional<std::uint16_t> configWord2() const;
    // The controls show the Quick and Dirty board: no reading, comparing or detecting.
    bool qdControls() const { return qdControls_; }
    // A "/f" file waits for the load command.
    bool cmdLineFilePending() const { return CmdLineFilePending_; }
    // What the board means for the chosen type ("Der 12F629/675 passt nicht ..."), the
    // first time that text comes up in this run; nothing afterwards and for other types.
    std::optional<std::string> takeBoardNotice();

private:
    void interpretCommandLine(std::span<const StartSwitch> switches);
    void settingsStored();
    void show(const ConfigEffects& fx);
    void show(const IdEffects& fx);
    bool reloadForCommand();
    // True when change had to wait for the running command (it then runs at its end).
    bool waitsForCommand(std::function<void()> change);
    void takeEepromChoice();
    // The end of a chip command: no run gauge is left standing half-way.
    CommandStatus finished(CommandStatus status);
    void showFileChecksum();

    const BuildProfile& profile_;
    Frontend& frontend_;
    AppEvents* events_;
    AppEvents noEvents_;
    HardwareSettings settings_;
    MemoryImage image_;
    ChipState chip_;
    ErrorStatistics errors_;
    ConfigPanel panel_;
    IdControls ids_;
    MemoryGauges memoryGauges_;
    std::string caption_;
    std::optional<ChecksumReport> checksum_;
    bool fileLoadedWhole_ = false;  // the last load read the file to its end
    bool deviceCommandsEnabled_ = false;
    bool detectEnabled_ = true;
    bool saveEnabled_ = false;
    bool reassVisible_;
    bool qdControls_ = false;
    bool CmdLineFilePending_ = false;
    std::string CmdLineFileName_;
    std::unique_ptr<PortDriver> driver_;
    std::unique_ptr<ProgrammerLink> link_;
    std::unique_ptr<HardwareSetup> setup_;
    std::unique_ptr<RunProgress> gauge_;
    std::unique_ptr<ChipOperations> ops_;
    std::unique_ptr<Workflow> workflow_;
    std::optional<std::string> hexFileContent_;
    std::vector<std::string_view> boardNoticesGiven_;
    // Last, so that its worker has ended before anything it works with goes.
    CommandSession session_;
};

}  // namespace kolbrix
