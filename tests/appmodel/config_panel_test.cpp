#include "appmodel/config_panel.h"

#include "chip/parts_catalogue.h"
#include "chip/type_switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolbrix {
namespace {

using enum PicType;

// The 16F62x pick their oscillator from six modes, the 16F87/88 and later from eight.
bool sixModes(PicType type) { return configLayout(type).oscillator == OscillatorModes::Six; }
bool eightModes(PicType type) { return configLayout(type).oscillator == OscillatorModes::Eight; }

std::string name(PicType type) { return std::string(deviceInfo(type).listText); }

// The ticks and oscillator choice in one readable line, so a table row shows what differs.
std::string ticks(const ConfigControls& c, PicType type)
{
    std::string s;
    const std::pair<const char*, const CheckBoxState*> boxes[] = {
        {"CP1", &c.CP1CheckBox},     {"CP0", &c.CP0CheckBox},     {"CPD", &c.CPDCheckBox},
        {"DEBUG", &c.DEBUGCheckBox}, {"WRT", &c.WRTCheckBox},     {"LVP", &c.LVPCheckBox},
        {"BODEN", &c.BODENCheckBox}, {"PWRTE", &c.PWRTECheckBox}, {"WDTE", &c.WDTECheckBox},
        {"RA5", &c.RA5CheckBox},     {"RA6", &c.RA6CheckBox},     {"CCPMX", &c.CCPMXCheckBox},
        {"FCMEN", &c.FCMENCheckBox}, {"IESO", &c.IESOCheckBox},
    };
    for (auto [name, box] : boxes)
        if (box->checked)
            s += std::string(name) + " ";
    if (configLayout(type).writeRangeWord == 1)
        s += "wrt" + std::to_string(c.WRTComboBox.itemIndex) + " ";
    const int osc = eightModes(type) ? c.OscComboBox.itemIndex
        : sixModes(type)             ? c.TaktRadioGroup1.itemIndex
                                     : c.TaktRadioGroup.itemIndex;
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
        {"WRT1:0", c.WRTComboBox.visible && c.WRTComboBox.enabled},
        {"LVP", c.LVPCheckBox.visible && c.LVPCheckBox.enabled},
        {"DEBUG", c.DEBUGCheckBox.visible && c.DEBUGCheckBox.enabled},
        {"CP1", c.CP1CheckBox.visible && c.CP1CheckBox.enabled},
        {"CP0", c.CP0CheckBox.visible && c.CP0CheckBox.enabled},
        {"CPD", c.CPDCheckBox.visible && c.CPDCheckBox.enabled},
        {"Osc8", c.OscComboBox.visible && c.OscComboBox.enabled},
        {"CCPMX", c.CCPMXCheckBox.visible && c.CCPMXCheckBox.enabled},
        {"FCMEN", c.FCMENCheckBox.visible && c.FCMENCheckBox.enabled},
        {"IESO", c.IESOCheckBox.visible && c.IESOCheckBox.enabled},
        {"BOR1:0", c.BORComboBox.visible && c.BORComboBox.enabled},
        {"BOR4V", c.BOR4VCheckBox.visible && c.BOR4VCheckBox.enabled},
    };
    for (auto [name, on] : all)
        if (on)
            s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

class ConfigPanelTest : public ::testing::Test {
protected:
    void SetUp() override { panel.selectType(Pic16F84); }  // as at start-up

    // A file holding only a configuration word, loaded with "Configuration" ticked.
    ConfigEffects loadWord(PicType type, std::uint16_t word)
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
        ConfigControls c = panel.controls();
        (c.*box).checked = !(c.*box).checked;
        panel.takeControls(c);
        if (box == &ConfigControls::CP1CheckBox)
            panel.CP1CheckBoxClick();
        if (box == &ConfigControls::ConfigCheckBox)
            panel.ConfigCheckBoxClick();
    }

    // A box's state changed as the widget shows it, before any handler.
    void tick(CheckBoxState ConfigControls::*box)
    {
        ConfigControls c = panel.controls();
        (c.*box).checked = true;
        panel.takeControls(c);
    }

    MemoryImage image;
    ChipState chip;
    ConfigPanel panel{image, chip};
};

// The user sets the four- or eight-mode oscillator; neither has a handler of its own.
void setTakt(ConfigPanel& panel, int item)
{
    ConfigControls c = panel.controls();
    (eightModes(panel.type()) ? c.OscComboBox : c.TaktRadioGroup).itemIndex = item;
    panel.takeControls(c);
}

using C = ConfigControls;

TEST_F(ConfigPanelTest, ControlsBuildTheWordOfTheirFamily)
{
    struct Case {
        PicType type;
        std::vector<CheckBoxState C::*> clicks;
        int osc;  // item of the family's oscillator group
        std::uint16_t word;
    };
    const Case cases[] = {
        {Pic16F84, {}, 1, 0x3FF1},
        {Pic16F84, {&C::CP1CheckBox, &C::WDTECheckBox}, 2, 0x0006},
        {Pic16F876_877, {}, 1, 0x3D31},
        {Pic16F876_877, {&C::CP1CheckBox, &C::CP0CheckBox}, 1, 0x0D01},
        {Pic16F76_77, {}, 3, 0x3FB3},
        {Pic16F628, {&C::RA6CheckBox, &C::RA5CheckBox}, 4, 0x3F31},
        {Pic16F628, {}, 5, 0x3F12},
        // Every protection ticked: all CP bits of the 16F62x down, the fixed bit stays.
        {Pic16F628,
         {&C::CP1CheckBox, &C::CP0CheckBox, &C::CPDCheckBox, &C::LVPCheckBox, &C::BODENCheckBox, &C::PWRTECheckBox,
          &C::WDTECheckBox},
         0,
         0x02CC},
        {Pic16F76_77, {&C::CP1CheckBox, &C::BODENCheckBox, &C::PWRTECheckBox}, 0, 0x3FE8},
        // The successors: one CP bit, unimplemented bits set, WRT1:WRT0 left unprotected.
        {Pic16F628A, {&C::RA6CheckBox, &C::RA5CheckBox}, 4, 0x3F31},
        {Pic16F648A, {}, 5, 0x3F12},
        {Pic16F627A,
         {&C::CP1CheckBox, &C::CPDCheckBox, &C::LVPCheckBox, &C::BODENCheckBox, &C::PWRTECheckBox, &C::WDTECheckBox},
         0,
         0x1ECC},
        {Pic16F876A_877A, {}, 1, 0x3F31},
        {Pic16F873A_874A, {&C::CP1CheckBox, &C::CPDCheckBox, &C::DEBUGCheckBox}, 3, 0x1633},
        // FOSC2 at bit 4, CCPMX ticked moves CCP1 (bit 12 clear), WRT1:WRT0 left off.
        {Pic16F87_88, {}, 1, 0x3F01},
        {Pic16F87_88, {&C::CCPMXCheckBox, &C::RA5CheckBox, &C::DEBUGCheckBox}, 5, 0x2731},
        {Pic16F818, {&C::CP1CheckBox, &C::CPDCheckBox, &C::LVPCheckBox, &C::PWRTECheckBox}, 6, 0x1E9A},
        // FOSC2 at bit 2; the band-gap bits stay at 11 and 11:9 at 0.
        {Pic12F629_675, {}, 1, 0x3181},
        {Pic16F630_676, {&C::RA5CheckBox, &C::WDTECheckBox}, 4, 0x31AC},
        {Pic12F629_675, {&C::CP1CheckBox, &C::CPDCheckBox, &C::BODENCheckBox, &C::PWRTECheckBox}, 7, 0x3057},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.type) + " word " + std::to_string(c.word));
        panel.takeControls(ConfigControls{});
        panel.selectType(c.type);
        if (sixModes(c.type) && !eightModes(c.type))
            panel.setTaktRadioGroup1(c.osc);
        else
            setTakt(panel, c.osc);
        for (auto box : c.clicks)
            click(box);
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord.cell(), c.word);
    }
}

