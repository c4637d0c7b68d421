/*
 * Shows messages as modal information boxes, turning the callers' UTF-8 text into Qt strings.
 */
#include "tester/message_box_frontend.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace kolbrix::tester {

QString MessageBoxFrontend::boxText(std::string_view text)
{
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Messages separate lines with carriage returns, so "\r\r" becomes an empty line in the box.
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

void MessageBoxFrontend::showMessage(std::string_view text, std::string_view caption)
{
    const QString title = caption.empty()
        ? QCoreApplication::applicationName()
        : QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    QMessageBox::information(parent_, title, boxText(text));
}

}  // namespace kolbrix::tester
