#include "appmodel/config_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kolbrix {
namespace {

// The ticks and oscillator choice in one readable line, so a table row shows what differs.
std::string ticks(const ConfigControls& c, int typeIndex)
{
    std::string s;
    const std::pair<const char*, const CheckBoxState*> boxes[] = {
        {"CP1", &c.CP1CheckBox},   {"CP0", &c.CP0CheckBox}, {"CPD", &c.CPDCheckBox},     {"DEBUG", &c.DEBUGCheckBox},
        {"WRT", &c.WRTCheckBox},   {"LVP", &c.LVPCheckBox}, {"BODEN", &c.BODENCheckBox}, {"PWRTE", &c.PWRTECheckBox},
        {"WDTE", &c.WDTECheckBox}, {"RA5", &c.RA5CheckBox}, {"RA6", &c.RA6CheckBox},
    };
    for (auto [name, box] : boxes)
        if (box->checked)
            s += std::string(name) + " ";
    const int osc = typeIndex >= 6 ? c.TaktRadioGroup1.itemIndex : c.TaktRadioGroup.itemIndex;
    return s + "osc" + std::to_string(osc);
}

// Names of the configuration controls a user can operate (visible and enabled).
std::string offered(const ConfigControls& c)
{
    std::string s;
    const std::pair<const char*, bool> all[] = {
        {"Takt", c.TaktRadioGroup.visible && c.TaktRadioGroup.enabled},
        {"Takt1", c.TaktRadioGroup1.visible && c.TaktRadioGroup1.enabled},
        {"RA5", c.RA5CheckBox.visible && c.RA5CheckBox.enabled},
        {"RA6", c.RA6CheckBox.visible && c.RA6CheckBox.enabled},
        {"WDTE", c.WDTECheckBox.visible && c.WDTECheckBox.enabled},
        {"BODEN", c.BODENCheckBox.visible && c.BODENCheckBox.enabled},
        {"PWRTE", c.PWRTECheckBox.visible && c.PWRTECheckBox.enabled},
        {"WRT", c.WRTCheckBox.visible && c.WRTCheckBox.enabled},
        {"LVP", c.LVPCheckBox.visible && c.LVPCheckBox.enabled},
        {"DEBUG", c.DEBUGCheckBox.visible && c.DEBUGCheckBox.enabled},
        {"CP1", c.CP1CheckBox.visible && c.CP1CheckBox.enabled},
        {"CP0", c.CP0CheckBox.visible && c.CP0CheckBox.enabled},
        {"CPD", c.CPDCheckBox.visible && c.CPDCheckBox.enabled},
    };
    for (auto [name, on] : all)
        if (on)
            s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

class ConfigPanelTest : public ::testing::Test {
protected:
    void SetUp() override { panel.selectType(0); }  // as at start-up

    // A file holding only a configuration word, loaded with "Configuration" ticked.
    ConfigEffects loadWord(int type, std::uint16_t word)
    {
        panel.selectType(type);
        image.ClearHexImage();
        image.HexImage[kConfigAddress] = word;
        image.HexFileLoaded = true;
        return panel.setConfigCheckBox(true);
    }

    // A user's click on a box: the widget changes, then its handler runs.
    void click(CheckBoxState ConfigControls::*box)
    {
        CheckBoxState& b = panel.controls.*box;
        b.checked = !b.checked;
        if (box == &ConfigControls::CP1CheckBox)
            panel.CP1CheckBoxClick();
        if (box == &ConfigControls::ConfigCheckBox)
            panel.ConfigCheckBoxClick();
    }

    MemoryImage image;
    ChipState chip;
    ConfigPanel panel{image, chip};
};

using C = ConfigControls;

TEST_F(ConfigPanelTest, ControlsBuildTheWordOfTheirFamily)
{
    struct Case {
        int type;
        std::vector<CheckBoxState C::*> clicks;
        int osc;  // item of the family's oscillator group
        std::uint16_t word;
    };
    const Case cases[] = {
        {0, {}, 1, 0x3FF1},
        {0, {&C::CP1CheckBox, &C::WDTECheckBox}, 2, 0x0006},
        {1, {}, 1, 0x3D31},
        {1, {&C::CP1CheckBox, &C::CP0CheckBox}, 1, 0x0D01},
        {4, {}, 3, 0x3FB3},
        {7, {&C::RA6CheckBox, &C::RA5CheckBox}, 4, 0x3F31},
        {7, {}, 5, 0x3F12},
        // Every protection ticked: all CP bits of the 16F62x down, the fixed bit stays.
        {7,
         {&C::CP1CheckBox, &C::CP0CheckBox, &C::CPDCheckBox, &C::LVPCheckBox, &C::BODENCheckBox, &C::PWRTECheckBox,
          &C::WDTECheckBox},
         0,
         0x02CC},
        {4, {&C::CP1CheckBox, &C::BODENCheckBox, &C::PWRTECheckBox}, 0, 0x3FE8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " word " + std::to_string(c.word));
        panel.controls = ConfigControls{};
        panel.selectType(c.type);
        if (c.type >= 6)
            panel.setTaktRadioGroup1(c.osc);
        else
            panel.controls.TaktRadioGroup.itemIndex = c.osc;
        for (auto box : c.clicks)
            click(box);
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord, c.word);
    }
}

TEST_F(ConfigPanelTest, FileWordSetsControlsAndComesBackThroughThem)
{
    struct Case {
        int type;
        std::uint16_t fileWord;
        std::string controls;
        std::uint16_t rebuilt;
    };
    const Case cases[] = {
        // "Debug OFF" starts ticked and only the 16F87x words read it back.
        {0, 0x3FF1, "DEBUG osc1", 0x3FF1},
        {0, 0x0006, "CP1 CP0 DEBUG WDTE osc2", 0x0006},
        {1, 0x3D31, "DEBUG osc1", 0x3D31},
        {1, 0x0D01, "CP1 CP0 DEBUG osc1", 0x0D01},
        {4, 0x3FB3, "DEBUG osc3", 0x3FB3},
        {7, 0x3F31, "DEBUG RA5 RA6 osc4", 0x3F31},
        {7, 0x3F12, "DEBUG osc5", 0x3F12},
        {1, 0x3F72, "DEBUG WRT BODEN osc2", 0x3F72},
        {1, 0x0000, "CP1 CP0 CPD osc0", 0x0400},
        // Only what the controls represent survives: fixed bits come from the base value,
        // and the ten CP bits of the 16F84 follow bits 13 and 5 alone.
        {0, 0x2005, "CP0 DEBUG WDTE osc1", 0x3FF5},
        {0, 0x1FC5, "CP1 DEBUG WDTE osc1", 0x0005},
        {1, 0x3B72, "DEBUG WRT BODEN osc2", 0x3F72},
        {4, 0x0000, "CP1 CP0 DEBUG osc0", 0x3FA0},
        {7, 0x0000, "CP1 CP0 CPD DEBUG osc0", 0x0200},
        {7, 0x3FFF, "DEBUG LVP BODEN PWRTE WDTE RA5 RA6 osc5", 0x3FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " word " + std::to_string(c.fileWord));
        panel.controls = ConfigControls{};
        loadWord(c.type, c.fileWord);
        EXPECT_EQ(image.ConfigWord, c.fileWord);  // the copy, before any rebuild
        EXPECT_TRUE(panel.controls.ConfigCheckBox.checked);
        EXPECT_EQ(ticks(panel.controls, c.type), c.controls);
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord, c.rebuilt);
    }
}

