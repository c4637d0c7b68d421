/*
 * Checks how Intel HEX text is turned into the cells of a memory image, and what is reported when
 * a line, a checksum, an address or the file itself is bad. One group of tests feeds text or a
 * special stream buffer to the reader and compares status, line, message and cells. The other
 * works on files in a scratch folder and swaps single calls in a FileCalls table to force system
 * errors. Both hold the reader to the same rule: cells stored before a fault stay, while a file
 * that can't be opened leaves the image as it was. Cells are counted in words, so a cell number is
 * half the byte address in the file.
 */
#include "image/hex_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace kolbrix {
namespace {

namespace fs = std::filesystem;

using Cells = std::map<int, std::uint16_t>;

// Reduces the image to the cells that hold a value. Comparing these maps finds a cell stored by
// mistake as well as one that is missing.
Cells presentCells(const ImageCells& image)
{
    Cells cells;
    for (int i = 0; i < kImageCells; ++i)
        if (IsPresent(image, i))
            cells[i] = image[std::size_t(i)];
    return cells;
}

// One input with its full outcome. The cells matter for failing inputs too, because they show how
// far the load got before it stopped.
struct ReadCase {
    const char* name;
    std::string text;
    HexLoadStatus status;
    // Counted from 1, with blank lines included.
    int line;  // line of the fault, 0 for none
    Cells cells;  // every present cell after the load
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class HexReaderCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HexReaderCases, FillsExactlyTheseCells)
{
    const ReadCase& c = GetParam();
    MemoryImage image;
    std::istringstream in(c.text);
    const HexLoadResult result = loadFile(image, in);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.line, c.line);
    // A message is present exactly when the load failed. Checksum faults don't count as failure,
    // so they leave it empty.
    EXPECT_EQ(result.message.empty(), c.status == HexLoadStatus::Ok);
    // Holds for the failing cases as well: once there is input to read, the image counts as loaded
    // even if reading stops early.
    EXPECT_TRUE(image.HexFileLoaded);
    EXPECT_EQ(presentCells(image.HexImage), c.cells);
}

// The checksum makes the sum of all bytes zero modulo 256: here 01 + FF = 0x100.
const std::string kEnd = ":00000001FF\r\n";
// Four data bytes at byte address 0, low byte first: 83 16 is 0x1683 and 00 30 is 0x3000. The
// bytes before the checksum add up to 0xCD, and 0x100 - 0xCD = 0x33.
const std::string kCode = ":040000008316003033\r\n";  // 0x1683, 0x3000 at cells 0, 1

