#pragma once

// The hardware setup without a window: the settings of the run, where they are stored, the
// speed measurement and the one way a changed setup takes effect and is written. The setup
// dialog, "kolbrix-cli setup" and start-up all go through it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "appmodel/command_session.h"
#include "appmodel/setup_presets.h"
#include "base/text_catalogue.h"
#include "link/hardware_settings.h"
#include "link/programmer_link.h"
#include "link/settings_file.h"

namespace kolbrix {

enum class SetupStoreStatus {
    Stored,
    WriteFailed,  // in effect for this run, but the file keeps the old record
    AfterCommand,  // waits for the running chip command; a failed write is told then
};

inline constexpr std::string_view kSetupAfterCommand =
    txNoop("Die Hardwareeinstellung wird nach dem laufenden Befehl übernommen.");

struct [[nodiscard]] SetupStoreResult {
    SetupStoreStatus status = SetupStoreStatus::Stored;
    std::string reason;  // the system's reason when the write failed
    bool ok() const { return status != SetupStoreStatus::WriteFailed; }
};

class HardwareSetup {
public:
    // settings: the run's settings, which the link measures and searches into. link: nothing
    // where no port is open (the command line's setup); then nothing is measured and no line
    // is touched. stored: told after a store put the settings into effect, before the lines
    // go idle, so that a simulated board rewires first. session: where a store waits while a
    // chip command runs; lateFailure: told when such a waiting store could not write the file.
    HardwareSetup(HardwareSettings& settings, ProgrammerLink* link, std::function<void()> stored = {},
                  CommandSession* session = nullptr, std::function<void(const std::string&)> lateFailure = {});

    const HardwareSettings& settings() const { return settings_; }

    // Start-up: the defaults with the measured speed kept, then the record from file, which
    // every later store writes (its reserved bytes go back as they were read).
    SettingsReadStatus load(SettingsFile file);
    // "Test": Bremse measures Speed on the board.
    std::int32_t measureSpeed();
    // "auto. Speedregelung": takes effect at once; switched on, the speed is measured at once.
    void setAutoSpeed(bool on);
    // The timing profile for this run only (the command line's --fast/--normal).
    void useTiming(TimingProfile timing) { settings_.Timing = timing; }
    // A dialog opens: its presets from the settings. B1 wins over QD, in the settings themselves.
    void openDialog(SetupPresets& presets);

    // The one store: next takes effect, the lines go idle, the record is written (to the
    // user's own file when start-up loaded none). A failed write leaves next in effect and
    // the old file as it was. While a chip command runs, nothing changes until its end.
    SetupStoreResult store(const HardwareSettings& next);
    // The settings file holds a record of another version, which a store never writes over
    // unasked: its format marker, nothing otherwise.
    std::optional<std::int32_t> foreignRecord() const;
    // What the user is asked before such a record is replaced.
    std::string replaceQuestion(std::int32_t marker) const;
    // The user agreed: that record gives way to this version's, then next is stored.
    SetupStoreResult replaceForeignRecord(const HardwareSettings& next);

private:
    SetupStoreResult storeNow(const HardwareSettings& next);
    // Where a store writes: the file start-up read, else the user's default.
    std::filesystem::path settingsPath() const;

    HardwareSettings& settings_;
    ProgrammerLink* link_;
    std::function<void()> stored_;
    CommandSession* session_;
    std::function<void(const std::string&)> lateFailure_;
    std::optional<SettingsFile> file_;
};

// The dialog's work on a stored record without the dialog and without a port: read, apply,
// store. Nothing chosen only reads.
enum class SetupRunStatus {
    Read,  // nothing chosen: the record as read (or the defaults)
    Stored,
    ChoiceConflict,  // the choice contradicts itself; the file is untouched
    WriteFailed,  // the file keeps the old record
};

struct [[nodiscard]] SetupRunResult {
    SetupRunStatus status = SetupRunStatus::Read;
    std::string reason;  // German, for ChoiceConflict and WriteFailed
    HardwareSettings settings;
    std::optional<std::string> note;  // what the user should know about the old file
    bool ok() const { return status == SetupRunStatus::Read || status == SetupRunStatus::Stored; }
};

SetupRunResult runSetup(const std::filesystem::path& settingsFile, const SetupChoice& choice);

}  // namespace kolbrix