TEST_F(ConfigPanelTest, FileWordSetsControlsAndComesBackThroughThem)
{
    struct Case {
        PicType type;
        std::uint16_t fileWord;
        std::string controls;
        std::uint16_t rebuilt;
    };
    const Case cases[] = {
        // "Debug OFF" starts ticked and only the 16F87x words read it back.
        {Pic16F84, 0x3FF1, "DEBUG osc1", 0x3FF1},
        {Pic16F84, 0x0006, "CP1 CP0 DEBUG WDTE osc2", 0x0006},
        {Pic16F876_877, 0x3D31, "DEBUG osc1", 0x3D31},
        {Pic16F876_877, 0x0D01, "CP1 CP0 DEBUG osc1", 0x0D01},
        {Pic16F76_77, 0x3FB3, "DEBUG osc3", 0x3FB3},
        {Pic16F628, 0x3F31, "DEBUG RA5 RA6 osc4", 0x3F31},
        {Pic16F628, 0x3F12, "DEBUG osc5", 0x3F12},
        {Pic16F876_877, 0x3F72, "DEBUG WRT BODEN osc2", 0x3F72},
        {Pic16F876_877, 0x0000, "CP1 CP0 CPD osc0", 0x0400},
        // Only what the controls represent survives: fixed bits come from the base value,
        // and the ten CP bits of the 16F84 follow bits 13 and 5 alone.
        {Pic16F84, 0x2005, "CP0 DEBUG WDTE osc1", 0x3FF5},
        {Pic16F84, 0x1FC5, "CP1 DEBUG WDTE osc1", 0x0005},
        {Pic16F876_877, 0x3B72, "DEBUG WRT BODEN osc2", 0x3F72},
        {Pic16F76_77, 0x0000, "CP1 CP0 DEBUG osc0", 0x3FA0},
        {Pic16F628, 0x0000, "CP1 CP0 CPD DEBUG osc0", 0x0200},
        {Pic16F628, 0x3FFF, "DEBUG LVP BODEN PWRTE WDTE RA5 RA6 osc5", 0x3FFF},
        {Pic16F628A, 0x3F31, "DEBUG RA5 RA6 osc4", 0x3F31},
        {Pic16F628A, 0x0000, "CP1 CP0 CPD DEBUG osc0", 0x1E00},
        {Pic16F876A_877A, 0x3F72, "DEBUG BODEN wrt3 osc2", 0x3F72},
        {Pic16F876A_877A, 0x3B72, "DEBUG BODEN wrt1 osc2", 0x3B72},
        {Pic16F873A_874A, 0x0000, "CP1 CP0 CPD wrt0 osc0", 0x1030},
        // No second word in the file: its boxes read the erased word.
        {Pic16F87_88, 0x3F72, "DEBUG BODEN RA5 FCMEN IESO wrt3 osc6", 0x3F72},
        {Pic16F87_88, 0x0000, "CP1 CP0 CPD CCPMX FCMEN IESO wrt0 osc0", 0x0000},
        {Pic16F819, 0x2B13, "DEBUG CCPMX wrt1 osc7", 0x2B13},
        {Pic16F818, 0x3FEC, "DEBUG LVP BODEN PWRTE WDTE RA5 wrt3 osc0", 0x3FEC},
        // The 12F675's FOSC2 has its own place now; the band-gap bits stay at 11.
        {Pic12F629_675, 0x31F4, "DEBUG BODEN PWRTE RA5 osc4", 0x31F4},
        {Pic16F630_676, 0x0007, "CP1 CP0 CPD DEBUG osc7", 0x3007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.type) + " word " + std::to_string(c.fileWord));
        panel.takeControls(ConfigControls{});
        loadWord(c.type, c.fileWord);
        EXPECT_EQ(image.ConfigWord.cell(), c.fileWord);  // the copy, before any rebuild
        EXPECT_TRUE(panel.controls().ConfigCheckBox.checked);
        EXPECT_EQ(ticks(panel.controls(), c.type), c.controls);
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord.cell(), c.rebuilt);
    }
}