TEST_F(ConfigPanelTest, Type0ReadBackShowsEachRangeFromItsOwnBits)
{
    // "oberer Bereich" turns on first and its handler copies it down; "unterer Bereich" is
    // then set from its own bits.
    loadWord(0, 0x1FC0);
    EXPECT_TRUE(panel.controls.CP1CheckBox.checked);
    EXPECT_FALSE(panel.controls.CP0CheckBox.checked);
    // Back to manual settings: the type change copies the range again.
    panel.setConfigCheckBox(false);
    EXPECT_TRUE(panel.controls.CP0CheckBox.checked);
    EXPECT_FALSE(panel.controls.CP0CheckBox.enabled);
}

TEST_F(ConfigPanelTest, OneRangeFamiliesKeepTheLowerRangeWithTheUpper)
{
    for (int type : {0, 4, 5}) {
        SCOPED_TRACE(type);
        panel.selectType(type);
        click(&C::CP1CheckBox);
        EXPECT_TRUE(panel.controls.CP0CheckBox.checked);
        if (type != 0) {
            // A word without protection unticks "oberer Bereich"; its handler follows.
            loadWord(type, 0x3FBF);
            EXPECT_FALSE(panel.controls.CP1CheckBox.checked);
            EXPECT_FALSE(panel.controls.CP0CheckBox.checked);
        }
        panel.setConfigCheckBox(false);
        panel.setCP1CheckBox(false);
    }
    panel.selectType(1);
    click(&C::CP1CheckBox);
    EXPECT_FALSE(panel.controls.CP0CheckBox.checked);
}

