#pragma once

#include <string_view>

namespace kolbrix {

// The project's version as the build set it (CMake's project version), the same for every
// program, the info window and the package.
std::string_view projectVersion();

}  // namespace kolbrix
