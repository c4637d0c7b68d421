#pragma once
// The group "PIC-Setup" as a family's configuration word wants it: which control stands for
// which bits, which controls the type change shows, enables and ticks, and the captions of the
// choices. The rows come from the parts file's [panel.NAME] blocks; the window's model applies
// them without asking which family it has.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/text_catalogue.h"

namespace kolbrix {

// The controls of "PIC-Setup" by the names of the window's form.
enum class PanelControl : std::uint8_t {
    TaktRadioGroup,
    TaktRadioGroup1,
    WRTComboBox,
    OscComboBox,
    BORComboBox,
    BOR4VCheckBox,
    CCPMXCheckBox,
    FCMENCheckBox,
    IESOCheckBox,
    RA5CheckBox,
    RA6CheckBox,
    CP0CheckBox,
    CPDCheckBox,
    DEBUGCheckBox,
    WRTCheckBox,
    LVPCheckBox,
    BODENCheckBox,
    DATACheckBox,
    // Never touched by the type change.
    CP1CheckBox,
    WDTECheckBox,
    PWRTECheckBox,
};
inline constexpr std::size_t kPanelControlCount = 21;
// The controls before this one have a type-change rule.
inline constexpr PanelControl kFirstUntouchedControl = PanelControl::CP1CheckBox;

// One check box's share of the word.
struct PanelBit {
    PanelControl box;
    std::uint16_t setMask;  // ORed in by SetConfiguration; 0: the box is only read back
    std::uint16_t readMask;  // the bits UpdateConfigButtons reads the box from
    bool activeLow;  // ticked = bits clear (the protection bits)
};

enum class Visibility : std::uint8_t {
    Keep,
    Show,
    Hide
};
enum class Enabling : std::uint8_t {
    Keep,
    Enable,
    Disable,
    EnableForIntOsc,  // enabled exactly while TaktRadioGroup1 is at INTRC or ER (item > 3)
};
enum class Ticking : std::uint8_t {
    Keep,
    Clear,
    CopyCP1
};

// What the type change does to one control. `manual` applies while "Configuration" is clear,
// `fromFile` while it is ticked.
struct ControlRule {
    Visibility visible = Visibility::Hide;
    Enabling manual = Enabling::Keep;
    Enabling fromFile = Enabling::Keep;
    Ticking tick = Ticking::Keep;
    // The form's place of a control the panel hides, where this one stands; none: its own.
    std::optional<PanelControl> place;
    // A check box's caption and tooltip where it holds another bit than the form's; empty: the
    // form's. As the parts file gives them; the chosen language's from captionText, hintText.
    std::string_view caption;
    std::string_view hint;
    std::string_view captionText() const { return tx(caption); }
    std::string_view hintText() const { return tx(hint); }
};

// A control's name on the form, as the parts file names it.
std::string_view panelControlName(PanelControl c);

// Captions a family gives a choice in place of the form's; unused places stay empty.
struct ItemTexts {
    std::array<std::string_view, 8> texts;  // as the parts file gives them
    // The caption in the chosen language; one without a translation (a user's own) as written.
    std::string_view text(std::size_t i) const { return tx(texts[i]); }
};

// The write ranges that parts of up to `words` program words name.
struct WriteRangeTexts {
    int words;
    const ItemTexts* items;
};

enum class OscillatorModes : std::uint8_t {
    Four,  // FOSC1:0 from TaktRadioGroup
    Six,  // TaktRadioGroup1 and RA6CheckBox (w AND 0x13)
    Eight,  // FOSC2:0 from OscComboBox, FOSC2 at fosc2Bit
};

struct PanelLayout {
    std::string_view name;  // the [panel.NAME] it came from
    std::uint16_t base = 0;  // bits that are always 1
    std::vector<PanelBit> bits;  // in the order UpdateConfigButtons sets the boxes
    OscillatorModes oscillator = OscillatorModes::Four;
    std::uint16_t fosc2Bit = 0;  // Eight: where FOSC2 lies
    // The word (1 or 2) whose WRT1:WRT0 WRTComboBox sets, from this bit up; 0: none.
    int writeRangeWord = 0;
    int writeRangeShift = 9;
    // BOREN1:BOREN0 (or BORV1:BORV0) from BORComboBox: their lower bit; 0: none.
    int brownOutShift = 0;
    // The second word (0x2008) and its boxes; no second word without them.
    std::uint16_t base2 = 0;
    std::vector<PanelBit> bits2;

    std::array<ControlRule, kPanelControlCount> rules{};
    // The captions of TaktRadioGroup1, OscComboBox and BORComboBox; nullptr: the form's.
    const ItemTexts* oscillatorItems = nullptr;
    const ItemTexts* eightModeItems = nullptr;
    const ItemTexts* brownOutItems = nullptr;
    // WRTComboBox's ranges: the first whose size holds the part's program words (the last
    // one for larger parts); none: the form's.
    std::vector<WriteRangeTexts> writeRanges;

    const ControlRule& rule(PanelControl c) const { return rules[static_cast<std::size_t>(c)]; }
    bool hasSecondWord() const { return !bits2.empty(); }
    const ItemTexts* writeRangeItems(int programWords) const
    {
        for (const WriteRangeTexts& r : writeRanges)
            if (programWords <= r.words)
                return r.items;
        return writeRanges.empty() ? nullptr : writeRanges.back().items;
    }
};

}  // namespace kolbrix
