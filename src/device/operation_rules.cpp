/*
 * Two constant rule sets, fixed at compile time and handed out by reference, so the references
 * stay valid for the program's whole run.
 */
#include "device/operation_rules.h"

namespace kolbrix {

namespace {

constexpr OperationRules kFullBuild{
    .idLocations = true,
    .configLoadBeforeCycle = true,
    .mismatchWording = MismatchWording::Full,
    .readTakesEepromAlways = true,
    .detectionReadsConfig = true,
    .detectionClearsVerdict = true,
    .noChipInMessageBox = false,
    .knowsSuccessors = true,
};

// With knowsSuccessors false, knows() falls back on the earlyBuild flag in the family's own row.
constexpr OperationRules kEarlyBuild{
    .idLocations = false,
    .configLoadBeforeCycle = false,
    .mismatchWording = MismatchWording::Short,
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