// Every bit the part defines is one of its controls: any word of the part comes back from
// the controls unchanged, apart from the bits it does not implement (which read 1).
// The 12F629/675 and 16F630/676 read 11:9 as 0 and leave 13:12 to the factory: the panel
// keeps them at 11 for the burn to replace.
TEST_F(ConfigPanelTest, EveryWordOfASuccessorComesBackThroughTheControls)
{
    for (PicType type : {Pic16F627A, Pic16F628A, Pic16F648A, Pic16F873A_874A, Pic16F876A_877A, Pic16F87_88, Pic16F818,
                         Pic16F819, Pic12F629_675, Pic16F630_676, Pic16F882, Pic16F886_887,
                         typeSwitchByName("16f716")->type, typeSwitchByName("16f72")->type,
                         typeSwitchByName("16f737")->type, typeSwitchByName("12f635")->type,
                         typeSwitchByName("16f636")->type, typeSwitchByName("12f609")->type,
                         typeSwitchByName("16f616")->type, typeSwitchByName("12f617")->type}) {
        const std::uint16_t implemented = deviceInfo(type).configMask;
        const bool calibrated = deviceInfo(type).family == PicFamily::F12F6;
        int wrong = 0;
        loadWord(type, 0x3FFF);
        for (std::uint16_t w = 0; w <= 0x3FFF; ++w) {
            image.HexImage[kConfigAddress] = w;
            panel.UpdateConfigButtons();  // as a load with "Configuration" ticked
            panel.SetConfiguration();
            const std::uint16_t expected =
                calibrated ? (w & 0x01FF) | 0x3000 : static_cast<std::uint16_t>(w | (0x3FFF & ~implemented));
            if (image.ConfigWord.cell() != expected && ++wrong <= 3)
                ADD_FAILURE() << name(type) << ": file word " << std::hex << w << " becomes " << image.ConfigWord.cell()
                              << ", not " << expected;
        }
        EXPECT_EQ(wrong, 0) << name(type);
    }
}

TEST_F(ConfigPanelTest, WriteRangesOfThe87xAFollowTheirChoice)
{
    struct Case {
        PicType type;
        int item;
        std::uint16_t bits;
        std::string_view text;
    };
    const Case cases[] = {
        {Pic16F876A_877A, 0, 0x0000, "Write Protect 000-FFF"}, {Pic16F876A_877A, 1, 0x0200, "Write Protect 000-7FF"},
        {Pic16F876A_877A, 2, 0x0400, "Write Protect 000-0FF"}, {Pic16F876A_877A, 3, 0x0600, "ProgMem Write Enable"},
        {Pic16F873A_874A, 0, 0x0000, "Write Protect 000-7FF"}, {Pic16F873A_874A, 1, 0x0200, "Write Protect 000-3FF"},
        {Pic16F87_88, 0, 0x0000, "Write Protect 000-FFF"},     {Pic16F87_88, 2, 0x0400, "Write Protect 000-0FF"},
        {Pic16F87_88, 3, 0x0600, "ProgMem Write Enable"},      {Pic16F819, 0, 0x0000, "Write Protect 000-5FF"},
        {Pic16F819, 1, 0x0200, "Write Protect 000-3FF"},       {Pic16F819, 2, 0x0400, "Write Protect 000-1FF"},
        {Pic16F818, 0, 0x0000, "00: nicht definiert"},         {Pic16F818, 1, 0x0200, "Write Protect 000-3FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.type) + " item " + std::to_string(c.item));
        panel.selectType(c.type);
        ASSERT_NE(panel.controls().WRTComboBox.items, nullptr);
        EXPECT_EQ(panel.controls().WRTComboBox.items->texts[static_cast<std::size_t>(c.item)], c.text);
        ConfigControls controls = panel.controls();
        controls.WRTComboBox.itemIndex = c.item;
        controls.WRTCheckBox.checked = c.item != 3;  // the hidden box of the 16F87x has no say
        panel.takeControls(controls);
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord.cell() & 0x0600, c.bits);
    }
}

TEST_F(ConfigPanelTest, The62xAOscillatorCarriesThePartsNames)
{
    EXPECT_EQ(OscillatorItems(Pic16F628), nullptr);  // the form's INTRC and ER
    EXPECT_EQ(OscillatorItems(Pic16F876_877), nullptr);
    for (PicType type : {Pic16F627A, Pic16F628A, Pic16F648A}) {
        panel.selectType(type);
        const ItemTexts* items = panel.controls().TaktRadioGroup1.items;
        ASSERT_NE(items, nullptr) << name(type);
        EXPECT_EQ(items->texts[4], "INTOSC (4MHz)");
        EXPECT_EQ(items->texts[5], "RC (..4MHz)");
    }
    panel.selectType(Pic16F627);
    EXPECT_EQ(panel.controls().TaktRadioGroup1.items, nullptr);
}

TEST_F(ConfigPanelTest, EightOscillatorModesCarryThePartsNamesAndFosc2)
{
    struct Case {
        PicType type;
        int item;
        std::uint16_t bits;  // the word's oscillator bits
        std::string_view text;
    };
    const Case cases[] = {
        {Pic16F87_88, 0, 0x00, "LP"},
        {Pic16F87_88, 3, 0x03, "EC"},
        {Pic16F87_88, 4, 0x10, "INTRC-IO"},
        {Pic16F87_88, 5, 0x11, "INTRC-CLKOUT"},
        {Pic16F818, 6, 0x12, "EXTRC-IO"},
        {Pic16F819, 7, 0x13, "EXTRC-CLKOUT"},
        {Pic12F629_675, 2, 0x02, "HS"},
        {Pic12F629_675, 4, 0x04, "INTOSC/IO"},
        {Pic16F630_676, 5, 0x05, "INTOSC/CLKOUT"},
        {Pic16F630_676, 6, 0x06, "RC/IO"},
        {Pic12F629_675, 7, 0x07, "RC/CLKOUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.type) + " item " + std::to_string(c.item));
        panel.setConfigCheckBox(false);
        panel.selectType(c.type);
        ASSERT_NE(panel.controls().OscComboBox.items, nullptr);
        EXPECT_EQ(panel.controls().OscComboBox.items->texts[static_cast<std::size_t>(c.item)], c.text);
        setTakt(panel, c.item);
        panel.SetConfiguration();
        const std::uint16_t mask = c.type == Pic16F87_88 || c.type == Pic16F818 || c.type == Pic16F819 ? 0x13 : 0x07;
        EXPECT_EQ(image.ConfigWord.cell() & mask, c.bits);
        // And back from a file's word, the other bits as a burn of the chip's default has them.
        loadWord(c.type, static_cast<std::uint16_t>((image.ConfigWord.cell() & ~mask) | c.bits));
        EXPECT_EQ(panel.controls().OscComboBox.itemIndex, c.item);
    }
    for (PicType older : {Pic16F84, Pic16F628, Pic16F628A, Pic16F876A_877A}) {
        panel.selectType(older);
        EXPECT_FALSE(panel.controls().OscComboBox.visible) << name(older);
    }
}

// MCLR is GP3 on the 12F629/675, RA3 on the 16F630/676 and RE3 on the 16F88x; the box says so and gives the
// form's caption back to the next type.
TEST_F(ConfigPanelTest, MclrBoxNamesThePartsPin)
{
    const std::pair<PicType, std::string_view> cases[] = {{Pic12F629_675, "GP3 = MCLR"},
                                                          {Pic16F630_676, "RA3 = MCLR"},
                                                          {Pic16F882, "RE3 = MCLR"},
                                                          {Pic16F886_887, "RE3 = MCLR"},
                                                          {typeSwitchByName("16f777")->type, "RE3 = MCLR"},
                                                          {typeSwitchByName("16f716")->type, ""},
                                                          {typeSwitchByName("16f913")->type, "RE3 = MCLR"},
                                                          {typeSwitchByName("16f917")->type, "RE3 = MCLR"},
                                                          {typeSwitchByName("16f946")->type, "RE3 = MCLR"},
                                                          {typeSwitchByName("16f785")->type, "RA3 = MCLR"},
                                                          {Pic16F628, ""},
                                                          {Pic16F87_88, ""}};
    for (const auto& [type, caption] : cases) {
        panel.selectType(type);
        EXPECT_EQ(panel.controls().RA5CheckBox.caption, caption) << name(type);
    }
    // A user's part takes its parent's pin.
    const PartsSource mine{"mine.toml", "[part.16F630X]\nparent = \"16F630\"\ndevice_id = 0x3AA0\n"};
    auto read = readPartsCatalogue(std::span(&mine, 1));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<const PartsCatalogue>>(read)) << std::get<std::string>(read);
    const auto builtIn = static_cast<int>(deviceTable().size());
    usePartsCatalogue(std::move(std::get<0>(read)));
    panel.selectType(PicType{builtIn});
    EXPECT_EQ(panel.controls().RA5CheckBox.caption, "RA3 = MCLR");
    usePartsCatalogue(nullptr);
}

