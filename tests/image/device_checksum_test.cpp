#include "image/device_checksum.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chip/type_switches.h"

namespace kolbrix {
namespace {

// The published checksums of every list entry (the programming data sheets' checksum
// tables as MPLAB and the PICkits print them): blank, and with the pattern word at the first
// and the last user address, each without and with code protection. Protected, the IDs
// hold the nibbles of the unprotected checksum, as MPLAB writes them.
struct Published {
    PicType type;
    int lastUserWord;
    std::uint16_t pattern;  // 0x25E6; the 16F7x take 0x05E6
    std::uint16_t protectedConfig;  // the erased word with every CP bit cleared
    std::uint16_t blank, filled, blankProtected, filledProtected;
};

using enum PicType;
constexpr Published kPublished[] = {
    {Pic16F84, 0x3FF, 0x25E6, 0x000F, 0x3BFF, 0x07CD, 0x3C0E, 0x07DC},
    {Pic16F876_877, 0x1FFF, 0x25E6, 0x0FCF, 0x1BFF, 0xE7CD, 0x27CE, 0xF39C},
    {Pic16F873_874, 0xFFF, 0x25E6, 0x0FCF, 0x2BFF, 0xF7CD, 0x37CE, 0x039C},
    {Pic16F870_872, 0x7FF, 0x25E6, 0x0FCF, 0x33FF, 0xFFCD, 0x3FCE, 0x0B9C},
    {Pic16F76_77, 0x1FFF, 0x05E6, 0x3FEF, 0xE05F, 0x6C2D, 0xE0AE, 0x6C7C},
    {Pic16F73_74, 0xFFF, 0x05E6, 0x3FEF, 0xF05F, 0x7C2D, 0xF0AE, 0x7C7C},
    {Pic16F627, 0x3FF, 0x25E6, 0x03FF, 0x39FF, 0x05CD, 0x3BFE, 0x07CC},
    {Pic16F628, 0x7FF, 0x25E6, 0x03FF, 0x35FF, 0x01CD, 0x37FE, 0x03CC},
    {Pic16F627A, 0x3FF, 0x25E6, 0x1FFF, 0x1DFF, 0xE9CD, 0x1FFE, 0xEBCC},
    {Pic16F628A, 0x7FF, 0x25E6, 0x1FFF, 0x19FF, 0xE5CD, 0x1BFE, 0xE7CC},
    {Pic16F648A, 0xFFF, 0x25E6, 0x1FFF, 0x11FF, 0xDDCD, 0x13FE, 0xDFCC},
    // One source lists the protected values 0x2000 higher, against its own 876A/877A rows.
    {Pic16F873A_874A, 0xFFF, 0x25E6, 0x1FFF, 0x1FCF, 0xEB9D, 0x2F9E, 0xFB6C},
    {Pic16F876A_877A, 0x1FFF, 0x25E6, 0x1FFF, 0x0FCF, 0xDB9D, 0x1F9E, 0xEB6C},
    {Pic16F87_88, 0xFFF, 0x25E6, 0x1FFF, 0x3002, 0xFBD0, 0x5004, 0x1BD2},
    {Pic16F818, 0x3FF, 0x25E6, 0x1FFF, 0x3BFF, 0x07CD, 0x5BFE, 0x27CC},
    {Pic16F819, 0x7FF, 0x25E6, 0x1FFF, 0x37FF, 0x03CD, 0x57FE, 0x23CC},
    // The OSCCAL word at 0x3FF is not the user's.
    {Pic12F629_675, 0x3FE, 0x25E6, 0x3F7F, 0xBE00, 0x89CE, 0xBF7F, 0x8B4D},
    {Pic16F630_676, 0x3FE, 0x25E6, 0x3F7F, 0xBE00, 0x89CE, 0xBF7F, 0x8B4D},
    {Pic16F882, 0x7FF, 0x25E6, 0x3FBF, 0x3EFF, 0x0ACD, 0x85BE, 0x518C},
    {Pic16F883_884, 0xFFF, 0x25E6, 0x3FBF, 0x36FF, 0x02CD, 0x7DBE, 0x498C},
    {Pic16F886_887, 0x1FFF, 0x25E6, 0x3FBF, 0x26FF, 0xF2CD, 0x6DBE, 0x398C},
};

// The later entries by a part they hold, as their places in the list may move.
struct PublishedLater {
    std::string_view part;
    Published values;  // its type is looked up by the part
};
const PublishedLater kPublishedLater[] = {
    {"12F683", {{}, 0x7FF, 0x25E6, 0x3FBF, 0x07FF, 0xD3CD, 0x17BE, 0xE38C}},
    {"16F684", {{}, 0x7FF, 0x25E6, 0x3FBF, 0x07FF, 0xD3CD, 0x17BE, 0xE38C}},
    {"16F688", {{}, 0xFFF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x0FBE, 0xDB8C}},
    {"16F631", {{}, 0x3FF, 0x25E6, 0x3FBF, 0x0BFF, 0xD7CD, 0x1BBE, 0xE78C}},
    {"16F677", {{}, 0x7FF, 0x25E6, 0x3FBF, 0x07FF, 0xD3CD, 0x17BE, 0xE38C}},
    {"16F685", {{}, 0xFFF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x0FBE, 0xDB8C}},
    {"16F687", {{}, 0x7FF, 0x25E6, 0x3FBF, 0x07FF, 0xD3CD, 0x17BE, 0xE38C}},
    {"16F689", {{}, 0xFFF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x0FBE, 0xDB8C}},
    {"16F690", {{}, 0xFFF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x0FBE, 0xDB8C}},
    {"12F609", {{}, 0x3FF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x03BE, 0xCF8C}},
    {"16F610", {{}, 0x3FF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x03BE, 0xCF8C}},
    {"16F616", {{}, 0x7FF, 0x25E6, 0x3FBF, 0xFBFF, 0xC7CD, 0xFFBE, 0xCB8C}},
    // The published sums need the 0x03FF mask although the part has WRT at 11:10; its
    // protected ones are given as the 1K parts' (0x03BE / 0xCF8C), which the rule does not
    // give for 2K words: those of the 16F616.
    {"12F617", {{}, 0x7FF, 0x25E6, 0x3FBF, 0xFBFF, 0xC7CD, 0xFFBE, 0xCB8C}},
    {"16F716", {{}, 0x7FF, 0x25E6, 0x1FFF, 0x18CF, 0xE49D, 0x199E, 0xE56C}},
    {"16F737", {{}, 0xFFF, 0x25E6, 0x1FFF, 0x2A42, 0xF610, 0x4484, 0x1052}},
    {"16F747", {{}, 0xFFF, 0x25E6, 0x1FFF, 0x2A42, 0xF610, 0x4484, 0x1052}},
    {"16F767", {{}, 0x1FFF, 0x25E6, 0x1FFF, 0x1A42, 0xE610, 0x3484, 0x0052}},
    {"16F777", {{}, 0x1FFF, 0x25E6, 0x1FFF, 0x1A42, 0xE610, 0x3484, 0x0052}},
    // Protected, one source lists 0x005E for both: these are the rule's values.
    {"16F72", {{}, 0x7FF, 0x05E6, 0x3FEF, 0xF85F, 0x842D, 0xF8AE, 0x847C}},
    {"16F913", {{}, 0xFFF, 0x25E6, 0x3FBF, 0x0FFF, 0xDBCD, 0x2FBE, 0xFB8C}},
    {"16F916", {{}, 0x1FFF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x1FBE, 0xEB8C}},
    {"16F946", {{}, 0x1FFF, 0x25E6, 0x3FBF, 0xFFFF, 0xCBCD, 0x1FBE, 0xEB8C}},
    // CP alone; with CPD too one source gives 0x173E / 0xE30C.
    {"16F785", {{}, 0x7FF, 0x25E6, 0x3FBF, 0x07FF, 0xD3CD, 0x17BE, 0xE38C}},
    // WURE at bit 12 is in their mask (0x1FFF).
    {"12F635", {{}, 0x3FF, 0x25E6, 0x3FBF, 0x1BFF, 0xE7CD, 0x3BBE, 0x078C}},
    // The 16F636/639's entry (the 16F639's values are the same).
    {"16F636", {{}, 0x7FF, 0x25E6, 0x3FBF, 0x17FF, 0xE3CD, 0x37BE, 0x038C}},
};

std::vector<Published> everyPublished()
{
    std::vector<Published> all(std::begin(kPublished), std::end(kPublished));
    for (const PublishedLater& later : kPublishedLater) {
        Published p = later.values;
        p.type = typeSwitchByName(later.part).value().type;
        all.push_back(p);
    }
    return all;
}

using Cells = std::vector<std::pair<int, std::uint16_t>>;

ImageCells imageWith(const Cells& cells)
{
    ImageCells image;
    image.fill(AbsentMark);
    for (auto [i, v] : cells)
        image[std::size_t(i)] = v;
    return image;
}

// What MPLAB writes into the IDs of a protected chip: the unprotected checksum's nibbles.
Cells idsOf(std::uint16_t checksum)
{
    Cells ids;
    for (int i = 0; i < 4; ++i)
        ids.emplace_back(0x2000 + i, (checksum >> (12 - 4 * i)) & 0xF);
    return ids;
}

Cells protectedWith(Cells cells, std::uint16_t config, std::uint16_t unprotectedSum)
{
    cells.emplace_back(0x2007, config);
    for (const auto& id : idsOf(unprotectedSum))
        cells.push_back(id);
    return cells;
}

TEST(DeviceChecksum, MatchesThePublishedValuesOfEveryListEntry)
{
    const std::vector<Published> published = everyPublished();
    ASSERT_EQ(published.size(), deviceTable().size());
    for (const Published& p : published) {
        SCOPED_TRACE(std::string(deviceInfo(p.type).listText));
        const Cells pattern{{0, p.pattern}, {p.lastUserWord, p.pattern}};
        EXPECT_EQ(deviceChecksum(imageWith({}), p.type), p.blank);
        EXPECT_EQ(deviceChecksum(imageWith(pattern), p.type), p.filled);
        EXPECT_EQ(deviceChecksum(imageWith(protectedWith({}, p.protectedConfig, p.blank)), p.type), p.blankProtected);
        EXPECT_EQ(deviceChecksum(imageWith(protectedWith(pattern, p.protectedConfig, p.filled)), p.type),
                  p.filledProtected);
        // A file that gives every cell as erased is the blank chip.
        Cells erased;
        for (int a = 0; a <= p.lastUserWord; ++a)
            erased.emplace_back(a, 0x3FFF);
        erased.emplace_back(0x2007, 0x3FFF);
        EXPECT_EQ(deviceChecksum(imageWith(erased), p.type), p.blank);
    }
}

// The 16F87x and 16F627/628 can protect part of their memory: the published values sum the
// words left open.
TEST(DeviceChecksum, PartialProtectionSumsTheOpenWords)
{
    struct Case {
        PicType type;
        int lastWord;
        std::uint16_t config;
        std::uint16_t blankUnprotected, filledUnprotected;
        std::uint16_t blank, filled;
    };
    const Case cases[] = {
        {Pic16F873_874, 0xFFF, 0x2FEF, 0x2BFF, 0xF7CD, 0x48EE, 0xFAA3},  // upper 256 words
        {Pic16F873_874, 0xFFF, 0x1FDF, 0x2BFF, 0xF7CD, 0x3FDE, 0xF193},  // upper half
        {Pic16F876_877, 0x1FFF, 0x2FEF, 0x1BFF, 0xE7CD, 0x28EE, 0xDAA3},
        {Pic16F876_877, 0x1FFF, 0x1FDF, 0x1BFF, 0xE7CD, 0x27DE, 0xD993},
        {Pic16F627, 0x3FF, 0x17FF, 0x39FF, 0x05CD, 0x4DFE, 0xFFB3},  // 0x200-0x3FF
        {Pic16F628, 0x7FF, 0x2BFF, 0x35FF, 0x01CD, 0x5BFE, 0x0DB3},  // 0x400-0x7FF
        {Pic16F628, 0x7FF, 0x17FF, 0x35FF, 0x01CD, 0x49FE, 0xFBB3},  // 0x200-0x7FF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(deviceInfo(c.type).listText) + " " + std::to_string(c.config));
        EXPECT_EQ(deviceChecksum(imageWith(protectedWith({}, c.config, c.blankUnprotected)), c.type), c.blank);
        EXPECT_EQ(
            deviceChecksum(imageWith(protectedWith({{0, 0x25E6}, {c.lastWord, 0x25E6}}, c.config, c.filledUnprotected)),
                           c.type),
            c.filled);
    }
}

// Files that hold only some cells: the rest counts as erased, and what is no program word,
// configuration word or (under protection) ID never counts.
TEST(DeviceChecksum, CellsTheFileLeavesOutCountAsErased)
{
    struct Case {
        const char* what;
        PicType type;
        Cells cells;
        std::uint16_t expected;
    };
    const Case cases[] = {
        // 0x3BFF blank, 0x2800 in place of one 0x3FFF.
        {"one word", Pic16F84, {{0, 0x2800}}, 0x2400},
        {"only the configuration word", Pic16F84, {{0x2007, 0x3FF1}}, 0x3BF1},
        {"IDs without protection", Pic16F84, {{0x2000, 1}, {0x2001, 2}, {0x2002, 3}, {0x2003, 4}}, 0x3BFF},
        // Protected without IDs: the erased IDs read 0xFFFF.
        {"protection without IDs", Pic16F84, {{0x2007, 0x000F}}, 0x000E},
        {"only the IDs' low nibbles count",
         Pic16F84,
         {{0x2007, 0x000F}, {0x2000, 0x3FF3}, {0x2001, 0x00FB}, {0x2002, 0x000F}, {0x2003, 0x1F}},
         0x3C0E},
        {"data EEPROM", Pic16F628, {{0x2100, 0x12}, {0x217F, 0x00}}, 0x35FF},
        {"words beyond the type", Pic16F84, {{0x400, 0x0000}, {0x1FFF, 0x0000}}, 0x3BFF},
        {"the debugger vector and device ID", Pic16F876_877, {{0x2004, 0x0000}, {0x2006, 0x09A0}}, 0x1BFF},
        {"the OSCCAL word", Pic12F629_675, {{0x3FF, 0x3480}}, 0xBE00},
        {"the band-gap bits", Pic12F629_675, {{0x2007, 0x01FF}}, 0xBE00},
        {"the calibration word at 0x2009", Pic16F886_887, {{0x2009, 0x0000}}, 0x26FF},
        // 16F87/88: 0x3002 blank, CONFIG2 0x0003 of it.
        {"the second configuration word", Pic16F87_88, {{0x2008, 0x3FFC}}, 0x2FFF},
        {"unimplemented configuration bits", Pic16F73_74, {{0x2007, 0x005F}}, 0xF05F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(deviceChecksum(imageWith(c.cells), c.type), c.expected);
    }
}

TEST(DeviceChecksum, FileReportNamesTheSumOrTheWordsTheTypeLacks)
{
    struct Case {
        Cells cells;
        PicType type;
        std::optional<std::uint16_t> value;
        std::string text;
        std::string shortText;
    };
    const std::string tooLarge = "Prüfsumme: keine, 2 Programmwörter der Datei liegen hinter dem Ende des 16F84/84A";
    const Case cases[] = {
        {{}, Pic16F84, 0x3BFF, "Prüfsumme 0x3BFF", "Prüfsumme 0x3BFF"},
        {{{0x3FF, 0x2800}}, Pic16F84, 0x2400, "Prüfsumme 0x2400", "Prüfsumme 0x2400"},
        // EEPROM bytes beyond the type's never count.
        {{{0x400, 0x2800}, {0x7FF, 0}, {0x2150, 0}}, Pic16F84, std::nullopt, tooLarge, "Prüfsumme: keine"},
        {{{0x400, 0x2800}}, Pic16F628, 0x1E00, "Prüfsumme 0x1E00", "Prüfsumme 0x1E00"},
    };
    for (const Case& c : cases) {
        const ChecksumReport r = fileChecksum(imageWith(c.cells), c.type);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.shortText(), c.shortText);
    }
}

// A build whose read leaves the IDs has no number for a protected chip.
TEST(DeviceChecksum, ProtectedChipWithoutItsIdsHasNone)
{
    const ImageCells open = imageWith({{0, 0x2800}, {0x2007, 0x3FF1}});
    const ImageCells closed = imageWith({{0x2007, 0x000F}});
    EXPECT_EQ(chipChecksum(open, Pic16F84, false).value, std::optional<std::uint16_t>(0x23F2));
    EXPECT_EQ(chipChecksum(closed, Pic16F84, true).value, std::optional<std::uint16_t>(0x000E));
    const ChecksumReport unknown = chipChecksum(closed, Pic16F84, false);
    EXPECT_EQ(unknown.value, std::nullopt);
    EXPECT_EQ(unknown.text, "Prüfsumme: keine, der PIC ist geschützt und seine IDs wurden nicht gelesen");
}

}  // namespace
}  // namespace kolbrix
