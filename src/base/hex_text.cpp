/*
 * Formats numbers as zero-padded hex: hexText(10, 4) gives "0x000A".
 */
#include "base/hex_text.h"

#include <cstdio>

namespace kolbrix {

std::string hexText(unsigned long value, int digits)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

}  // namespace kolbrix