TEST(Oscillator62x, ItemsAndRa6GiveTheTableBits)
{
    const std::uint16_t bits[6][2] = {{0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02},
                                      {0x03, 0x03}, {0x10, 0x11}, {0x12, 0x13}};
    for (int item = 0; item < 6; ++item) {
        EXPECT_EQ(OscillatorBits62x(item, false), bits[item][0]) << item;
        EXPECT_EQ(OscillatorBits62x(item, true), bits[item][1]) << item;
    }
    const std::pair<std::uint16_t, int> readBack[] = {{0x00, 0}, {0x01, 1}, {0x02, 2}, {0x03, 3},
                                                      {0x10, 4}, {0x11, 4}, {0x12, 5}, {0x13, 5}};
    for (auto [v, item] : readBack)
        EXPECT_EQ(OscillatorItem62x(static_cast<std::uint16_t>(v | 0x3F6C)), item) << v;
}

TEST_F(ConfigPanelTest, Ra6FollowsTheOscillatorItem)
{
    panel.selectType(7);
    EXPECT_TRUE(panel.controls.RA6CheckBox.visible);
    EXPECT_FALSE(panel.controls.RA6CheckBox.enabled);  // XT
    panel.setTaktRadioGroup1(4);
    EXPECT_TRUE(panel.controls.RA6CheckBox.enabled);
    panel.setTaktRadioGroup1(3);
    EXPECT_FALSE(panel.controls.RA6CheckBox.enabled);
    panel.setTaktRadioGroup1(5);
    panel.selectType(6);  // the type change keeps it for ER
    EXPECT_TRUE(panel.controls.RA6CheckBox.enabled);

    // From the file: enabled for INTRC and ER although every other control is locked;
    // ticked only when the CLKOUT bit is set.
    const std::pair<std::uint16_t, std::pair<bool, bool>> words[] = {
        {0x3F10, {true, false}}, {0x3F11, {true, true}},   {0x3F13, {true, true}},
        {0x3F12, {true, false}}, {0x3F03, {false, false}}, {0x3F01, {false, false}},
    };
    for (auto [w, expect] : words) {
        SCOPED_TRACE(w);
        loadWord(7, w);
        EXPECT_EQ(panel.controls.RA6CheckBox.enabled, expect.first);
        EXPECT_EQ(panel.controls.RA6CheckBox.checked, expect.second);
        EXPECT_FALSE(panel.controls.RA5CheckBox.enabled);
        EXPECT_FALSE(panel.controls.TaktRadioGroup1.enabled);
        panel.setConfigCheckBox(false);
    }

    // A 16F628 word left RA6 ticked and enabled; a word read for another family clears it.
    loadWord(7, 0x3F31);
    panel.setConfigCheckBox(false);
    loadWord(1, 0x3FFF);
    EXPECT_FALSE(panel.controls.RA6CheckBox.enabled);
    EXPECT_FALSE(panel.controls.RA6CheckBox.checked);
    EXPECT_FALSE(panel.controls.RA6CheckBox.visible);
}

TEST_F(ConfigPanelTest, MissingWordShowsWhyAndReturnsToManualSettings)
{
    struct Case {
        bool fileLoaded;
        bool inBoxes;
        std::string status;  // empty: none
        std::string message;  // empty: none
        std::uint16_t configWord;
    };
    const Case cases[] = {
        {true, false, "keine Config einstellung im HEX-File enthalten", "", 0xFFFF},
        {false, false, "kein HEX-File geladen", "", 0xFFFF},
        {true, true, "", "keine Config einstellung im HEX-File", 0x1234},
        {false, true, "", "kein HEX-File geladen", 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileLoaded) + std::to_string(c.inBoxes));
        MemoryImage img;
        ChipState st;
        ConfigPanel p{img, st, c.inBoxes};
        p.selectType(1);
        img.HexFileLoaded = c.fileLoaded;
        img.ConfigWord = 0x1234;
        p.controls.ConfigCheckBox.checked = true;  // the user's click
        ConfigEffects fx = p.ConfigCheckBoxClick();
        EXPECT_FALSE(p.controls.ConfigCheckBox.checked);
        EXPECT_EQ(fx.statusPanel1.value_or(""), c.status);
        EXPECT_EQ(fx.messageBox.value_or(""), c.message);
        EXPECT_EQ(img.ConfigWord, c.configWord);
        EXPECT_EQ(offered(p.controls), "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD");
        EXPECT_TRUE(fx.refreshGauges);  // the type change ran again
    }
}

