/*
 * Ties the setup widgets to the presets in a loop: a widget's signal runs one handler on the
 * presets, then their whole control state is written back to the widgets. The full write-back
 * matters because one handler may change the state of other controls.
 */
#include "gui/setup_controls.h"

#include <QCheckBox>

#include "gui/control_state.h"
#include "gui/radio_group.h"

namespace kolbrix::gui {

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
    const auto box = [&](QCheckBox* widget, void (SetupPresets::*handler)(bool)) {
        if (!widget)
            return;
        // The widget pointers are copied into the connection, so the caller's struct may go away;
        // presets is held by reference and must outlive context or the widgets.
        QObject::connect(widget, &QCheckBox::toggled, context, [w, handler, &presets](bool checked) {
            (presets.*handler)(checked);
            showSetupControls(w, presets.controls());
        });
    };
    const auto group = [&](TRadioGroup* widget, void (SetupPresets::*handler)(int)) {
        // Here item may be -1, which the group emits when its selection is cleared.
        QObject::connect(widget, &TRadioGroup::itemIndexChanged, context, [w, handler, &presets](int item) {
            (presets.*handler)(item);
            showSetupControls(w, presets.controls());
        });
    };
    box(w.QDCheckBox, &SetupPresets::QDCheckBoxClick);
    box(w.B1CheckBox, &SetupPresets::B1CheckBoxClick);
    box(w.FACheckBox, &SetupPresets::FACheckBoxClick);
    group(w.TreiberRadioGroup, &SetupPresets::TreiberRadioGroupClick);
    group(w.SchalterRadioGroup, &SetupPresets::SchalterRadioGroupClick);
}

}  // namespace kolbrix::gui
