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

class Frontend;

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

// A viewer that is one text box and "Schließen" (the HEX file, the listing): every real
// activation runs FormActivate, which fills the box afresh. Closing only hides the window;
// it goes with its parent. Typing into the text is allowed and stored nowhere.
class TTextWindow : public QWidget {
    Q_OBJECT
public:
    virtual void FormActivate() = 0;

protected:
    TTextWindow(Frontend& display, QWidget* parent);

    // The form's text box and button, once the form is set up: the box's face, and F1 on the
    // window's help topic where the build has help.
    void useControls(QPlainTextEdit* memo, QPushButton* close, const QFont& face, int helpTopic, bool help);
    // The caption with the file's name, the box emptied, then the text; false when there is
    // none to show.
    bool fill(const QString& caption, const std::string& fileName, const std::optional<QString>& text);
    // A box shown from FormActivate.
    void message(std::string_view text, std::string_view caption);
    QPlainTextEdit& memo() const { return *memo_; }
    Frontend& display() const { return display_; }

    bool event(QEvent* event) override;

private:
    Frontend& display_;
    QPlainTextEdit* memo_ = nullptr;
    ViewerActivation activation_;
};

}  // namespace kolbrix
