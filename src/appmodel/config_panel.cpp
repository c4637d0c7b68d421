#include "appmodel/config_panel.h"

#include <utility>

#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

using C = ConfigControls;

constexpr std::uint16_t kErasedConfigWord = 0x3FFF;

// The panel's controls by their place in PanelControl: the choices first, then the boxes.
constexpr RadioGroupState C::*kChoices[] = {
    &C::TaktRadioGroup, &C::TaktRadioGroup1, &C::WRTComboBox, &C::OscComboBox, &C::BORComboBox,
};
constexpr CheckBoxState C::*kBoxes[] = {
    &C::BOR4VCheckBox, &C::CCPMXCheckBox, &C::FCMENCheckBox, &C::IESOCheckBox,  &C::RA5CheckBox, &C::RA6CheckBox,
    &C::CP0CheckBox,   &C::CPDCheckBox,   &C::DEBUGCheckBox, &C::WRTCheckBox,   &C::LVPCheckBox, &C::BODENCheckBox,
    &C::DATACheckBox,  &C::CP1CheckBox,   &C::WDTECheckBox,  &C::PWRTECheckBox,
};
static_assert(std::size(kChoices) + std::size(kBoxes) == kPanelControlCount);
constexpr std::size_t kFirstBox = static_cast<std::size_t>(PanelControl::BOR4VCheckBox);
static_assert(kFirstBox == std::size(kChoices));

CheckBoxState C::*boxOf(PanelControl c) { return kBoxes[static_cast<std::size_t>(c) - kFirstBox]; }

// Where a control finds its bits in a layout: the word (1 or 2) and the rule; nothing where
// the layout has no bits for it.
struct BoxReading {
    int word;
    std::uint16_t readMask;
    bool activeLow;
    bool operator==(const BoxReading&) const = default;
};
std::optional<BoxReading> readingOf(const PanelLayout& layout, PanelControl box)
{
    for (const PanelBit& bit : layout.bits)
        if (bit.box == box)
            return BoxReading{1, bit.readMask, bit.activeLow};
    for (const PanelBit& bit : layout.bits2)
        if (bit.box == box)
            return BoxReading{2, bit.readMask, bit.activeLow};
    return std::nullopt;
}

// Which bits the choices read: four modes (FOSC1:0), six (with RA6), eight (FOSC2's bit), the
// write ranges (the word that holds them) and the brown-out modes; 0 where a layout has none.
struct ChoiceReadings {
    int fourModes;
    int sixModes;
    std::uint16_t eightModes;
    int writeRanges;
    int brownOutModes;
};
ChoiceReadings choicesOf(const PanelLayout& l)
{
    return {l.oscillator == OscillatorModes::Four ? 1 : 0, l.oscillator == OscillatorModes::Six ? 1 : 0, l.fosc2Bit,
            l.writeRangeWord, l.brownOutShift};
}

// Controls that read a word in layout `was` show the same word in layout `now` when every
// control `now` reads was read from the same bits: nothing left over from another type.
bool readsTheSame(const PanelLayout& was, const PanelLayout& now)
{
    for (const std::vector<PanelBit>* rules : {&now.bits, &now.bits2})
        for (const PanelBit& bit : *rules)
            if (readingOf(was, bit.box) != readingOf(now, bit.box))
                return false;
    const ChoiceReadings x = choicesOf(was);
    const ChoiceReadings y = choicesOf(now);
    const auto same = [](auto p, auto q) { return q == 0 || p == q; };
    return same(x.fourModes, y.fourModes) && same(x.sixModes, y.sixModes) && same(x.eightModes, y.eightModes)
        && same(x.writeRanges, y.writeRanges) && same(x.brownOutModes, y.brownOutModes);
}

// w AND 0x13 for the items of TaktRadioGroup1, without and with "RA6 = CLKOUT".
constexpr std::uint16_t kOsc62x[6][2] = {
    {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03}, {0x10, 0x11}, {0x12, 0x13},
};

using V = Visibility;
using E = Enabling;
using T = Ticking;

// Items 4 and 5 are the ones whose two columns in kOsc62x differ, so RA6CheckBox has a say in the
// word just for them.
bool intOscSelected(const ConfigControls& c) { return c.TaktRadioGroup1.itemIndex > 3; }

