#pragma once
// A property a fuzz target checks: a broken one stops the run the way a sanitizer finding
// does, so libFuzzer keeps the input.

inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
