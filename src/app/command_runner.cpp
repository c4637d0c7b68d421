#include "app/command_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <exception>
#include <thread>

namespace kolbrix::app {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

}  // namespace

CommandRunner::CommandRunner(QWidget& window, InputRule takesInput)
    : QObject(&window), window_(window), takesInput_(std::move(takesInput))
{
}

CommandRunner::~CommandRunner()
{
    if (running_)
        qApp->removeEventFilter(this);
}

bool CommandRunner::onGuiThread() const { return QThread::currentThread() == thread(); }

void CommandRunner::post(std::function<void()> f)
{
    if (onGuiThread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void CommandRunner::call(const std::function<void()>& f)
{
    if (onGuiThread())
        f();
    else
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

void CommandRunner::run(const std::function<void()>& work)
{
    running_ = true;
    deferred_.clear();
    qApp->installEventFilter(this);
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);  // wakes the loop below
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    // What the worker posted last is shown, and input still queued is taken and dropped,
    // before the command counts as ended.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    running_ = false;
    for (const QPointer<QWidget>& w : deferred_)
        if (w && w->isVisible()) {
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(w, &activate);
        }
    deferred_.clear();
    if (failure)
        std::rethrow_exception(failure);
}

bool CommandRunner::ownToolWindow(const QWidget* w) const
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == &window_)
            return true;
    return false;
}

bool CommandRunner::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!running_ || !w)
        return false;
    // A viewer must not read the model the worker is changing: it fills itself afterwards.
    if (event->type() == QEvent::WindowActivate && w->isWindow() && !w->isModal() && ownToolWindow(w)) {
        if (std::find(deferred_.begin(), deferred_.end(), w) == deferred_.end())
            deferred_.emplace_back(w);
        return true;
    }
    return isUserInput(event->type()) && !takesInput_(w);
}

}  // namespace kolbrix::app
