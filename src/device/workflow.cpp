#include "device/workflow.h"

namespace kolbrix {

void Workflow::ClearFehler()
{
    errors_ = ErrorStatistics{};
    link_.frontend().errorStatistics(clearedErrorDisplay());
}

void Workflow::ShowFehler()
{
    link_.frontend().errorStatistics(errorDisplayFor(errors_, link_.settings().QD, ops_.dataEeprom()));
    if (okBlinks(errors_))
        link_.frontend().okBlink();
}

bool Workflow::checkTypeAndLoad()
{
    if (!ops_.Autodetect3())
        return false;
    if (!hooks_.loadHexFile || !hooks_.loadHexFile())
        return false;
    ClearFehler();
    if (hooks_.setConfiguration)
        hooks_.setConfiguration();
    return true;
}

bool Workflow::program()
{
    if (!checkTypeAndLoad())
        return false;
    if (link_.fast()) {
        burnFast();
        ShowFehler();
        return true;
    }
    inProgmode([&] {
        if (is7xFamily(chip_.SelectedType))
            ops_.WriteProgram7x();
        else
            ops_.WriteProgram();
    });
    if (ops_.dataEeprom())
        inProgmode([&] { ops_.WriteData(); });
    inProgmode([&] { ops_.WriteConfiguration(); });
    ShowFehler();
    return true;
}

void Workflow::burnFast()
{
    inProgmode([&] { ops_.eraseForBurn(); });
    inProgmode([&] { ops_.writeProgramFast(); });
    if (ops_.dataEeprom())
        inProgmode([&] { ops_.writeDataFast(); });
    // Read back before the configuration word is written: protection would hide both.
    if (!link_.settings().QD) {
        inProgmode([&] { ops_.verifyProgramFast(); });
        if (ops_.dataEeprom())
            inProgmode([&] { ops_.verifyData(); });
    }
    inProgmode([&] { ops_.writeConfigurationFast(); });
}

bool Workflow::read()
{
    if (!ops_.Autodetect3())
        return false;
    ClearFehler();
    inProgmode([&] { ops_.ReadProgram(ChipOperations::ProgramReach::WholeChip); });
    if (ops_.rules().readTakesEepromAlways || ops_.dataEeprom())
        inProgmode([&] { ops_.ReadData(); });
    inProgmode([&] { ops_.ReadConfiguration(); });
    ShowFehler();
    return true;
}

bool Workflow::compare()
{
    if (!checkTypeAndLoad())
        return false;
    inProgmode([&] { ops_.ReadProgram(ChipOperations::ProgramReach::FileWords); });
    if (ops_.dataEeprom())
        inProgmode([&] { ops_.ReadData(); });
    inProgmode([&] { ops_.ReadConfiguration(); });
    ops_.countDifferences();
    ShowFehler();
    return true;
}

}  // namespace kolbrix
