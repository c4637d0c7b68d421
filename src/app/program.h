#pragma once

#include "appmodel/build_profile.h"

namespace kolbrix::app {

// The whole programmer of one build: options, port, window, message loop; the exit code.
int runProgrammer(int argc, char** argv, const BuildProfile& build, const char* program);

}  // namespace kolbrix::app
