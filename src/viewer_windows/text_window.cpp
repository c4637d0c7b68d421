/*
 * Holds what the text viewers share: reading a file into text, choosing the font, and running
 * FormActivate on real activations only. TTextWindow::event asks ViewerActivation about each
 * event; a derived FormActivate then calls viewerText and fill, and shows failures through
 * message, which keeps the box's own focus changes from starting FormActivate again. A derived
 * constructor has to call useControls before the first activation, because memo_ is null until
 * then.
 */
#include "viewer_windows/text_window.h"

#include <fcntl.h>

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>

#include <cerrno>

#include "base/frontend.h"
#include "gui/conversions.h"
#include "gui/help_window.h"

namespace kolbrix {

namespace {

// All bytes of an open regular file, at most limit; nothing on a read error or when more.
std::optional<QByteArray> readAll(int fd, qint64 limit, const FileCalls& calls)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const long n = calls.read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        // Checked while reading as well, since the file may have grown since its size was taken.
        // With a limit of 100 and 80 bytes held, a further 30 give nothing, not a cut text.
        if (bytes.size() + n > limit)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

QString decode(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error at once, so such a file also falls
    // back to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The error is known only after the text above has been decoded.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // The pair goes first; the other way round each CR LF would become two line ends. Only one
    // final line end is dropped: "a\r\n\r\n" becomes "a\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    if (text.endsWith(QChar('\n')))
        text.chop(1);
    return text;
}

}  // namespace

std::optional<QString> viewerText(const std::string& path, qint64 limit, bool followLinks, const FileCalls& calls)
{
    if (path.empty())
        return std::nullopt;
    // Decided before opening: opening a FIFO waits for a writer, a device may do anything.
    FileStat st{};
    const int found = followLinks ? calls.stat(path.c_str(), &st) : calls.lstat(path.c_str(), &st);
    if (found != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return std::nullopt;
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the name since the check;
    // O_NOFOLLOW makes it fail on a link.
    const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = calls.open(path.c_str(), flags, 0);
    if (fd < 0)
        return std::nullopt;
    // The name may have been swapped for something else since the check.
    std::optional<QByteArray> bytes;
    if (calls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes = readAll(fd, limit, calls);
    calls.close(fd);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

QFont viewerFont(int pointSize, int pixelSize)
{
    QFont f;
    f.setFamilies({"Courier New", "Liberation Mono", "DejaVu Sans Mono"});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // A positive pixel size wins: (0, 13) gives 13 pixels, (10, 0) gives 10 points.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    else
        f.setPointSize(pointSize);
    return f;
}

bool ViewerActivation::activates(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        // Losing the focus while the box is open leaves a mark that swallows the next activation
        // after the box has closed. A box that never took the focus leaves none, so that
        // activation counts as real.
        if (boxOpen_)
            boxTookFocus_ = true;
        return false;
    case QEvent::WindowActivate:
        if (boxOpen_)
            return false;
        if (boxTookFocus_) {
            boxTookFocus_ = false;
            return false;
        }
        return true;
    default: return false;
    }
}

void ViewerActivation::message(Frontend& display, std::string_view text, std::string_view caption)
{
    // The flag covers just this call, so it guards only while display.message has not returned.
    boxOpen_ = true;
    display.message(text, caption);
    boxOpen_ = false;
}

TTextWindow::TTextWindow(Frontend& display, QWidget* parent) : QWidget(parent, Qt::Window), display_(display) {}

void TTextWindow::useControls(QPlainTextEdit* memo, QPushButton* close, const QFont& face, int helpTopic, bool help)
{
    memo_ = memo;
    memo_->setFont(face);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    if (help)
        gui::installHelpKey(this, helpTopic);
}

bool TTextWindow::fill(const QString& caption, const std::string& fileName, const std::optional<QString>& text)
{
    setWindowTitle(caption + "  -  " + gui::qs(fileName));
    // Emptied even when there is no text, so old contents never stand under a new caption.
    memo_->clear();
    if (!text)
        return false;
    memo_->setPlainText(*text);
    return true;
}

void TTextWindow::message(std::string_view text, std::string_view caption)
{
    activation_.message(display_, text, caption);
}

bool TTextWindow::event(QEvent* event)
{
    // The handler runs before QWidget sees the event. A box opened in it can bring further events
    // back into this function.
    if (activation_.activates(event))
        FormActivate();
    return QWidget::event(event);
}

}  // namespace kolbrix
