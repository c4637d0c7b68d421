/*
 * Checks the HEX writer at three levels: the records made from a range of cells, the areas of a
 * whole chip, and saving to disk. The record tests compare exact text, and a round trip through
 * the reader covers mixed cell values. The save tests work in a scratch folder and replace single
 * system calls in a copied call table, so each failure can be provoked at a chosen step. After a
 * save they look at the file's content and, in most cases, at the folder listing, where a
 * forgotten temporary file would show up.
 */
#include "image/hex_writer.h"
#include "support/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "image/hex_reader.h"

namespace kolbrix {
namespace {

namespace fs = std::filesystem;

ImageCells absentImage()
{
    // Starts with every cell absent, so only the cells a test sets afterwards can produce records.
    ImageCells image;
    image.fill(AbsentMark);
    return image;
}

// The cells are listed as pairs of word address and value; first and last are both inclusive word
// addresses, while the expected records carry byte addresses, which are twice as large.
struct RangeCase {
    const char* name;
    std::vector<std::pair<int, std::uint16_t>> cells;
    int first;
    int last;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// whole structure.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class WriteHexRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(WriteHexRange, WritesTheseRecords)
{
    const RangeCase& c = GetParam();
    ImageCells image = absentImage();
    for (auto [cell, value] : c.cells)
        image[std::size_t(cell)] = value;
    std::ostringstream out;
    write_hex_range(out, image, c.first, c.last);
    EXPECT_EQ(out.str(), c.expected);
}

// Words go out low byte first: 0x1683 becomes 8316. A record holds at most eight words and ends at
// each multiple of eight: cells 6 and 7 go to byte address 0x0C, cell 8 starts a new record at
// 0x10. Program words count as blank when their low 14 bits are all ones, so 0xBFFF and 0x7FFF are
// left out like 0x3FFF. In the EEPROM the low byte decides: 0x01FF is blank there, 0x0000 is not.
// The name function makes readable test names, which must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Records, WriteHexRange,
    ::testing::Values(RangeCase{"TwoWords", {{0, 0x1683}, {1, 0x3000}}, 0, 0x3FF, ":040000008316003033\r\n"},
                      RangeCase{"NineWordsSplitAtEight",
                                {{0, 0x100},
                                 {1, 0x101},
                                 {2, 0x102},
                                 {3, 0x103},
                                 {4, 0x104},
                                 {5, 0x105},
                                 {6, 0x106},
                                 {7, 0x107},
                                 {8, 0x108}},
                                0,
                                0x3FF,
                                ":1000000000010101020103010401050106010701CC\r\n:020010000801E5\r\n"},
                      RangeCase{"RecordNeverCrossesABlock",
                                {{6, 0x1006}, {7, 0x1007}, {8, 0x1008}},
                                0,
                                0x3FF,
                                ":04000C0006100710C3\r\n:020010000810D6\r\n"},
                      RangeCase{"BlankWordsEndARecord",
                                {{0, 1}, {1, 2}, {2, 0x3FFF}, {3, 4}, {4, 0xBFFF}, {5, 0x7FFF}},
                                0,
                                0x3FF,
                                ":0400000001000200F9\r\n:020006000400F4\r\n"},
                      RangeCase{
                          "EepromBlankIsLowByteFF",
                          {{0x2100, 0x00FF}, {0x2101, 0x0000}, {0x2102, 0x0012}, {0x2103, 0x01FF}, {0x21FF, 0x0055}},
                          0x2100,
                          0x21FF,
                          ":0442020000001200A6\r\n:0243FE00550068\r\n"},
                      RangeCase{"CellsBeyondLastNotRead", {{0, 1}, {1, 2}, {2, 3}}, 0, 1, ":0400000001000200F9\r\n"},
                      RangeCase{"AllBlank", {}, 0, 0x1FFF, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexWriter, ByteToHex)
{
    // The result has two digits, with a leading zero and capital letters.
    const std::pair<int, const char*> cases[] = {{0, "00"},    {9, "09"},    {10, "0A"},
                                                 {0x3F, "3F"}, {0xA5, "A5"}, {0xFF, "FF"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(byte_to_hex(value), text) << value;
}

TEST(HexWriter, ErasedChipGivesOnlyTheIdRecord)
{
    ImageCells chip = absentImage();
    std::fill_n(chip.begin(), 0x400, std::uint16_t(0x3FFF));
    // 0x000F is not blank as a 14-bit word, so the four ID words are written although the chip is
    // erased. They make eight bytes at byte address 0x4000; the end record follows even if nothing
    // else does.
    std::fill_n(chip.begin() + kIdAddress, 4, std::uint16_t(0x000F));
    chip[kConfigAddress] = 0x3FFF;
    std::fill_n(chip.begin() + kEepromAddress, 0x40, std::uint16_t(0x00FF));
    std::ostringstream out;
    writeHexImage(out, chip, ProgramAddress{0x3FF});
    EXPECT_EQ(out.str(), ":084000000F000F000F000F007C\r\n:00000001FF\r\n");
}

TEST(HexWriter, AreasInOrderAndBounded)
{
    ImageCells chip = absentImage();
    chip[0x3FF] = 0x2ABC;
    chip[0x400] = 0x1111;  // beyond the type's program memory
    chip[0x2000] = 0x0005;
    chip[0x2006] = 0x0123;  // area 2 ends here, so the configuration word starts its own record
    chip[0x2007] = 0x3F72;
    chip[0x2008] = 0x0777;  // the second configuration word, a record of its own
    chip[0x200A] = 0x0555;  // in no area
    chip[0x21F0] = 0x00A5;  // above a 64-byte EEPROM, still written
    std::ostringstream out;
    writeHexImage(out, chip, ProgramAddress{0x3FF});
    // Cells 0x2006, 0x2007 and 0x2008 are neighbours within one block of eight, so only the
    // borders between areas split them into the records at 0x400C, 0x400E and 0x4010.
    EXPECT_EQ(out.str(),
              ":0207FE00BC2A13\r\n"
              ":024000000500B9\r\n"
              ":02400C0023018E\r\n"
              ":02400E00723FFF\r\n"
              ":02401000770730\r\n"
              ":0243E000A50036\r\n"
              ":00000001FF\r\n");
}

TEST(HexWriter, The16F88xCalibrationWordIsWrittenWithTheConfigurationWords)
{
    ImageCells chip = absentImage();
    // Word address 0x2009 gives byte address 0x4012 in the record.
    chip[0x2009] = 0x2C8A;
    std::ostringstream out;
    writeHexImage(out, chip, ProgramAddress{0x7FF});
    EXPECT_EQ(out.str(), ":024012008A2CF6\r\n:00000001FF\r\n");
}

// A copy of a whole chip keeps its erased cells: only absent ones are left out.
TEST(HexWriter, ErasedCellsAreWrittenWhenAsked)
{
    ImageCells chip = absentImage();
    chip[0x3FF] = 0x3FFF;  // a lost OSCCAL
    chip[0x2009] = 0x3FFF;  // a lost 16F88x calibration word
    chip[0x2100] = 0x00FF;
    std::ostringstream out;
    // The three set cells would all count as blank by default. Absent cells are still skipped in
    // this mode, otherwise the output would hold the whole chip.
    writeHexImage(out, chip, ProgramAddress{0x3FF}, BlankCells::Written);
    EXPECT_EQ(out.str(), ":0207FE00FF3FBB\r\n:02401200FF3F6E\r\n:02420000FF00BD\r\n:00000001FF\r\n");
}

// The reader gets back every non-blank cell of the written areas, masked to 14 bits, and
// with BlankCells::Written every present one.
TEST(HexWriter, RoundTripThroughTheReader)
{
    ImageCells chip = absentImage();
    // A fixed seed makes every run use the same cells. The shift drops the lowest bits, which
    // repeat after very few steps in a generator of this kind and would spoil the remainder by 6.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (auto& cell : chip) {
        switch (next() % 6) {
        case 0: break;  // absent
        case 1: cell = 0x3FFF; break;
        case 2: cell = 0x00FF; break;
        default: cell = std::uint16_t(next()); break;  // high bits included
        }
    }
    for (const BlankCells blanks : {BlankCells::LeftOut, BlankCells::Written})
        for (int last : {0x1FFF, 0x3FF}) {
            SCOPED_TRACE(::testing::Message() << last << (blanks == BlankCells::Written ? " written" : " left out"));
            std::stringstream file;
            writeHexImage(file, chip, ProgramAddress{last}, blanks);
            MemoryImage image;
            const HexLoadResult r = loadFile(image, file);
            ASSERT_TRUE(r.ok()) << r.message;
            EXPECT_TRUE(r.checksumWarnings.empty());
            for (int i = 0; i < kImageCells; ++i) {
                const bool eeprom = i >= kEepromAddress;
                // Cells between the calibration word and the EEPROM belong to no area and are
                // expected absent, whatever their value.
                const bool written = i <= last || (i >= kIdAddress && i <= kCalibrationWordAddress) || eeprom;
                const std::uint16_t c = chip[std::size_t(i)];
                const bool blank = eeprom ? (c & 0xFF) == 0xFF : (c & 0x3FFF) == 0x3FFF;
                // When blanks are left out, presence is not asked separately: this relies on
                // AbsentMark itself having all ones in its low 14 bits.
                const bool left = blanks == BlankCells::Written ? !IsPresent(chip, i) : blank;
                // The two high bits are lost on the way: 0x7F12 comes back as 0x3F12. EEPROM cells
                // are compared with 14 bits too, although only their low byte decides about
                // blankness.
                const std::uint16_t expected = written && !left ? c & 0x3FFF : AbsentMark;
                ASSERT_EQ(image.HexImage[std::size_t(i)], expected) << "cell " << i;
            }
        }
}

class HexSave : public testing::ScratchFolder {
protected:
    void SetUp() override
    {
        // The override replaces the base version, which therefore has to be called explicitly.
        ScratchFolder::SetUp();
        chip_ = absentImage();
        chip_[0] = 0x1683;
        chip_[1] = 0x3000;
    }
    ImageCells chip_;
    // What chip_ must give: one record for its two words and the end record, 34 bytes together.
    const std::string expected_ = ":040000008316003033\r\n:00000001FF\r\n";
};

TEST_F(HexSave, ReplacesTheFileAndKeepsItsPermissions)
{
    const fs::path target = dir_ / "chip.hex";
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the save. Its greater length would leave a tail if the file were merely overwritten
    // from the start.
    std::ofstream(target) << "old contents, much longer than the new file will be\n";
    ::chmod(target.c_str(), 0640);
    const HexSaveResult r = saveHexFile(target.string(), chip_, ProgramAddress{0x3FF});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(read(target), expected_);
    EXPECT_EQ(folder(), std::vector<std::string>{"chip.hex"});
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(HexSave, ThroughALinkReplacesTheLinkedFile)
{
    const fs::path real = dir_ / "real.hex";
    std::ofstream(real) << "old";
    fs::create_symlink(real, dir_ / "link.hex");
    ASSERT_TRUE(saveHexFile((dir_ / "link.hex").string(), chip_, ProgramAddress{0x3FF}).ok());
    // A rename onto the link's own path would turn it into a regular file and leave real.hex old,
    // so both sides are checked.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.hex"));
    EXPECT_EQ(read(real), expected_);
}

TEST_F(HexSave, MissingFolderIsACreateFailure)
{
    const HexSaveResult r = saveHexFile((dir_ / "no" / "such.hex").string(), chip_, ProgramAddress{0x3FF});
    EXPECT_EQ(r.status, HexSaveStatus::CreateFailed);
    // The errno reaches the caller while the message stays empty; the missing folder is not
    // created either.
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_TRUE(r.message.empty());
    EXPECT_TRUE(folder().empty());
    EXPECT_EQ(kFileSaveErrorText, "!! file save ERROR !!");
}

// Every step after the creation can fail; the old file must survive each and no temporary
// file may stay behind.
TEST_F(HexSave, FailedStepLeavesTheOldFileIntact)
{
    enum Step {
        Write,
        Sync,
        Close,
        Rename
    };
    // A failed rename is reported as CreateFailed, unlike the three steps before it, since the new
    // contents were written but could not take the target's place.
    const struct {
        Step step;
        int error;
        HexSaveStatus status;
    } cases[] = {{Write, ENOSPC, HexSaveStatus::WriteFailed},
                 {Sync, EIO, HexSaveStatus::WriteFailed},
                 {Close, EIO, HexSaveStatus::WriteFailed},
                 {Rename, EBUSY, HexSaveStatus::CreateFailed}};
    const fs::path target = dir_ / "chip.hex";
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        std::ofstream(target, std::ios::trunc) << "precious";
        SaveCalls calls = systemSaveCalls();
        // The unmodified table, to which the wrappers pass on each step that is not meant to fail.
        const SaveCalls& real = systemSaveCalls();
        // Wraps one call so that it fails only in the case for its step. The explicit return type
        // is needed because the real call may return long, which would not agree with the int of
        // the plain -1.
        auto failOr = [&c](Step step, auto&& call) {
            return [&c, step, call](auto... args) -> decltype(call(args...)) {
                if (c.step != step)
                    return call(args...);
                errno = c.error;
                return -1;
            };
        };
        calls.write = failOr(Write, real.write);
        calls.sync = failOr(Sync, real.sync);
        // Not built with failOr, which would skip the real call and leave the descriptor open.
        // errno is set after the real close, so that call cannot overwrite it.
        calls.close = [&c, &real](int fd) {
            const int rc = real.close(fd);  // the descriptor goes either way
            if (c.step != Close)
                return rc;
            errno = c.error;
            return -1;
        };
        calls.rename = failOr(Rename, real.rename);

        const HexSaveResult r = saveHexFile(target.string(), chip_, ProgramAddress{0x3FF}, calls);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.message.empty(), c.status != HexSaveStatus::WriteFailed);
        EXPECT_EQ(read(target), "precious");
        EXPECT_EQ(folder(), std::vector<std::string>{"chip.hex"});
    }
    // Given only the name, the text has no reason between the file name and the full stop.
    EXPECT_EQ(HexWriteErrorText("x.hex"),
              "Schreibfehler beim Speichern der HEX-Datei x.hex.\rDie Datei wurde nicht verändert.");
}

// Every failure carries the system's reason; only a write failure becomes a box text, which
// says whether the old file survived.
TEST_F(HexSave, FailuresCarryTheReason)
{
    const fs::path target = dir_ / "chip.hex";
    fs::create_directory(dir_ / "sub");
    auto failingWrite = [](SaveCalls& calls) {
        calls.write = [](int, const char*, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        };
    };
    const struct {
        const char* name;
        std::string file;
        // An empty function means that the real system calls provoke the failure by themselves.
        std::function<void(SaveCalls&)> inject;
        HexSaveStatus status;
        int error;
        std::string reason;
        std::string message;
    } cases[] = {
        {"MissingFolder", (dir_ / "no" / "x.hex").string(), nullptr, HexSaveStatus::CreateFailed, ENOENT,
         "Datei oder Ordner nicht gefunden (Ordner " + (dir_ / "no").string() + ")", ""},
        {"Folder", (dir_ / "sub").string(), nullptr, HexSaveStatus::CreateFailed, EISDIR,
         "keine normale Datei, sondern ein Ordner", ""},
        {"ReadOnly", target.string(),
         [](SaveCalls& calls) {
             calls.access = [](const char*, int) {
                 errno = EACCES;
                 return -1;
             };
         },
         HexSaveStatus::CreateFailed, EACCES, "Zugriff verweigert", ""},
        {"DiskFull", target.string(), failingWrite, HexSaveStatus::WriteFailed, ENOSPC, "kein Platz mehr auf dem Gerät",
         "Schreibfehler beim Speichern der HEX-Datei " + target.string()
             + ": kein Platz mehr auf dem Gerät.\rDie Datei wurde nicht verändert."},
        {"DiskFullInPlace", target.string(),
         [failingWrite](SaveCalls& calls) {
             failingWrite(calls);
             // Refuses whatever would create a file but lets the existing one be opened. The save
             // then has to write into the target directly, and the failing write leaves it
             // incomplete instead of unchanged.
             calls.open = [](const char* p, int flags, mode_t mode) {
                 if (flags & O_CREAT) {
                     errno = EACCES;
                     return -1;
                 }
                 return ::open(p, flags, mode);
             };
         },
         HexSaveStatus::WriteFailed, ENOSPC, "kein Platz mehr auf dem Gerät",
         "Schreibfehler beim Speichern der HEX-Datei " + target.string()
             + ": kein Platz mehr auf dem Gerät.\rDie Datei ist unvollständig."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(target, std::ios::trunc) << "precious";
        SaveCalls calls = systemSaveCalls();
        if (c.inject)
            c.inject(calls);
        const HexSaveResult r = saveHexFile(c.file, chip_, ProgramAddress{0x3FF}, calls);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.message, c.message);
        // The check made ahead of a save must give the same reason as the save itself. Write
        // failures are left out, as they appear only once data is written.
        if (c.status == HexSaveStatus::CreateFailed) {
            EXPECT_EQ(saveTargetProblem(c.file, calls), SaveRefusedText(c.file, c.reason));
        }
        EXPECT_EQ(folder(), (std::vector<std::string>{"chip.hex", "sub"}));
    }
    EXPECT_EQ(saveTargetProblem(target.string(), systemSaveCalls()), std::nullopt);
}

TEST_F(HexSave, ShortWritesAreContinued)
{
    SaveCalls calls = systemSaveCalls();
    int interrupted = 0;
    calls.write = [&interrupted](int fd, const char* data, std::size_t size) -> long {
        // Calls 0, 2, 4 and so on are interrupted; the others take at most 5 bytes. The 34 bytes
        // thus need at least seven successful writes, and both a retry after EINTR and the right
        // offset after a short write.
        if (interrupted++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return long(::write(fd, data, std::min<std::size_t>(size, 5)));
    };
    ASSERT_TRUE(saveHexFile((dir_ / "a.hex").string(), chip_, ProgramAddress{0x3FF}, calls).ok());
    EXPECT_EQ(read(dir_ / "a.hex"), expected_);
}

TEST_F(HexSave, SaveFileRemembersTheNameEvenWhenItFails)
{
    MemoryImage image;
    // saveFile writes the ChipImage of the MemoryImage, so the test fills only that one.
    image.ChipImage = chip_;
    const std::string good = (dir_ / "read.hex").string();
    EXPECT_TRUE(saveFile(image, ProgramAddress{0x3FF}, good).ok());
    EXPECT_EQ(image.HexFileName, good);
    EXPECT_EQ(read(good), expected_);

    const std::string bad = (dir_ / "no" / "x.hex").string();
    EXPECT_EQ(saveFile(image, ProgramAddress{0x3FF}, bad).status, HexSaveStatus::CreateFailed);
    // The failed name replaces the good one stored before.
    EXPECT_EQ(image.HexFileName, bad);
}

}  // namespace
}  // namespace kolbrix