std::uint16_t writeRangeBits(const PanelLayout& layout, const ConfigControls& c)
{
    return c.WRTComboBox.itemIndex < 0 ? 0
                                       : static_cast<std::uint16_t>((c.WRTComboBox.itemIndex & 3) << layout.writeRangeShift);
}

std::uint16_t boxBits(const std::vector<PanelBit>& bits, const ConfigControls& c)
{
    std::uint16_t word = 0;
    for (const PanelBit& bit : bits)
        if ((c.*boxOf(bit.box)).checked != bit.activeLow)
            word |= bit.setMask;
    return word;
}

template <class Control>
void applyRule(const ControlRule& rule, Control& control, const ConfigControls& all)
{
    if (rule.visible != V::Keep)
        control.visible = rule.visible == V::Show;
    control.place = rule.place ? panelControlName(*rule.place) : std::string_view{};
    switch (all.ConfigCheckBox.checked ? rule.fromFile : rule.manual) {
    case E::Keep: break;
    case E::Enable: control.enabled = true; break;
    case E::Disable: control.enabled = false; break;
    case E::EnableForIntOsc: control.enabled = intOscSelected(all); break;
    }
}

// Writes the tick directly, without a click handler. CopyCP1 can rely on its source because
// CP1CheckBox has no rule in a row and so stays as it is while the row is applied.
void applyTick(const ControlRule& rule, CheckBoxState& box, const ConfigControls& all)
{
    // Unticking "incl. DataEEProm" runs its handler, which leaves a clear box alone.
    if (rule.tick == T::Clear)
        box.checked = false;
    else if (rule.tick == T::CopyCP1)
        box.checked = all.CP1CheckBox.checked;
}

}  // namespace

const PanelLayout& configLayout(PicType type) { return *deviceInfo(type).panel; }

const ItemTexts* OscillatorItems(PicType type) { return configLayout(type).oscillatorItems; }

const ItemTexts* EightModeItems(PicType type) { return configLayout(type).eightModeItems; }

const ItemTexts* WriteRangeItems(PicType type)
{
    return configLayout(type).writeRangeItems(deviceInfo(type).programWords);
}

const ItemTexts* BrownOutItems(PicType type) { return configLayout(type).brownOutItems; }

std::string_view MclrCaption(PicType type) { return deviceInfo(type).mclrCaption; }

// The range check keeps the item inside kOsc62x, and -1 for no selection comes out as 0, the bits
// of item 0. Item 4 gives 0x10, or 0x11 with RA6 as CLKOUT; item 5 gives 0x12 or 0x13.
std::uint16_t OscillatorBits62x(int item, bool ra6ClkOut)
{
    if (item < 0 || item > 5)
        return 0;
    return kOsc62x[item][ra6ClkOut ? 1 : 0];
}

// The mask leaves bits 4, 1 and 0, so v is 0 to 3 or 0x10 to 0x13. The low four values are the
// item itself; 0x10 and 0x11 both give 4, 0x12 and 0x13 both give 5. The CLKOUT choice is lost
// here and has to be read from the word separately, as updateConfigButtons does.
int OscillatorItem62x(std::uint16_t word)
{
    const int v = word & 0x13;
    if (v <= 0x03)
        return v;
    return v <= 0x11 ? 4 : 5;
}

// Splits the item because FOSC2 need not lie next to FOSC1:0. Item 6 becomes 0x12 with fosc2Bit
// 0x0010, but 0x06 with 0x0004. An item out of range gives 0, which is also the result for item 0.
std::uint16_t OscillatorBits8(int item, std::uint16_t fosc2Bit)
{
    if (item < 0 || item > 7)
        return 0;
    return static_cast<std::uint16_t>((item & 3) | ((item & 4) != 0 ? fosc2Bit : 0));
}

// The inverse of OscillatorBits8: 0x12 with fosc2Bit 0x0010 gives 2 | 4 = 6. The other bits of the
// word are masked out, so the whole configuration word can be passed in.
int OscillatorItem8(std::uint16_t word, std::uint16_t fosc2Bit)
{
    return (word & 3) | ((word & fosc2Bit) != 0 ? 4 : 0);
}