// The 16F87/88's second word: its boxes build it with the first at every "Brennen", and
// "Configuration" takes it from the file's 0x2008 cell (the erased word where it has none).
TEST_F(ConfigPanelTest, SecondWordOfThe16F88FollowsItsBoxesAndTheFile)
{
    struct Case {
        std::optional<std::uint16_t> fileWord2;
        std::string boxes;  // FCMEN and IESO as read
        std::uint16_t built;
    };
    const Case cases[] = {
        {0x3FFC, "", 0x3FFC},
        {0x3FFD, "FCMEN", 0x3FFD},
        {0x3FFE, "IESO", 0x3FFE},
        {0x0003, "FCMEN IESO", 0x3FFF},  // unimplemented bits read 1
        {std::nullopt, "FCMEN IESO", 0x3FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        panel.setConfigCheckBox(false);
        panel.selectType(Pic16F87_88);
        image.ClearHexImage();
        image.HexImage[kConfigAddress] = 0x3F72;
        if (c.fileWord2)
            image.HexImage[kConfig2Address] = *c.fileWord2;
        image.HexFileLoaded = true;
        panel.setConfigCheckBox(true);
        std::string boxes = panel.controls().FCMENCheckBox.checked ? "FCMEN" : "";
        if (panel.controls().IESOCheckBox.checked)
            boxes += boxes.empty() ? "IESO" : " IESO";
        EXPECT_EQ(boxes, c.boxes);
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord.cell(), 0x3F72);
        EXPECT_EQ(image.ConfigWord2.cell(), c.built);
    }

    // By hand: both words from the controls.
    panel.setConfigCheckBox(false);
    click(&C::IESOCheckBox);
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord2.cell(), 0x3FFD);
    EXPECT_EQ(image.ConfigWord.cell(), 0x3F72);  // the boxes as the file left them
    EXPECT_TRUE(panel.controls().FCMENCheckBox.enabled);

    // A family without a second word leaves it alone.
    image.ConfigWord2 = ConfigCell::fromCell(AbsentMark);
    for (PicType type : {Pic16F84, Pic16F628, Pic16F876A_877A, Pic16F819, Pic12F629_675}) {
        panel.selectType(type);
        panel.SetConfiguration();
        EXPECT_FALSE(image.ConfigWord2.present()) << name(type);
        EXPECT_FALSE(panel.controls().FCMENCheckBox.visible) << name(type);
    }
}

// The 16F88x: FCMEN, IESO and the four brown-out modes in the first word, BOR4V and the
// write ranges in the second.
TEST_F(ConfigPanelTest, BothWordsOfThe16F88xComeBackThroughTheControls)
{
    panel.takeControls(ConfigControls{});
    panel.selectType(Pic16F886_887);
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord.cell(), 0x23C1);  // DEBUG off, BOR on, CP and CPD off, XT
    EXPECT_EQ(image.ConfigWord2.cell(), 0x3EFF);  // BOR at 2.1 V, no write protection
    struct Case {
        PicType type;
        std::uint16_t word2;
        bool bor4v;
        int wrt;
        std::string_view range;
    };
    const Case cases[] = {
        {Pic16F886_887, 0x3FFF, true, 3, "ProgMem Write Enable"},
        {Pic16F886_887, 0x38FF, false, 0, "Write Protect 000-FFF"},
        {Pic16F883_884, 0x3DFF, true, 2, "Write Protect 000-0FF"},
        {Pic16F882, 0x3AFF, false, 1, "Write Protect 000-0FF"},
        {Pic16F882, 0x3CFF, false, 2, "10: nicht definiert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.type) + " word " + std::to_string(c.word2));
        panel.setConfigCheckBox(false);
        panel.selectType(c.type);
        image.ClearHexImage();
        image.HexImage[kConfigAddress] = 0x2AB4;  // BOREN 10, CP on, INTOSC/IO
        image.HexImage[kConfig2Address] = c.word2;
        image.HexFileLoaded = true;
        panel.setConfigCheckBox(true);
        EXPECT_EQ(panel.controls().BOR4VCheckBox.checked, c.bor4v);
        EXPECT_EQ(panel.controls().WRTComboBox.itemIndex, c.wrt);
        EXPECT_EQ(panel.controls().WRTComboBox.items->texts[static_cast<std::size_t>(c.wrt)], c.range);
        EXPECT_EQ(panel.controls().BORComboBox.itemIndex, 2);  // BOREN1:0 = 10
        EXPECT_EQ(panel.controls().BORComboBox.items->texts[2], "BOR, nicht im Sleep");
        EXPECT_EQ(panel.controls().OscComboBox.itemIndex, 4);
        EXPECT_EQ(ticks(panel.controls(), c.type), "CP1 CP0 DEBUG PWRTE RA5 FCMEN osc4");
        panel.SetConfiguration();
        EXPECT_EQ(image.ConfigWord.cell(), 0x2AB4);
        EXPECT_EQ(image.ConfigWord2.cell(), c.word2);
    }
}

