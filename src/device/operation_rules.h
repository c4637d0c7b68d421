#pragma once
// The few ways in which the builds' chip operations differ, as one value per build. The
// operations ask it where the difference lies; everything else is shared.

#include <string_view>

#include "base/run_report.h"
#include "chip/device_table.h"

namespace kolbrix {

struct OperationRules {
    // The ID locations 0x2000-0x2003 are written, read and compared. Without them writing
    // and reading reach the configuration word by seven Increment Address steps.
    bool idLocations;
    // Before the configuration word's Begin Erase Programming Cycle (all but the 16F7x) a
    // Load Data for Program Memory latches ConfigWord again; without it the cycle programs
    // the word that Load Configuration latched.
    bool configLoadBeforeCycle;
    // How a failed read-back's box is worded (the 16F7x's program words have the short one
    // in both builds, the IDs the full one).
    MismatchWording mismatchWording;
    // "Lesen" reads the data EEPROM also while "incl. DataEEProm" is clear.
    bool readTakesEepromAlways;
    // Detection reads the configuration word after the device ID and shows the code
    // protection it finds there.
    bool detectionReadsConfig;
    // Detection clears the verdict panel before it evaluates the device ID.
    bool detectionClearsVerdict;
    // "kein PIC erkannt, wähle PIC16F84" comes as a message box instead of in the verdict panel.
    bool noChipInMessageBox;
    // The successors (16F62xA, 16F87xA and the later families) are in the type list;
    // without them their device IDs are unknown, as they were.
    bool knowsSuccessors;

    // Whether this build lists the family's types at all.
    bool knows(PicFamily family) const { return knowsSuccessors || familyInfo(family).earlyBuild; }
};

// The full build: IDs, values in every message, detection with code protection.
const OperationRules& fullBuildOperations();
// The earlier build: no IDs, short messages, EEPROM read only when ticked, detection of
// the device ID alone.
const OperationRules& earlyBuildOperations();

}  // namespace kolbrix
