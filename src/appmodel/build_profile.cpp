#include "appmodel/build_profile.h"

#include "base/text_catalogue.h"

namespace kolbrix {

const BuildProfile& fullBuild()
{
    static constexpr BuildProfile kFull{
        .mainCaption = "ParallelportProgler Version 2.2 (Tavrik)",
        .applicationTitle = "Kolbrix",
        .fileCaptionPrefix = "Kolbrix  ",
        .dataCheckBoxCaption = txNoop("incl. DataEEProm"),
        .configErrorCaption = txNoop("Config/ID"),
        .programInfoText = "",
        .driver = DriverFacade::OpenedAtStart,
        .lines = &fullBuildLines,
        .operations = &fullBuildOperations,
        .configVerdictsInBoxes = false,
        .loadTicksBoxes = true,
        .clearsFilePanel = true,
        .readOpensSaveDialog = true,
        .qdNeedsSettingsFile = false,
        .qdHidesErrorStatistics = true,
        .mainWindowWidth = 602,
        .infoWindow = true,
        .help = true,
        .codeProtectMarkers = true,
        .dataCheckBoxHandler = true,
        .reassAlwaysVisible = true,
        .an589 = true,
        .memoryMapHints = true,
        .listingTitle = true,
        .listingLoadError = txNoop("Datei fehlerhaft oder zu groß"),
    };
    return kFull;
}

const BuildProfile& earlyBuild()
{
    static constexpr BuildProfile kEarly{
        .mainCaption = "ParallelportProgler Version 1.8d  (Tavrik)",
        .applicationTitle = "Kolbrix",
        .fileCaptionPrefix = "Kolbrix  ",
        .dataCheckBoxCaption = txNoop("Incl. DataEEProm"),
        .configErrorCaption = txNoop("Config"),
        .programInfoText = txNoop("Quelm-Progler für PIC-Prozessoren\r         Version 1.8d (11.02.02)\r               "),
        .driver = DriverFacade::OpenedBySearch,
        .lines = &earlyBuildLines,
        .operations = &earlyBuildOperations,
        .configVerdictsInBoxes = true,
        .loadTicksBoxes = false,
        .clearsFilePanel = false,
        .readOpensSaveDialog = false,
        .qdNeedsSettingsFile = true,
        .qdHidesErrorStatistics = false,
        .mainWindowWidth = 606,
        .infoWindow = false,
        .help = false,
        .codeProtectMarkers = false,
        .dataCheckBoxHandler = false,
        .reassAlwaysVisible = false,
        .an589 = false,
        .memoryMapHints = false,
        .listingTitle = false,
        .listingLoadError = txNoop("Datei nicht geladen oder fehlerhaft"),
    };
    return kEarly;
}

}  // namespace kolbrix
