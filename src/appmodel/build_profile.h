#pragma once
// What one build of the programmer is: its texts, its port driver and the few behaviours in
// which the builds differ. Every difference is one query of this value; there is no other
// switch between the builds.

#include <string_view>

#include "device/operation_rules.h"
#include "link/hardware_settings.h"

namespace kolbrix {

// The project's web address, as the info window and the "Programminfo" boxes show it.
inline constexpr std::string_view kWebAddress = "https://kolbrix.example.org";

enum class DriverFacade {
    OpenedAtStart,  // opened once before the main window (ZlPortIo)
    OpenedBySearch,  // opened by every search (SmallPort)
};

struct BuildProfile {
    // ---- texts: the titles are names; the others are catalogue sources, shown through tx()
    std::string_view mainCaption;  // caption of the main window before a file is loaded
    std::string_view applicationTitle;  // application title, caption of plain message boxes
    std::string_view fileCaptionPrefix;  // the caption after loading: prefix + file name
    std::string_view dataCheckBoxCaption;  // "incl. DataEEProm"
    std::string_view configErrorCaption;  // third row of "Fehlerstatistik"
    // The "Programminfo" box of a build without the info window, before the web address.
    std::string_view programInfoText;

    // ---- the application model
    DriverFacade driver;
    const LineRules& (*lines)();  // the board's wiring tables and search patterns
    const OperationRules& (*operations)();  // how the chip operations differ
    bool configVerdictsInBoxes;  // configuration verdicts as message boxes, not status texts
    bool loadTicksBoxes;  // "HEX-File laden" ticks "aus HEX-File lesen" and "incl. DataEEProm"
    bool clearsFilePanel;  // a good load or save clears status panel 0
    bool readOpensSaveDialog;  // "Lesen" ends in the save dialog
    bool qdNeedsSettingsFile;  // the QD controls follow only a settings file that was read
    bool qdHidesErrorStatistics;  // "Fehlerstatistik" hidden with QD

    // ---- the windows
    int mainWindowWidth;
    bool infoWindow;  // the info window at start and from "Programminfo"
    bool help;  // help pages, F1 and the "Help" button
    bool codeProtectMarkers;  // "codeprotected" under Flash-ROM and EEPROM
    bool dataCheckBoxHandler;  // "incl. DataEEProm" unticks itself without EEPROM data
    bool reassAlwaysVisible;  // "Assembler-Code anzeigen" without "/reass"
    bool an589;  // the AN589/FA wiring in the setup dialog
    bool memoryMapHints;  // hints on the memory map's page pictures
    bool listingTitle;  // the listing's first line
    std::string_view listingLoadError;  // box when the listing cannot be shown

    // ID editor, "ID-Locations", and the IDs in every chip command.
    bool idLocations() const { return operations().idLocations; }
};

// The full build, version 2.2.
const BuildProfile& fullBuild();
// The earlier, smaller build, version 1.8d.
const BuildProfile& earlyBuild();

}  // namespace kolbrix
