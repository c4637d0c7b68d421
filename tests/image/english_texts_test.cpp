/*
 * Loads deliberately broken HEX text and fakes a refused open, then compares the English messages
 * with the complete expected sentences. A guard object switches the language for the length of the
 * test and back to German afterwards, so later tests in the same program find German texts again.
 * One image is carried through the later steps, which is why it is cleared before the checksum
 * check.
 */
#include "image/device_checksum.h"
#include "image/hex_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "base/text_catalogue.h"

namespace kolbrix {
namespace {

struct SpeakEnglish {
    SpeakEnglish() { setLanguage(Language::English); }
    // Runs also when a failed ASSERT leaves the test early.
    ~SpeakEnglish() { setLanguage(Language::German); }
};

// What a user of an English locale is told about a broken file: the whole sentence with the
// line, column, address and reason in their places.
TEST(ImageTextsInEnglish, FaultsOfAFileAreToldWithTheirValues)
{
    const SpeakEnglish english;
    // In the first record the word at 0x43FE still fits and the next one, at 0x4400, does not. In
    // the third the colon is column 1 and 83 fills columns 10 and 11, so the G is column 12.
    const struct {
        std::string hex;
        std::string says;
    } cases[] = {
        {":0443FE001200340075\n",
         "Range error in line 1 of the HEX file:\raddress 0x4400 lies outside the PIC's memory (0x0000 to "
         "0x43FF).\rLoading was stopped."},
        {":020000040001F9\n:0400000083160030B3\n",
         "Address error in line 2 of the HEX file:\rthe extended address would put the data word at 0x10000, "
         "outside the PIC's memory.\rLoading was stopped."},
        {":0400000083G6003033\n",
         "Read error in line 1, column 12 of the HEX file:\rinvalid character 'G' instead of a hex digit.\rLoading "
         "was stopped."},
        {":04000000831600\n", "Read error in line 1 of the HEX file:\rthe record is incomplete.\rLoading was stopped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        MemoryImage image;
        std::istringstream in(c.hex);
        EXPECT_EQ(loadFile(image, in).message, c.says);
    }

    std::string wrongSums;
    // The record's bytes add up to 0xCD, so the right sum is 0x33. Twelve such records are two
    // more than the report lists singly.
    for (int i = 0; i < 12; ++i)
        wrongSums += ":040000008316003000\n";
    MemoryImage image;
    std::istringstream in(wrongSums);
    const HexLoadResult loaded = loadFile(image, in);
    ASSERT_TRUE(loaded.ok());
    const std::string report = ChecksumReportText(loaded.checksumWarnings);
    EXPECT_TRUE(report.starts_with("Records of the HEX file with a wrong checksum: 12 (loaded anyway).\r"
                                   "Checksum error in line 1: expected 0x33, found 0x00\r"))
        << report;
    EXPECT_TRUE(report.ends_with("\r... and 2 more")) << report;

    FileCalls refused = systemFileCalls();
    refused.open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    EXPECT_EQ(OpenHexfile("/tmp/a.hex", image.HexImage, refused).message,
              "HEX file  /tmp/a.hex  cannot be read: Permission denied");

    // Clears the words loaded above; the one word left is the first past the 1K of program memory
    // (0x000 to 0x3FF).
    image.HexImage.fill(AbsentMark);
    image.HexImage[0x400] = 0x3FFF;
    EXPECT_EQ(fileChecksum(image.HexImage, PicType::Pic16F84).text,
              "Checksum: none, 1 program word of the file lies beyond the end of the 16F84/84A");
}

}  // namespace
}  // namespace kolbrix
