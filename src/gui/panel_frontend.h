#pragma once

#include <QLabel>
#include <QPointer>

#include <initializer_list>
#include <vector>

#include "base/frontend.h"

namespace kolbrix::gui {

// Passes everything on and shows status texts in the window's status panels as well,
// panel i being the i-th label given. A panel the window lacks only passes on.
class PanelFrontend final : public ForwardingFrontend {
public:
    explicit PanelFrontend(Frontend& inner) : ForwardingFrontend(inner) {}
    void setPanels(std::initializer_list<QLabel*> panels);
    void status(StatusPanel panel, std::string_view text) override;
    // The inner frontend gets the address as such; the file panel shows it as Frontend does.
    void address(int address) override;

private:
    void show(StatusPanel panel, std::string_view text);

    std::vector<QPointer<QLabel>> panels_;
};

}  // namespace kolbrix::gui
