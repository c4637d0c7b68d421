#include "gui/setup_controls.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "gui/radio_group.h"

namespace kolbrix::gui {

void showState(QCheckBox* widget, const CheckBoxState& state)
{
    const QSignalBlocker quiet(widget);
    widget->setChecked(state.checked);
    widget->setEnabled(state.enabled);
}

void showState(TRadioGroup* widget, const RadioGroupState& state)
{
    const QSignalBlocker quiet(widget);
    widget->setItemIndex(state.itemIndex);
    widget->setEnabled(state.enabled);
}

void showSetupControls(const SetupWidgets& widgets, const SetupControls& controls)
{
    showState(widgets.TreiberRadioGroup, controls.TreiberRadioGroup);
    showState(widgets.SchalterRadioGroup, controls.SchalterRadioGroup);
    showState(widgets.QDCheckBox, controls.QDCheckBox);
    showState(widgets.B1CheckBox, controls.B1CheckBox);
    if (widgets.FACheckBox)
        showState(widgets.FACheckBox, controls.FACheckBox);
}

void connectSetupControls(QObject* context, const SetupWidgets& w, SetupPresets& presets)
{
    const auto box = [&](QCheckBox* widget, CheckBoxState SetupControls::*state, void (SetupPresets::*handler)()) {
        if (!widget)
            return;
        QObject::connect(widget, &QCheckBox::toggled, context, [w, widget, state, handler, &presets](bool checked) {
            (presets.controls.*state).checked = checked;
            (presets.*handler)();
            showSetupControls(w, presets.controls);
        });
    };
    const auto group = [&](TRadioGroup* widget, RadioGroupState SetupControls::*state,
                           void (SetupPresets::*handler)()) {
        QObject::connect(widget, &TRadioGroup::itemIndexChanged, context, [w, state, handler, &presets](int item) {
            (presets.controls.*state).itemIndex = item;
            (presets.*handler)();
            showSetupControls(w, presets.controls);
        });
    };
    box(w.QDCheckBox, &SetupControls::QDCheckBox, &SetupPresets::QDCheckBoxClick);
    box(w.B1CheckBox, &SetupControls::B1CheckBox, &SetupPresets::B1CheckBoxClick);
    box(w.FACheckBox, &SetupControls::FACheckBox, &SetupPresets::FACheckBoxClick);
    group(w.TreiberRadioGroup, &SetupControls::TreiberRadioGroup, &SetupPresets::TreiberRadioGroupClick);
    group(w.SchalterRadioGroup, &SetupControls::SchalterRadioGroup, &SetupPresets::SchalterRadioGroupClick);
}

}  // namespace kolbrix::gui
