#include "gui/message_box_frontend.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include "gui/conversions.h"

namespace kolbrix::gui {

void MessageBoxFrontend::showMessage(std::string_view text, std::string_view caption)
{
    const QString title = caption.empty() ? QCoreApplication::applicationName() : qs(caption);
    QMessageBox box(QMessageBox::Information, title, boxText(text), QMessageBox::Ok, parent_);
    QTimer watch;
    if (giveUp_) {
        QObject::connect(&watch, &QTimer::timeout, &box, [this, &box] {
            if (giveUp_())
                box.reject();
        });
        watch.start(100);
    }
    box.exec();
}

}  // namespace kolbrix::gui
