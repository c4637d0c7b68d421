#pragma once

#include <string>

namespace kolbrix {

// "0x" and the value in at least `digits` upper-case hex digits: how every message and
// report writes a word, byte or address.
std::string hexText(unsigned long value, int digits);

}  // namespace kolbrix
