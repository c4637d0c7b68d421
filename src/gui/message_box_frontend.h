#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "base/frontend.h"

namespace kolbrix::gui {

// The system's plain message box with one OK button; it blocks until closed. Without a
// caption the box carries the application title. Status texts belong to the window.
class MessageBoxFrontend final : public Frontend {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    // Asked every 100 ms while a box is open; true closes the box as if answered (a signal
    // that ends the program must not wait for a person).
    void setGiveUpCheck(std::function<bool()> check) { giveUp_ = std::move(check); }
    void status(StatusPanel /*panel*/, std::string_view /*text*/) override {}

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    QPointer<QWidget> parent_;
    std::function<bool()> giveUp_;
};

}  // namespace kolbrix::gui
