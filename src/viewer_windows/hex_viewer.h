#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

#include "base/safe_save.h"

class QEvent;
class QPlainTextEdit;
class QPushButton;

namespace kolbrix {

struct BuildProfile;
class Frontend;
struct MemoryImage;

// ---- what the viewers share -------------------------------------------------------------------

// The frame of a viewer window: object name, caption, fixed client size, and F1 on its help
// topic where the build has help.
void setUpViewerWindow(QWidget* window, const char* name, const QString& caption, QSize size, int helpTopic, bool help);
// "Schließen" at its place: closing only hides a viewer, which lives on with the main window.
QPushButton* closeButton(QWidget* window, QRect geometry);
// A text view in the given font, its scroll bar always shown.
QPlainTextEdit* viewerMemo(QWidget* window, const QString& text, QRect geometry, const QFont& font);

// The text of a file as a viewer shows it: UTF-8, or Latin-1 where the bytes are no UTF-8;
// CR LF, CR and LF each end a line, and the last line end adds no empty line. Nothing when
// there is no name, the file is missing, is not a regular file (a FIFO or device is never
// opened, so nothing can block), cannot be read or holds more than limit bytes. Without
// followLinks a symbolic link counts as not a regular file.
std::optional<QString> viewerText(const std::string& path, qint64 limit, bool followLinks,
                                  const FileCalls& calls = systemFileCalls());

// The form's "Courier New"; where it is missing, another fixed-pitch face, so columns stay
// aligned. Exactly one of the two sizes is given.
QFont viewerFont(int pointSize, int pixelSize);

// Tells a viewer's real activations from its getting the focus back when a box it opened
// itself closes: running the handler on that return would open the box again, without end.
class ViewerActivation {
public:
    // Fed every event of the window; true for an activation the handler should run on.
    bool activates(const QEvent* event);
    // A box shown from inside the handler.
    void message(Frontend& display, std::string_view text, std::string_view caption);

private:
    bool boxOpen_ = false;
    bool boxTookFocus_ = false;
};

// ---- THexdatei -------------------------------------------------------------------------------

inline constexpr std::string_view kHexViewerCaption = "Hexdatei-Betrachter";
inline constexpr std::string_view kHexViewerLoadError = "Datei nicht geladen oder fehlerhaft";
// Far beyond any HEX file of the supported chips; a larger file is refused, not shown.
inline constexpr qint64 kHexViewerLimit = 16 * 1024 * 1024;
// The box for a file over kHexViewerLimit.
std::string hexViewerTooLargeText(std::string_view fileName, long long size);

// "Hexdatei-Betrachter": the remembered HEX file as plain text, read from disk at every
// activation, so it shows the file as it is now. Closing only hides the window; it goes with
// its parent. Typing into the text is allowed and stored nowhere.
class THexdatei : public QWidget {
    Q_OBJECT
public:
    // image: the file it names is the one shown.
    THexdatei(const MemoryImage& image, const BuildProfile& build, Frontend& display, QWidget* parent = nullptr,
              const FileCalls& calls = systemFileCalls());

    static constexpr int kHelpTopic = 118;

    // The caption, then the file into the emptied text box; the box on failure.
    void FormActivate();

    // The window's controls, named as on the form.
    QPlainTextEdit* Memo1() const { return Memo1_; }
    QPushButton* Button1() const { return Button1_; }

protected:
    bool event(QEvent* event) override;

private:
    QPlainTextEdit* Memo1_ = nullptr;
    QPushButton* Button1_ = nullptr;
    const MemoryImage& image_;
    Frontend& display_;
    const FileCalls& calls_;
    ViewerActivation activation_;
};

}  // namespace kolbrix
