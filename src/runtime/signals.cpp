#include "runtime/signals.h"

#include <csignal>

namespace kolbrix {

namespace {

volatile std::sig_atomic_t g_pending = 0;
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

extern "C" void record(int signal)
{
    if (g_pending == 0)
        g_pending = signal;
}

}  // namespace

SignalGuard::SignalGuard()
{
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

int SignalGuard::pending() { return g_pending; }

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
