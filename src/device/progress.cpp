/*
 * Turns positions into gauge calls; partway_ and failed_ carry the state between them, and end()
 * clears both, so finish() after a completed pass does nothing.
 */
#include "device/progress.h"

namespace kolbrix {

RunErrors runErrors(const ErrorStatistics& s, bool quickAndDirty, bool dataChecked)
{
    return {.program = {s.ProgramErrors, !quickAndDirty},
            .data = {s.DataErrors, !quickAndDirty && dataChecked},
            .configId = {s.ConfigIdErrors, !quickAndDirty}};
}

void RunProgress::report(std::int32_t done, std::int32_t total)
{
    if (done != 0 && done < total) {
        partway_ = true;
        frontend_.progress(done, total);
        return;
    }
    // 0 of 0 also lands here and waits; 0 of 5 or 6 of 5 goes straight to end().
    if (done == total) {
        frontend_.progress(done, total);
        clock_.sleepMs(kGaugeFullMs);
    }
    end();
}

void RunProgress::end()
{
    partway_ = false;
    failed_ = false;
    frontend_.progressEnded();
}

void RunProgress::passStarts()
{
    failed_ = false;
    frontend_.passOutcome(PassOutcome::Good);
}

void RunProgress::passFailed()
{
    failed_ = true;
    frontend_.passOutcome(PassOutcome::Failed);
}

void RunProgress::finish()
{
    // 1 of 1 takes the full-gauge branch, as the pass's real total is not kept.
    if (partway_ && !failed_)
        report(1, 1);
}

}  // namespace kolbrix
