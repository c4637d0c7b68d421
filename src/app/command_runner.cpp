#include "app/command_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>

#include "gui/message_box_frontend.h"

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

CommandRunner::CommandRunner(QWidget& window, CommandSession& session, InputRule takesInput)
    : QObject(&window), window_(window), session_(session), takesInput_(std::move(takesInput))
{
}

CommandRunner::~CommandRunner() { guard(false); }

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

bool CommandRunner::start(std::function<void()> work, Finished finished)
{
    if (running())
        return false;
    finished_ = std::move(finished);
    deferred_.clear();
    guard(true);
    // Queued behind everything the worker posted, so the last drawing is done first.
    const bool started = session_.start(std::move(work), [this] {
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    });
    if (!started)
        guard(false);
    return started;
}

void CommandRunner::finish()
{
    // Input that arrived during the command is taken and dropped before the controls listen again.
    QCoreApplication::processEvents();
    const std::exception_ptr failure = session_.complete();
    guard(false);
    std::vector<QPointer<QWidget>> activated;
    activated.swap(deferred_);
    for (const QPointer<QWidget>& w : activated)
        if (w && w->isVisible()) {
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(w, &activate);
        }
    if (Finished done = std::exchange(finished_, {}))
        done(failure);
}

// The filter sits on the window and its own widgets only; other windows of the program
// (the boxes a command opens among them) are left alone.
void CommandRunner::guard(bool on)
{
    for (const QPointer<QWidget>& w : guarded_)
        if (w)
            w->removeEventFilter(this);
    guarded_.clear();
    if (on) {
        guarded_.emplace_back(&window_);
        for (QWidget* w : window_.findChildren<QWidget*>())
            guarded_.emplace_back(w);
        for (const QPointer<QWidget>& w : guarded_)
            w->installEventFilter(this);
        window_.setCursor(Qt::BusyCursor);
    } else {
        window_.unsetCursor();
    }
    guarding_ = on;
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
    if (!guarding_ || !w)
        return false;
    // A viewer must not read the model the worker is changing: it fills itself afterwards.
    if (event->type() == QEvent::WindowActivate && w->isWindow() && !w->isModal() && ownToolWindow(w)) {
        if (std::find(deferred_.begin(), deferred_.end(), w) == deferred_.end())
            deferred_.emplace_back(w);
        return true;
    }
    return isUserInput(event->type()) && !takesInput_(w);
}

void showAfterCommandNotice(QWidget* parent, std::string_view text)
{
    // Not through the command's frontend: the command goes on undisturbed.
    gui::showNotice(parent, QStringLiteral("Kolbrix"), text, QStringLiteral("AfterCommandNotice"));
}

}  // namespace kolbrix::app
