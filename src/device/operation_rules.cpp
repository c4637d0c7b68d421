/*
 * Holds two constant rule sets that live as long as the program. ChipOperations stores only a
 * pointer to the set it is given, so these accessors return references to the constants, never to
 * a temporary.
 */
#include "device/operation_rules.h"

namespace kolbrix {

namespace {

constexpr OperationRules kFullBuild{
    .idLocations = true,
    .configLoadBeforeCycle = true,
    .programMismatch = {"Programmbrennen wegen eines Fehlers abgebrochen!  ", true},
    .eepromMismatch = {"EEPROM-Brennen wegen eines Fehlers abgebrochen!  ", true},
    .configMismatch = {"Brennen der Configuration fehlgeschlagen!  ", true},
    .readTakesEepromAlways = true,
    .detectionReadsConfig = true,
    .detectionClearsVerdict = true,
    .noChipInMessageBox = false,
    .knowsSuccessors = true,
};

// With idLocations false, the ID loop in writeConfigurationFast runs zero times and the walk to
// the configuration word starts at the first ID location. Only the program message still asks for
// address and values.
constexpr OperationRules kEarlyBuild{
    .idLocations = false,
    .configLoadBeforeCycle = false,
    .programMismatch = {"Programmbrennen wegen eines Fehlers abgebrochen!", true},
    .eepromMismatch = {"EEPROM-Brennen wegen eines Fehlers abgebrochen", false},
    .configMismatch = {"Brennen der Configuration fehlgeschlagen!", false},
    .readTakesEepromAlways = false,
    .detectionReadsConfig = false,
    .detectionClearsVerdict = false,
    .noChipInMessageBox = true,
    .knowsSuccessors = false,
};

}  // namespace

const OperationRules& fullBuildOperations() { return kFullBuild; }
const OperationRules& earlyBuildOperations() { return kEarlyBuild; }

}  // namespace kolbrix