// The 16F716 has one word: its BOR4V box holds BODENV (4,0 V against 2,5 V), and its tooltip
// must not send the person to a second configuration word the part lacks.
TEST_F(ConfigPanelTest, The16F716sVoltageBoxSpeaksOfItsOwnWord)
{
    panel.selectType(typeSwitchByName("16f716")->type);
    const std::string hint(panel.controls().BOR4VCheckBox.hint);
    EXPECT_NE(hint.find("2,5 V"), std::string::npos) << hint;
    EXPECT_EQ(hint.find("Config-Wort"), std::string::npos) << hint;
}

// Every pair of the 16F737-777's words comes back through the controls: BORV in the
// brown-out drop-down, BORSEN in the box the 16F88x's BOR4V has, under its own caption, and
// CCP2MX in the CCPMX box, ticked where CCP2 is on RB3 (bit 12 clear) as its caption says.
TEST_F(ConfigPanelTest, BothWordsOfThe16F7x7ComeBackThroughTheControls)
{
    const PicType type = typeSwitchByName("16f777")->type;
    panel.selectType(type);
    EXPECT_EQ(panel.controls().BOR4VCheckBox.caption, "BOR über SBOREN");
    EXPECT_EQ(panel.controls().CCPMXCheckBox.caption, "CCP2 = RB3");
    EXPECT_EQ(panel.controls().BORComboBox.items->texts[0], "BOR 4,5 V");
    ConfigControls ticked = panel.controls();
    ticked.CCPMXCheckBox.checked = true;
    panel.takeControls(ticked);
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord.cell() & 0x1000, 0);
    // The next type shows the form's caption again.
    panel.selectType(Pic16F87_88);
    EXPECT_EQ(panel.controls().CCPMXCheckBox.caption, "");
    panel.selectType(type);
    int wrong = 0;
    for (std::uint16_t w = 0; w <= 0x3FFF; w = static_cast<std::uint16_t>(w + 7))
        for (std::uint16_t w2 : {0x3FFF, 0x3FBC, 0x3FFD, 0x3FBE}) {
            image.ClearHexImage();
            image.HexImage[kConfigAddress] = w;
            image.HexImage[kConfig2Address] = w2;
            image.HexFileLoaded = true;
            panel.setConfigCheckBox(true);
            panel.SetConfiguration();
            panel.setConfigCheckBox(false);
            const auto want = static_cast<std::uint16_t>(w | 0x0600);
            if ((image.ConfigWord.cell() != want || image.ConfigWord2.cell() != w2) && ++wrong <= 3)
                ADD_FAILURE() << std::hex << w << "/" << w2 << " becomes " << image.ConfigWord.cell() << "/"
                              << image.ConfigWord2.cell();
        }
    EXPECT_EQ(wrong, 0);
}

// --config2 sets the word by hand: a file read later (the reload before "Brennen") keeps it.
TEST_F(ConfigPanelTest, GivenSecondWordOutlastsTheFilesWord)
{
    loadWord(Pic16F87_88, 0x3F72);
    image.HexImage[kConfig2Address] = 0x3FFF;
    panel.setConfigWord2(ConfigBits(0x3FFE));
    panel.UpdateConfigButtons();
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord2.cell(), 0x3FFE);
    EXPECT_TRUE(panel.controls().IESOCheckBox.checked);
    EXPECT_FALSE(panel.controls().FCMENCheckBox.checked);
}

TEST_F(ConfigPanelTest, Type0ReadBackShowsEachRangeFromItsOwnBits)
{
    // "oberer Bereich" turns on first and its handler copies it down; "unterer Bereich" is
    // then set from its own bits.
    loadWord(Pic16F84, 0x1FC0);
    EXPECT_TRUE(panel.controls().CP1CheckBox.checked);
    EXPECT_FALSE(panel.controls().CP0CheckBox.checked);
    // Back to manual settings: the type change copies the range again.
    panel.setConfigCheckBox(false);
    EXPECT_TRUE(panel.controls().CP0CheckBox.checked);
    EXPECT_FALSE(panel.controls().CP0CheckBox.enabled);
}

TEST_F(ConfigPanelTest, OneRangeFamiliesKeepTheLowerRangeWithTheUpper)
{
    for (PicType type : {Pic16F84, Pic16F76_77, Pic16F73_74}) {
        SCOPED_TRACE(name(type));
        panel.selectType(type);
        click(&C::CP1CheckBox);
        EXPECT_TRUE(panel.controls().CP0CheckBox.checked);
        if (type != Pic16F84) {
            // A word without protection unticks "oberer Bereich"; its handler follows.
            loadWord(type, 0x3FBF);
            EXPECT_FALSE(panel.controls().CP1CheckBox.checked);
            EXPECT_FALSE(panel.controls().CP0CheckBox.checked);
        }
        panel.setConfigCheckBox(false);
        panel.setCP1CheckBox(false);
    }
    panel.selectType(Pic16F876_877);
    click(&C::CP1CheckBox);
    EXPECT_FALSE(panel.controls().CP0CheckBox.checked);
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
    panel.selectType(Pic16F628);
    EXPECT_TRUE(panel.controls().RA6CheckBox.visible);
    EXPECT_FALSE(panel.controls().RA6CheckBox.enabled);  // XT
    panel.setTaktRadioGroup1(4);
    EXPECT_TRUE(panel.controls().RA6CheckBox.enabled);
    panel.setTaktRadioGroup1(3);
    EXPECT_FALSE(panel.controls().RA6CheckBox.enabled);
    panel.setTaktRadioGroup1(5);
    panel.selectType(Pic16F627);  // the type change keeps it for ER
    EXPECT_TRUE(panel.controls().RA6CheckBox.enabled);

    // From the file: enabled for INTRC and ER although every other control is locked;
    // ticked only when the CLKOUT bit is set.
    const std::pair<std::uint16_t, std::pair<bool, bool>> words[] = {
        {0x3F10, {true, false}}, {0x3F11, {true, true}},   {0x3F13, {true, true}},
        {0x3F12, {true, false}}, {0x3F03, {false, false}}, {0x3F01, {false, false}},
    };
    for (auto [w, expect] : words) {
        SCOPED_TRACE(w);
        loadWord(Pic16F628, w);
        EXPECT_EQ(panel.controls().RA6CheckBox.enabled, expect.first);
        EXPECT_EQ(panel.controls().RA6CheckBox.checked, expect.second);
        EXPECT_FALSE(panel.controls().RA5CheckBox.enabled);
        EXPECT_FALSE(panel.controls().TaktRadioGroup1.enabled);
        panel.setConfigCheckBox(false);
    }

    // A 16F628 word left RA6 ticked and enabled; a word read for another family clears it.
    loadWord(Pic16F628, 0x3F31);
    panel.setConfigCheckBox(false);
    loadWord(Pic16F876_877, 0x3FFF);
    EXPECT_FALSE(panel.controls().RA6CheckBox.enabled);
    EXPECT_FALSE(panel.controls().RA6CheckBox.checked);
    EXPECT_FALSE(panel.controls().RA6CheckBox.visible);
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
        p.selectType(Pic16F876_877);
        img.HexFileLoaded = c.fileLoaded;
        img.ConfigWord = ConfigBits(0x1234);
        ConfigControls ticked = p.controls();
        ticked.ConfigCheckBox.checked = true;  // the user's click
        p.takeControls(ticked);
        ConfigEffects fx = p.ConfigCheckBoxClick();
        EXPECT_FALSE(p.controls().ConfigCheckBox.checked);
        EXPECT_EQ(fx.statusPanel1.value_or(""), c.status);
        EXPECT_EQ(fx.messageBox.value_or(""), c.message);
        EXPECT_EQ(img.ConfigWord.cell(), c.configWord);
        EXPECT_EQ(offered(p.controls()), "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD");
        EXPECT_TRUE(fx.refreshGauges);  // the type change ran again
    }
}