ConfigBits BuildConfigWord(PicType type, const ConfigControls& controls)
{
    const PanelLayout& layout = configLayout(type);
    std::uint16_t word = layout.base | boxBits(layout.bits, controls);
    if (layout.writeRangeWord == 1)
        word |= writeRangeBits(layout, controls);
    if (layout.brownOutShift != 0 && controls.BORComboBox.itemIndex >= 0)
        word |= static_cast<std::uint16_t>((controls.BORComboBox.itemIndex & 3) << layout.brownOutShift);
    switch (layout.oscillator) {
    case OscillatorModes::Eight: word |= OscillatorBits8(controls.OscComboBox.itemIndex, layout.fosc2Bit); break;
    case OscillatorModes::Six:
        word |= OscillatorBits62x(controls.TaktRadioGroup1.itemIndex, controls.RA6CheckBox.checked);
        break;
    case OscillatorModes::Four:
        if (controls.TaktRadioGroup.itemIndex >= 0)
            word |= static_cast<std::uint16_t>(controls.TaktRadioGroup.itemIndex & 3);
        break;
    }
    return ConfigBits(word);
}

std::optional<ConfigBits> BuildConfigWord2(PicType type, const ConfigControls& controls)
{
    const PanelLayout& layout = configLayout(type);
    if (!layout.hasSecondWord())
        return std::nullopt;
    std::uint16_t word = layout.base2 | boxBits(layout.bits2, controls);
    if (layout.writeRangeWord == 2)
        word |= writeRangeBits(layout, controls);
    return ConfigBits(word);
}

void ApplyTypeChange(const PanelLayout& layout, ConfigControls& c)
{
    for (std::size_t i = 0; i < std::size(kChoices); ++i)
        applyRule(layout.rules[i], c.*kChoices[i], c);
    for (std::size_t i = kFirstBox; i < static_cast<std::size_t>(kFirstUntouchedControl); ++i) {
        CheckBoxState& box = c.*kBoxes[i - kFirstBox];
        applyRule(layout.rules[i], box, c);
        applyTick(layout.rules[i], box, c);
        box.caption = layout.rules[i].captionText();
        box.hint = layout.rules[i].hintText();
    }
}

// The last address plus one is the size in words: 0x1FFF gives 8192 / 1024 = 8. The division drops
// the remainder, so a size that is not a multiple of 1024 is rounded down.
std::string FlashLabelText(ProgramAddress lastProgramAddress)
{
    return "Flash-ROM:" + std::to_string((lastProgramAddress.value() + 1) / 1024) + " k";
}

std::string EepromLabelText(DataAddress lastDataAddress)
{
    return tx("EEPROM:%1 Byte", std::to_string(lastDataAddress.value() + 1));
}

// ---- ConfigPanel -----------------------------------------------------------------------

ConfigPanel::ConfigPanel(MemoryImage& image, ChipState& chip, bool verdictsInBoxes)
    : image_(image), chip_(chip), verdictsInBoxes_(verdictsInBoxes)
{
}

// The public handlers start with an empty ConfigEffects and call a private overload that fills it.
// Handlers that trigger one another must use the private ones, or the requests of the inner
// handler would be lost.
ConfigEffects ConfigPanel::TypComboBoxChange()
{
    ConfigEffects fx;
    typeChange(fx);
    return fx;
}

// The empty string is a value, so the window clears the panel; an unset optional would leave its
// text standing. The type itself is not changed here, that is the part of selectType and
// TypComboBoxChange.
ConfigEffects ConfigPanel::TypComboBoxClick()
{
    ConfigEffects fx;
    fx.clearCodeProtectLabels = true;
    fx.statusPanel1 = "";
    return fx;
}

// For a type without a second word ConfigWord2 keeps whatever it held before.
void ConfigPanel::SetConfiguration()
{
    image_.ConfigWord = BuildConfigWord(type_, controls_);
    if (const auto word2 = BuildConfigWord2(type_, controls_))
        image_.ConfigWord2 = *word2;
}

ConfigEffects ConfigPanel::UpdateConfigButtons()
{
    ConfigEffects fx;
    updateConfigButtons(fx);
    return fx;
}

ConfigEffects ConfigPanel::ConfigCheckBoxClick()
{
    ConfigEffects fx;
    configCheckBoxClick(fx);
    return fx;
}

void ConfigPanel::CP1CheckBoxClick()
{
    // As the type change has it: where "unterer Bereich" copies "oberer Bereich", it follows.
    if (configLayout(type_).rule(PanelControl::CP0CheckBox).tick == Ticking::CopyCP1)
        controls_.CP0CheckBox.checked = controls_.CP1CheckBox.checked;
}

