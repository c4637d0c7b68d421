#include "viewer_windows/hex_viewer.h"

#include <fcntl.h>

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>

#include <cerrno>

#include "appmodel/build_profile.h"
#include "image/memory_image.h"
#include "gui/conversions.h"
#include "gui/help_window.h"
#include "base/frontend.h"

namespace kolbrix {

using gui::qs;

// ---- what the viewers share -------------------------------------------------------------------

void setUpViewerWindow(QWidget* window, const char* name, const QString& caption, QSize size, int helpTopic, bool help)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setFixedSize(size);
    if (help)
        gui::installHelpKey(window, helpTopic);
}

QPushButton* closeButton(QWidget* window, QRect geometry)
{
    auto* button = new QPushButton("Schließen", window);
    button->setObjectName("Button1");
    button->setGeometry(geometry);
    QObject::connect(button, &QPushButton::clicked, window, &QWidget::close);
    return button;
}

QPlainTextEdit* viewerMemo(QWidget* window, const QString& text, QRect geometry, const QFont& font)
{
    auto* memo = new QPlainTextEdit(text, window);
    memo->setObjectName("Memo1");
    memo->setGeometry(geometry);
    memo->setFont(font);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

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
        if (bytes.size() + n > limit)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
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
    boxOpen_ = true;
    display.message(text, caption);
    boxOpen_ = false;
}

// ---- THexdatei -------------------------------------------------------------------------------

std::string hexViewerTooLargeText(std::string_view fileName, long long size)
{
    return "Datei " + std::string(fileName) + " ist mit " + std::to_string(size)
        + " Byte zu groß für den Betrachter (höchstens " + std::to_string(kHexViewerLimit / (1024 * 1024))
        + " MiB)";
}

THexdatei::THexdatei(const MemoryImage& image, const BuildProfile& build, Frontend& display, QWidget* parent,
                     const FileCalls& calls)
    : QWidget(parent, Qt::Window), image_(image), display_(display), calls_(calls)
{
    setUpViewerWindow(this, "Hexdatei", qs(kHexViewerCaption), {519, 469}, kHelpTopic, build.help);
    Memo1_ = viewerMemo(this, "Memo1", {24, 16, 473, 361}, viewerFont(0, 13));
    Button1_ = closeButton(this, {376, 400, 121, 25});
}

bool THexdatei::event(QEvent* event)
{
    if (activation_.activates(event))
        FormActivate();
    return QWidget::event(event);
}

void THexdatei::FormActivate()
{
    const std::string& fileName = image_.HexFileName;
    setWindowTitle(qs(kHexViewerCaption) + "  -  " + qs(fileName));
    Memo1_->clear();
    const std::optional<QString> text = viewerText(fileName, kHexViewerLimit, true, calls_);
    if (!text) {
        // The main window loads what this viewer will not show: the user must learn why.
        FileStat st{};
        const bool tooLarge =
            calls_.stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kHexViewerLimit;
        activation_.message(display_,
                            tooLarge ? hexViewerTooLargeText(fileName, st.st_size) : std::string(kHexViewerLoadError),
                            "Problem");
        return;
    }
    Memo1_->setPlainText(*text);
}

}  // namespace kolbrix
