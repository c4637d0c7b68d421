#include "runtime/version.h"

namespace kolbrix {

// KOLBRIX_VERSION is given to this file alone, so a new version recompiles one file.
std::string_view projectVersion() { return KOLBRIX_VERSION; }

}  // namespace kolbrix
