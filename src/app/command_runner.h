#pragma once

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <string_view>
#include <vector>

#include "appmodel/command_session.h"

class QWidget;

namespace kolbrix::app {

// Starts a chip command on the session's worker and hands its end back to the GUI thread as
// a queued call; the GUI thread meanwhile runs its ordinary event loop, so the window
// repaints and moves and the boxes the command opens are ordinary modal boxes. Input to the
// window's own controls is dropped while it runs (never queued and replayed), the window
// shows the busy cursor, and the window's tool windows fill themselves only afterwards.
class CommandRunner final : public QObject {
public:
    // Which of the window's widgets still take input while a command runs.
    using InputRule = std::function<bool(QWidget* receiver)>;
    // On the GUI thread once the command has ended; failure: what the command threw.
    using Finished = std::function<void(std::exception_ptr failure)>;

    CommandRunner(QWidget& window, CommandSession& session, InputRule takesInput);
    ~CommandRunner() override;

    bool running() const { return !session_.idle(); }
    // Starts `work` on the worker and returns at once; false when a command runs.
    bool start(std::function<void()> work, Finished finished);

    // From either thread: `f` on the GUI thread. post() returns at once, call() once `f` has run.
    void post(std::function<void()> f);
    void call(const std::function<void()>& f);
    bool onGuiThread() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();
    bool ownToolWindow(const QWidget* w) const;
    void guard(bool on);

    QWidget& window_;
    CommandSession& session_;
    InputRule takesInput_;
    Finished finished_;
    bool guarding_ = false;
    // The widgets watched during the command.
    std::vector<QPointer<QWidget>> guarded_;
    // Windows activated during the command; they fill themselves after it.
    std::vector<QPointer<QWidget>> deferred_;
};

// Tells the user, without stopping anyone, that a change waits for the running command.
void showAfterCommandNotice(QWidget* parent, std::string_view text);

}  // namespace kolbrix::app