INSTANTIATE_TEST_SUITE_P(
    Records, HexReaderCases,
    ::testing::Values(
        ReadCase{"ConfigWord", ":02400E00723FFF\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0x2007, 0x3F72}}},
        ReadCase{"IdLocations",
                 ":084000000100020003000400AE\r\n" + kEnd,
                 HexLoadStatus::Ok,
                 0,
                 {{0x2000, 1}, {0x2001, 2}, {0x2002, 3}, {0x2003, 4}}},
        ReadCase{"Eeprom", ":044200001200340074\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0x2100, 0x12}, {0x2101, 0x34}}},
        ReadCase{"EndRecordAlone", kEnd, HexLoadStatus::Ok, 0, {}},
        ReadCase{"EmptyInput", "", HexLoadStatus::Ok, 0, {}},
        ReadCase{"MissingEndRecord", kCode, HexLoadStatus::Ok, 0, {{0, 0x1683}, {1, 0x3000}}},
        ReadCase{"RecordsAfterEndIgnored", kEnd + kCode, HexLoadStatus::Ok, 0, {}},
        ReadCase{"ExtendedLinearZero",
                 ":020000040000FA\r\n" + kCode + kEnd,
                 HexLoadStatus::Ok,
                 0,
                 {{0, 0x1683}, {1, 0x3000}}},
        ReadCase{"ExtendedLinearNonZero",
                 ":02400E00723FFF\r\n:020000040001F9\r\n" + kCode + kEnd,
                 HexLoadStatus::AddressError,
                 3,
                 {{0x2007, 0x3F72}}},
        ReadCase{"ExtendedSegmentNonZero", ":020000021000EC\r\n" + kCode + kEnd, HexLoadStatus::AddressError, 2, {}},
        ReadCase{"ExtendedBackToZero",
                 ":020000040001F9\r\n:020000040000FA\r\n" + kCode,
                 HexLoadStatus::Ok,
                 0,
                 {{0, 0x1683}, {1, 0x3000}}},
        ReadCase{"StartAddressRecordsSkipped",
                 ":0400000300003800C1\r\n:04000005000000CD2A\r\n" + kCode,
                 HexLoadStatus::Ok,
                 0,
                 {{0, 0x1683}, {1, 0x3000}}},
        ReadCase{"OddLengthIgnoresLastByte", ":03000000AB12340C\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0, 0x12AB}}},
        ReadCase{"WrongChecksumStillStored",
                 ":040000008316003000\r\n" + kEnd,
                 HexLoadStatus::Ok,
                 0,
                 {{0, 0x1683}, {1, 0x3000}}},
        ReadCase{
            "StartCodeNotLookedAt", ";040000008316003033\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0, 0x1683}, {1, 0x3000}}},
        ReadCase{"LastEepromCell", ":0243FE001200AB\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0x21FF, 0x12}}},
        ReadCase{"BeyondLastCellKeepsEarlierCells",
                 kCode + ":0443FE001200340075\r\n" + kEnd,
                 HexLoadStatus::RangeError,
                 2,
                 {{0, 0x1683}, {1, 0x3000}, {0x21FF, 0x12}}},
        ReadCase{"WordMaskedTo14Bits", ":02000000FFFF00\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0, 0x3FFF}}},
        ReadCase{"LowerCaseDigits", ":02400e00723fff\r\n" + kEnd, HexLoadStatus::Ok, 0, {{0x2007, 0x3F72}}},
        ReadCase{"LaterRecordOverwrites",
                 ":02000200AA2A28\r\n" + kCode + ":02000200551592\r\n" + kEnd,
                 HexLoadStatus::Ok,
                 0,
                 {{0, 0x1683}, {1, 0x1555}}},
        ReadCase{"BadCharacterStopsWithLine",
                 kCode + ":02400E00723FFF\n:0400000083G6003033\n",
                 HexLoadStatus::ReadError,
                 3,
                 {{0, 0x1683}, {1, 0x3000}, {0x2007, 0x3F72}}},
        ReadCase{"BadCharacterInLength", "\n:Z400000083G6003033\n", HexLoadStatus::ReadError, 2, {}},
        ReadCase{"RecordCutShort", ":0400000083\r\n" + kEnd, HexLoadStatus::ReadError, 1, {}},
        ReadCase{"ChecksumMissing", ":04000000831600\r\n" + kEnd, HexLoadStatus::ReadError, 1, {{0, 0x1683}}},
        ReadCase{"BlankLinesSkippedAndCounted",
                 "\n   \r\n\r\n\t\n:02400E00723FFF\r\n\n:0400000083G6003033\n",
                 HexLoadStatus::ReadError,
                 7,
                 {{0x2007, 0x3F72}}},
        ReadCase{"LoneCarriageReturnEndsLine",
                 ":02400E00723FFF\r" + kCode + "\r:Q\r",
                 HexLoadStatus::ReadError,
                 4,
                 {{0, 0x1683}, {1, 0x3000}, {0x2007, 0x3F72}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexReader, RefusedWordsNameLineAndAddress)
{
    MemoryImage image;
    std::istringstream range(kCode + ":0443FE001200340075\r\n");
    HexLoadResult r = loadFile(image, range);
    // The byte address of the refused word, not of its record: the record starts at 0x43FE, and
    // that first word still fits.
    EXPECT_EQ(r.address, 0x4400);
    EXPECT_EQ(r.message, HexRangeErrorText(2, 0x4400));
    EXPECT_NE(r.message.find("Zeile 2"), std::string::npos);
    EXPECT_NE(r.message.find("0x4400"), std::string::npos);

    std::istringstream ext(":020000040001F9\n" + kCode);
    r = loadFile(image, ext);
    // The extended record gives the upper 16 bits, so 0x0001 and the data record's offset 0 make
    // 0x10000. The line is that of the data record.
    EXPECT_EQ(r.address, 0x10000);
    EXPECT_EQ(r.message, HexAddressErrorText(2, 0x10000));

    std::istringstream bad(":0400000083G6003033\n");
    r = loadFile(image, bad);
    // Columns count from 1 and include the colon: one for it, eight digits of length, address and
    // type, two for 83, so G is at 12.
    EXPECT_EQ(r.message, HexReadErrorText(1, 12, 'G'));
    EXPECT_NE(r.message.find("'G'"), std::string::npos);
    EXPECT_NE(r.message.find("Spalte 12"), std::string::npos);
}

TEST(HexReader, ChecksumFaultsAreReportedAndLoadingGoesOn)
{
    MemoryImage image;
    std::istringstream in(":040000008316003000\r\n" + kCode + ":02400E00723F00\r\n:00000001FE\r\n");
    const HexLoadResult r = loadFile(image, in);
    ASSERT_TRUE(r.ok());
    // ASSERT, because the lines below index into the list and would read past its end if a warning
    // were missing.
    ASSERT_EQ(r.checksumWarnings.size(), 3u);
    EXPECT_EQ(r.checksumWarnings[0].line, 1);
    EXPECT_EQ(r.checksumWarnings[0].expected, 0x33);
    EXPECT_EQ(r.checksumWarnings[0].found, 0x00);
    EXPECT_EQ(r.checksumWarnings[1].line, 3);
    EXPECT_EQ(r.checksumWarnings[1].expected, 0xFF);
    EXPECT_EQ(r.checksumWarnings[2].line, 4);
    EXPECT_EQ(image.HexImage[0x2007], 0x3F72);

    EXPECT_EQ(ChecksumWarningText(r.checksumWarnings[0]), "Prüfsummenfehler in Zeile 1: erwartet 0x33, gefunden 0x00");
    const std::string report = ChecksumReportText(r.checksumWarnings);
    // The lines of the report are parted by a carriage return alone. The search includes it, so
    // the text must stand at the start of a line.
    EXPECT_NE(report.find("\rPrüfsummenfehler in Zeile 4: erwartet 0xFF, gefunden 0xFE"), std::string::npos);
    EXPECT_TRUE(ChecksumReportText({}).empty());
}

TEST(HexReader, ChecksumReportSpellsOutTheFirstTen)
{
    // Thirteen equal warnings: ten are written out, and the remaining three appear only as a
    // number.
    std::vector<ChecksumWarning> many(13, ChecksumWarning{7, 0x12, 0x34});
    const std::string report = ChecksumReportText(many);
    std::size_t lines = 0;
    // The search resumes one character after the last hit, otherwise it would find the same line
    // forever.
    for (std::size_t p = report.find("\rPrüf"); p != std::string::npos; p = report.find("\rPrüf", p + 1))
        ++lines;
    EXPECT_EQ(lines, 10u);
    EXPECT_NE(report.find("13"), std::string::npos);
    EXPECT_NE(report.find("und 3 weitere"), std::string::npos);
}

TEST(HexReader, HexFields)
{
    // Besides the ends of the three digit ranges, the table holds their direct neighbours in
    // ASCII, such as '/' before '0' and ':' after '9', where a wrong comparison would show.
    const std::pair<char, int> digits[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10},
                                           {'f', 15}, {'/', -1}, {':', -1}, {'@', -1}, {'G', -1},
                                           {'`', -1}, {'g', -1}, {' ', -1}, {'\0', -1}};
    // The character is printed as a number because NUL and the space can't be seen in a message.
    for (auto [c, v] : digits)
        EXPECT_EQ(hex_value(c), v) << int(c);

    // The first pair of digits is the low byte: 34 16 gives 0x1634 and leaves the cursor on the
    // final A.
    HexCursor c{"3416A", 0};
    EXPECT_EQ(hex_word(c), 0x1634);
    EXPECT_EQ(c.pos, 4u);
    EXPECT_EQ(hex_byte(c), -1);  // one digit left
    // The lone digit is consumed before the missing one is noticed, so the cursor stands at the
    // end of the text.
    EXPECT_EQ(c.pos, 5u);

    HexCursor bad{"1x", 0};
    EXPECT_EQ(hex_byte(bad), -1);
    // The position counts from 0, so the column in a message is one higher: index 11 there is
    // "Spalte 12".
    EXPECT_EQ(bad.pos, 1u);  // left on the bad character
}

// OpenHexfile only writes the cells its records name. Starting from an empty image is the job of
// loadFile, so a caller that uses this one directly gets old and new cells mixed.
TEST(HexReader, OpenHexfileDoesNotClear)
{
    MemoryImage image;
    image.HexImage[5] = 0x0123;
    std::istringstream in(kCode);
    EXPECT_TRUE(OpenHexfile(in, image.HexImage).ok());
    EXPECT_EQ(image.HexImage[5], 0x0123);
    EXPECT_EQ(image.HexImage[0], 0x1683);
}

// A line longer than any record is refused at its limit; up to the limit it is a record.
TEST(HexReader, LinesAreBoundedInLength)
{
    // The length field is one byte, so 255 data bytes are the most a record can hold. With 9
    // characters of header, 510 of data and 2 of checksum it is 521 long, below the limit of 600.
    std::string longest = ":FF000000";  // 255 bytes 0x01: 127 words 0x0101 and one odd byte
    for (int i = 0; i < 255; ++i)
        longest += "01";
    // 0xFF for the length plus 255 times 1 is 0x1FE; the low byte FE needs 02 to reach zero.
    longest += "02";
    ASSERT_EQ(longest.size(), 521u);
    const std::string config = ":02400E00723FFF";
    const struct {
        const char* name;
        std::string text;
        HexLoadStatus status;
        int line;
    } cases[] = {
        {"LongestRecord", longest + "\r\n" + kEnd, HexLoadStatus::Ok, 0},
        {"PaddedToTheLimit", config + std::string(kMaxHexLineLength - config.size(), ' ') + "\r\n" + kEnd,
         HexLoadStatus::Ok, 0},
        {"OneOverTheLimit", kCode + config + std::string(kMaxHexLineLength + 1 - config.size(), ' ') + "\r\n" + kEnd,
         HexLoadStatus::ReadError, 2},
        {"BlankLineOverTheLimit", kCode + "\n" + std::string(1000, ' ') + "\n" + kEnd, HexLoadStatus::ReadError, 3},
        {"NoLineEnds", std::string(5000, '0'), HexLoadStatus::ReadError, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image;
        std::istringstream in(c.text);
        const HexLoadResult r = loadFile(image, in);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.line, c.line);
        // Each failing case fails for its length alone. The padded record is otherwise valid: 15
        // characters and 585 spaces pass, one more space doesn't.
        EXPECT_EQ(r.message, c.status == HexLoadStatus::Ok ? std::string() : HexLineTooLongText(c.line));
    }
    MemoryImage image;
    std::istringstream in(longest + "\n");
    ASSERT_TRUE(loadFile(image, in).ok());
    // 255 bytes are 127 whole words in cells 0 to 126. The odd last byte must not create a 128th
    // cell.
    EXPECT_EQ(presentCells(image.HexImage).size(), 127u);
    EXPECT_EQ(image.HexImage[126], 0x0101);
    EXPECT_EQ(
        HexLineTooLongText(4),
        "Lesefehler in Zeile 4 der HEX-Datei:\rdie Zeile ist länger als 600 Zeichen.\rDas Laden wurde abgebrochen.");
}

// Input without line ends that never stops (like /dev/zero) ends at the first line's limit.
TEST(HexReader, EndlessLineStopsAtTheLimit)
{
    // Hands out blocks of 64 NUL characters and counts them, so the test can tell how much the
    // reader asked for before it gave up.
    class Endless : public std::streambuf {
    public:
        std::size_t taken = 0;

    protected:
        int_type underflow() override
        {
            // The cap is 1 MiB, far above what the check at the end allows, so reaching it still
            // fails the test.
            if (taken >= std::size_t(1) << 20)  // a reader without a limit fails, not hangs
                return traits_type::eof();
            setg(chunk_, chunk_, chunk_ + sizeof chunk_);
            taken += sizeof chunk_;
            return traits_type::to_int_type(chunk_[0]);
        }

    private:
        char chunk_[64] = {};
    } endless;
    std::istream in(&endless);
    ImageCells cells;
    // The array starts with undefined values and OpenHexfile doesn't clear it, so the cells are
    // marked absent first.
    cells.fill(AbsentMark);
    const HexLoadResult r = OpenHexfile(in, cells);
    EXPECT_EQ(r.status, HexLoadStatus::ReadError);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.message, HexLineTooLongText(1));
    // The buffer is refilled in whole blocks, so one block beyond the limit is allowed. Noticing
    // character 601 takes ten blocks, or 640 bytes; an eleventh would make 704 and fail against
    // 664.
    EXPECT_LE(endless.taken, kMaxHexLineLength + 64);
}

// A stream fault thrown by the buffer is a read error of its line; any other exception is a
// fault of the program and is not hidden as one.
TEST(HexReader, OnlyStreamFaultsBecomeReadErrors)
{
    // Delivers one block without a line end, so the reader has to come back for more and then
    // meets the chosen exception.
    class Throwing : public std::streambuf {
    public:
        explicit Throwing(bool streamFault) : streamFault_(streamFault) {}

    protected:
        int_type underflow() override
        {
            if (!given_) {
                given_ = true;
                // The stream owns no buffer memory: setg points into line_, which must live as
                // long as the stream reads from it.
                setg(line_, line_, line_ + sizeof line_ - 1);
                return traits_type::to_int_type(line_[0]);
            }
            if (streamFault_)
                throw std::ios_base::failure("device gone");
            throw std::logic_error("a programming error");
        }

    private:
        bool streamFault_;
        bool given_ = false;
        char line_[sizeof ":00000001FF"] = ":0000";
    };
    ImageCells cells;
    cells.fill(AbsentMark);
    Throwing fault(true);
    std::istream faultIn(&fault);
    // With this mask the extraction functions of istream swallow an exception from the buffer and
    // only set badbit. The logic_error below can therefore reach the caller only if the reader
    // doesn't leave exceptions to them.
    faultIn.exceptions(std::ios::goodbit);
    const HexLoadResult r = OpenHexfile(faultIn, cells);
    EXPECT_EQ(r.status, HexLoadStatus::ReadError);
    EXPECT_FALSE(r.message.empty());
    Throwing bug(false);
    std::istream bugIn(&bug);
    EXPECT_THROW(OpenHexfile(bugIn, cells), std::logic_error);
}

// Gives each test a folder of its own. The process id and the test name in its path keep parallel
// runs apart.
class HexReaderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
            / ("kolbrix_hex_reader_" + std::to_string(::getpid()) + "_"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder with the same name, so it is emptied before
        // use.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path p = dir_ / name;
        // Binary mode keeps CR LF as given. The temporary stream is closed at the end of the
        // statement, so the file is complete when the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    fs::path dir_;
};

TEST_F(HexReaderFiles, LoadStartsFromAClearedImage)
{
    MemoryImage image;
    // A leftover from an earlier load. The comparison of all present cells fails if it is still
    // there.
    image.HexImage[5] = 0x0123;
    image.HexFileName = write("a.hex", kCode + kEnd);
    const HexLoadResult r = loadFile(image);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(image.HexFileLoaded);
    EXPECT_EQ(presentCells(image.HexImage), (Cells{{0, 0x1683}, {1, 0x3000}}));
}

TEST_F(HexReaderFiles, RangeErrorKeepsTheFileLoaded)
{
    MemoryImage image;
    image.HexFileName = write("r.hex", ":0443FE001200340075\n");
    EXPECT_EQ(loadFile(image).status, HexLoadStatus::RangeError);
    EXPECT_TRUE(image.HexFileLoaded);
    EXPECT_EQ(image.HexImage[0x21FF], 0x12);
}

TEST_F(HexReaderFiles, FailedOpenKeepsTheImage)
{
    // A folder counts as not found too: both names must give the same status and text.
    for (const std::string& name : {(dir_ / "missing.hex").string(), dir_.string()}) {
        SCOPED_TRACE(name);
        MemoryImage image;
        image.HexImage[5] = 0x0123;
        // Set beforehand so that the check below sees the flag being cleared and not merely its
        // starting value.
        image.HexFileLoaded = true;
        image.HexFileName = name;
        const HexLoadResult r = loadFile(image);
        EXPECT_EQ(r.status, HexLoadStatus::OpenFailed);
        EXPECT_EQ(r.message, "HEX-File  " + name + "  nicht gefunden");
        EXPECT_FALSE(image.HexFileLoaded);
        // The old cell survives, so the image may be cleared only after the file has been opened.
        EXPECT_EQ(presentCells(image.HexImage), (Cells{{5, 0x0123}}));
    }
    EXPECT_EQ(kFileLoadErrorText, "!! file load ERROR !!");
}

// Only a file that is not there is "nicht gefunden"; any other failed open names the reason.
TEST_F(HexReaderFiles, FailedOpenNamesTheReason)
{
    const struct {
        int error;
        // A plain function pointer is enough, since the lambdas capture nothing. The name is
        // passed in because the file is created only after this table.
        std::string (*message)(const std::string&);
    } cases[] = {
        {ENOENT, [](const std::string& n) { return HexFileNotFoundText(n); }},
        {EACCES,
         [](const std::string& n) { return "HEX-File  " + n + "  kann nicht gelesen werden: Zugriff verweigert"; }},
        {ENAMETOOLONG, [](const std::string& n) { return HexFileUnreadableText(n, "Dateiname zu lang"); }},
        {EIO, [](const std::string& n) { return HexFileUnreadableText(n, "Ein-/Ausgabefehler"); }},
    };
    // The file exists and is readable, so the failure comes from the replaced open alone.
    const std::string name = write("a.hex", kCode);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        FileCalls calls = systemFileCalls();
        calls.open = [&c](const char*, int, mode_t) {
            // The reason travels through errno, as with the real call, so it has to be set right
            // before the -1 is returned.
            errno = c.error;
            return -1;
        };
        MemoryImage image;
        image.HexImage[5] = 0x0123;
        image.HexFileLoaded = true;
        image.HexFileName = name;
        const HexLoadResult r = loadFile(image, calls);
        EXPECT_EQ(r.status, HexLoadStatus::OpenFailed);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.message, c.message(name));
        EXPECT_FALSE(image.HexFileLoaded);
        EXPECT_EQ(presentCells(image.HexImage), (Cells{{5, 0x0123}}));

        // The overload that takes a name must give the same status and text by itself, without
        // loadFile.
        const HexLoadResult direct = OpenHexfile(name, image.HexImage, calls);
        EXPECT_EQ(direct.status, HexLoadStatus::OpenFailed);
        EXPECT_EQ(direct.message, r.message);
    }
}

TEST_F(HexReaderFiles, UnreadableFileIsNotMissing)
{
    // Root isn't held back by permission bits, so the open would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const std::string name = write("secret.hex", kCode);
    // Without any permission bits even the owner can't open the file. TearDown can still delete
    // it, because that needs rights on the folder only.
    ASSERT_EQ(::chmod(name.c_str(), 0), 0);
    MemoryImage image;
    image.HexFileName = name;
    const HexLoadResult r = loadFile(image);
    EXPECT_EQ(r.status, HexLoadStatus::OpenFailed);
    EXPECT_EQ(r.error, EACCES);
    EXPECT_EQ(r.message, HexFileUnreadableText(name, "Zugriff verweigert"));
}

// A read that fails halfway ends the load with the system's reason; earlier records stay.
TEST_F(HexReaderFiles, ReadErrorNamesTheReason)
{
    FileCalls calls = systemFileCalls();
    int reads = 0;
    // The first call delivers one complete record, each later one fails. The size check keeps the
    // copy inside the caller's buffer.
    calls.read = [&reads](int, char* data, std::size_t size) -> long {
        if (reads++ == 0 && size >= kCode.size()) {
            std::memcpy(data, kCode.data(), kCode.size());
            return long(kCode.size());
        }
        errno = EIO;
        return -1;
    };
    MemoryImage image;
    image.HexFileName = write("a.hex", kCode + kEnd);
    const HexLoadResult r = loadFile(image, calls);
    EXPECT_EQ(r.status, HexLoadStatus::ReadError);
    EXPECT_EQ(r.error, EIO);
    // The last line that was read completely, not the one being read when the error came.
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.message, "Lesefehler in der HEX-Datei nach Zeile 1: Ein-/Ausgabefehler.\rDas Laden wurde abgebrochen.");
    EXPECT_EQ(presentCells(image.HexImage), (Cells{{0, 0x1683}, {1, 0x3000}}));
}

// The file a program command names may be a device that never ends a line.
TEST_F(HexReaderFiles, DeviceWithoutLineEndsIsAReadError)
{
    if (!fs::exists("/dev/zero"))
        GTEST_SKIP() << "no /dev/zero";
    FileCalls calls = systemFileCalls();
    std::size_t taken = 0;
    calls.read = [&taken](int fd, char* data, std::size_t size) -> long {
        // Returning 0 means end of file, so a reader without a limit would stop here with at least
        // 1 MiB taken and fail the last check.
        if (taken >= std::size_t(1) << 20)  // a reader without a limit fails, not hangs
            return 0;
        const long n = long(::read(fd, data, size));
        // A failed read returns -1, which would turn into a huge number when converted to size_t.
        taken += std::size_t(std::max(n, 0L));
        return n;
    };
    MemoryImage image;
    image.HexFileName = "/dev/zero";
    const HexLoadResult r = loadFile(image, calls);
    EXPECT_EQ(r.status, HexLoadStatus::ReadError);
    EXPECT_EQ(r.message, HexLineTooLongText(1));
    EXPECT_LT(taken, std::size_t(1) << 20);
}

TEST_F(HexReaderFiles, EmptyNameDoesNothing)
{
    // The file name is left as constructed, which is what makes this the case without a name.
    MemoryImage image;
    image.HexImage[5] = 0x0123;
    image.HexFileLoaded = true;
    const HexLoadResult r = loadFile(image);
    EXPECT_EQ(r.status, HexLoadStatus::NoFileName);
    EXPECT_TRUE(r.message.empty());
    // Unlike a failed open, a missing name leaves the flag alone, so an image already loaded stays
    // usable.
    EXPECT_TRUE(image.HexFileLoaded);
    EXPECT_EQ(image.HexImage[5], 0x0123);
}

// An independent assembler's output: proves the reader takes real-world files, not only ours.
TEST_F(HexReaderFiles, LoadsWhatGpasmWrites)
{
    // The shell's "command -v" returns non-zero if the program isn't found; the test is then
    // skipped, not failed.
    if (std::system("command -v gpasm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gpasm is not installed";
    const std::string asmFile = write("t.asm",
                                      "        __config 0x3FF1\n"
                                      "        __idlocs 0x1234\n"
                                      "        org 0\n"
                                      "        movlw 0x55\n"
                                      "        goto 0\n"
                                      "        org 0x2100\n"
                                      "        de 0x12, 0x34\n"
                                      "        end\n");
    const std::string hexFile = (dir_ / "t.hex").string();
    // The command changes into the scratch folder first, so files the assembler writes besides the
    // HEX file are removed with it.
    const std::string cmd = "cd '" + dir_.string() + "' && gpasm -q -p 16f84a -a inhx8m -o '" + hexFile + "' '"
        + asmFile + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    MemoryImage image;
    image.HexFileName = hexFile;
    const HexLoadResult r = loadFile(image);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(r.checksumWarnings.empty());
    // The ID value 0x1234 is spread over four cells, one hex digit each. movlw 0x55 assembles to
    // 0x3055 and goto 0 to 0x2800, and each EEPROM byte takes a cell of its own.
    EXPECT_EQ(presentCells(image.HexImage),
              (Cells{{0, 0x3055},
                     {1, 0x2800},
                     {0x2000, 1},
                     {0x2001, 2},
                     {0x2002, 3},
                     {0x2003, 4},
                     {0x2007, 0x3FF1},
                     {0x2100, 0x12},
                     {0x2101, 0x34}}));
}

}  // namespace
}  // namespace kolbrix
