#pragma once

#include <cstdint>

#include "base/frontend.h"
#include "link/clock.h"

namespace kolbrix {

// Mismatches of the last program, read or compare run.
struct ErrorStatistics {
    std::int32_t ProgramErrors = 0;
    std::int32_t DataErrors = 0;
    std::int32_t ConfigIdErrors = 0;
    std::int32_t total() const { return ProgramErrors + DataErrors + ConfigIdErrors; }
};

// The counters as the error statistics show them: quickAndDirty checked nothing, and the
// EEPROM row means something only where dataChecked.
RunErrors runErrors(const ErrorStatistics& s, bool quickAndDirty, bool dataChecked);

// How long the full gauge stays at the end of a pass, before the next step goes to the chip.
inline constexpr int kGaugeFullMs = 200;

// The running pass's progress, reported to the frontend as it goes.
class RunProgress {
public:
    RunProgress(Clock& clock, Frontend& frontend) : clock_(clock), frontend_(frontend) {}
    // done of total: partway, all done (shown for kGaugeFullMs, then the pass is over), or
    // anything else (nothing done, beyond the end), which ends the pass at once.
    void report(std::int32_t done, std::int32_t total);
    // A write pass starts well; a word that fails its read-back fails it until it ends.
    void passStarts();
    void passFailed();
    // The end of a command: a pass still partway and not failed is completed as its last
    // position would have done it (a pass may skip that position, as the verify skips the
    // calibration word); a failed one stays and shows where the command failed.
    void finish();
    bool failed() const { return failed_; }

private:
    void end();

    Clock& clock_;
    Frontend& frontend_;
    bool partway_ = false;
    bool failed_ = false;
};

}  // namespace kolbrix
