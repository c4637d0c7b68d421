/*
 * Copies value, enabled and visible from a model state onto a widget; the QSignalBlocker lasts
 * until the function returns, so all three setters run under it.
 */
#include "gui/control_state.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "gui/radio_group.h"

namespace kolbrix::gui {

void showState(QCheckBox* widget, const CheckBoxState& state)
{
    const QSignalBlocker quiet(widget);
    widget->setChecked(state.checked);
    widget->setEnabled(state.enabled);
    widget->setVisible(state.visible);
}

void showState(TRadioGroup* widget, const RadioGroupState& state)
{
    const QSignalBlocker quiet(widget);
    widget->setItemIndex(state.itemIndex);
    widget->setEnabled(state.enabled);
    widget->setVisible(state.visible);
}

}  // namespace kolbrix::gui
