#include "app/config_panel_view.h"

#include <QCheckBox>

#include "gui/control_state.h"
#include "gui/radio_group.h"
#include "ui_main_window.h"

namespace kolbrix::app {

ConfigPanelView::ConfigPanelView(const Ui::MainWindow& f)
    : boxes_{
          {f.RA5CheckBox, &ConfigControls::RA5CheckBox},     {f.RA6CheckBox, &ConfigControls::RA6CheckBox},
          {f.WDTECheckBox, &ConfigControls::WDTECheckBox},   {f.BODENCheckBox, &ConfigControls::BODENCheckBox},
          {f.PWRTECheckBox, &ConfigControls::PWRTECheckBox}, {f.WRTCheckBox, &ConfigControls::WRTCheckBox},
          {f.LVPCheckBox, &ConfigControls::LVPCheckBox},     {f.DEBUGCheckBox, &ConfigControls::DEBUGCheckBox},
          {f.CP1CheckBox, &ConfigControls::CP1CheckBox},     {f.CP0CheckBox, &ConfigControls::CP0CheckBox},
          {f.CPDCheckBox, &ConfigControls::CPDCheckBox},     {f.ConfigCheckBox, &ConfigControls::ConfigCheckBox},
          {f.DATACheckBox, &ConfigControls::DATACheckBox},
      },
      groups_{
          {f.TaktRadioGroup, &ConfigControls::TaktRadioGroup},
          {f.TaktRadioGroup1, &ConfigControls::TaktRadioGroup1},
      }
{
}

void ConfigPanelView::show(const ConfigControls& controls) const
{
    for (const auto& [group, state] : groups_)
        gui::showState(group, controls.*state);
    for (const auto& [box, state] : boxes_)
        gui::showState(box, controls.*state);
}

ConfigControls ConfigPanelView::read(ConfigControls controls) const
{
    for (const auto& [box, state] : boxes_)
        (controls.*state).checked = box->isChecked();
    for (const auto& [group, state] : groups_)
        (controls.*state).itemIndex = group->itemIndex();
    return controls;
}

}  // namespace kolbrix::app
