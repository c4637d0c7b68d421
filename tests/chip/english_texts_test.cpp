/*
 * Gathers texts the chip layer produces while English is set and compares them with the expected
 * wording. Faulty parts files are passed as strings in memory, and refusal() reduces the reader's
 * result, a catalogue or a fault, to one string, so that they share a table with the calibration
 * refusals and a board notice. Captions and items of the configuration panels are then read from
 * the built-in catalogue. The language guard must span all of this, because those panel texts are
 * fetched after the table.
 */
#include "chip/calibration_value.h"
#include "chip/device_table.h"
#include "chip/parts_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/text_catalogue.h"

namespace kolbrix {
namespace {

// Sets German at the end whatever was set before, because the language outlives the test and would
// otherwise reach the tests that expect German messages.
struct SpeakEnglish {
    SpeakEnglish() { setLanguage(Language::English); }
    ~SpeakEnglish() { setLanguage(Language::German); }
};

// Reads the text as a user's file named mine.toml and returns the fault. A file that is accepted
// gives "(read)", so a case that should have been refused fails with a plain mismatch.
std::string refusal(std::string text)
{
    // A named local, since the span in the next line merely points at it.
    const PartsSource file{"mine.toml", std::move(text)};
    const auto read = readPartsCatalogue(std::span(&file, 1));
    const auto* fault = std::get_if<std::string>(&read);
    return fault ? *fault : "(read)";
}

// In an English locale the chip layer's texts come in English with their values in place:
// a user's broken parts file with its name, line and reason, a refused calibration value,
// and the built-in file's board notices and panel captions.
TEST(ChipTextsInEnglish, RefusalsAndNoticesNameTheirValues)
{
    const SpeakEnglish english;
    // A faulty field is reported at its own line, a missing one at the line of its table's
    // heading. 1026 is refused because 1026 = 256 * 4 + 2 leaves two words over in a row of 4. The
    // text for invalid TOML is cut to 42 characters, which ends inside the word "TOML", so
    // whatever follows is not compared.
    const struct {
        std::string told;
        std::string expected;
    } cases[] = {
        {refusal("[part.A]\nparent = \"16F628A\"\ndevce_id = 0x3A80\n"),
         "mine.toml, line 3: [part.A]: unknown field \"devce_id\""},
        {refusal("[part.A]\nparent = \"16F883\"\nprogram_words = 1026\n"),
         "mine.toml, line 3: [part.A]: program_words = 1026 is not a multiple of the latch row (4 words)"},
        {refusal("[part.A]\nfamily = \"16F62xA\"\n"), "mine.toml, line 1: [part.A]: program_words is missing"},
        {refusal("[part.A]\nparent = \"16F628A\"\ndevice_id = 0x3A80\nlisting_registers = 5\n"),
         "mine.toml, line 4: [part.A]: listing_registers takes only 16F84, ports_ab, ports_ab_tmr0, ports_abde, "
         "ports_abe, gpio, porta, ports_ab_raif, ports_ab_rabif, ports_ab_porte, gpio_raif"},
        {refusal("x = = 1\n").substr(0, 42), "mine.toml, line 1, column 5: not valid TOM"},
        {readCalibration(CalibrationKind::Osccal, "0x3412G").problem,
         "not a hex digit: G, expects the calibration value 0x3400 to 0x34FF (RETLW)"},
        {readCalibration(CalibrationKind::Word, "3FFF").problem,
         "0x3FFF is the erased value, expects the calibration word 0x0001 to 0x3FFE"},
        {readCalibration(CalibrationKind::BandGap, "").problem, "expects the band gap bits 0, 1 or 2"},
        {std::string(boardNotice(PicType::Pic12F629_675)),
         "does not fit the programmer's 18-pin socket (other pinout): program it only through an adapter or the ICSP "
         "connector"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.told, c.expected);

    const PanelLayout& panel88x = *deviceInfo(PicType::Pic16F882).facts().panel;
    // An ASSERT, because the next line goes through this pointer.
    ASSERT_NE(panel88x.brownOutItems, nullptr);
    EXPECT_EQ(panel88x.brownOutItems->text(1), "BOR by SBOREN");
    // Item 2 is the one labelled with its two bits, binary 10.
    EXPECT_EQ(panel88x.writeRangeItems(2048)->text(2), "10: not defined");
    const auto types = partsCatalogue().types();
    // Found by its list text, so the check does not depend on its position; the ASSERT keeps a
    // failed search from being dereferenced.
    const auto pic16F737 = std::ranges::find(types, std::string_view("16F737"), &DeviceInfo::listText);
    ASSERT_NE(pic16F737, types.end());
    EXPECT_EQ(pic16F737->facts().panel->rule(PanelControl::BOR4VCheckBox).captionText(), "BOR by SBOREN");
    // Just the start of the notice is compared, so its remaining words may change.
    EXPECT_TRUE(boardNotice(PicType::Pic16F882).starts_with("wants a programming voltage (Vpp) of 10 to 12 V"));
}

}  // namespace
}  // namespace kolbrix