void ConfigPanel::TaktRadioGroup1Click() { controls_.RA6CheckBox.enabled = intOscSelected(controls_); }

void ConfigPanel::DATACheckBoxClick()
{
    if (controls_.DATACheckBox.checked && !image_.AnyDataPresent(chip_.eepromBytes()))
        controls_.DATACheckBox.checked = false;
}

// The image is not asked, so the tick can be set before there is any data. On a type without
// EEPROM the call changes nothing, not even for false.
void ConfigPanel::setDataEeprom(bool on)
{
    if (chip_.hasEeprom())
        controls_.DATACheckBox.checked = on;
}

// The word is read with the layout of the present type. After a later type change the boxes are
// not read again until the next updateConfigButtons, which takes the stored word.
void ConfigPanel::setConfigWord2(ConfigBits word)
{
    givenWord2_ = word;
    readWord2(word.value());
}

void ConfigPanel::readWord2(std::uint16_t w)
{
    const PanelLayout& layout = configLayout(type_);
    for (const PanelBit& bit : layout.bits2) {
        const bool bitsSet = (w & bit.readMask) != 0;
        (controls_.*boxOf(bit.box)).checked = bit.activeLow ? !bitsSet : bitsSet;
    }
    if (layout.writeRangeWord == 2)
        controls_.WRTComboBox.itemIndex = (w >> layout.writeRangeShift) & 3;
}

// The type must be stored first, because the type change takes everything from type_.
ConfigEffects ConfigPanel::selectType(PicType type)
{
    type_ = type;
    return TypComboBoxChange();
}

ConfigEffects ConfigPanel::setConfigCheckBox(bool checked)
{
    ConfigEffects fx;
    setConfigCheckBox(checked, fx);
    return fx;
}

void ConfigPanel::setCP1CheckBox(bool checked)
{
    // With an unchanged tick CP0CheckBox is not touched either, even where the two boxes differ.
    if (controls_.CP1CheckBox.checked == checked)
        return;
    controls_.CP1CheckBox.checked = checked;
    CP1CheckBoxClick();
}

void ConfigPanel::setTaktRadioGroup1(int item)
{
    if (controls_.TaktRadioGroup1.itemIndex == item)
        return;
    controls_.TaktRadioGroup1.itemIndex = item;
    TaktRadioGroup1Click();
}

void ConfigPanel::typeChange(ConfigEffects& fx)
{
    chip_.applyType(type_);
    // Controls read from a word in another layout would stand for other bits here: the
    // panel shows the file's word in this type's layout, or the erased word, and a burn
    // writes what it shows. Ticks set by hand mean what their captions say on any type.
    if (readInPanel_ && !readsTheSame(*readInPanel_, configLayout(type_)))
        readWord(IsPresent(image_.HexImage, kConfigAddress) ? image_.HexImage[kConfigAddress] : kErasedConfigWord);
    const PanelLayout& layout = configLayout(type_);
    ApplyTypeChange(layout, controls_);
    controls_.TaktRadioGroup1.items = OscillatorItems(type_);
    controls_.WRTComboBox.items = WriteRangeItems(type_);
    controls_.OscComboBox.items = EightModeItems(type_);
    controls_.BORComboBox.items = BrownOutItems(type_);
    controls_.RA5CheckBox.caption = MclrCaption(type_);
    // Where "unterer Bereich" is hidden, one bit protects all of the program memory.
    const bool wholeMemory = layout.rule(PanelControl::CP0CheckBox).visible == Visibility::Hide;
    controls_.CP1CheckBox.caption = wholeMemory ? tx("Programmspeicher") : "";
    controls_.CP1CheckBox.hint = wholeMemory ? tx("den ganzen Programmspeicher schützen") : "";
    FlashLabel_ = FlashLabelText(chip_.LastProgramAddress);
    EEPROMLabel_ = EepromLabelText(chip_.LastDataAddress);
    fx.refreshGauges = true;
}

void ConfigPanel::setBox(CheckBoxState ConfigControls::*box, bool checked)
{
    // Of the boxes read back, only "oberer Bereich" has a handler of its own.
    if (box == &ConfigControls::CP1CheckBox)
        setCP1CheckBox(checked);
    else
        (controls_.*box).checked = checked;
}

