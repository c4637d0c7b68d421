#pragma once

// The configuration word and the controls of the group "PIC-Setup", without widgets: the
// main window draws ConfigPanel's state on its controls, hands the user's changes back, and
// calls the handlers here in place of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text_catalogue.h"
#include "chip/device_table.h"
#include "chip/panel_layout.h"
#include "image/memory_image.h"

namespace kolbrix {

struct CheckBoxState {
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::string_view caption{};  // empty: the form's
    std::string_view hint{};  // the tooltip; empty: the form's
    std::string_view place{};  // the form's control in whose place it stands; empty: its own
    bool operator==(const CheckBoxState&) const = default;
};

struct RadioGroupState {
    int itemIndex = 1;  // -1: no item selected
    bool enabled = true;
    bool visible = true;
    const ItemTexts* items = nullptr;  // nullptr: the form's captions
    std::string_view place{};  // the form's control in whose place it stands; empty: its own
    bool operator==(const RadioGroupState&) const = default;
};

// Every control the configuration logic reads or sets, in its design state.
struct ConfigControls {
    RadioGroupState TaktRadioGroup{1, true, true};  // LP, XT, HS, RC
    RadioGroupState TaktRadioGroup1{1, true, false};  // LP, XT, HS, EC, INTRC, ER (16F62x)
    // WRT1:WRT0 of the 16F87xA in place of "ProgMem Write Enable"; the item is the bits' value.
    RadioGroupState WRTComboBox{3, true, false};
    // FOSC2:FOSC0 of the parts with eight modes, a drop-down; the item is the bits' value.
    RadioGroupState OscComboBox{1, true, false};
    CheckBoxState CCPMXCheckBox{false, true, false};  // "CCP1 = RB3": CCPMX clear
    // FCMEN and IESO: the 16F87/88's second word, the 16F88x's first.
    CheckBoxState FCMENCheckBox{false, true, false};  // "Fail-Safe Clock"
    CheckBoxState IESOCheckBox{false, true, false};  // "Two-Speed Start"
    // BOREN1:BOREN0 of the 16F88x in place of "Brown out Reset enable"; the item is the bits.
    RadioGroupState BORComboBox{3, true, false};
    CheckBoxState BOR4VCheckBox{false, true, false};  // "BOR 4,0 V": BOR4V of the second word
    CheckBoxState RA5CheckBox{false, true, false};  // "RA5 = MCLR"
    CheckBoxState RA6CheckBox{false, false, false};  // "RA6 = CLKOUT"
    CheckBoxState WDTECheckBox;  // "Watchdog on"
    CheckBoxState BODENCheckBox;  // "Brown out Reset enable"
    CheckBoxState PWRTECheckBox;  // "Power up Timer OFF"
    CheckBoxState WRTCheckBox;  // "ProgMem Write Enable"
    CheckBoxState LVPCheckBox;  // "LV-Programming enable"
    CheckBoxState DEBUGCheckBox{true, true, true};  // "Debug OFF"
    CheckBoxState CP1CheckBox;  // "oberer Bereich"
    CheckBoxState CP0CheckBox;  // "unterer Bereich"
    CheckBoxState CPDCheckBox;  // "Data-EEPROM"
    CheckBoxState ConfigCheckBox;  // "Configuration": the word comes from the file
    // "incl. DataEEProm": the type change hides and unticks it; its click handler belongs to
    // the HEX reader and does nothing for a box that gets unticked.
    CheckBoxState DATACheckBox;
    bool operator==(const ConfigControls&) const = default;
};

inline constexpr std::string_view kNoConfigInFileText = txNoop("keine Config einstellung im HEX-File enthalten");
// The message box says it without the last word.
inline constexpr std::string_view kNoConfigInFileBoxText = txNoop("keine Config einstellung im HEX-File");
inline constexpr std::string_view kNoHexFileText = txNoop("kein HEX-File geladen");

// ---- Bit layout ------------------------------------------------------------------------

// The panel of a type's family, from the parts file.
const PanelLayout& configLayout(PicType type);

// Oscillator of the 16F62x (the bits of w AND 0x13). An item outside 0-5 gives 0.
std::uint16_t OscillatorBits62x(int item, bool ra6ClkOut);
int OscillatorItem62x(std::uint16_t word);

// Oscillator of the parts with eight modes: the item is FOSC2:0, FOSC2 at fosc2Bit.
std::uint16_t OscillatorBits8(int item, std::uint16_t fosc2Bit);
int OscillatorItem8(std::uint16_t word, std::uint16_t fosc2Bit);

// The captions of TaktRadioGroup1, OscComboBox, WRTComboBox and BORComboBox for a type;
// nullptr: the form's own.
const ItemTexts* OscillatorItems(PicType type);
const ItemTexts* EightModeItems(PicType type);
const ItemTexts* WriteRangeItems(PicType type);
const ItemTexts* BrownOutItems(PicType type);
// The caption of RA5CheckBox where MCLR is another pin; empty: the form's "RA5 = MCLR".
std::string_view MclrCaption(PicType type);

// The word SetConfiguration builds for a type. Disabled boxes count with their tick.
ConfigBits BuildConfigWord(PicType type, const ConfigControls& controls);
// The second word (0x2008), for the types that have one.
std::optional<ConfigBits> BuildConfigWord2(PicType type, const ConfigControls& controls);

// ---- Type change -----------------------------------------------------------------------

// Applies a panel's rules to the controls, as the type change does.
void ApplyTypeChange(const PanelLayout& layout, ConfigControls& controls);

// "Flash-ROM:8 k", "EEPROM:256 Byte"
std::string FlashLabelText(ProgramAddress lastProgramAddress);
std::string EepromLabelText(DataAddress lastDataAddress);

// ---- The handlers ----------------------------------------------------------------------

// What a handler asks of the window beyond the control states.
struct ConfigEffects {
    std::optional<std::string> statusPanel1;  // new text of status panel 1
    std::optional<std::string> messageBox;  // a box to show (verdicts in boxes only)
    bool clearCodeProtectLabels = false;  // FCPLabel and ECPLabel captions := ""
    bool refreshGauges = false;  // the memory-use gauges follow new sizes
};

// Model of the configuration part of the main window. A user's click is passed on by
// handing the widgets' new state to takeControls and calling the control's handler; a
// handler that sets a control from code runs that control's handler when the state changes,
// as the widgets would.
class ConfigPanel {
public:
    // verdictsInBoxes: a file without a configuration word is said in a message box, and
    // taking the controls from the file leaves ConfigWord alone; else status panel 1 says it
    // and ConfigWord takes the file's cell, absent or not.
    ConfigPanel(MemoryImage& image, ChipState& chip, bool verdictsInBoxes = false);

