#include "appmodel/build_profile.h"

namespace kolbrix {

const BuildProfile& fullBuild()
{
    static constexpr BuildProfile kFull{
        "ParallelportProgler Version 2.2 (Tavrik)", "Kolbrix", "Kolbrix  ", DriverFacade::OpenedAtStart, false,
    };
    return kFull;
}

}  // namespace kolbrix
