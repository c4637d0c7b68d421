#pragma once
// Ctrl-C, SIGTERM and SIGHUP while a program runs: recorded, not obeyed at once, so that a
// chip command can finish its frame and switch the chip off (see CommandStopped).

namespace kolbrix {

class SignalGuard {
public:
    // Catches SIGINT, SIGTERM and SIGHUP until destroyed. System calls are not restarted, so
    // a prompt waiting for Enter returns at once.
    SignalGuard();
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    // The first signal caught since the guard was made; 0 when none.
    static int pending();
    // "SIGINT", "SIGTERM", "SIGHUP" or the number.
    static const char* name(int signal);
};

}  // namespace kolbrix
