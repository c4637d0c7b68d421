#pragma once

#include <QString>

#include <string_view>

namespace kolbrix::gui {

// The core's UTF-8 texts as Qt strings.
QString qs(std::string_view text);

// A box text as Qt shows it: the core breaks lines with '\r', Qt with '\n'.
QString boxText(std::string_view text);

}  // namespace kolbrix::gui
