#pragma once

#include "appmodel/setup_presets.h"

class QCheckBox;

namespace kolbrix::gui {

class TRadioGroup;

// A control's model state onto its widget, with the widget's signals blocked so the
// handlers do not run a second time.
void showState(QCheckBox* widget, const CheckBoxState& state);
void showState(TRadioGroup* widget, const RadioGroupState& state);

// The widgets of a setup dialog that the presets drive; FACheckBox is null where the
// variant has no FA preset.
struct SetupWidgets {
    TRadioGroup* TreiberRadioGroup = nullptr;
    TRadioGroup* SchalterRadioGroup = nullptr;
    QCheckBox* QDCheckBox = nullptr;
    QCheckBox* B1CheckBox = nullptr;
    QCheckBox* FACheckBox = nullptr;
};

void showSetupControls(const SetupWidgets& widgets, const SetupControls& controls);

}  // namespace kolbrix::gui