    const ConfigControls& controls() const { return controls_; }
    PicType type() const { return type_; }  // the entry of the type list
    const std::string& FlashLabel() const { return FlashLabel_; }
    const std::string& EEPROMLabel() const { return EEPROMLabel_; }

    // The controls as the user left them, before the handler of the one clicked runs.
    void takeControls(const ConfigControls& controls) { controls_ = controls; }
    // Applies the current type again: chip sizes, controls, labels.
    ConfigEffects TypComboBoxChange();
    // The user picked an entry: clears the "codeprotected" markers and status panel 1.
    ConfigEffects TypComboBoxClick();
    // ConfigWord (and ConfigWord2 where the type has it) := the words of the controls.
    void SetConfiguration();
    // ConfigWord := the file's word, controls from it and from the file's second word.
    ConfigEffects UpdateConfigButtons();
    ConfigEffects ConfigCheckBoxClick();
    void CP1CheckBoxClick();
    void TaktRadioGroup1Click();
    // "incl. DataEEProm": stays ticked only while the image holds EEPROM data.
    void DATACheckBoxClick();

    // A type selection: the type, then the type change.
    ConfigEffects selectType(PicType type);
    // Setting controls from code; the handler runs when the state changes.
    ConfigEffects setConfigCheckBox(bool checked);
    void setCP1CheckBox(bool checked);
    void setTaktRadioGroup1(int item);
    // "incl. DataEEProm" set from outside, without its handler; only types with EEPROM have it.
    void setDataEeprom(bool on);
    // A second word given by hand (--config2): its boxes read it now and at every later
    // read of the file, which no longer has a say in it.
    void setConfigWord2(ConfigBits word);

private:
    void typeChange(ConfigEffects& fx);
    void updateConfigButtons(ConfigEffects& fx);
    void configCheckBoxClick(ConfigEffects& fx);
    void setConfigCheckBox(bool checked, ConfigEffects& fx);
    void setBox(CheckBoxState ConfigControls::*box, bool checked);
    void readWord2(std::uint16_t w);
    // The controls from a first word (and the second word as a load gives it), in the
    // type's layout.
    void readWord(std::uint16_t w);

    MemoryImage& image_;
    ChipState& chip_;
    bool verdictsInBoxes_;
    ConfigControls controls_;
    PicType type_ = PicType::Pic16F84;
    // The layout in which the controls last read a word; nothing while they hold only the
    // form's state and the user's ticks.
    const PanelLayout* readInPanel_ = nullptr;
    std::optional<ConfigBits> givenWord2_;
    std::string FlashLabel_ = "Flash-ROM";
    std::string EEPROMLabel_ = "EEPROM";
};

}  // namespace kolbrix
