/*
 * Runs one command at a time on a worker thread and holds back outside changes until it ends.
 * start claims the atomic state and spawns the worker, which leaves an exception in failure_;
 * complete joins it, returns to Idle and runs what whenIdle queued. Until complete has run, start
 * keeps returning false.
 */
#include "appmodel/command_session.h"

#include <utility>

namespace kolbrix {

CommandSession::~CommandSession()
{
    if (worker_.joinable()) {
        requestStop();
        worker_.join();
    }
}

bool CommandSession::onWorker() const { return !idle() && workerId_.load() == std::this_thread::get_id(); }

bool CommandSession::start(std::function<void()> work, std::function<void()> finished)
{
    State expected = State::Idle;
    if (!state_.compare_exchange_strong(expected, State::Running))
        return false;
    worker_ = std::thread([this, work = std::move(work), finished = std::move(finished)] {
        workerId_ = std::this_thread::get_id();
        try {
            work();
        } catch (...) {
            failure_ = std::current_exception();
        }
        if (finished)
            finished();
    });
    return true;
}

std::exception_ptr CommandSession::complete()
{
    if (worker_.joinable())
        worker_.join();
    workerId_ = std::thread::id{};
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    std::vector<std::function<void()>> waiting;
    {
        // whenIdle tests the state under this same lock, so a change is either in this batch or
        // sees Idle and runs at once.
        const std::lock_guard lock(waitingLock_);
        waiting.swap(waiting_);
        state_ = State::Idle;
    }
    // Run unlocked: a change may call whenIdle, which takes the non-recursive mutex.
    for (const auto& change : waiting)
        change();
    return failure;
}

void CommandSession::requestStop()
{
    State expected = State::Running;
    state_.compare_exchange_strong(expected, State::Stopping);
}

CommandSession::Applied CommandSession::whenIdle(std::function<void()> change)
{
    {
        const std::lock_guard lock(waitingLock_);
        if (!mayChange()) {
            waiting_.push_back(std::move(change));
            return Applied::AfterCommand;
        }
    }
    change();
    return Applied::Now;
}

}  // namespace kolbrix
