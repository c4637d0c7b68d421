/*
 * Checks the rules that tie the driver group, the switch group and the preset boxes QD, B1 and FA
 * together, and the same rules for choices made on the command line. In the dialog model,
 * FormCreate loads the settings into the controls, clicks or setters change them, and FormClose
 * writes the groups and boxes back. A ticked preset picks an item in both groups and locks them;
 * unticking it frees them with the items kept. applySetupChoice changes the settings without a
 * dialog, and the tests hold its results against what the dialog would keep.
 */
#include "appmodel/setup_presets.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kolbrix {
namespace {

// Items, ticks and whether the groups take clicks, in one line: "T1 S2 QD1 B10 FA0 locked".
std::string state(const SetupControls& c)
{
    const bool t = c.TreiberRadioGroup.enabled;
    const bool s = c.SchalterRadioGroup.enabled;
    std::ostringstream out;
    // The boxes print as 0 or 1 right after their names, so "B11" is B1 ticked and "B10" is B1
    // clear. "half" means that only one group is locked; no expected text contains it, so such a
    // state fails the comparison.
    out << 'T' << c.TreiberRadioGroup.itemIndex << " S" << c.SchalterRadioGroup.itemIndex
        << " QD" << c.QDCheckBox.checked << " B1" << c.B1CheckBox.checked << " FA"
        << c.FACheckBox.checked << ' ' << (t && s ? "free" : (!t && !s ? "locked" : "half"));
    return out.str();
}

// A user's click as the dialog passes it on: "QD", "B1", "FA" toggle a box, "T2" or "S0"
// pick an item. A click on a locked group or a missing box is a mistake in the table.
void click(SetupPresets& p, const std::string& step)
{
    const SetupControls& c = p.controls();
    // The handler receives the new state of the box, hence the negation. A failed assertion leaves
    // only the lambda, which is enough because click does nothing after it.
    auto toggle = [&](const CheckBoxState& box, void (SetupPresets::*handler)(bool)) {
        ASSERT_TRUE(box.visible && box.enabled) << step;
        (p.*handler)(!box.checked);
    };
    auto pick = [&](const RadioGroupState& group, void (SetupPresets::*handler)(int)) {
        ASSERT_TRUE(group.enabled) << step;
        // The number follows the letter, so "T2" gives item 2. A step without a number makes stoi
        // throw.
        const int item = std::stoi(step.substr(1));
        if (group.itemIndex == item)
            return;  // the widget reports no change
        (p.*handler)(item);
    };
    if (step == "QD")
        toggle(c.QDCheckBox, &SetupPresets::QDCheckBoxClick);
    else if (step == "B1")
        toggle(c.B1CheckBox, &SetupPresets::B1CheckBoxClick);
    else if (step == "FA")
        toggle(c.FACheckBox, &SetupPresets::FACheckBoxClick);
    else if (step[0] == 'T')
        pick(c.TreiberRadioGroup, &SetupPresets::TreiberRadioGroupClick);
    else if (step[0] == 'S')
        pick(c.SchalterRadioGroup, &SetupPresets::SchalterRadioGroupClick);
    else
        FAIL() << "unknown step " << step;
}

// The fields not named here, such as speed and port, keep their defaults.
HardwareSettings stored(TreiberTyp t, SchalterTyp s, bool qd, bool b1)
{
    HardwareSettings h;
    h.Treiber = t;
    h.Schalter = s;
    h.QD = qd;
    h.B1 = b1;
    return h;
}

const HardwareSettings kDefaults{};  // 7407, pnp, B1
// No preset and no AN589 in either group, so the dialog opens with both groups free.
const HardwareSettings kFree = stored(TreiberTyp::T7406, SchalterTyp::Npn4066, false, false);
// This is how a ticked FA is stored: AN589 in both groups, with QD and B1 off.
const HardwareSettings kAn589 = stored(TreiberTyp::AN589, SchalterTyp::AN589, false, false);

// One row of the table: open the dialog with settings, play the clicks in order, then compare the
// whole state with expected.
struct InterplayCase {
    const char* name;
    SetupVariant variant;
    HardwareSettings settings;       // what FormCreate starts from
    std::vector<std::string> clicks;
    std::string expected;
};

TEST(SetupPresetsTest, PresetsAndGroupsFollowTheInterplayTable)
{
    constexpr auto P = SetupVariant::WithFA;
    constexpr auto Tst = SetupVariant::WithoutFA;
    // Items by index: T0 is 7406, T1 is 7407, T2 is AN589; S0 is Npn4066, S1 is Pnp, S2 is Hand,
    // S3 is AN589. QD picks T1 S2, B1 picks T1 S1 and FA picks T2 S3. For example, from the AN589
    // board the clicks FA, S0, T0, T2 free the groups, give T2 S0, then T0 S0, and the last one
    // ticks FA and brings back T2 S3. The step over T0 is needed, since clicking the item already
    // selected changes nothing.
    const InterplayCase cases[] = {
        // Opening the dialog.
        {"defaults open with B1", P, kDefaults, {}, "T1 S1 QD0 B11 FA0 locked"},
        {"no preset leaves the groups free", P, kFree, {}, "T0 S0 QD0 B10 FA0 free"},
        {"stored QD", P, stored(TreiberTyp::T7407, SchalterTyp::Hand, true, false), {},
         "T1 S2 QD1 B10 FA0 locked"},
        {"stored B1 and QD open with only B1", P,
         stored(TreiberTyp::T7407, SchalterTyp::Hand, true, true), {}, "T1 S1 QD0 B11 FA0 locked"},
        {"stored AN589 shows FA ticked", P, kAn589, {}, "T2 S3 QD0 B10 FA1 locked"},
        // The driver item ticks FA and forces the switch; then the stored switch is set.
        {"stored AN589 driver alone", P, stored(TreiberTyp::AN589, SchalterTyp::Pnp, false, false),
         {}, "T2 S1 QD0 B10 FA1 locked"},
        {"stored AN589 switch alone", P, stored(TreiberTyp::T7406, SchalterTyp::AN589, false, false),
         {}, "T2 S3 QD0 B10 FA1 locked"},

        // Ticking a preset.
        {"QD ticked", P, kFree, {"QD"}, "T1 S2 QD1 B10 FA0 locked"},
        {"B1 ticked", P, kFree, {"B1"}, "T1 S1 QD0 B11 FA0 locked"},
        {"FA ticked", P, kFree, {"FA"}, "T2 S3 QD0 B10 FA1 locked"},
        {"QD unticks B1", P, kDefaults, {"QD"}, "T1 S2 QD1 B10 FA0 locked"},
        {"B1 unticks QD", P, kFree, {"QD", "B1"}, "T1 S1 QD0 B11 FA0 locked"},
        {"FA unticks B1", P, kDefaults, {"FA"}, "T2 S3 QD0 B10 FA1 locked"},
        {"QD unticks FA and keeps the groups locked", P, kAn589, {"QD"}, "T1 S2 QD1 B10 FA0 locked"},

        // Unticking a preset frees the groups and keeps their items.
        {"QD unticked", P, kFree, {"QD", "QD"}, "T1 S2 QD0 B10 FA0 free"},
        {"B1 unticked", P, kDefaults, {"B1"}, "T1 S1 QD0 B10 FA0 free"},
        {"FA unticked leaves the AN589 items", P, kAn589, {"FA"}, "T2 S3 QD0 B10 FA0 free"},
        {"after FA unticked the items can change", P, kAn589, {"FA", "T0", "S2"},
         "T0 S2 QD0 B10 FA0 free"},

        // Choosing AN589 in either group is choosing FA.
        {"driver AN589 ticks FA again", P, kAn589, {"FA", "S0", "T0", "T2"}, "T2 S3 QD0 B10 FA1 locked"},
        {"switch AN589 ticks FA again", P, kAn589, {"FA", "T1", "S0", "S3"}, "T2 S3 QD0 B10 FA1 locked"},
        {"switch AN589 from a free board", P, kFree, {"S3"}, "T2 S3 QD0 B10 FA1 locked"},
        {"driver AN589 from a free board", P, kFree, {"T2"}, "T2 S3 QD0 B10 FA1 locked"},
        {"other items tick nothing", P, kFree, {"T1", "S2"}, "T1 S2 QD0 B10 FA0 free"},

        // The tester: same rules, no FA and no AN589 items.
        {"tester defaults", Tst, kDefaults, {}, "T1 S1 QD0 B11 FA0 locked"},
        {"tester QD ticked", Tst, kDefaults, {"QD"}, "T1 S2 QD1 B10 FA0 locked"},
        {"tester QD unticked", Tst, kDefaults, {"QD", "QD"}, "T1 S2 QD0 B10 FA0 free"},
        {"tester B1 unticks QD", Tst, kFree, {"QD", "B1"}, "T1 S1 QD0 B11 FA0 locked"},
        {"tester B1 and QD stored", Tst, stored(TreiberTyp::T7407, SchalterTyp::Hand, true, true),
         {}, "T1 S1 QD0 B11 FA0 locked"},
        // The AN589 values have no item here: the nearest ones are shown, by the rules of the
        // smaller build (driver as 7406, Vdd as with the 4066).
        {"tester with stored AN589", Tst, kAn589, {}, "T0 S0 QD0 B10 FA0 free"},
    };
    for (const InterplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupPresets presets(c.variant);
        // A copy, because FormCreate may change the settings it is given: it clears QD when B1 is
        // stored as well.
        HardwareSettings settings = c.settings;
        presets.FormCreate(settings);
        for (const std::string& step : c.clicks)
            click(presets, step);
        EXPECT_EQ(state(presets.controls()), c.expected);
    }
}

TEST(SetupPresetsTest, OpeningWithB1AndQdDropsQdFromTheSettings)
{
    // When both presets are stored, B1 wins. The correction goes into the caller's settings right
    // at opening, without waiting for FormClose.
    HardwareSettings settings = stored(TreiberTyp::T7407, SchalterTyp::Hand, true, true);
    SetupPresets(SetupVariant::WithFA).FormCreate(settings);
    EXPECT_FALSE(settings.QD);
    EXPECT_TRUE(settings.B1);

    // Without B1, QD stays as it was.
    settings = stored(TreiberTyp::T7407, SchalterTyp::Hand, true, false);
    SetupPresets(SetupVariant::WithFA).FormCreate(settings);
    EXPECT_TRUE(settings.QD);
}

TEST(SetupPresetsTest, ClosingStoresGroupsAndBoxesOnly)
{
    SetupPresets presets(SetupVariant::WithFA);
    HardwareSettings settings;
    // These three fields are not shown in the dialog; they get recognisable values so that a
    // change made by FormClose would be noticed.
    settings.AutoSpeed = false;
    settings.Speed = 700;
    settings.PortBase = kLpt2Base;
    presets.FormCreate(settings);
    // The defaults open with B1 ticked. QD unticks it and moves the switch from Pnp to Hand, while
    // the driver stays at 7407.
    click(presets, "QD");
    presets.FormClose(settings);
    EXPECT_EQ(settings.Treiber, TreiberTyp::T7407);
    EXPECT_EQ(settings.Schalter, SchalterTyp::Hand);
    EXPECT_TRUE(settings.QD);
    EXPECT_FALSE(settings.B1);
    EXPECT_FALSE(settings.AutoSpeed);
    EXPECT_EQ(settings.Speed, 700);
    EXPECT_EQ(settings.PortBase, kLpt2Base);

    // FA is the AN589 items; it has no field of its own.
    click(presets, "FA");
    // The dialog still stands as QD left it, and closing it did not reset the controls. FA now
    // unticks QD and picks AN589 in both groups, which the second close stores.
    presets.FormClose(settings);
    EXPECT_EQ(settings.Treiber, TreiberTyp::AN589);
    EXPECT_EQ(settings.Schalter, SchalterTyp::AN589);
    EXPECT_FALSE(settings.QD);
    EXPECT_FALSE(settings.B1);
}

TEST(SetupPresetsTest, AGroupWithoutSelectionKeepsItsField)
{
    SetupPresets presets(SetupVariant::WithoutFA);
    HardwareSettings settings = stored(TreiberTyp::AN589, SchalterTyp::AN589, false, false);
    presets.FormCreate(settings);
    // The first click picks 7407 and Hand, the second only frees the groups. What gets stored is
    // therefore the pair left by QD, not the AN589 that was loaded.
    click(presets, "QD");
    click(presets, "QD");
    presets.FormClose(settings);
    EXPECT_EQ(settings.Treiber, TreiberTyp::T7407);
    EXPECT_EQ(settings.Schalter, SchalterTyp::Hand);

    // A build without AN589 shows the nearest board and stores what it shows.
    SetupPresets untouched(SetupVariant::WithoutFA);
    settings = stored(TreiberTyp::AN589, SchalterTyp::AN589, false, false);
    untouched.FormCreate(settings);
    // No click is needed for the stored AN589 to be replaced: opening and closing this variant
    // already writes 7406 and Npn4066.
    untouched.FormClose(settings);
    EXPECT_EQ(settings.Treiber, TreiberTyp::T7406);
    EXPECT_EQ(settings.Schalter, SchalterTyp::Npn4066);

    SetupPresets none(SetupVariant::WithFA);
    settings = stored(TreiberTyp::T7407, SchalterTyp::Pnp, false, false);
    none.FormCreate(settings);
    // The driver items run from 0 to 2, so 7 leaves the group without a selection, and FormClose
    // has no item to store for it.
    none.setTreiberRadioGroup(7);
    none.FormClose(settings);
    EXPECT_EQ(settings.Treiber, TreiberTyp::T7407) << "a group without a selection keeps its field";
}

TEST(SetupPresetsTest, SettingFromCodeRunsTheHandlerOnlyOnAChange)
{
    SetupPresets presets(SetupVariant::WithFA);
    HardwareSettings settings = kAn589;
    presets.FormCreate(settings);
    click(presets, "FA");  // free, AN589 items kept
    // Items 2 and 3 are selected already. If a handler ran for them, it would tick FA and lock the
    // groups again, and the state below would not read "free".
    presets.setTreiberRadioGroup(2);
    presets.setSchalterRadioGroup(3);
    EXPECT_EQ(state(presets.controls()), "T2 S3 QD0 B10 FA0 free") << "same items: no handler";

    // The first call ticks QD, which picks T1 S2 and locks the groups; the repeated one changes
    // nothing.
    presets.setQDCheckBox(true);
    presets.setQDCheckBox(true);
    // FA and B1 are clear at this point. Their handlers would free the groups on an untick, so
    // "locked" below shows that they did not run.
    presets.setFACheckBox(false);
    presets.setB1CheckBox(false);
    EXPECT_EQ(state(presets.controls()), "T1 S2 QD1 B10 FA0 locked") << "unchanged boxes: no handler";

    presets.setQDCheckBox(false);
    EXPECT_EQ(state(presets.controls()), "T1 S2 QD0 B10 FA0 free");
    // This time the item changes, from 2 to 3, so the handler runs: AN589 in the switch group
    // ticks FA and pulls the driver along to T2.
    presets.setSchalterRadioGroup(3);
    EXPECT_EQ(state(presets.controls()), "T2 S3 QD0 B10 FA1 locked");
}

TEST(SetupPresetsTest, TesterHasNoFaBoxAndNoAn589Items)
{
    SetupPresets tester(SetupVariant::WithoutFA);
    SetupPresets programmer(SetupVariant::WithFA);
    EXPECT_FALSE(tester.hasFA());
    EXPECT_FALSE(tester.controls().FACheckBox.visible);
    EXPECT_TRUE(programmer.controls().FACheckBox.visible);
    // AN589 is the last item of each group, so the variant without it has one item less and the
    // other items keep their indices.
    EXPECT_EQ(tester.treiberItemCount(), 2);
    EXPECT_EQ(tester.schalterItemCount(), 3);
    EXPECT_EQ(programmer.treiberItemCount(), 3);
    EXPECT_EQ(programmer.schalterItemCount(), 4);

    HardwareSettings settings = kFree;
    tester.FormCreate(settings);
    tester.setFACheckBox(true);
    // Index 2 is AN589 in the larger variant but out of range here. The selection becomes -1,
    // while the switch stays at S0 and nothing is locked.
    tester.setTreiberRadioGroup(2);
    EXPECT_EQ(state(tester.controls()), "T-1 S0 QD0 B10 FA0 free");
    tester.FACheckBoxClick(true);  // even a stray tick has no effect
    EXPECT_EQ(tester.controls().TreiberRadioGroup.itemIndex, -1);
    EXPECT_TRUE(tester.controls().TreiberRadioGroup.enabled);
}

}  // namespace
}  // namespace kolbrix

