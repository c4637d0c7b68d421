/*
 * Keeps the caller's settings object in step with the programmer link and the settings file.
 * Start-up fills it through load; later changes arrive as a complete set through store, which
 * either waits for the running chip command to end or goes straight to storeNow. The one-shot run
 * at the end takes the same path with neither link nor session.
 */
#include "appmodel/hardware_setup.h"

#include <utility>

namespace kolbrix {

HardwareSetup::HardwareSetup(HardwareSettings& settings, ProgrammerLink* link, std::function<void()> stored,
                             CommandSession* session, std::function<void(const std::string&)> lateFailure)
    : settings_(settings), link_(link), stored_(std::move(stored)), session_(session),
      lateFailure_(std::move(lateFailure))
{
}

SettingsReadStatus HardwareSetup::load(SettingsFile file)
{
    // settings_ refers to the caller's object, so resetting it to the defaults would also wipe a
    // speed measured earlier; it is carried across the reset.
    const std::int32_t measured = settings_.Speed;
    settings_ = HardwareSettings{};
    settings_.Speed = measured;
    file_.emplace(std::move(file));
    return file_->read(settings_);
}

std::int32_t HardwareSetup::measureSpeed()
{
    if (link_)
        link_->Bremse();
    return settings_.Speed;
}

void HardwareSetup::setAutoSpeed(bool on)
{
    settings_.AutoSpeed = on;
    if (on)
        measureSpeed();
}

void HardwareSetup::openDialog(SetupPresets& presets) { presets.FormCreate(settings_); }

SetupStoreResult HardwareSetup::store(const HardwareSettings& next)
{
    // The worker reads the settings at every line change and owns the lines.
    if (session_ && !session_->mayChange()) {
        // The task copies next, since the caller's object may be gone by the time it runs, but
        // holds this as a bare pointer, so the HardwareSetup must outlive the wait. The caller has
        // its AfterCommand answer by then, so a failed write can only be told through
        // lateFailure_.
        session_->whenIdle([this, next] {
            if (const SetupStoreResult late = storeNow(next); !late.ok() && lateFailure_)
                lateFailure_(late.reason);
        });
        return {SetupStoreStatus::AfterCommand, std::string(tx(kSetupAfterCommand))};
    }
    return storeNow(next);
}

SetupStoreResult HardwareSetup::storeNow(const HardwareSettings& next)
{
    settings_ = next;
    if (stored_)
        stored_();
    if (link_)
        link_->Anfang();
    if (!file_)
        file_.emplace();
    if (auto problem = file_->write(settings_))
        return {SetupStoreStatus::WriteFailed, std::move(*problem)};
    return {};
}

std::filesystem::path HardwareSetup::settingsPath() const
{
    return file_ ? file_->path() : defaultSettingsPath();
}

std::optional<std::int32_t> HardwareSetup::foreignRecord() const
{
    return foreignSettingsMarker(settingsPath());
}

std::string HardwareSetup::replaceQuestion(std::int32_t marker) const
{
    return tx("%1 ist eine Einstellungsdatei einer anderen Version (Formatkennung %2).\r"
              "Soll sie durch diese Hardwareeinstellung ersetzt werden?",
              settingsPath().string(), std::to_string(marker));
}

SetupStoreResult HardwareSetup::replaceForeignRecord(const HardwareSettings& next)
{
    // The old record gives way first; if that fails, next is not applied at all, unlike after a
    // failed write in store.
    if (auto problem = replaceForeignSettingsRecord(settingsPath()))
        return {SetupStoreStatus::WriteFailed, std::move(*problem)};
    return store(next);
}

SetupRunResult runSetup(const std::filesystem::path& settingsFile, const SetupChoice& choice)
{
    SetupRunResult run;
    HardwareSetup setup(run.settings, nullptr);
    const SettingsReadStatus status = setup.load(SettingsFile(settingsFile));
    const bool unusable = status != SettingsReadStatus::Applied && status != SettingsReadStatus::Missing;
    if (!choice.any()) {
        if (status != SettingsReadStatus::Applied)
            run.note = tx("keine verwendbare Einstellungsdatei, es gelten die Voreinstellungen");
        return run;
    }
    // A copy, because setup works directly on run.settings: after a conflict the result still
    // holds the settings as read.
    HardwareSettings next = run.settings;
    if (auto conflict = applySetupChoice(choice, next)) {
        run.status = SetupRunStatus::ChoiceConflict;
        run.reason = std::move(*conflict);
        return run;
    }
    if (unusable)
        run.note = tx("die gespeicherten Einstellungen waren nicht verwendbar und werden überschrieben");
    // Without a session the store cannot be deferred, so ok() here means the record was written.
    const SetupStoreResult stored = setup.store(next);
    run.status = stored.ok() ? SetupRunStatus::Stored : SetupRunStatus::WriteFailed;
    run.reason = stored.reason;
    return run;
}

}  // namespace kolbrix
