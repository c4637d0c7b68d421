/*
 * Replaces the handlers of three signals while a SignalGuard lives and keeps the first signal
 * caught in an atomic, which pending() returns until another guard clears it.
 */
#include "runtime/signals.h"

#include <atomic>
#include <csignal>

namespace kolbrix {

namespace {

// Read by the command's worker thread as well as the GUI thread, written by the handler.
std::atomic<int> g_pending = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

extern "C" void record(int signal)
{
    int none = 0;
    // Succeeds only while the value is 0: a SIGTERM after a SIGINT leaves SIGINT pending.
    g_pending.compare_exchange_strong(none, signal);
}

}  // namespace

SignalGuard::SignalGuard()
{
    // Cleared before the handlers go in, so a signal arriving during the setup is not wiped out.
    g_pending = 0;
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int i = 0; i < 3; ++i)
        sigaction(kCaught[i], &action, &g_previous[i]);
}

SignalGuard::~SignalGuard()
{
    for (int i = 0; i < 3; ++i)
        sigaction(kCaught[i], &g_previous[i], nullptr);
}

int SignalGuard::pending() { return g_pending.load(); }

const char* SignalGuard::name(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "?";
    }
}

}  // namespace kolbrix
