#include "app/config_panel_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "gui/control_state.h"
#include "gui/conversions.h"
#include "gui/radio_group.h"
#include "ui_main_window.h"

namespace kolbrix::app {

namespace {

QStringList captions(const ItemTexts* items, const QStringList& otherwise)
{
    if (!items)
        return otherwise;
    QStringList list;
    for (std::string_view t : items->texts)
        if (!t.empty())
            list << gui::qs(t);
    return list;
}

}  // namespace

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
          {f.TaktRadioGroup, &ConfigControls::TaktRadioGroup, f.TaktRadioGroup->items()},
          {f.TaktRadioGroup1, &ConfigControls::TaktRadioGroup1, f.TaktRadioGroup1->items()},
      },
      writeRanges_(f.WRTComboBox)
{
    writeRanges_->hide();  // the 16F87xA's alone; a window without a type shows the box
}

void ConfigPanelView::show(const ConfigControls& controls) const
{
    for (const Group& g : groups_) {
        const RadioGroupState& state = controls.*g.state;
        const QStringList items = captions(state.items, g.formItems);
        if (g.widget->items() != items) {
            const QSignalBlocker quiet(g.widget);
            g.widget->setItems(items);
        }
        gui::showState(g.widget, state);
    }
    for (const auto& [box, state] : boxes_)
        gui::showState(box, controls.*state);

    const RadioGroupState& wrt = controls.WRTComboBox;
    const QSignalBlocker quiet(writeRanges_);
    const QStringList items = captions(wrt.items, {});
    QStringList shown;
    for (int i = 0; i < writeRanges_->count(); ++i)
        shown << writeRanges_->itemText(i);
    if (shown != items) {
        writeRanges_->clear();
        writeRanges_->addItems(items);
    }
    writeRanges_->setCurrentIndex(wrt.itemIndex);
    writeRanges_->setEnabled(wrt.enabled);
    writeRanges_->setVisible(wrt.visible);
}

ConfigControls ConfigPanelView::read(ConfigControls controls) const
{
    for (const auto& [box, state] : boxes_)
        (controls.*state).checked = box->isChecked();
    for (const Group& g : groups_)
        (controls.*g.state).itemIndex = g.widget->itemIndex();
    controls.WRTComboBox.itemIndex = writeRanges_->currentIndex();
    return controls;
}

}  // namespace kolbrix::app
