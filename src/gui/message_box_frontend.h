#pragma once

#include <QPointer>
#include <QWidget>

#include "link/frontend.h"

namespace kolbrix::gui {

// The system's plain message box with one OK button; it blocks until closed. Without a
// caption the box carries the application title. Status texts belong to the window.
class MessageBoxFrontend final : public Frontend {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    void status(StatusPanel /*panel*/, std::string_view /*text*/) override {}

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace kolbrix::gui