TEST_F(ConfigPanelTest, TypeChangeOffersTheFamilysControls)
{
    const std::pair<PicType, std::string> cases[] = {
        {Pic16F84, "Takt WDTE PWRTE CP1"},
        {Pic16F876_877, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {Pic16F870_872, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {Pic16F76_77, "Takt WDTE BODEN PWRTE CP1"},
        {Pic16F627, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CP0"},
        {Pic16F628, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CP0"},
        {Pic16F876_877, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},  // back from 16F628
        {Pic16F628A, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CPD"},
        {Pic16F873A_874A, "Takt WDTE BODEN PWRTE WRT1:0 LVP DEBUG CP1 CPD"},
        {Pic16F876A_877A, "Takt WDTE BODEN PWRTE WRT1:0 LVP DEBUG CP1 CPD"},
        {Pic16F87_88, "RA5 WDTE BODEN PWRTE WRT1:0 LVP DEBUG CP1 CPD Osc8 CCPMX FCMEN IESO"},
        {Pic16F818, "RA5 WDTE BODEN PWRTE WRT1:0 LVP DEBUG CP1 CPD Osc8 CCPMX"},
        {Pic12F629_675, "RA5 WDTE BODEN PWRTE CP1 CPD Osc8"},
        {Pic16F628, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CP0"},  // the eight modes go again
        {Pic16F630_676, "RA5 WDTE BODEN PWRTE CP1 CPD Osc8"},
        {Pic16F886_887, "RA5 WDTE PWRTE WRT1:0 LVP DEBUG CP1 CPD Osc8 FCMEN IESO BOR1:0 BOR4V"},
        {Pic16F628, "Takt1 RA5 WDTE BODEN PWRTE LVP CP1 CP0"},
        {Pic16F876A_877A, "Takt WDTE BODEN PWRTE WRT1:0 LVP DEBUG CP1 CPD"},  // "Debug OFF" is back
        {Pic16F84, "Takt WDTE PWRTE CP1"},
        {Pic16F876_877, "Takt WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},  // the box is back
    };
    for (auto [type, expect] : cases) {
        panel.selectType(type);
        EXPECT_EQ(offered(panel.controls()), expect) << name(type);
        EXPECT_EQ(chip.SelectedType, type);
    }
}

// The check boxes on view, enabled or not.
std::string shownBoxes(const ConfigControls& c)
{
    std::string s;
    const std::pair<const char*, const CheckBoxState*> boxes[] = {
        {"RA5", &c.RA5CheckBox},   {"RA6", &c.RA6CheckBox},     {"WDTE", &c.WDTECheckBox},   {"BODEN", &c.BODENCheckBox},
        {"PWRTE", &c.PWRTECheckBox}, {"WRT", &c.WRTCheckBox},   {"LVP", &c.LVPCheckBox},     {"DEBUG", &c.DEBUGCheckBox},
        {"CP1", &c.CP1CheckBox},   {"CP0", &c.CP0CheckBox},     {"CPD", &c.CPDCheckBox},     {"CCPMX", &c.CCPMXCheckBox},
        {"FCMEN", &c.FCMENCheckBox}, {"IESO", &c.IESOCheckBox}, {"BOR4V", &c.BOR4VCheckBox},
    };
    for (auto [name, box] : boxes)
        if (box->visible)
            s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

// A later type shows no box for a bit its parts lack (their include files' fields): one CP
// bit leaves no lower range. The eight older entries show what they always showed.
TEST_F(ConfigPanelTest, EachTypeShowsTheBoxesOfItsBits)
{
    const std::pair<PicType, std::string> cases[] = {
        {Pic16F84, "WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {Pic16F876_877, "WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {Pic16F76_77, "WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {Pic16F628, "RA5 RA6 WDTE BODEN PWRTE WRT LVP DEBUG CP1 CP0 CPD"},
        {Pic16F628A, "RA5 RA6 WDTE BODEN PWRTE LVP CP1 CPD"},
        {Pic16F876A_877A, "WDTE BODEN PWRTE LVP DEBUG CP1 CPD"},
        {Pic16F87_88, "RA5 WDTE BODEN PWRTE LVP DEBUG CP1 CPD CCPMX FCMEN IESO"},
        {Pic16F819, "RA5 WDTE BODEN PWRTE LVP DEBUG CP1 CPD CCPMX"},
        {Pic12F629_675, "RA5 WDTE BODEN PWRTE CP1 CPD"},
        {Pic16F630_676, "RA5 WDTE BODEN PWRTE CP1 CPD"},
        {Pic16F882, "RA5 WDTE PWRTE LVP DEBUG CP1 CPD FCMEN IESO BOR4V"},
        // No EEPROM and no CPD.
        {typeSwitchByName("16f616")->type, "RA5 WDTE PWRTE CP1 BOR4V"},
    };
    for (auto [type, expect] : cases) {
        panel.selectType(type);
        EXPECT_EQ(shownBoxes(panel.controls()), expect) << name(type);
        // The one CP bit of the later parts is the whole memory's, and the box says so.
        EXPECT_EQ(panel.controls().CP1CheckBox.caption.empty(),
                  deviceInfo(type).facts().sequences != SequenceKind::ByFields);
    }
}

// What a type shows does not depend on the type before it: a box a later type hid is back.
TEST(ConfigPanelTypeChange, EveryTypeShowsItsBoxesWhateverCameBefore)
{
    for (int to = 0; to < static_cast<int>(deviceTable().size()); ++to) {
        MemoryImage image;
        ChipState chip;
        ConfigPanel direct(image, chip);
        direct.selectType(static_cast<PicType>(to));
        for (int from = 0; from < static_cast<int>(deviceTable().size()); ++from) {
            ConfigPanel panel(image, chip);
            panel.selectType(static_cast<PicType>(from));
            panel.selectType(static_cast<PicType>(to));
            const ConfigControls& a = panel.controls();
            const ConfigControls& b = direct.controls();
            EXPECT_EQ(shownBoxes(a), shownBoxes(b)) << name(static_cast<PicType>(from)) << " to "
                                                     << name(static_cast<PicType>(to));
            EXPECT_EQ(a.CP1CheckBox.caption, b.CP1CheckBox.caption);
            EXPECT_EQ(a.CP1CheckBox.hint, b.CP1CheckBox.hint);
        }
    }
}

TEST_F(ConfigPanelTest, TypeChangeWhileConfigFromFileLeavesMarkedControlsAlone)
{
    loadWord(Pic16F876A_877A, 0x3FFF);
    ASSERT_TRUE(panel.controls().ConfigCheckBox.checked);
    EXPECT_EQ(offered(panel.controls()), "");
    EXPECT_TRUE(panel.controls().WRTComboBox.visible);

    loadWord(Pic16F876_877, 0x3FFF);
    ASSERT_TRUE(panel.controls().ConfigCheckBox.checked);
    EXPECT_EQ(offered(panel.controls()), "");

    panel.selectType(Pic16F628);
    EXPECT_EQ(offered(panel.controls()), "");
    EXPECT_TRUE(panel.controls().RA5CheckBox.visible);
    EXPECT_TRUE(panel.controls().TaktRadioGroup1.visible);
    EXPECT_FALSE(panel.controls().TaktRadioGroup.visible);

    // 16F84 disables its boxes and copies the range even now: the file protects the upper
    // range (CP1 bits 13 and 5 clear) and not the lower one.
    image.HexImage[kConfigAddress] = 0x1FDF;
    panel.selectType(Pic16F84);
    EXPECT_TRUE(panel.controls().CP1CheckBox.checked);
    EXPECT_TRUE(panel.controls().CP0CheckBox.checked);
    EXPECT_FALSE(panel.controls().CP0CheckBox.enabled);
}

TEST_F(ConfigPanelTest, SixteenF7xHidesAndUnticksTheEepromBox)
{
    tick(&ConfigControls::DATACheckBox);
    panel.selectType(Pic16F76_77);
    EXPECT_FALSE(panel.controls().DATACheckBox.visible);
    EXPECT_FALSE(panel.controls().DATACheckBox.checked);
    panel.selectType(Pic16F627);
    EXPECT_TRUE(panel.controls().DATACheckBox.visible);
    EXPECT_FALSE(panel.controls().DATACheckBox.checked);
}

TEST_F(ConfigPanelTest, LabelsFollowTheSizes)
{
    const std::tuple<PicType, const char*, const char*> cases[] = {
        {Pic16F84, "Flash-ROM:1 k", "EEPROM:64 Byte"},      {Pic16F876_877, "Flash-ROM:8 k", "EEPROM:256 Byte"},
        {Pic16F870_872, "Flash-ROM:2 k", "EEPROM:64 Byte"}, {Pic16F76_77, "Flash-ROM:8 k", "EEPROM:0 Byte"},
        {Pic16F627, "Flash-ROM:1 k", "EEPROM:128 Byte"},
    };
    for (auto [type, flash, eeprom] : cases) {
        panel.selectType(type);
        EXPECT_EQ(panel.FlashLabel(), flash) << name(type);
        EXPECT_EQ(panel.EEPROMLabel(), eeprom) << name(type);
    }
}

TEST_F(ConfigPanelTest, PickingAnEntryClearsTheVerdictsButAProgrammaticChangeDoesNot)
{
    ConfigEffects picked = panel.TypComboBoxClick();
    EXPECT_TRUE(picked.clearCodeProtectLabels);
    EXPECT_EQ(picked.statusPanel1, "");
    ConfigEffects byProgram = panel.selectType(Pic16F73_74);
    EXPECT_FALSE(byProgram.clearCodeProtectLabels);
    EXPECT_FALSE(byProgram.statusPanel1.has_value());
}

TEST_F(ConfigPanelTest, EepromProtectionFromFileSurvivesOn16F628)
{
    loadWord(Pic16F628, 0x3E7F);  // CPD down
    EXPECT_TRUE(panel.controls().CPDCheckBox.checked);
    panel.setConfigCheckBox(false);
    EXPECT_FALSE(panel.controls().CPDCheckBox.enabled);
    EXPECT_TRUE(panel.controls().CPDCheckBox.checked);
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord.cell() & 0x0100, 0);
}

TEST_F(ConfigPanelTest, TickingConfigurationLocksEveryControl)
{
    panel.selectType(Pic16F628);
    panel.setTaktRadioGroup1(4);
    ASSERT_NE(offered(panel.controls()), "");
    image.HexImage[kConfigAddress] = 0x3F02;  // HS: RA6 stays locked too
    image.HexFileLoaded = true;
    click(&C::ConfigCheckBox);
    EXPECT_EQ(offered(panel.controls()), "");
    EXPECT_FALSE(panel.controls().RA6CheckBox.enabled);
    EXPECT_EQ(panel.controls().TaktRadioGroup1.itemIndex, 2);
}

}  // namespace
}  // namespace kolbrix

namespace kolbrix {
namespace {

// One type of each configuration layout, in the family order.
std::vector<PicType> oneTypePerLayout()
{
    std::vector<PicType> types;
    for (const DeviceInfo& d : deviceTable())
        if (std::ranges::none_of(types, [&](PicType t) { return deviceInfo(t).family == d.family; }))
            types.push_back(d.type);
    return types;
}

// A panel that read a word keeps its controls across a type change only where the new type
// reads nothing the old one did not read from the same bits (from the families' tables):
// 16F87x to 16F84 (CP at 13:12/5:4, PWRTE, WDTE, FOSC1:0) and 16F87/88 to 16F818/819 (the
// same first word; the 818/819 have no second). The other way each has more to read. The
// 16F7x and 16F72 have one word.
bool keepsTheControls(PicFamily from, PicFamily to)
{
    using enum PicFamily;
    // The 16F785's and 12F683 family's bits all sit where the 16F88x's and 16F91x's first
    // word has them, and the two have the same word; the 16F7x and 16F72 have one word. The
    // 12F635's is theirs with WURE at bit 12, where the others have DEBUG, LVP or nothing. The
    // 12F61x's IOSCFS is where their CPD is.
    const bool word683 = to == F785 || to == F683;
    return from == to || (from == F87x && to == F84) || (from == F88 && to == F81x)
        || ((from == F88x || from == F91x || from == F785 || from == F683 || from == F635) && word683)
        || (from == F7x && to == F72) || (from == F72 && to == F7x);
}

// What a burn writes after the panel shows a file's word on `type`, "Configuration" then
// cleared: both words, the second where the type has one.
std::pair<int, int> burntWords(PicType type, std::uint16_t word, std::optional<PicType> listedFirst = std::nullopt)
{
    MemoryImage image;
    ChipState chip;
    ConfigPanel panel{image, chip};
    panel.selectType(listedFirst.value_or(type));
    image.HexImage[kConfigAddress] = word;
    image.HexFileLoaded = true;
    static_cast<void>(panel.setConfigCheckBox(true));
    if (listedFirst)
        static_cast<void>(panel.selectType(type));
    static_cast<void>(panel.setConfigCheckBox(false));
    panel.SetConfiguration();
    return {image.ConfigWord.cell(), BuildConfigWord2(type, panel.controls()) ? image.ConfigWord2.cell() : -1};
}

// A file loaded with the list on one type, then the type changed (the list, Autodetect):
// where the layouts differ the burn writes the file's word as the new type reads it, as if
// the file had been loaded there; the controls read in the old layout are not kept.
TEST(ConfigPanelTypeChange, EveryPairOfLayoutsBurnsTheFilesWordAsTheNewTypeReadsIt)
{
    for (PicType from : oneTypePerLayout())
        for (PicType to : oneTypePerLayout())
            for (std::uint16_t word : {0x3FC4, 0x0155, 0x2AAA, 0x3F70}) {
                SCOPED_TRACE(name(from) + " -> " + name(to) + " word " + std::to_string(word));
                if (keepsTheControls(deviceInfo(from).family, deviceInfo(to).family))
                    continue;
                EXPECT_EQ(burntWords(to, word, from), burntWords(to, word));
            }
}

// Where the layouts agree the type change keeps the controls, a tick by hand included; where
// they do not, a panel that read a file's word shows that word again, while one that holds
// only the form's state and the user's ticks keeps them on every type.
TEST(ConfigPanelTypeChange, SettingsByHandStayWhereTheyMeanTheSameBits)
{
    for (PicType from : oneTypePerLayout())
        for (PicType to : oneTypePerLayout()) {
            SCOPED_TRACE(name(from) + " -> " + name(to));
            MemoryImage image;
            ChipState chip;
            ConfigPanel panel{image, chip};
            panel.selectType(from);
            image.HexImage[kConfigAddress] = 0x3FFF;  // watchdog on
            image.HexFileLoaded = true;
            static_cast<void>(panel.setConfigCheckBox(true));
            static_cast<void>(panel.setConfigCheckBox(false));
            ConfigControls c = panel.controls();
            c.WDTECheckBox.checked = false;  // by hand
            panel.takeControls(c);
            static_cast<void>(panel.selectType(to));
            EXPECT_EQ(panel.controls().WDTECheckBox.checked,
                      !keepsTheControls(deviceInfo(from).family, deviceInfo(to).family));

            ConfigPanel fresh{image, chip};
            fresh.selectType(from);
            ConfigControls byHand = fresh.controls();
            byHand.WDTECheckBox.checked = !byHand.WDTECheckBox.checked;
            fresh.takeControls(byHand);
            static_cast<void>(fresh.selectType(to));
            EXPECT_EQ(fresh.controls().WDTECheckBox.checked, byHand.WDTECheckBox.checked);
        }
}

// No file any more (a reload failed): the erased word, as on a chip nothing configured.
TEST(ConfigPanelTypeChange, WithoutAFileTheErasedWordIsShown)
{
    MemoryImage image;
    ChipState chip;
    ConfigPanel panel{image, chip};
    panel.selectType(Pic16F84);
    image.HexImage[kConfigAddress] = 0x3FC4;
    image.HexFileLoaded = true;
    static_cast<void>(panel.setConfigCheckBox(true));
    image.ClearHexImage();
    image.HexFileLoaded = false;
    static_cast<void>(panel.selectType(Pic12F629_675));
    panel.SetConfiguration();
    EXPECT_EQ(image.ConfigWord.cell(), burntWords(Pic12F629_675, 0x3FFF).first);
}

// The case that was seen: a 12F675 file (INTOSC I/O, watchdog off) loaded with the list on
// 16F84/84A, then Autodetect, "Configuration" cleared and only CP ticked.
TEST(ConfigPanelTypeChange, A12F675FileAfterAutodetectBurnsItsBitsWithCp)
{
    MemoryImage image;
    ChipState chip;
    ConfigPanel panel{image, chip};
    panel.selectType(Pic16F84);
    image.HexImage[kConfigAddress] = 0x3FC4;
    image.HexFileLoaded = true;
    static_cast<void>(panel.setConfigCheckBox(true));
    static_cast<void>(panel.selectType(Pic12F629_675));
    EXPECT_FALSE(panel.controls().WDTECheckBox.checked);
    EXPECT_EQ(panel.controls().OscComboBox.itemIndex, 4);  // INTOSC/IO
    static_cast<void>(panel.setConfigCheckBox(false));
    panel.setCP1CheckBox(true);
    panel.SetConfiguration();
    // Bits 8:0 of the file with CP (bit 7) clear; 13:12 stay 11 for the chip's own.
    EXPECT_EQ(image.ConfigWord.cell(), 0x3144);
}

}  // namespace
}  // namespace kolbrix
