/*
 * Converts the core's texts by pointer and length, so a view needs no terminating zero.
 */
#include "gui/conversions.h"

namespace kolbrix::gui {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString boxText(std::string_view text)
{
    QString s = qs(text);
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

}  // namespace kolbrix::gui
