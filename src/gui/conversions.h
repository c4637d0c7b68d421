#pragma once

#include <QString>

#include <string_view>

namespace kolbrix::gui {

// The core's UTF-8 texts as Qt strings.
QString qs(std::string_view text);

// A box text as Qt shows it: the system's '\r' line breaks become '\n'.
QString boxText(std::string_view text);

}  // namespace kolbrix::gui
