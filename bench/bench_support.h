#pragma once

#include "link/frontend.h"

namespace kolbrix {

// Benchmarks answer no boxes and show nothing.
class SilentFrontend : public Frontend {
public:
    void status(StatusPanel, std::string_view) override {}

protected:
    void showMessage(std::string_view, std::string_view) override {}
};

}  // namespace kolbrix