void ConfigPanel::updateConfigButtons(ConfigEffects& fx)
{
    const std::uint16_t w = image_.HexImage[kConfigAddress];
    if (!verdictsInBoxes_)
        image_.ConfigWord = ConfigCell::fromCell(w);

    if (!IsPresent(image_.HexImage, kConfigAddress)) {
        if (verdictsInBoxes_) {
            setConfigCheckBox(false, fx);
            fx.messageBox = std::string(tx(image_.HexFileLoaded ? kNoConfigInFileBoxText : kNoHexFileText));
        } else {
            fx.statusPanel1 = std::string(tx(image_.HexFileLoaded ? kNoConfigInFileText : kNoHexFileText));
            setConfigCheckBox(false, fx);
        }
        return;
    }

    readWord(w);
}

void ConfigPanel::readWord(std::uint16_t w)
{
    const PanelLayout& layout = configLayout(type_);
    readInPanel_ = &layout;
    for (const PanelBit& bit : layout.bits) {
        const bool bitsSet = (w & bit.readMask) != 0;
        setBox(boxOf(bit.box), bit.activeLow ? !bitsSet : bitsSet);
    }

    if (layout.writeRangeWord == 1)
        controls_.WRTComboBox.itemIndex = (w >> layout.writeRangeShift) & 3;
    if (layout.brownOutShift != 0)
        controls_.BORComboBox.itemIndex = (w >> layout.brownOutShift) & 3;
    // The second word: a given one, else the file's, else the erased word a burn leaves.
    if (givenWord2_)
        readWord2(givenWord2_->value());
    else
        readWord2(IsPresent(image_.HexImage, kConfig2Address) ? image_.HexImage[kConfig2Address] : kErasedConfigWord);

    int v;
    if (layout.oscillator == OscillatorModes::Eight)
        controls_.OscComboBox.itemIndex = OscillatorItem8(w, layout.fosc2Bit);
    if (layout.oscillator == OscillatorModes::Six) {
        v = w & 0x13;
        setTaktRadioGroup1(OscillatorItem62x(w));
    } else {
        v = w & 3;
        controls_.TaktRadioGroup.itemIndex = v;
    }
    controls_.RA6CheckBox.enabled = v > 3;
    controls_.RA6CheckBox.checked = (v & 0x11) == 0x11;
}

void ConfigPanel::configCheckBoxClick(ConfigEffects& fx)
{
    const bool manual = !controls_.ConfigCheckBox.checked;
    controls_.TaktRadioGroup.enabled = manual;
    controls_.TaktRadioGroup1.enabled = manual;
    controls_.WRTComboBox.enabled = manual;
    controls_.OscComboBox.enabled = manual;
    controls_.BORComboBox.enabled = manual;
    // Everything is enabled or disabled alike first, and the type's row narrows it afterwards. On
    // the F7x, for example, LVPCheckBox is enabled here and disabled again by kManualOff; in the
    // reverse order it would stay usable. DATACheckBox is not in the list, since it has no bit in
    // the word.
    for (CheckBoxState* box :
         {&controls_.CCPMXCheckBox, &controls_.FCMENCheckBox, &controls_.IESOCheckBox, &controls_.BOR4VCheckBox,
          &controls_.WDTECheckBox, &controls_.PWRTECheckBox, &controls_.CP0CheckBox, &controls_.CP1CheckBox,
          &controls_.CPDCheckBox, &controls_.DEBUGCheckBox, &controls_.WRTCheckBox, &controls_.LVPCheckBox,
          &controls_.BODENCheckBox, &controls_.RA5CheckBox, &controls_.RA6CheckBox})
        box->enabled = manual;

    // Going back to manual does not restore earlier settings: the values read from the file remain
    // as the starting point for changes by hand.
    if (manual)
        typeChange(fx);
    else
        updateConfigButtons(fx);  // may untick the box and so come back here
}

void ConfigPanel::setConfigCheckBox(bool checked, ConfigEffects& fx)
{
    // This test also keeps a file without a configuration word from running the click handler when
    // the box is already clear.
    if (controls_.ConfigCheckBox.checked == checked)
        return;
    controls_.ConfigCheckBox.checked = checked;
    configCheckBoxClick(fx);
}

}  // namespace kolbrix
