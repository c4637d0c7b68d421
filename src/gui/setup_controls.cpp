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

}  // namespace kolbrix::gui
