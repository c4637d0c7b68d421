// The application model's texts in an English run: each one whole, with its values in place.
#include <gtest/gtest.h>

#include <string>

#include "appmodel/app_model.h"
#include "appmodel/setup_presets.h"
#include "base/text_catalogue.h"
#include "support/link_bench.h"

namespace kolbrix::testing {
namespace {

// Holds English for one scope. The language is shared by the whole process, so the destructor puts
// it back when the test ends, also after a failure. It sets German outright instead of what was
// set before, so two of these must not be nested: the inner one would end English early for the
// outer one.
struct SpeakEnglish {
    SpeakEnglish() { setLanguage(Language::English); }
    ~SpeakEnglish() { setLanguage(Language::German); }
};

TEST(AppModelTextsInEnglish, NoticesVerdictsAndRefusalsNameTheirValues)
{
    // Declared first and so destroyed last: everything below, the model and the panel included,
    // lives while English is set.
    const SpeakEnglish english;
    LinkBench bench;
    AppModel app(fullBuild(), bench.tracedPort, bench.tracedClock, bench.frontend);
    app.selectType(PicType::Pic12F629_675);
    const std::optional<std::string> notice = app.takeBoardNotice();

    MemoryImage image;
    ChipState chip;
    ConfigPanel panel(image, chip);
    static_cast<void>(panel.selectType(PicType::Pic16F628A));
    // No HEX file was put into the image, so ticking the box has to answer with a status text
    // saying so.
    const ConfigEffects ticked = panel.setConfigCheckBox(true);

    HardwareSettings settings;
    settings.Schalter = SchalterTyp::Hand;
    settings.B1 = false;
    // With the automatic choice off, the report shows the speed below as "300 (fixed)". The driver
    // is not set here, so the expected 7407 is the default.
    settings.AutoSpeed = false;
    settings.Speed = 300;

    // The value_or texts in brackets turn a missing answer into a readable mismatch in place of an
    // exception. EepromLabelText is given the last address, not a size: 0x7F is 127, counted from
    // 0, hence 128 bytes.
    const struct {
        std::string told;
        std::string expected;
    } cases[] = {
        {notice.value_or("(none)"),
         "The 12F629/675 does not fit the programmer's 18-pin socket (other pinout): program it only through an "
         "adapter or the ICSP connector."},
        {optionNotTaken(PicType::Pic16F73_74, ChipOption::DataEeprom).value_or("(taken)"),
         "16F73/74 has no data EEPROM"},
        {optionNotTaken(PicType::Pic16F882, ChipOption::Osccal).value_or("(taken)"),
         "16F882 has no calibration value at 0x3FF"},
        {unknownChipText(0x3A45).value_or("(known)"), "unknown device ID 0x3A45: no type of the list, please give --type"},
        {ticked.statusPanel1.value_or("(none)"), "no HEX file loaded"},
        {std::string(panel.controls().CP1CheckBox.caption), "Program memory"},
        {std::string(panel.controls().CP1CheckBox.hint), "protect all of the program memory"},
        {EepromLabelText(DataAddress(0x7F)), "EEPROM:128 bytes"},
        {settingsText("/tmp/kolbrix.ini", settings),
         "Settings file: /tmp/kolbrix.ini\nDriver circuit: 7407 / none\nSwitch: by hand\n"
         "Quick and Dirty (LPT1): no\nProgler1, 3 or 5: no\nSpeed: 300 (fixed)\nTiming profile: Normal\n"},
    };
    // EXPECT keeps the loop going, so one wrong text does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ(c.told, c.expected);
}

}  // namespace
}  // namespace kolbrix::testing
