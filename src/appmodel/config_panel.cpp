#include "appmodel/config_panel.h"

#include <utility>

namespace kolbrix {

namespace {

using C = ConfigControls;

constexpr std::uint16_t kErasedConfigWord = 0x3FFF;

// The boxes of each family, in the order the read-back sets them. Type 0 has ten CP bits
// that all follow "oberer Bereich"; its "unterer Bereich" is shown but never written.
constexpr ConfigBitRule k84Bits[] = {
    {&C::CP1CheckBox, 0x3FF0, 0x2020, true},
    {&C::CP0CheckBox, 0x0000, 0x1010, true},
    {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
constexpr ConfigBitRule k87xBits[] = {
    {&C::CP1CheckBox, 0x2020, 0x2020, true},    {&C::CP0CheckBox, 0x1010, 0x1010, true},
    {&C::DEBUGCheckBox, 0x0800, 0x0800, false}, {&C::WRTCheckBox, 0x0200, 0x0200, false},
    {&C::CPDCheckBox, 0x0100, 0x0100, true},    {&C::LVPCheckBox, 0x0080, 0x0080, false},
    {&C::BODENCheckBox, 0x0040, 0x0040, false}, {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// One CP bit protects the whole memory; "oberer Bereich" stands for it.
constexpr ConfigBitRule k7xBits[] = {
    {&C::BODENCheckBox, 0x0040, 0x0040, false},
    {&C::CP1CheckBox, 0x0010, 0x0010, true},
    {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
constexpr ConfigBitRule k62xBits[] = {
    {&C::CP1CheckBox, 0x2800, 0x2800, true},    {&C::CP0CheckBox, 0x1400, 0x1400, true},
    {&C::CPDCheckBox, 0x0100, 0x0100, true},    {&C::LVPCheckBox, 0x0080, 0x0080, false},
    {&C::BODENCheckBox, 0x0040, 0x0040, false}, {&C::RA5CheckBox, 0x0020, 0x0020, false},
    {&C::PWRTECheckBox, 0x0008, 0x0008, false}, {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// The successors have one CP bit (13) for the whole memory; "oberer Bereich" stands for it.
constexpr ConfigBitRule k62xABits[] = {
    {&C::CP1CheckBox, 0x2000, 0x2000, true},   {&C::CPDCheckBox, 0x0100, 0x0100, true},
    {&C::LVPCheckBox, 0x0080, 0x0080, false},  {&C::BODENCheckBox, 0x0040, 0x0040, false},
    {&C::RA5CheckBox, 0x0020, 0x0020, false},  {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// WRT1:WRT0 is a choice of four ranges, WRTComboBox's; the box of the 16F87x has no bit here.
constexpr ConfigBitRule k87xABits[] = {
    {&C::CP1CheckBox, 0x2000, 0x2000, true},    {&C::DEBUGCheckBox, 0x0800, 0x0800, false},
    {&C::CPDCheckBox, 0x0100, 0x0100, true},    {&C::LVPCheckBox, 0x0080, 0x0080, false},
    {&C::BODENCheckBox, 0x0040, 0x0040, false}, {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// 16F87/88 and 16F818/819 (CONFIG1): every bit is implemented; WRT1:WRT0 is WRTComboBox's,
// FOSC2:0 OscComboBox's. CCPMX clear moves CCP1 to RB3, so its box reads like a protection.
constexpr ConfigBitRule k88Bits[] = {
    {&C::CP1CheckBox, 0x2000, 0x2000, true},    {&C::CCPMXCheckBox, 0x1000, 0x1000, true},
    {&C::DEBUGCheckBox, 0x0800, 0x0800, false}, {&C::CPDCheckBox, 0x0100, 0x0100, true},
    {&C::LVPCheckBox, 0x0080, 0x0080, false},   {&C::BODENCheckBox, 0x0040, 0x0040, false},
    {&C::RA5CheckBox, 0x0020, 0x0020, false},   {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// The 16F87/88's second word: the rest of it is unimplemented and reads 1.
constexpr ConfigBitRule k88Bits2[] = {
    {&C::IESOCheckBox, 0x0002, 0x0002, false},
    {&C::FCMENCheckBox, 0x0001, 0x0001, false},
};
// 12F629/675, 16F630/676: CP is bit 7, CPD bit 8, MCLRE bit 5, PWRTE bit 4, WDTE bit 3,
// FOSC2:0 bits 2:0. Bits 13:12 belong to the factory: no control sets them, they stay at 11,
// which the burn replaces by the chip's own.
constexpr ConfigBitRule k12F6Bits[] = {
    {&C::CP1CheckBox, 0x0080, 0x0080, true},    {&C::CPDCheckBox, 0x0100, 0x0100, true},
    {&C::BODENCheckBox, 0x0040, 0x0040, false}, {&C::RA5CheckBox, 0x0020, 0x0020, false},
    {&C::PWRTECheckBox, 0x0010, 0x0010, false}, {&C::WDTECheckBox, 0x0008, 0x0008, false},
};
// 16F882-887 (CONFIG1): every bit is implemented; BOREN1:0 is BORComboBox's, FOSC2:0
// OscComboBox's.
constexpr ConfigBitRule k88xBits[] = {
    {&C::DEBUGCheckBox, 0x2000, 0x2000, false}, {&C::LVPCheckBox, 0x1000, 0x1000, false},
    {&C::FCMENCheckBox, 0x0800, 0x0800, false}, {&C::IESOCheckBox, 0x0400, 0x0400, false},
    {&C::CPDCheckBox, 0x0080, 0x0080, true},    {&C::CP1CheckBox, 0x0040, 0x0040, true},
    {&C::RA5CheckBox, 0x0020, 0x0020, false},   {&C::PWRTECheckBox, 0x0010, 0x0010, false},
    {&C::WDTECheckBox, 0x0008, 0x0008, false},
};
// 16F716: CP is bit 13, BODENV (4,0 V) bit 7, BOREN bit 6; FOSC1:0 from TaktRadioGroup.
constexpr ConfigBitRule k716Bits[] = {
    {&C::CP1CheckBox, 0x2000, 0x2000, true},    {&C::BOR4VCheckBox, 0x0080, 0x0080, false},
    {&C::BODENCheckBox, 0x0040, 0x0040, false}, {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// 16F737-777 (CONFIG1): CP 13, CCP2MX 12, DEBUG 11, BOREN 6, MCLRE 5, FOSC2 4.
constexpr ConfigBitRule k7x7Bits[] = {
    {&C::CP1CheckBox, 0x2000, 0x2000, true},    {&C::CCPMXCheckBox, 0x1000, 0x1000, false},
    {&C::DEBUGCheckBox, 0x0800, 0x0800, false}, {&C::BODENCheckBox, 0x0040, 0x0040, false},
    {&C::RA5CheckBox, 0x0020, 0x0020, false},   {&C::PWRTECheckBox, 0x0008, 0x0008, false},
    {&C::WDTECheckBox, 0x0004, 0x0004, false},
};
// Their CONFIG2: BORSEN bit 6 (in the box of the 16F88x's BOR4V), IESO bit 1, FCMEN bit 0.
constexpr ConfigBitRule k7x7Bits2[] = {
    {&C::BOR4VCheckBox, 0x0040, 0x0040, false},
    {&C::IESOCheckBox, 0x0002, 0x0002, false},
    {&C::FCMENCheckBox, 0x0001, 0x0001, false},
};
// 16F913-946: the 16F88x's first word without LVP, DEBUG at bit 12; bit 13 reads 1.
constexpr ConfigBitRule k91xBits[] = {
    {&C::DEBUGCheckBox, 0x1000, 0x1000, false}, {&C::FCMENCheckBox, 0x0800, 0x0800, false},
    {&C::IESOCheckBox, 0x0400, 0x0400, false},  {&C::CPDCheckBox, 0x0080, 0x0080, true},
    {&C::CP1CheckBox, 0x0040, 0x0040, true},    {&C::RA5CheckBox, 0x0020, 0x0020, false},
    {&C::PWRTECheckBox, 0x0010, 0x0010, false}, {&C::WDTECheckBox, 0x0008, 0x0008, false},
};
// 16F785, 12F683 family: the same without DEBUG; bits 13:12 read 1.
constexpr ConfigBitRule k785Bits[] = {
    {&C::FCMENCheckBox, 0x0800, 0x0800, false}, {&C::IESOCheckBox, 0x0400, 0x0400, false},
    {&C::CPDCheckBox, 0x0080, 0x0080, true},    {&C::CP1CheckBox, 0x0040, 0x0040, true},
    {&C::RA5CheckBox, 0x0020, 0x0020, false},   {&C::PWRTECheckBox, 0x0010, 0x0010, false},
    {&C::WDTECheckBox, 0x0008, 0x0008, false},
};
// Their second word: BOR4V and WRT1:WRT0 (WRTComboBox); the rest reads 1.
constexpr ConfigBitRule k88xBits2[] = {
    {&C::BOR4VCheckBox, 0x0100, 0x0100, false},
};
// 12F609/615/617, 16F610/616: CP bit 6, MCLRE 5, PWRTE 4, WDTE 3; BOREN1:0 is BORComboBox's,
// FOSC2:0 OscComboBox's. No CPD. IOSCFS (bit 7) and the 12F617's WRT (11:10) have no box:
// they stay at 1 (8 MHz, no write protection) unless the file's word is burnt.
constexpr ConfigBitRule k61xBits[] = {
    {&C::CP1CheckBox, 0x0040, 0x0040, true},    {&C::RA5CheckBox, 0x0020, 0x0020, false},
    {&C::PWRTECheckBox, 0x0010, 0x0010, false}, {&C::WDTECheckBox, 0x0008, 0x0008, false},
};
constexpr ConfigLayout k785Layout{
    .base = 0x3000, .bits = k785Bits, .sixModeOscillator = false, .fosc2Bit = 0x0004, .brownOutModes = true};
// Every family ends with PWRTE and WDTE. No type selected: only those. Unimplemented bits
// are part of the base (62xA 12:9, 87xA 12, 5, 4).
constexpr ConfigLayout kLayouts[] = {
    {0x0000, k84Bits, false},
    {0x0400, k87xBits, false},
    {0x3FA0, k7xBits, false},
    {0x0200, k62xBits, true},
    {0x1E00, k62xABits, true},
    {0x1030, k87xABits, false, true},
    {0x0000, k88Bits, false, true, 0x0010, 0x3FFC, k88Bits2},
    {0x0000, k88Bits, false, true, 0x0010},
    {0x3000, k12F6Bits, false, false, 0x0004},
    {.base = 0x0000,
     .bits = k88xBits,
     .sixModeOscillator = false,
     .fosc2Bit = 0x0004,
     .base2 = 0x38FF,
     .bits2 = k88xBits2,
     .writeRanges2 = true,
     .brownOutModes = true},
    {0x1F30, k716Bits, false},
    {.base = 0x0600,
     .bits = k7x7Bits,
     .sixModeOscillator = false,
     .fosc2Bit = 0x0010,
     .base2 = 0x3FBC,
     .bits2 = k7x7Bits2,
     .brownOutModes = true,
     .brownOutShift = 7},
    {0x3FA0, k7xBits, false},
    {.base = 0x2000, .bits = k91xBits, .sixModeOscillator = false, .fosc2Bit = 0x0004, .brownOutModes = true},
    k785Layout,
    k785Layout,  // the 12F683 family has the same word
    {.base = 0x3C80, .bits = k61xBits, .sixModeOscillator = false, .fosc2Bit = 0x0004, .brownOutModes = true},
};
static_assert(std::size(kLayouts) == kPicFamilyCount);

const ConfigLayout& layoutOf(PicType type) { return configLayout(deviceInfo(type).family); }

// Where a control finds its bits in a layout: the word (1 or 2) and the rule; nothing where
// the layout has no bits for it.
struct BoxReading {
    int word;
    std::uint16_t readMask;
    bool activeLow;
    bool operator==(const BoxReading&) const = default;
};
std::optional<BoxReading> readingOf(const ConfigLayout& layout, CheckBoxState ConfigControls::*box)
{
    for (const ConfigBitRule& bit : layout.bits)
        if (bit.box == box)
            return BoxReading{1, bit.readMask, bit.activeLow};
    for (const ConfigBitRule& bit : layout.bits2)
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
ChoiceReadings choicesOf(const ConfigLayout& l)
{
    return {l.fosc2Bit == 0 && !l.sixModeOscillator ? 1 : 0, l.sixModeOscillator ? 1 : 0, l.fosc2Bit,
            l.writeRanges ? 1 : (l.writeRanges2 ? 2 : 0), l.brownOutModes ? l.brownOutShift : 0};
}

// Controls that read a word in layout `was` show the same word in layout `now` when every
// control `now` reads was read from the same bits: nothing left over from another type.
bool readsTheSame(const ConfigLayout& was, const ConfigLayout& now)
{
    for (const std::span<const ConfigBitRule> rules : {now.bits, now.bits2})
        for (const ConfigBitRule& bit : rules)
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

// The 16F62xA names its modes INTOSC and RC where the 16F62x has INTRC and ER.
constexpr ItemTexts kOsc62xAItems{
    {"LP (min ..200kHz)", "XT (0,1 .. 4MHz)", "HS (4MHz ...max)", "EC (->RA7)", "INTOSC (4MHz)", "RC (..4MHz)"}};
// WRT1:WRT0 = item: the lowest range the program may not write, then none.
constexpr ItemTexts kWrite4kItems{
    {"Write Protect 000-7FF", "Write Protect 000-3FF", "Write Protect 000-0FF", "ProgMem Write Enable"}};
constexpr ItemTexts kWrite8kItems{
    {"Write Protect 000-FFF", "Write Protect 000-7FF", "Write Protect 000-0FF", "ProgMem Write Enable"}};
// The 16F87/88 protect the same ranges of their 4 K words as the 16F87xA of 8 K.
constexpr const ItemTexts& kWrite88Items = kWrite8kItems;
constexpr ItemTexts kWrite819Items{
    {"Write Protect 000-5FF", "Write Protect 000-3FF", "Write Protect 000-1FF", "ProgMem Write Enable"}};
// The 16F818 defines no range for 00, the 16F882 none for 10.
constexpr ItemTexts kWrite818Items{
    {"00: nicht definiert", "Write Protect 000-3FF", "Write Protect 000-1FF", "ProgMem Write Enable"}};
constexpr ItemTexts kWrite882Items{
    {"Write Protect 000-3FF", "Write Protect 000-0FF", "10: nicht definiert", "ProgMem Write Enable"}};
// BOREN1:BOREN0 = item.
constexpr ItemTexts kBrownOut88xItems{{"BOR OFF", "BOR über SBOREN", "BOR, nicht im Sleep", "Brown out Reset"}};
// The 12F61x's 01 has no name in its include files.
constexpr ItemTexts kBrownOut61xItems{{"BOR OFF", "01: nicht definiert", "BOR, nicht im Sleep", "Brown out Reset"}};

// BORV1:BORV0 = item: the brown-out voltage of the 16F737-777.
constexpr ItemTexts kBrownOut7x7Items{{"BOR 4,5 V", "BOR 4,2 V", "BOR 2,7 V", "BOR 2,0 V"}};

// FOSC2:0 = item, as the data sheets name the modes.
constexpr ItemTexts kOsc88Items{{"LP", "XT", "HS", "EC", "INTRC-IO", "INTRC-CLKOUT", "EXTRC-IO", "EXTRC-CLKOUT"}};
constexpr ItemTexts kOsc12F6Items{{"LP", "XT", "HS", "EC", "INTOSC/IO", "INTOSC/CLKOUT", "RC/IO", "RC/CLKOUT"}};

constexpr WriteRangeTexts kWriteRanges[] = {{4096, &kWrite4kItems}, {8192, &kWrite8kItems}};
constexpr WriteRangeTexts kWriteRanges88[] = {{8192, &kWrite88Items}};
constexpr WriteRangeTexts kWriteRanges81x[] = {{1024, &kWrite818Items}, {8192, &kWrite819Items}};
constexpr WriteRangeTexts kWriteRanges88x[] = {{2048, &kWrite882Items}, {4096, &kWrite4kItems}, {8192, &kWrite8kItems}};

using V = Visibility;
using E = Enabling;
using T = Ticking;

constexpr ControlRule kShow{V::Show};
constexpr ControlRule kHide{V::Hide};
// A later family hides the boxes of bits its parts do not have, or gives their place to a
// drop-down: every row that has the bit shows its box again.
constexpr ControlRule kOff{V::Show, E::Disable, E::Disable};  // disabled whatever the source
constexpr ControlRule kManualOn{V::Show, E::Enable, E::Keep};  // enabled while set by hand
constexpr ControlRule kManualOff{V::Show, E::Disable, E::Keep};
// One CP bit for the whole memory: "unterer Bereich" follows "oberer Bereich", which says so.
constexpr ControlRule kWholeMemory{V::Hide, E::Disable, E::Disable, T::CopyCP1};
// A control of the later families only, enabled while set by hand.
constexpr ControlRule kOwn{V::Show, E::Enable, E::Keep};

// 16F785 and the 12F683 family: one word, one row.
constexpr TypeChangeRow k785Row{
    .family = PicFamily::F785,
    .TaktRadioGroup = kHide,
    .TaktRadioGroup1 = kHide,
    .RA5CheckBox = {V::Show, E::Enable, E::Disable},
    .RA6CheckBox = kHide,
    .CP0CheckBox = kWholeMemory,
    .CPDCheckBox = kManualOn,
    .DEBUGCheckBox = kHide,
    .WRTCheckBox = kHide,
    .WRTComboBox = kHide,
    .LVPCheckBox = kHide,
    .BODENCheckBox = kHide,
    .DATACheckBox = kShow,
    .OscComboBox = kOwn,
    .FCMENCheckBox = kOwn,
    .IESOCheckBox = kOwn,
    .BORComboBox = kOwn,
    .eightModeItems = &kOsc12F6Items,
    .brownOutItems = &kBrownOut88xItems,
};
constexpr TypeChangeRow withFamily(TypeChangeRow row, PicFamily family)
{
    row.family = family;
    return row;
}

constexpr std::array<TypeChangeRow, kPicFamilyCount> kTypeChange{{
    {
        .family = PicFamily::F84,
        .TaktRadioGroup = kShow,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = kHide,
        .RA6CheckBox = kHide,
        .CP0CheckBox = {V::Show, E::Disable, E::Disable, T::CopyCP1},
        .CPDCheckBox = kOff,
        .DEBUGCheckBox = kOff,
        .WRTCheckBox = kOff,
        .WRTComboBox = kHide,
        .LVPCheckBox = kOff,
        .BODENCheckBox = kOff,
        .DATACheckBox = kShow,
    },
    {
        .family = PicFamily::F87x,
        .TaktRadioGroup = kShow,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = kHide,
        .RA6CheckBox = kHide,
        .CP0CheckBox = kManualOn,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kManualOn,
        .WRTComboBox = kHide,
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
    },
    {
        .family = PicFamily::F7x,
        .TaktRadioGroup = kShow,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = kHide,
        .RA6CheckBox = kHide,
        .CP0CheckBox = {V::Show, E::Disable, E::Keep, T::CopyCP1},
        .CPDCheckBox = kManualOff,
        .DEBUGCheckBox = kManualOff,
        .WRTCheckBox = kManualOff,
        .WRTComboBox = kHide,
        .LVPCheckBox = kManualOff,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = {V::Hide, E::Keep, E::Keep, T::Clear},
    },
    {
        .family = PicFamily::F62x,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kShow,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = {V::Show, E::EnableForIntOsc, E::Disable},
        .CP0CheckBox = kManualOn,
        .CPDCheckBox = kManualOff,
        .DEBUGCheckBox = kManualOff,
        .WRTCheckBox = kManualOff,
        .WRTComboBox = kHide,
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
    },
    {
        .family = PicFamily::F62xA,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kShow,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = {V::Show, E::EnableForIntOsc, E::Disable},
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kHide,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
        .oscillatorItems = &kOsc62xAItems,
    },
    {
        .family = PicFamily::F87xA,
        .TaktRadioGroup = kShow,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = kHide,
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kHide,
        .WRTComboBox = {V::Show, E::Enable, E::Keep},
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
    },
    {
        .family = PicFamily::F88,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kHide,
        .WRTComboBox = kOwn,
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
        .OscComboBox = kOwn,
        .CCPMXCheckBox = kOwn,
        .FCMENCheckBox = kOwn,
        .IESOCheckBox = kOwn,
        .eightModeItems = &kOsc88Items,
        .writeRanges = kWriteRanges88,
    },
    {
        .family = PicFamily::F81x,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kHide,
        .WRTComboBox = kOwn,
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
        .OscComboBox = kOwn,
        .CCPMXCheckBox = kOwn,
        .eightModeItems = &kOsc88Items,
        .writeRanges = kWriteRanges81x,
    },
    {
        .family = PicFamily::F12F6,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kHide,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kHide,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = kShow,
        .OscComboBox = kOwn,
        .eightModeItems = &kOsc12F6Items,
    },
    {
        .family = PicFamily::F88x,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kHide,
        .WRTComboBox = kOwn,
        .LVPCheckBox = kManualOn,
        .BODENCheckBox = kHide,
        .DATACheckBox = kShow,
        .OscComboBox = kOwn,
        .FCMENCheckBox = kOwn,
        .IESOCheckBox = kOwn,
        .BORComboBox = kOwn,
        .BOR4VCheckBox = kOwn,
        .eightModeItems = &kOsc12F6Items,
        .brownOutItems = &kBrownOut88xItems,
        .writeRanges = kWriteRanges88x,
    },
    {
        .family = PicFamily::F716,
        .TaktRadioGroup = kShow,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = kHide,
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kHide,
        .DEBUGCheckBox = kHide,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kHide,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = {V::Hide, E::Keep, E::Keep, T::Clear},
        .BOR4VCheckBox = kOwn,
    },
    {
        .family = PicFamily::F7x7,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kHide,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kHide,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = {V::Hide, E::Keep, E::Keep, T::Clear},
        .OscComboBox = kOwn,
        .CCPMXCheckBox = kOwn,
        .FCMENCheckBox = kOwn,
        .IESOCheckBox = kOwn,
        .BORComboBox = kOwn,
        .BOR4VCheckBox = kOwn,
        .eightModeItems = &kOsc88Items,
        .brownOutItems = &kBrownOut7x7Items,
        .bor4vCaption = "BOR über SBOREN",
    },
    {
        .family = PicFamily::F72,
        .TaktRadioGroup = kShow,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = kHide,
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kHide,
        .DEBUGCheckBox = kHide,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kHide,
        .BODENCheckBox = kManualOn,
        .DATACheckBox = {V::Hide, E::Keep, E::Keep, T::Clear},
    },
    {
        .family = PicFamily::F91x,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kManualOn,
        .DEBUGCheckBox = kManualOn,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kHide,
        .BODENCheckBox = kHide,
        .DATACheckBox = kShow,
        .OscComboBox = kOwn,
        .FCMENCheckBox = kOwn,
        .IESOCheckBox = kOwn,
        .BORComboBox = kOwn,
        .eightModeItems = &kOsc12F6Items,
        .brownOutItems = &kBrownOut88xItems,
    },
    k785Row,
    withFamily(k785Row, PicFamily::F683),
    {
        .family = PicFamily::F61x,
        .TaktRadioGroup = kHide,
        .TaktRadioGroup1 = kHide,
        .RA5CheckBox = {V::Show, E::Enable, E::Disable},
        .RA6CheckBox = kHide,
        .CP0CheckBox = kWholeMemory,
        .CPDCheckBox = kHide,
        .DEBUGCheckBox = kHide,
        .WRTCheckBox = kHide,
        .WRTComboBox = kHide,
        .LVPCheckBox = kHide,
        .BODENCheckBox = kHide,
        .DATACheckBox = {V::Hide, E::Keep, E::Keep, T::Clear},
        .OscComboBox = kOwn,
        .BORComboBox = kOwn,
        .eightModeItems = &kOsc12F6Items,
        .brownOutItems = &kBrownOut61xItems,
    },
}};
// Looked up by the family's value: each row stands where its family does.
static_assert([] {
    for (std::size_t i = 0; i < kTypeChange.size(); ++i)
        if (kTypeChange[i].family != static_cast<PicFamily>(i))
            return false;
    return true;
}());

bool intOscSelected(const ConfigControls& c) { return c.TaktRadioGroup1.itemIndex > 3; }

std::uint16_t writeRangeBits(const ConfigControls& c)
{
    return c.WRTComboBox.itemIndex < 0 ? 0 : static_cast<std::uint16_t>((c.WRTComboBox.itemIndex & 3) << 9);
}

std::uint16_t boxBits(std::span<const ConfigBitRule> bits, const ConfigControls& c)
{
    std::uint16_t word = 0;
    for (const ConfigBitRule& bit : bits)
        if ((c.*bit.box).checked != bit.activeLow)
            word |= bit.setMask;
    return word;
}

template <class Control>
void applyRule(const ControlRule& rule, Control& control, const ConfigControls& all)
{
    if (rule.visible != V::Keep)
        control.visible = rule.visible == V::Show;
    switch (all.ConfigCheckBox.checked ? rule.fromFile : rule.manual) {
    case E::Keep: break;
    case E::Enable: control.enabled = true; break;
    case E::Disable: control.enabled = false; break;
    case E::EnableForIntOsc: control.enabled = intOscSelected(all); break;
    }
}

void applyTick(const ControlRule& rule, CheckBoxState& box, const ConfigControls& all)
{
    // Unticking "incl. DataEEProm" runs its handler, which leaves a clear box alone.
    if (rule.tick == T::Clear)
        box.checked = false;
    else if (rule.tick == T::CopyCP1)
        box.checked = all.CP1CheckBox.checked;
}

}  // namespace

const ConfigLayout& configLayout(PicFamily family) { return kLayouts[static_cast<std::size_t>(family)]; }

const ItemTexts* OscillatorItems(PicType type) { return typeChangeRow(deviceInfo(type).family).oscillatorItems; }

const ItemTexts* EightModeItems(PicType type) { return typeChangeRow(deviceInfo(type).family).eightModeItems; }

const ItemTexts* WriteRangeItems(PicType type)
{
    const DeviceInfo& info = deviceInfo(type);
    std::span<const WriteRangeTexts> ranges = typeChangeRow(info.family).writeRanges;
    if (ranges.empty())
        ranges = kWriteRanges;
    for (const WriteRangeTexts& r : ranges)
        if (info.programWords <= r.words)
            return r.items;
    return ranges.back().items;
}

const ItemTexts* BrownOutItems(PicType type) { return typeChangeRow(deviceInfo(type).family).brownOutItems; }

std::string_view MclrCaption(PicType type) { return deviceInfo(type).mclrCaption; }

std::uint16_t OscillatorBits62x(int item, bool ra6ClkOut)
{
    if (item < 0 || item > 5)
        return 0;
    return kOsc62x[item][ra6ClkOut ? 1 : 0];
}

int OscillatorItem62x(std::uint16_t word)
{
    const int v = word & 0x13;
    if (v <= 0x03)
        return v;
    return v <= 0x11 ? 4 : 5;
}

std::uint16_t OscillatorBits8(int item, std::uint16_t fosc2Bit)
{
    if (item < 0 || item > 7)
        return 0;
    return static_cast<std::uint16_t>((item & 3) | ((item & 4) != 0 ? fosc2Bit : 0));
}

int OscillatorItem8(std::uint16_t word, std::uint16_t fosc2Bit)
{
    return (word & 3) | ((word & fosc2Bit) != 0 ? 4 : 0);
}

ConfigBits BuildConfigWord(PicType type, const ConfigControls& controls)
{
    const ConfigLayout& layout = layoutOf(type);
    std::uint16_t word = layout.base | boxBits(layout.bits, controls);
    if (layout.writeRanges)
        word |= writeRangeBits(controls);
    if (layout.brownOutModes && controls.BORComboBox.itemIndex >= 0)
        word |= static_cast<std::uint16_t>((controls.BORComboBox.itemIndex & 3) << layout.brownOutShift);
    if (layout.fosc2Bit != 0) {
        word |= OscillatorBits8(controls.OscComboBox.itemIndex, layout.fosc2Bit);
    } else if (layout.sixModeOscillator) {
        word |= OscillatorBits62x(controls.TaktRadioGroup1.itemIndex, controls.RA6CheckBox.checked);
    } else if (controls.TaktRadioGroup.itemIndex >= 0) {
        word |= static_cast<std::uint16_t>(controls.TaktRadioGroup.itemIndex & 3);
    }
    return ConfigBits(word);
}

std::optional<ConfigBits> BuildConfigWord2(PicType type, const ConfigControls& controls)
{
    const ConfigLayout& layout = layoutOf(type);
    if (layout.bits2.empty())
        return std::nullopt;
    std::uint16_t word = layout.base2 | boxBits(layout.bits2, controls);
    if (layout.writeRanges2)
        word |= writeRangeBits(controls);
    return ConfigBits(word);
}

const TypeChangeRow& typeChangeRow(PicFamily family) { return kTypeChange[static_cast<std::size_t>(family)]; }

void ApplyTypeChangeRow(const TypeChangeRow& row, ConfigControls& c)
{
    applyRule(row.TaktRadioGroup, c.TaktRadioGroup, c);
    applyRule(row.TaktRadioGroup1, c.TaktRadioGroup1, c);
    applyRule(row.WRTComboBox, c.WRTComboBox, c);
    applyRule(row.OscComboBox, c.OscComboBox, c);
    applyRule(row.BORComboBox, c.BORComboBox, c);
    const std::pair<const ControlRule*, CheckBoxState*> boxes[] = {
        {&row.BOR4VCheckBox, &c.BOR4VCheckBox}, {&row.CCPMXCheckBox, &c.CCPMXCheckBox},
        {&row.FCMENCheckBox, &c.FCMENCheckBox}, {&row.IESOCheckBox, &c.IESOCheckBox},
        {&row.RA5CheckBox, &c.RA5CheckBox},     {&row.RA6CheckBox, &c.RA6CheckBox},
        {&row.CP0CheckBox, &c.CP0CheckBox},     {&row.CPDCheckBox, &c.CPDCheckBox},
        {&row.DEBUGCheckBox, &c.DEBUGCheckBox}, {&row.WRTCheckBox, &c.WRTCheckBox},
        {&row.LVPCheckBox, &c.LVPCheckBox},     {&row.BODENCheckBox, &c.BODENCheckBox},
        {&row.DATACheckBox, &c.DATACheckBox},
    };
    for (auto [rule, box] : boxes) {
        applyRule(*rule, *box, c);
        applyTick(*rule, *box, c);
    }
}

std::string FlashLabelText(ProgramAddress lastProgramAddress)
{
    return "Flash-ROM:" + std::to_string((lastProgramAddress.value() + 1) / 1024) + " k";
}

std::string EepromLabelText(DataAddress lastDataAddress)
{
    return "EEPROM:" + std::to_string(lastDataAddress.value() + 1) + " Byte";
}

// ---- ConfigPanel -----------------------------------------------------------------------

ConfigPanel::ConfigPanel(MemoryImage& image, ChipState& chip, bool verdictsInBoxes)
    : image_(image), chip_(chip), verdictsInBoxes_(verdictsInBoxes)
{
}

ConfigEffects ConfigPanel::TypComboBoxChange()
{
    ConfigEffects fx;
    typeChange(fx);
    return fx;
}

ConfigEffects ConfigPanel::TypComboBoxClick()
{
    ConfigEffects fx;
    fx.clearCodeProtectLabels = true;
    fx.statusPanel1 = "";
    return fx;
}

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
    if (typeChangeRow(deviceInfo(type_).family).CP0CheckBox.tick == Ticking::CopyCP1)
        controls_.CP0CheckBox.checked = controls_.CP1CheckBox.checked;
}

void ConfigPanel::TaktRadioGroup1Click() { controls_.RA6CheckBox.enabled = intOscSelected(controls_); }

void ConfigPanel::DATACheckBoxClick()
{
    if (controls_.DATACheckBox.checked && !image_.AnyDataPresent(chip_.eepromBytes()))
        controls_.DATACheckBox.checked = false;
}

void ConfigPanel::setDataEeprom(bool on)
{
    if (chip_.hasEeprom())
        controls_.DATACheckBox.checked = on;
}

void ConfigPanel::setConfigWord2(ConfigBits word)
{
    givenWord2_ = word;
    readWord2(word.value());
}

void ConfigPanel::readWord2(std::uint16_t w)
{
    const ConfigLayout& layout = layoutOf(type_);
    for (const ConfigBitRule& bit : layout.bits2) {
        const bool bitsSet = (w & bit.readMask) != 0;
        (controls_.*bit.box).checked = bit.activeLow ? !bitsSet : bitsSet;
    }
    if (layout.writeRanges2)
        controls_.WRTComboBox.itemIndex = (w >> 9) & 3;
}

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
    if (readInFamily_ && !readsTheSame(configLayout(*readInFamily_), layoutOf(type_)))
        readWord(IsPresent(image_.HexImage, kConfigAddress) ? image_.HexImage[kConfigAddress] : kErasedConfigWord);
    ApplyTypeChangeRow(typeChangeRow(deviceInfo(type_).family), controls_);
    controls_.TaktRadioGroup1.items = OscillatorItems(type_);
    controls_.WRTComboBox.items = WriteRangeItems(type_);
    controls_.OscComboBox.items = EightModeItems(type_);
    controls_.BORComboBox.items = BrownOutItems(type_);
    controls_.RA5CheckBox.caption = MclrCaption(type_);
    controls_.BOR4VCheckBox.caption = typeChangeRow(deviceInfo(type_).family).bor4vCaption;
    // Where "unterer Bereich" is hidden, one bit protects all of the program memory.
    const bool wholeMemory = typeChangeRow(deviceInfo(type_).family).CP0CheckBox.visible == Visibility::Hide;
    controls_.CP1CheckBox.caption = wholeMemory ? "Programmspeicher" : "";
    controls_.CP1CheckBox.hint = wholeMemory ? "den ganzen Programmspeicher schützen" : "";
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
            fx.messageBox = std::string(image_.HexFileLoaded ? kNoConfigInFileBoxText : kNoHexFileText);
        } else {
            fx.statusPanel1 = std::string(image_.HexFileLoaded ? kNoConfigInFileText : kNoHexFileText);
            setConfigCheckBox(false, fx);
        }
        return;
    }

    readWord(w);
}

void ConfigPanel::readWord(std::uint16_t w)
{
    readInFamily_ = deviceInfo(type_).family;
    const ConfigLayout& layout = layoutOf(type_);
    for (const ConfigBitRule& bit : layout.bits) {
        const bool bitsSet = (w & bit.readMask) != 0;
        setBox(bit.box, bit.activeLow ? !bitsSet : bitsSet);
    }

    if (layout.writeRanges)
        controls_.WRTComboBox.itemIndex = (w >> 9) & 3;
    if (layout.brownOutModes)
        controls_.BORComboBox.itemIndex = (w >> layout.brownOutShift) & 3;
    // The second word: a given one, else the file's, else the erased word a burn leaves.
    if (givenWord2_)
        readWord2(givenWord2_->value());
    else
        readWord2(IsPresent(image_.HexImage, kConfig2Address) ? image_.HexImage[kConfig2Address] : kErasedConfigWord);

    int v;
    if (layout.fosc2Bit != 0)
        controls_.OscComboBox.itemIndex = OscillatorItem8(w, layout.fosc2Bit);
    if (layout.sixModeOscillator) {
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
    for (CheckBoxState* box :
         {&controls_.CCPMXCheckBox, &controls_.FCMENCheckBox, &controls_.IESOCheckBox, &controls_.BOR4VCheckBox,
          &controls_.WDTECheckBox, &controls_.PWRTECheckBox, &controls_.CP0CheckBox, &controls_.CP1CheckBox,
          &controls_.CPDCheckBox, &controls_.DEBUGCheckBox, &controls_.WRTCheckBox, &controls_.LVPCheckBox,
          &controls_.BODENCheckBox, &controls_.RA5CheckBox, &controls_.RA6CheckBox})
        box->enabled = manual;

    if (manual)
        typeChange(fx);
    else
        updateConfigButtons(fx);  // may untick the box and so come back here
}

void ConfigPanel::setConfigCheckBox(bool checked, ConfigEffects& fx)
{
    if (controls_.ConfigCheckBox.checked == checked)
        return;
    controls_.ConfigCheckBox.checked = checked;
    configCheckBoxClick(fx);
}

}  // namespace kolbrix
