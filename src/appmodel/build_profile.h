#pragma once
// What one build of the programmer is: its texts, its port driver and the few behaviours in
// which the builds differ. Every difference is one query of this value; there is no other
// switch between the builds.

#include <string_view>

namespace kolbrix {

enum class DriverFacade {
    OpenedAtStart,  // opened once before the main window (ZlPortIo)
    OpenedBySearch,  // opened by every search (SmallPort)
};

struct BuildProfile {
    std::string_view mainCaption;  // caption of the main window before a file is loaded
    std::string_view applicationTitle;  // application title, caption of plain message boxes
    std::string_view fileCaptionPrefix;  // the caption after loading: prefix + file name
    DriverFacade driver;
    bool configVerdictsInBoxes;  // configuration verdicts as message boxes, not status texts
};

// The full build, version 2.2.
const BuildProfile& fullBuild();

}  // namespace kolbrix
