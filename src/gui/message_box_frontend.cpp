#include "gui/message_box_frontend.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "gui/conversions.h"

namespace kolbrix::gui {

void MessageBoxFrontend::showMessage(std::string_view text, std::string_view caption)
{
    const QString title = caption.empty() ? QCoreApplication::applicationName() : qs(caption);
    QMessageBox::information(parent_, title, boxText(text));
}

}  // namespace kolbrix::gui
