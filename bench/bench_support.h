#pragma once

#include "link/frontend.h"

namespace kolbrix {

// Benchmarks answer no boxes and show nothing.
class SilentFrontend : public Frontend {
public:
    void message(std::string_view, std::string_view) override {}
    void status(int, std::string_view) override {}
};

}  // namespace kolbrix
