/*
 * Runs the burn, read and compare commands as fixed orders of steps on the shared chip operations,
 * giving each erase, write or read step its own inProgmode call on the link. The type check comes
 * first, and a failed check returns its status before those steps begin. A completed run ends with
 * ShowFehler and Done.
 */
#include "device/workflow.h"

namespace kolbrix {

void Workflow::ClearFehler() { ops_.ClearFehler(); }

void Workflow::ShowFehler() { ops_.ShowFehler(ops_.dataEeprom()); }

CommandStatus Workflow::checkTypeAndLoad()
{
    if (!ops_.Autodetect3())
        return CommandStatus::WrongType;
    // An empty loadHexFile hook counts as no file; an empty setConfiguration hook below is merely
    // skipped.
    if (!hooks_.loadHexFile || !hooks_.loadHexFile())
        return CommandStatus::NoFile;
    ClearFehler();
    if (hooks_.setConfiguration)
        hooks_.setConfiguration();
    return CommandStatus::Done;
}

CommandStatus Workflow::program()
{
    if (const CommandStatus checked = checkTypeAndLoad(); checked != CommandStatus::Done)
        return checked;
    // The counters are already cleared and the file loaded here, and a refusal returns without
    // ShowFehler.
    if (const CommandStatus kept = ops_.checkCalibration(true); kept != CommandStatus::Done)
        return kept;
    if (!ops_.eepromLossAccepted(true))
        return CommandStatus::EepromNotKept;
    // The successors have one sequence; the profile only sets its waits.
    if (link_.fast() || chip_.facts().sequences == SequenceKind::ByFields) {
        burnFast();
        ShowFehler();
        return CommandStatus::Done;
    }
    // Word by word, a protected chip would stay as it was.
    if (ops_.chipProtected())
        inProgmode(link_, [&] { ops_.liftProtectionForBurn(); });
    inProgmode(link_, [&] {
        if (chip_.facts().sequences == SequenceKind::Pairs)
            ops_.WriteProgram7x();
        else
            ops_.WriteProgram();
    });
    if (ops_.dataEeprom())
        inProgmode(link_, [&] { ops_.WriteData(); });
    // Comes last because it can turn protection on, and a protected chip takes no word-by-word
    // writes.
    inProgmode(link_, [&] { ops_.WriteConfiguration(); });
    ShowFehler();
    return CommandStatus::Done;
}

// Returns no status, so program() answers Done whatever the read-back found.
void Workflow::burnFast()
{
    inProgmode(link_, [&] { ops_.eraseForBurn(); });
    inProgmode(link_, [&] { ops_.writeProgramFast(); });
    if (ops_.dataEeprom())
        inProgmode(link_, [&] { ops_.writeDataFast(); });
    // Read back before the configuration word is written: protection would hide both.
    if (!link_.settings().QD) {
        inProgmode(link_, [&] { ops_.verifyProgramFast(); });
        if (ops_.dataEeprom())
            inProgmode(link_, [&] { ops_.verifyData(); });
    }
    inProgmode(link_, [&] { ops_.writeConfigurationFast(); });
}

CommandStatus Workflow::read()
{
    if (!ops_.Autodetect3())
        return CommandStatus::WrongType;
    ClearFehler();
    inProgmode(link_, [&] { ops_.ReadProgram(ChipOperations::ProgramReach::WholeChip); });
    // With readTakesEepromAlways set, the data is read even if dataEeprom() is false; program()
    // and compare() go by dataEeprom() alone.
    if (ops_.rules().readTakesEepromAlways || ops_.dataEeprom())
        inProgmode(link_, [&] { ops_.ReadData(); });
    inProgmode(link_, [&] { ops_.ReadConfiguration(); });
    ShowFehler();
    return CommandStatus::Done;
}

CommandStatus Workflow::compare()
{
    if (const CommandStatus checked = checkTypeAndLoad(); checked != CommandStatus::Done)
        return checked;
    inProgmode(link_, [&] { ops_.ReadProgram(ChipOperations::ProgramReach::FileWords); });
    if (ops_.dataEeprom())
        inProgmode(link_, [&] { ops_.ReadData(); });
    inProgmode(link_, [&] { ops_.ReadConfiguration(); });
    // Needs the reads above to be finished. Differences do not change the status: the command
    // still returns Done.
    ops_.countDifferences();
    ShowFehler();
    return CommandStatus::Done;
}

}  // namespace kolbrix
