#pragma once

#include "appmodel/config_panel.h"

class QCheckBox;

namespace kolbrix::gui {

class TRadioGroup;

// A control's model state onto its widget, with the widget's signals blocked so the
// handlers do not run a second time.
void showState(QCheckBox* widget, const CheckBoxState& state);
void showState(TRadioGroup* widget, const RadioGroupState& state);

}  // namespace kolbrix::gui
