#pragma once

// The board presets of the hardware setup dialog and how they tie the driver and switch
// groups, without widgets. The full programmer's dialog offers the AN589/FA preset and the
// AN589 items; the tester's and the earlier build's dialogs have neither. All run the same rules.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "appmodel/config_panel.h"
#include "base/text_catalogue.h"
#include "link/hardware_settings.h"

namespace kolbrix {

// The timing profiles as the user sees them: the setup dialog's check box and every report.
inline constexpr std::string_view kSchnellName = txNoop("Schnell (Datenblattzeiten)");
inline constexpr std::string_view kNormalName = txNoop("Normal");
constexpr std::string_view timingName(TimingProfile t) { return t == TimingProfile::Schnell ? kSchnellName : kNormalName; }

enum class SetupVariant {
    WithFA,  // presets QD, B1 and FA; AN589 items in both groups (the full programmer)
    WithoutFA,  // presets QD and B1; no AN589 items (the tester and the earlier build)
};

// The controls the presets read or set, in their design state.
struct SetupControls {
    RadioGroupState TreiberRadioGroup;  // "Treiberschaltkreis"
    RadioGroupState SchalterRadioGroup;  // "Schalter"
    CheckBoxState QDCheckBox;  // "Quick and Dirty (LPT1)"
    CheckBoxState B1CheckBox;  // "Progler1, 3 oder 5"
    // "AN589 / FA-Progler": no settings field of its own, it follows the two groups.
    // Hidden where the variant has no FA.
    CheckBoxState FACheckBox;
    bool operator==(const SetupControls&) const = default;
};

// A user's click passes the widget's new state to the control's handler. A handler that sets
// a control from code runs that control's handler only when the state really changes, as the
// widgets do.
class SetupPresets {
public:
    explicit SetupPresets(SetupVariant variant);

    const SetupControls& controls() const { return controls_; }

    bool hasFA() const { return variant_ == SetupVariant::WithFA; }
    // Radio items in the order of TreiberTyp and SchalterTyp; without FA the AN589 item,
    // the last of each group, is missing.
    int treiberItemCount() const;
    int schalterItemCount() const;

    // The controls from the settings. B1 wins over QD, in the settings themselves.
    void FormCreate(HardwareSettings& settings);
    // Closing stores driver, switch, QD and B1. A group without a selection keeps its field.
    void FormClose(HardwareSettings& settings) const;

    // A click without FA is ignored: there is no such box.
    void QDCheckBoxClick(bool checked);
    void B1CheckBoxClick(bool checked);
    void FACheckBoxClick(bool checked);
    void TreiberRadioGroupClick(int item);
    void SchalterRadioGroupClick(int item);

    // Setting controls from code; the handler runs when the state changes. An item outside
    // the group selects none. Without FA there is no FA box to set.
    void setQDCheckBox(bool checked);
    void setB1CheckBox(bool checked);
    void setFACheckBox(bool checked);
    void setTreiberRadioGroup(int item);
    void setSchalterRadioGroup(int item);

private:
    // Presets by their row in the preset table.
    void presetClick(std::size_t preset);
    void setPreset(std::size_t preset, bool checked);
    void enableGroups(bool enabled);
    void boxClick(std::size_t preset, bool checked);
    // Choosing the AN589 board in either group is choosing the FA preset.
    void treiberChanged();
    void schalterChanged();

    SetupVariant variant_;
    SetupControls controls_;
};

// The setup dialog's choice without the dialog: what is not given stays as stored.
struct SetupChoice {
    std::optional<TreiberTyp> treiber{};  // a group item; AN589 in either group is the FA preset
    std::optional<SchalterTyp> schalter{};
    bool qd = false;  // the presets QD and B1
    bool b1 = false;
    std::optional<int> speedPosition{};  // the trackbar, 0-10: Speed = position x 100, automatic off
    bool autoSpeed = false;  // automatic speed on; Speed stays
    std::optional<TimingProfile> timing{};  // "Schnell (Datenblattzeiten)" ticked or not
    bool any() const { return treiber || schalter || qd || b1 || speedPosition || autoSpeed || timing; }
};

// Applies a choice as the dialog's clicks would and stores it into settings; a German usage
// error (a preset together with a group, two presets, a group against AN589) leaves the
// settings alone.
// A choice that gives no board option leaves driver, switch and presets exactly as stored.
std::optional<std::string> applySetupChoice(const SetupChoice& choice, HardwareSettings& settings);
// True when the dialog, opened on these settings and closed, keeps driver, switch, QD and B1:
// the boards the dialog can store.
bool dialogKeepsBoard(const HardwareSettings& settings);

// The group items by the names the command line uses: "7406", "7407", "an589"; "4066",
// "pnp", "hand", "an589" (any case).
std::optional<TreiberTyp> treiberByName(std::string_view name);
std::optional<SchalterTyp> schalterByName(std::string_view name);

// The settings as lines of "name: value" for a person.
std::string settingsText(const std::filesystem::path& settingsFile, const HardwareSettings& settings);

}  // namespace kolbrix
