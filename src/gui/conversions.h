#pragma once

#include <QColor>
#include <QString>

#include <string_view>

#include "base/colour.h"

namespace kolbrix::gui {

// The core's UTF-8 texts as Qt strings.
QString qs(std::string_view text);

// The core's colours as Qt's.
inline QColor qColour(Rgb c) { return QColor(c.r, c.g, c.b); }

// A box text as Qt shows it: the core breaks lines with '\r', Qt with '\n'.
QString boxText(std::string_view text);

}  // namespace kolbrix::gui
