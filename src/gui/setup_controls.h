#pragma once

#include "appmodel/setup_presets.h"

class QCheckBox;
class QObject;

namespace kolbrix::gui {

class TRadioGroup;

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

// A user's change of a widget goes into the model's control state, runs the control's
// handler there and shows the model again, for every widget of a setup dialog; the
// connections live as long as context.
void connectSetupControls(QObject* context, const SetupWidgets& widgets, SetupPresets& presets);

}  // namespace kolbrix::gui
