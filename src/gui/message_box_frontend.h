#pragma once

#include <functional>

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "base/frontend.h"

class QMessageBox;

namespace kolbrix::gui {

// Lets only input a person gave to a box while it was on the screen answer it. Before its
// window is exposed, keys and clicks that reach it (the focus is on it at once) are dropped;
// afterwards a key that X repeats because it is held down, or stuck after a client left it
// pressed, is dropped too: X repeats it as a release and a press with one time stamp.
class BoxInputGuard final : public QObject {
public:
    // Watches the application's input; box is the box being shown, nothing between boxes.
    void guard(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool installed_ = false;
    QPointer<QWidget> box_;
    QHash<int, quint64> lastRelease_;  // per key, the time stamp of its last release
};

// An information box that does not wait: the person reads it while going on, and it never
// holds up a command. It deletes itself when closed.
void showNotice(QWidget* parent, const QString& title, std::string_view text, const QString& objectName);

// The system's plain message box with one OK button; it blocks until closed. Without a
// caption the box carries the application title. Status texts belong to the window.
class MessageBoxFrontend final : public Frontend {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    // Asked every 100 ms while a box is open; true closes the box as if answered (a signal
    // that ends the program must not wait for a person).
    void setGiveUpCheck(std::function<bool()> check) { giveUp_ = std::move(check); }
    void status(StatusPanel /*panel*/, std::string_view /*text*/) override {}
    // Ja/Nein; closing the box is no.
    bool confirm(std::string_view text) override;
    // Shows a modal box or form until a person answers it (or the give-up check closes it
    // as rejected); its result.
    int answer(QDialog& box);

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    QPointer<QWidget> parent_;
    std::function<bool()> giveUp_;
    BoxInputGuard input_;
};

}  // namespace kolbrix::gui
