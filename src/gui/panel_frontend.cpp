/*
 * Puts status texts and addresses into the window's labels first, then hands the same call to the
 * inner frontend.
 */
#include "gui/panel_frontend.h"

#include <string>

#include "gui/conversions.h"

namespace kolbrix::gui {

void PanelFrontend::setPanels(std::initializer_list<QLabel*> panels)
{
    panels_.assign(panels.begin(), panels.end());
}

void PanelFrontend::show(StatusPanel panel, std::string_view text)
{
    const auto i = static_cast<std::size_t>(panel);
    // A label destroyed in the meantime leaves a null QPointer, so it is skipped just like a
    // missing panel.
    if (i < panels_.size() && panels_[i])
        panels_[i]->setText(qs(text));
}

void PanelFrontend::status(StatusPanel panel, std::string_view text)
{
    show(panel, text);
    ForwardingFrontend::status(panel, text);
}

void PanelFrontend::address(int address)
{
    show(StatusPanel::File, std::to_string(address));
    ForwardingFrontend::address(address);
}

}  // namespace kolbrix::gui
