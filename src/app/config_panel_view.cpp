#include "app/config_panel_view.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "gui/radio_group.h"
#include "ui_main_window.h"

namespace kolbrix::app {

void ConfigPanelView::draw(QCheckBox* box, const CheckBoxState& s)
{
    const QSignalBlocker block(box);
    box->setChecked(s.checked);
    box->setEnabled(s.enabled);
    box->setVisible(s.visible);
}

void ConfigPanelView::draw(gui::TRadioGroup* group, const RadioGroupState& s)
{
    const QSignalBlocker block(group);
    group->setItemIndex(s.itemIndex);
    group->setEnabled(s.enabled);
    group->setVisible(s.visible);
}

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
        draw(group, controls.*state);
    for (const auto& [box, state] : boxes_)
        draw(box, controls.*state);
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
