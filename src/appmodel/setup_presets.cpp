/*
 * Keeps the driver group, the switch group and the preset boxes of the hardware setup consistent,
 * and applies the same rules to a choice made without the dialog. A click stores the new state and
 * runs the control's reaction; a setter does so only on a real change, which ends the chain in
 * which a preset selects group items and a group item ticks a preset. The path without the dialog
 * drives a temporary SetupPresets on a copy of the settings, so an error leaves the caller's
 * settings untouched.
 */
#include "appmodel/setup_presets.h"

#include <algorithm>
#include <cctype>

#include "link/settings_file.h"

#include <array>

namespace kolbrix {

namespace {
// Only the second text is lowered, so the first must already be lower case. The cast is needed
// because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view lower, std::string_view text)
{
    return lower.size() == text.size() && std::equal(lower.begin(), lower.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}
}  // namespace

namespace {

// A preset fixes both groups to its board and locks them while it is ticked.
struct Preset {
    // A pointer to member lets one routine work on the box of whichever preset it is given.
    CheckBoxState SetupControls::*box;
    TreiberTyp treiber;
    SchalterTyp schalter;
};

// In this order a ticked preset unticks the others.
constexpr std::array<Preset, 3> kPresets{{
    {&SetupControls::QDCheckBox, TreiberTyp::T7407, SchalterTyp::Hand},
    {&SetupControls::B1CheckBox, TreiberTyp::T7407, SchalterTyp::Pnp},
    {&SetupControls::FACheckBox, TreiberTyp::AN589, SchalterTyp::AN589},
}};
// Row numbers in kPresets; they must follow any reordering of the table.
constexpr std::size_t kQD = 0;
constexpr std::size_t kB1 = 1;
constexpr std::size_t kFA = 2;

// Dropping the AN589 items works only because they come last.
static_assert(indexOf(TreiberTyp::AN589) + 1 == kTreiberCount);
static_assert(indexOf(SchalterTyp::AN589) + 1 == kSchalterCount);

// An item outside 0 to itemCount - 1 becomes -1, no selection. Where the AN589 item is missing,
// its index equals the count and so selects none.
void selectItem(RadioGroupState& group, int item, int itemCount)
{
    group.itemIndex = item >= 0 && item < itemCount ? item : -1;
}

}  // namespace

SetupPresets::SetupPresets(SetupVariant variant) : variant_(variant) { controls_.FACheckBox.visible = hasFA(); }

int SetupPresets::treiberItemCount() const { return hasFA() ? kTreiberCount : kTreiberCount - 1; }

int SetupPresets::schalterItemCount() const { return hasFA() ? kSchalterCount : kSchalterCount - 1; }

// The groups are set before the presets, because ticking a preset overrides both groups. An AN589
// item ticks the FA box through the group's reaction. On a fresh model, QD and B1 stored as false
// change nothing, so that tick survives; a stored QD or B1 unticks FA again and selects its own
// items.
void SetupPresets::FormCreate(HardwareSettings& settings)
{
    // Without the AN589 items the dialog shows what this build's rules make of them: the
    // driver acts as the 7406, the switch sets Vdd as the 4066 does.
    const TreiberTyp treiber = !hasFA() && settings.Treiber == TreiberTyp::AN589 ? TreiberTyp::T7406 : settings.Treiber;
    const SchalterTyp schalter =
        !hasFA() && settings.Schalter == SchalterTyp::AN589 ? SchalterTyp::Npn4066 : settings.Schalter;
    setTreiberRadioGroup(static_cast<int>(indexOf(treiber)));
    setSchalterRadioGroup(static_cast<int>(indexOf(schalter)));
    if (settings.B1)
        settings.QD = false;
    setQDCheckBox(settings.QD);
    setB1CheckBox(settings.B1);
}

// The FA tick is not stored, as the AN589 items in the groups stand for it. Without FA, a stored
// AN589 is written back as 7406 or 4066 if nothing else was selected, since FormCreate put those
// items into the groups.
void SetupPresets::FormClose(HardwareSettings& settings) const
{
    settings.Treiber = treiberFromIndex(controls_.TreiberRadioGroup.itemIndex).value_or(settings.Treiber);
    settings.Schalter = schalterFromIndex(controls_.SchalterRadioGroup.itemIndex).value_or(settings.Schalter);
    settings.QD = controls_.QDCheckBox.checked;
    settings.B1 = controls_.B1CheckBox.checked;
}

void SetupPresets::enableGroups(bool enabled)
{
    controls_.TreiberRadioGroup.enabled = enabled;
    controls_.SchalterRadioGroup.enabled = enabled;
}

// Expects the box's new state to be stored already. Ticking B1 while FA is ticked unticks FA,
// selects 7407 and Pnp, and ends with both groups locked.
void SetupPresets::presetClick(std::size_t preset)
{
    const Preset& p = kPresets[preset];
    const bool ticked = (controls_.*p.box).checked;
    if (ticked) {
        // Unticking another preset runs its own reaction, which unlocks the groups. The
        // enableGroups call at the end locks them again, so it must stay after this loop.
        for (std::size_t other = 0; other < kPresets.size(); ++other)
            if (other != preset)
                setPreset(other, false);
        // The preset's own box is already checked here. When FA selects AN589, the group's
        // reaction asks for FA again, finds it ticked and stops.
        setTreiberRadioGroup(static_cast<int>(indexOf(p.treiber)));
        setSchalterRadioGroup(static_cast<int>(indexOf(p.schalter)));
    }
    // Unticked, the groups keep their items but take clicks again.
    enableGroups(!ticked);
}

void SetupPresets::setPreset(std::size_t preset, bool checked)
{
    if ((controls_.*kPresets[preset].box).checked != checked)
        boxClick(preset, checked);
}

// Clicks come here directly, so the reaction runs even if the box already had this state; setters
// pass the comparison in setPreset first.
void SetupPresets::boxClick(std::size_t preset, bool checked)
{
    if (preset == kFA && !hasFA())
        return;
    (controls_.*kPresets[preset].box).checked = checked;
    presetClick(preset);
}

void SetupPresets::QDCheckBoxClick(bool checked) { boxClick(kQD, checked); }
void SetupPresets::B1CheckBoxClick(bool checked) { boxClick(kB1, checked); }
void SetupPresets::FACheckBoxClick(bool checked) { boxClick(kFA, checked); }

// The item is stored without the range check of selectItem, so the caller must pass one that the
// group shows.
void SetupPresets::TreiberRadioGroupClick(int item)
{
    controls_.TreiberRadioGroup.itemIndex = item;
    treiberChanged();
}

void SetupPresets::SchalterRadioGroupClick(int item)
{
    controls_.SchalterRadioGroup.itemIndex = item;
    schalterChanged();
}

// Choosing AN589 while the switch is Pnp ticks FA, which moves the switch to AN589 as well and
// locks both groups. Another item leaves the FA box as it is.
void SetupPresets::treiberChanged()
{
    if (controls_.TreiberRadioGroup.itemIndex == static_cast<int>(indexOf(TreiberTyp::AN589)))
        setFACheckBox(true);
}

void SetupPresets::schalterChanged()
{
    if (controls_.SchalterRadioGroup.itemIndex == static_cast<int>(indexOf(SchalterTyp::AN589)))
        setFACheckBox(true);
}

void SetupPresets::setQDCheckBox(bool checked) { setPreset(kQD, checked); }
void SetupPresets::setB1CheckBox(bool checked) { setPreset(kB1, checked); }
void SetupPresets::setFACheckBox(bool checked) { setPreset(kFA, checked); }

// The comparison uses the index that selectItem really stored, so an item outside the group counts
// as a change only if something was selected before.
void SetupPresets::setTreiberRadioGroup(int item)
{
    const int before = controls_.TreiberRadioGroup.itemIndex;
    selectItem(controls_.TreiberRadioGroup, item, treiberItemCount());
    if (controls_.TreiberRadioGroup.itemIndex != before)
        treiberChanged();
}

void SetupPresets::setSchalterRadioGroup(int item)
{
    const int before = controls_.SchalterRadioGroup.itemIndex;
    selectItem(controls_.SchalterRadioGroup, item, schalterItemCount());
    if (controls_.SchalterRadioGroup.itemIndex != before)
        schalterChanged();
}

// Plays one opening and closing on a copy. With driver 7406 and switch AN589, selecting the switch
// ticks FA, which moves the driver to AN589, so the result is false. QD and B1 stored together
// also give false, because FormCreate clears QD.
bool dialogKeepsBoard(const HardwareSettings& settings)
{
    HardwareSettings shown = settings;
    SetupPresets presets(SetupVariant::WithFA);
    presets.FormCreate(shown);
    presets.FormClose(shown);
    return shown.Treiber == settings.Treiber && shown.Schalter == settings.Schalter && shown.QD == settings.QD
        && shown.B1 == settings.B1;
}

namespace {

// The board part of a choice, clicked as in the dialog. Only a board the dialog shows again
// as it was stored may be written: AN589 in one group alone would turn into the FA preset
// at the next start of the dialog.
std::optional<std::string> applyBoardChoice(const SetupChoice& choice, bool fa, HardwareSettings& next)
{
    SetupPresets presets(SetupVariant::WithFA);
    presets.FormCreate(next);
    if (choice.qd)
        presets.setQDCheckBox(true);
    else if (choice.b1)
        presets.setB1CheckBox(true);
    else if (fa) {
        // Ticked anew, so both groups follow even where the stored switch left them apart.
        presets.setFACheckBox(false);
        presets.setFACheckBox(true);
    } else {
        // A group item: as unticking the presets lets the user pick the groups.
        presets.setQDCheckBox(false);
        presets.setB1CheckBox(false);
        presets.setFACheckBox(false);
        // Unticking left the items in place, so a group the choice does not name keeps what the
        // preset had selected. With QD stored and only the switch 4066 chosen, the result is 7407
        // with 4066 and QD off.
        if (choice.treiber)
            presets.setTreiberRadioGroup(static_cast<int>(*choice.treiber));
        if (choice.schalter)
            presets.setSchalterRadioGroup(static_cast<int>(*choice.schalter));
    }
    presets.FormClose(next);
    // With AN589 stored in both groups, choosing only the driver 7406 leaves the switch at AN589.
    // That pair does not survive the round trip and is refused.
    if (!dialogKeepsBoard(next))
        return std::string(tx("AN589 / FA gilt nur für Treiber und Schalter zusammen: beide angeben "
                              "(--treiber und --schalter) oder an589 für beide"));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> applySetupChoice(const SetupChoice& choice, HardwareSettings& settings)
{
    const bool fa = choice.treiber == TreiberTyp::AN589 || choice.schalter == SchalterTyp::AN589;
    // The presence tests are needed here: an empty optional also compares unequal to AN589, so a
    // group not given would count as another item.
    const bool otherGroup = (choice.treiber && choice.treiber != TreiberTyp::AN589)
        || (choice.schalter && choice.schalter != SchalterTyp::AN589);
    // AN589 counts once whether one group or both name it, so naming it twice is no conflict.
    if (int(choice.qd) + int(choice.b1) + int(fa) > 1)
        return std::string(tx("nur eine Voreinstellung: --qd, --b1 oder an589"));
    if ((choice.qd || choice.b1 || fa) && otherGroup)
        return std::string(tx("eine Voreinstellung legt Treiber und Schalter selbst fest"));

    HardwareSettings next = settings;
    // Skipped without a board option, because merely opening the dialog model can change the
    // board, for example by clearing a QD stored beside B1.
    if (choice.qd || choice.b1 || fa || otherGroup)
        if (auto error = applyBoardChoice(choice, fa, next))
            return error;
    // A given position wins over autoSpeed: position 7 stores Speed 700 and turns the automatic
    // off. The range is not checked here, so the caller must keep to 0-10.
    if (choice.speedPosition) {
        next.Speed = *choice.speedPosition * 100;
        next.AutoSpeed = false;
    } else if (choice.autoSpeed) {
        next.AutoSpeed = true;
    }
    if (choice.timing)
        next.Timing = *choice.timing;
    settings = next;
    return std::nullopt;
}

std::optional<TreiberTyp> treiberByName(std::string_view name)
{
    static constexpr std::pair<std::string_view, TreiberTyp> kNames[] = {
        {"7406", TreiberTyp::T7406}, {"7407", TreiberTyp::T7407}, {"an589", TreiberTyp::AN589}};
    for (const auto& [n, t] : kNames)
        if (equalsIgnoringCase(n, name))
            return t;
    return std::nullopt;
}

std::optional<SchalterTyp> schalterByName(std::string_view name)
{
    static constexpr std::pair<std::string_view, SchalterTyp> kNames[] = {{"4066", SchalterTyp::Npn4066},
                                                                          {"pnp", SchalterTyp::Pnp},
                                                                          {"hand", SchalterTyp::Hand},
                                                                          {"an589", SchalterTyp::AN589}};
    for (const auto& [n, s] : kNames)
        if (equalsIgnoringCase(n, name))
            return s;
    return std::nullopt;
}

std::string settingsText(const std::filesystem::path& settingsFile, const HardwareSettings& s)
{
    const ProgrammerLines lines = ProgrammerLines::of(s);
    const auto yesNo = [](bool b) { return tx(b ? txNoop("ja") : txNoop("nein")); };
    const std::string speed = std::to_string(s.Speed);
    std::string text;
    // Values that are words, such as the driver name or yes and no, pass through tx themselves
    // before they fill the %1 of their line; path and speed go in as they are.
    for (const std::string& line : {tx("Einstellungsdatei: %1", settingsFile.string()),
                                    tx("Treiberschaltkreis: %1", tx(lines.driver.name)),
                                    tx("Schalter: %1", tx(lines.power.name)),
                                    tx("Quick and Dirty (LPT1): %1", yesNo(s.QD)),
                                    tx("Progler1, 3 oder 5: %1", yesNo(s.B1)),
                                    s.AutoSpeed ? tx("Speed: %1 (beim Start gemessen)", speed) : tx("Speed: %1 (fest)", speed),
                                    tx("Zeitprofil: %1", tx(timingName(s.Timing)))})
        text += line + '\n';
    return text;
}

}  // namespace kolbrix