TEST_F(ConfigPanelTest, TypeChangeOffersTheFamilysControls)
{
    const std::pair<int, std::string> cases[] = {
        {0, "Takt WDTE PWRTE CP1"},
        {1, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {3, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {4, "Takt WDTE BODEN PWRTE CP1"},
        {6, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CP0"},
        {7, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CP0"},
        {1, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},  // back from 16F628
    };
    for (auto [type, expect] : cases) {
        panel.selectType(type);
        EXPECT_EQ(offered(panel.controls), expect) << type;
        EXPECT_EQ(chip.SelectedType, static_cast<PicType>(type));
    }
}

TEST_F(ConfigPanelTest, TypeChangeWhileConfigFromFileLeavesMarkedControlsAlone)
{
    loadWord(1, 0x3FFF);
    ASSERT_TRUE(panel.controls.ConfigCheckBox.checked);
    EXPECT_EQ(offered(panel.controls), "");

    panel.selectType(7);
    EXPECT_EQ(offered(panel.controls), "");
    EXPECT_TRUE(panel.controls.RA5CheckBox.visible);
    EXPECT_TRUE(panel.controls.TaktRadioGroup1.visible);
    EXPECT_FALSE(panel.controls.TaktRadioGroup.visible);

    // 16F84 disables its boxes and copies the range even now.
    panel.controls.CP1CheckBox.checked = true;
    panel.selectType(0);
    EXPECT_TRUE(panel.controls.CP0CheckBox.checked);
    EXPECT_FALSE(panel.controls.CP0CheckBox.enabled);
}

TEST_F(ConfigPanelTest, SixteenF7xHidesAndUnticksTheEepromBox)
{
    panel.controls.DATACheckBox.checked = true;
    panel.selectType(4);
    EXPECT_FALSE(panel.controls.DATACheckBox.visible);
    EXPECT_FALSE(panel.controls.DATACheckBox.checked);
    panel.selectType(6);
    EXPECT_TRUE(panel.controls.DATACheckBox.visible);
    EXPECT_FALSE(panel.controls.DATACheckBox.checked);
}

TEST_F(ConfigPanelTest, LabelsFollowTheSizes)
{
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "Flash-ROM:1 k", "EEPROM:64 Byte"},  {1, "Flash-ROM:8 k", "EEPROM:256 Byte"},
        {3, "Flash-ROM:2 k", "EEPROM:64 Byte"},  {4, "Flash-ROM:8 k", "EEPROM:0 Byte"},
        {6, "Flash-ROM:1 k", "EEPROM:128 Byte"},
    };
    for (auto [type, flash, eeprom] : cases) {
        panel.selectType(type);
        EXPECT_EQ(panel.FlashLabel, flash) << type;
        EXPECT_EQ(panel.EEPROMLabel, eeprom) << type;
    }
}

TEST_F(ConfigPanelTest, IndexOutsideTheListKeepsSizesAndControls)
{
    panel.selectType(3);
    const ConfigControls before = panel.controls;
    ConfigEffects fx = panel.selectType(-1);
    EXPECT_EQ(chip.SelectedType, PicType::Pic16F870_872);
    EXPECT_EQ(chip.LastProgramAddress, 0x7FF);
    EXPECT_EQ(chip.LastDataAddress, 0x3F);
    EXPECT_EQ(panel.controls, before);
    EXPECT_EQ(panel.FlashLabel, "Flash-ROM:2 k");
    EXPECT_TRUE(fx.refreshGauges);
    // No family: the word keeps only what every family has.
    click(&C::WDTECheckBox);
    panel.controls.TaktRadioGroup.itemIndex = 2;
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord, 0x0006);
}

TEST_F(ConfigPanelTest, PickingAnEntryClearsTheVerdictsButAProgrammaticChangeDoesNot)
{
    ConfigEffects picked = panel.TypComboBoxClick();
    EXPECT_TRUE(picked.clearCodeProtectLabels);
    EXPECT_EQ(picked.statusPanel1, "");
    ConfigEffects byProgram = panel.selectType(5);
    EXPECT_FALSE(byProgram.clearCodeProtectLabels);
    EXPECT_FALSE(byProgram.statusPanel1.has_value());
}

TEST_F(ConfigPanelTest, EepromProtectionFromFileSurvivesOn16F628)
{
    loadWord(7, 0x3E7F);  // CPD down
    EXPECT_TRUE(panel.controls.CPDCheckBox.checked);
    panel.setConfigCheckBox(false);
    EXPECT_FALSE(panel.controls.CPDCheckBox.enabled);
    EXPECT_TRUE(panel.controls.CPDCheckBox.checked);
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord & 0x0100, 0);
}

TEST_F(ConfigPanelTest, TickingConfigurationLocksEveryControl)
{
    panel.selectType(7);
    panel.setTaktRadioGroup1(4);
    ASSERT_NE(offered(panel.controls), "");
    image.HexImage[kConfigAddress] = 0x3F02;  // HS: RA6 stays locked too
    image.HexFileLoaded = true;
    click(&C::ConfigCheckBox);
    EXPECT_EQ(offered(panel.controls), "");
    EXPECT_FALSE(panel.controls.RA6CheckBox.enabled);
    EXPECT_EQ(panel.controls.TaktRadioGroup1.itemIndex, 2);
}

}  // namespace
}  // namespace kolbrix