namespace kolbrix {
namespace {

// Every stored board (also ones only an older build or a hand edit could leave) under every
// option of "kolbrix-cli setup": a board option writes only what the dialog could store and
// show again; an option that names no board leaves driver, switch and presets as stored;
// speed options are the only ones that touch the speed.
TEST(SetupChoiceTest, EveryStoredBoardTimesEveryOption)
{
    // The name serves only to tell in a failure message which option was at work.
    struct Option {
        const char* name;
        SetupChoice choice;
    };
    // Members that an entry does not name keep their defaults, so each option asks for exactly one
    // thing.
    std::vector<Option> options{{"--qd", {.qd = true}},
                                {"--b1", {.b1 = true}},
                                {"--speed=7", {.speedPosition = 7}},
                                {"--speed=auto", {.autoSpeed = true}}};
    // Single-group options include AN589 alone, which is refused when the other group would not
    // match it.
    for (int t = 0; t < kTreiberCount; ++t)
        options.push_back({"--treiber", {.treiber = treiberFromIndex(t)}});
    for (int s = 0; s < kSchalterCount; ++s)
        options.push_back({"--schalter", {.schalter = schalterFromIndex(s)}});
    // With three drivers and four switches the list grows to 4 + 3 + 4 + 12 = 23 options, tried on
    // 3 * 4 * 4 = 48 stored boards.
    for (int t = 0; t < kTreiberCount; ++t)
        for (int s = 0; s < kSchalterCount; ++s)
            options.push_back({"--treiber --schalter", {.treiber = treiberFromIndex(t), .schalter = schalterFromIndex(s)}});

    for (int t = 0; t < kTreiberCount; ++t)
        for (int s = 0; s < kSchalterCount; ++s)
            for (int presets = 0; presets < 4; ++presets)
                for (const Option& o : options) {
                    HardwareSettings stored;
                    // The lookup returns an optional; indices below the count name a driver, so it
                    // can be dereferenced here.
                    stored.Treiber = *treiberFromIndex(t);
                    stored.Schalter = *schalterFromIndex(s);
                    // presets is used as two bits: 1 is QD, 2 is B1. The value 3 sets both, a
                    // state the dialog itself resolves in favour of B1.
                    stored.QD = (presets & 1) != 0;
                    stored.B1 = (presets & 2) != 0;
                    // Automatic speed off and 300 differ from what both speed options produce, so
                    // a change by either of them is visible.
                    stored.AutoSpeed = false;
                    stored.Speed = 300;
                    const std::string where = std::string(o.name) + " on T" + std::to_string(t) + " S"
                        + std::to_string(s) + " QD" + std::to_string(stored.QD) + " B1" + std::to_string(stored.B1);
                    // stored stays untouched as the reference for all comparisons below.
                    HardwareSettings after = stored;
                    const auto error = applySetupChoice(o.choice, after);
                    // For driver and switch the test is whether a value was given, not which one,
                    // so the entry with index 0 counts as a board option too.
                    const bool board = o.choice.qd || o.choice.b1 || o.choice.treiber || o.choice.schalter;
                    // Only a board option may be refused, and a refusal must leave driver and
                    // switch as they were. The checks further down apply to accepted options only.
                    if (error) {
                        EXPECT_TRUE(board) << where << ": " << *error;
                        EXPECT_EQ(after.Treiber, stored.Treiber) << where;
                        EXPECT_EQ(after.Schalter, stored.Schalter) << where;
                        continue;
                    }
                    if (board) {
                        EXPECT_TRUE(dialogKeepsBoard(after)) << where;
                        // When the option names no driver, value_or compares the field with itself
                        // and the check passes. The dialog check above then judges whatever driver
                        // was chosen. The switch is handled the same way.
                        EXPECT_EQ(after.Treiber, o.choice.treiber.value_or(after.Treiber)) << where;
                        EXPECT_EQ(after.Schalter, o.choice.schalter.value_or(after.Schalter)) << where;
                        // A board option settles both presets as well. With --treiber alone, qd
                        // and b1 are false, so a stored QD or B1 has to be gone afterwards.
                        EXPECT_EQ(after.QD, o.choice.qd) << where;
                        EXPECT_EQ(after.B1, o.choice.b1) << where;
                        EXPECT_EQ(after.Speed, stored.Speed) << where;
                        EXPECT_EQ(after.AutoSpeed, stored.AutoSpeed) << where;
                    } else {
                        EXPECT_EQ(after.Treiber, stored.Treiber) << where;
                        EXPECT_EQ(after.Schalter, stored.Schalter) << where;
                        EXPECT_EQ(after.QD, stored.QD) << where;
                        EXPECT_EQ(after.B1, stored.B1) << where;
                        // Position 7 stands for a speed of 700. The automatic option leaves the
                        // stored 300 in place and only turns AutoSpeed on.
                        EXPECT_EQ(after.Speed, o.choice.speedPosition ? 700 : stored.Speed) << where;
                        EXPECT_EQ(after.AutoSpeed, o.choice.autoSpeed) << where;
                    }
                }
}

// The two cases a user met: AN589 in one group alone is refused, and the speed alone keeps
// a mixed board that an earlier build stored.
TEST(SetupChoiceTest, An589OnlyForBothGroupsAndTheSpeedTouchesNoBoard)
{
    HardwareSettings fa;
    fa.Treiber = TreiberTyp::AN589;
    fa.Schalter = SchalterTyp::AN589;
    // B1 is on by default and has to be cleared to get the plain AN589 board.
    fa.B1 = false;
    HardwareSettings after = fa;
    // The switch would stay at AN589 beside a 7407 driver, so the choice is refused and both
    // fields keep their values.
    EXPECT_TRUE(applySetupChoice({.treiber = TreiberTyp::T7407}, after).has_value());
    EXPECT_EQ(after.Schalter, SchalterTyp::AN589);
    EXPECT_EQ(after.Treiber, TreiberTyp::AN589);
    // Naming both groups at once is the way off an AN589 board, because no mixed pair arises in
    // between.
    EXPECT_FALSE(applySetupChoice({.treiber = TreiberTyp::T7407, .schalter = SchalterTyp::Pnp}, after).has_value());
    EXPECT_EQ(after.Treiber, TreiberTyp::T7407);
    EXPECT_EQ(after.Schalter, SchalterTyp::Pnp);

    HardwareSettings mixed = fa;
    mixed.Treiber = TreiberTyp::T7407;
    after = mixed;
    // The same pair of 7407 and AN589 that was refused as a choice above is accepted here as
    // stored, since a speed option does not check the board.
    EXPECT_FALSE(applySetupChoice({.speedPosition = 7}, after).has_value());
    EXPECT_EQ(after.Treiber, TreiberTyp::T7407);
    EXPECT_EQ(after.Schalter, SchalterTyp::AN589);
    EXPECT_EQ(after.Speed, 700);
}

}  // namespace
}  // namespace kolbrix
