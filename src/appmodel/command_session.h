#pragma once
// One chip command at a time, on a worker thread of its own. While it runs the session owns
// the link, the settings the link uses, the image and the chosen type: a change from
// elsewhere (a store of the setup, an ID editor closing, a load, a type change) waits here
// until the command has ended, so the worker is the only one on the wire.

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kolbrix {

class CommandSession {
public:
    enum class State { Idle, Running, Stopping };
    // Whether a change ran at once or waits for the command's end.
    enum class Applied { Now, AfterCommand };

    CommandSession() = default;
    ~CommandSession();
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    State state() const { return state_.load(); }
    bool idle() const { return state() == State::Idle; }
    // On the worker of the running command (the command itself may change what it owns).
    bool onWorker() const;
    // Whether the calling thread may change what a command owns now.
    bool mayChange() const { return idle() || onWorker(); }

    // Starts work on a new worker; false (nothing started) when a command runs. `finished`
    // runs on the worker once work has ended; the owner hands it to its own thread and calls
    // complete() there.
    bool start(std::function<void()> work, std::function<void()> finished);
    // On the owner's thread after `finished`: joins the worker, becomes idle, then runs the
    // changes that waited, in their order. Returns what work threw.
    std::exception_ptr complete();

    // Running -> Stopping: the command stops at its next frame boundary.
    void requestStop();
    bool stopRequested() const { return state() == State::Stopping; }

    // A change to what a command owns: now when the caller may change it, otherwise queued
    // for complete().
    Applied whenIdle(std::function<void()> change);

private:
    std::atomic<State> state_ = State::Idle;
    std::thread worker_;
    std::exception_ptr failure_;  // written by the worker, read after the join
    std::atomic<std::thread::id> workerId_{};
    std::mutex waitingLock_;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace kolbrix
