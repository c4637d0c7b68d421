#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <vector>

class QWidget;

namespace kolbrix::app {

// Runs a chip command on a worker thread while the GUI thread goes on with its event loop:
// the window repaints and moves, and the boxes the command opens are ordinary modal boxes.
// Meanwhile user input to the window's own controls is dropped (never queued and replayed),
// and the window's other windows fill themselves only once the command is over.
class CommandRunner final : public QObject {
public:
    // Which widgets still take input while a command runs (the boxes it opens always do).
    using InputRule = std::function<bool(QWidget* receiver)>;

    CommandRunner(QWidget& window, InputRule takesInput);
    ~CommandRunner() override;

    bool running() const { return running_; }
    // Runs `work` on the worker and returns once it has ended; the GUI loop runs meanwhile.
    // What `work` throws is thrown here.
    void run(const std::function<void()>& work);

    // From either thread: `f` on the GUI thread. post() returns at once, call() once `f` has run.
    void post(std::function<void()> f);
    void call(const std::function<void()>& f);
    bool onGuiThread() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ownToolWindow(const QWidget* w) const;

    QWidget& window_;
    InputRule takesInput_;
    bool running_ = false;
    // Windows activated during the command; they fill themselves after it.
    std::vector<QPointer<QWidget>> deferred_;
};

}  // namespace kolbrix::app
