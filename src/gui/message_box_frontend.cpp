/*
 * Shows the core's texts in message boxes and filters the input that could answer them by
 * accident. confirm and showMessage build their box on the stack and run it through answer, which
 * arms the BoxInputGuard for the time of exec and polls giveUp_. showNotice stands apart: its box
 * is not modal and passes neither the guard nor the polling.
 */
#include "gui/message_box_frontend.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "gui/conversions.h"

namespace kolbrix::gui {

void BoxInputGuard::guard(QWidget* box)
{
    // Installed once on the application and left there, so key releases are also recorded between
    // boxes.
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
    box_ = box;
}

bool BoxInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        lastRelease_[key->key()] = key->timestamp();
        return false;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: break;
    default: return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!box_ || !widget || widget->window() != box_)
        return false;
    // Until the box is exposed nobody can have read it, so key and mouse presses are swallowed.
    if (!box_->windowHandle() || !box_->windowHandle()->isExposed())
        return true;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return true;
    // Events sent without a time stamp (0) are taken as they come.
    const auto released = lastRelease_.constFind(key->key());
    // A held key may arrive as pairs of release and press with one time stamp. Released at 5000
    // and pressed at 5000 is dropped as a repeat; pressed at 5080 it counts.
    return key->timestamp() != 0 && released != lastRelease_.constEnd() && released.value() == key->timestamp();
}

bool MessageBoxFrontend::confirm(std::string_view text)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), boxText(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Enter answers No unless the user moves to Yes.
    box.setDefaultButton(QMessageBox::No);
    return answer(box) == QMessageBox::Yes;
}

void MessageBoxFrontend::showMessage(std::string_view text, std::string_view caption)
{
    const QString title = caption.empty() ? QCoreApplication::applicationName() : qs(caption);
    QMessageBox box(QMessageBox::Information, title, boxText(text), QMessageBox::Ok, parent_);
    answer(box);
}

void showNotice(QWidget* parent, const QString& title, std::string_view text, const QString& objectName)
{
    // On the heap because the function returns while the box is still open; closing deletes it.
    auto* box = new QMessageBox(QMessageBox::Information, title, boxText(text), QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

int MessageBoxFrontend::answer(QDialog& box)
{
    input_.guard(&box);
    QTimer watch;
    if (giveUp_) {
        // Checked every 100 ms inside exec. The rejection makes exec return something other than
        // Yes, so confirm gives false.
        QObject::connect(&watch, &QTimer::timeout, &box, [this, &box] {
            if (giveUp_())
                box.reject();
        });
        watch.start(100);
    }
    const int result = box.exec();
    input_.guard(nullptr);
    return result;
}

}  // namespace kolbrix::gui
