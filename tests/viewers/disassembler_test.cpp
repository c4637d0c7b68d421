/*
 * Checks the text that listing() makes from a PIC program image: its exact columns, labels, empty
 * lines, operand names and language. Hand-written tests build an image from address and word
 * pairs, list it, and cut the text into lines or columns to compare with expected strings. The
 * example programs are compared with stored listings. When gputils is installed, its disassembler
 * and include files serve as a second opinion: both outputs are parsed into maps and compared
 * entry by entry, otherwise those tests skip. The language is global state that the English test
 * switches and puts back, because the other expectations are written for the German header.
 */
#include "viewers/disassembler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/hex_text.h"
#include "base/text_catalogue.h"
#include "chip/type_switches.h"
#include "image/hex_reader.h"
#include "viewers/memory_map.h"

namespace kolbrix {
namespace {

// Addresses of the last program word, not sizes: 0x3FF means 1024 words, 0x7FF 2048 and 0x1FFF
// 8192. listing() takes this inclusive end as its second argument.
constexpr int k16F84End = 0x3FF;
constexpr int k16F628End = 0x7FF;
constexpr int k16F877End = 0x1FFF;

// Holds only for listings made under the name prog.hex, since the file name is the third line.
// body() relies on there being exactly six lines here.
const std::string kHeader = "PIC-Assembler-Listing by Tavrik 2001\r\n"
                            "\r\n"
                            "prog.hex\r\n"
                            "\r\n"
                            " Adr. Code Marke  Mnemonic  \r\n"
                            "================================\r\n";

using Words = std::vector<std::pair<int, std::uint16_t>>;

// Addresses index the cells directly without a range check, so they must lie inside the image. If
// an address occurs twice, the later pair wins.
ImageCells imageOf(const Words& words)
{
    ImageCells cells;
    // Absence needs its own mark because 0x0000 is a real word, listed as NOP; zeroed cells would
    // produce a full listing of NOPs.
    cells.fill(AbsentMark);
    for (const auto& [address, word] : words)
        cells[static_cast<std::size_t>(address)] = word;
    return cells;
}

// The lines of a listing; every one must end in CR LF.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        EXPECT_NE(end, std::string::npos) << "last line without CR LF";
        // EXPECT_NE reports but does not stop, so the loop has to be left here. Going on would
        // compute npos + 2, which wraps to 1, and the search would restart from there without end.
        if (end == std::string::npos)
            break;
        // The search only stops at a complete CR LF, so a lone CR or LF would otherwise hide
        // inside a line.
        EXPECT_EQ(text.substr(from, end - from).find_first_of("\r\n"), std::string::npos);
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// The lines after the six header lines, trailing blanks cut off, where only the order of
// lines matters.
std::vector<std::string> body(const Words& words, int last = k16F84End)
{
    // Keep the file name free of line breaks and the header at six lines, or the cut below removes
    // the wrong lines.
    std::vector<std::string> lines = linesOf(listing(imageOf(words), last, "prog.hex"));
    // Seven is the least a listing can have: six header lines and "end of file".
    EXPECT_GE(lines.size(), 7u);
    // The minimum keeps the erase inside the vector when the expectation above has failed, as that
    // does not end the function.
    lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(6, std::ssize(lines)));
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line
    // is erased and compares equal to "".
    for (std::string& l : lines)
        l.erase(l.find_last_not_of(' ') + 1);
    return lines;
}

TEST(Disassembler, EmptyImageGivesTheHeaderAndEndOfFileOnly)
{
    // With no word listed there is no empty line for the gap either, and the result does not
    // depend on the memory size.
    for (const int last : {k16F84End, k16F877End})
        EXPECT_EQ(listing(imageOf({}), last, "prog.hex"), kHeader + "end of file\r\n") << last;
}

// Both configuration words close the listing of a file that has a second one; a file with
// one word lists its program alone, as it always has.
TEST(Disassembler, FileWithASecondConfigWordListsBoth)
{
    // Address 0x3FF is absent here, which is why an empty line precedes START. The empty line at
    // the end comes from RETURN, which closes its block.
    const std::string program = kHeader
        + "\r\n"
          "            START\r\n"
          " 0000 0008        RETURN               \r\n"
          "\r\n";
    // The single configuration word 0x3F72 is present in the image yet must leave no trace in the
    // text.
    EXPECT_EQ(listing(imageOf({{0, 0x0008}, {kConfigAddress, 0x3F72}}), k16F84End, "prog.hex"),
              program + "end of file\r\n");
    // With the second word present, one more empty line and both CONFIG lines follow the program,
    // although their addresses lie far above the last address 0x3FF passed in.
    EXPECT_EQ(listing(imageOf({{0, 0x0008}, {kConfigAddress, 0x2335}, {kConfig2Address, 0x3FFE}}), k16F84End,
                      "prog.hex"),
              program
                  + "\r\n"
                    " 2007 2335        CONFIG1\r\n"
                    " 2008 3FFE        CONFIG2\r\n"
                    "end of file\r\n");
}

// Compares the raw text, so the padding and trailing blanks that body() cuts off are fixed here.
TEST(Disassembler, ColumnsOfEveryLineKind)
{
    // The GOTO at 0 jumps to 5, past the vector at 4, so word 4 gets the INT label. Two empty
    // lines stand before it: one because GOTO ends its block, one for the gap at 1 to 3. RETURN at
    // 4 gives a single empty line before M0005, so a label adds none of its own. In 0x1D06 the
    // register is the low seven bits, 6, and the bit number is in bits 9 to 7, here 2.
    const ImageCells image = imageOf({
        {0x0000, 0x2805},  // GOTO 0x005 from the reset area
        {0x0004, 0x0008},
        {0x0005, 0x1D06},
        {0x0006, 0x3041},
        {0x0007, 0x0103},
        {0x0008, 0x2005},
    });
    EXPECT_EQ(listing(image, k16F84End, "prog.hex"),
              kHeader
                  + "\r\n"
                    "            START\r\n"
                    " 0000 2805        GOTO    M0005        \r\n"
                    "\r\n"
                    "\r\n"
                    "            INT\r\n"
                    " 0004 0008        RETURN               \r\n"
                    "\r\n"
                    "            M0005\r\n"
                    " 0005 1D06        BTFSS   0x06,2       ; PORTB/TRISB \r\n"
                    " 0006 3041        MOVLW   41h          ; 'A' \r\n"
                    " 0007 0103        CLRW                 \r\n"
                    " 0008 2005        CALL    M0005        \r\n"
                    "end of file\r\n");
}

// An empty line for a gap is only written when another word follows, so absent words at the end of
// memory add nothing before "end of file".
TEST(Disassembler, EmptyLineForAGapAlsoAtTheStartWhenTheLastWordIsAbsent)
{
    struct Case {
        const char* name;
        Words words;
        std::vector<std::string> body;
    };
    const std::string nop0 = " 0000 0000        NOP";
    const std::string nopLast = " 03FF 0000        NOP";
    // The presence of the word at 0x3FF decides how the listing begins. With {0} alone an empty
    // line comes before START; with {0, 0x3FF} it does not, and the gap shows between the two
    // words instead. With 0x3FF alone the gap from 0 to 0x3FE gives the leading line.
    const Case cases[] = {
        {"last word absent: the first pass leaves the flag set",
         {{0, 0}},
         {"", "            START", nop0, "end of file"}},
        {"last word present: the first pass cleared the flag",
         {{0, 0}, {k16F84End, 0}},
         {"            START", nop0, "", nopLast, "end of file"}},
        {"only the last word", {{k16F84End, 0}}, {"", nopLast, "end of file"}},
        {"one empty line for many absent words",
         {{0, 0}, {1, 0}, {0x200, 0}, {k16F84End, 0}},
         {"            START", nop0, " 0001 0000        NOP", "", " 0200 0000        NOP", "", nopLast, "end of file"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(body(c.words), c.body) << c.name;
}

// A label line is separate from the operand that refers to it: a jump prints its target as M and
// four hex digits even where no label line is written, as for an absent target or a GOTO to 4.
TEST(Disassembler, LabelLines)
{
    struct Case {
        const char* name;
        Words words;
        std::vector<std::string> body;
    };
    // Two empty lines in a row mean a block end followed by a gap. In the last case 0x2810 stands
    // at 0x1000, but its target is just the low eleven bits, 0x2810 & 0x7FF = 0x010, so the label
    // goes to 0x0010 and the word at 0x0810 stays without one.
    const Case cases[] = {
        {"word 0 is START; a jump to it reads M0000",
         {{0, 0x0000}, {1, 0x2800}, {k16F84End, 0}},
         {"            START", " 0000 0000        NOP", " 0001 2800        GOTO    M0000", "", "",
          " 03FF 0000        NOP", "end of file"}},
        {"GOTO below 4 past the vector: INT",
         {{3, 0x2806}, {4, 0}, {6, 0}, {k16F84End, 0}},
         {"", " 0003 2806        GOTO    M0006", "", "            INT", " 0004 0000        NOP", "",
          "            M0006", " 0006 0000        NOP", "", " 03FF 0000        NOP", "end of file"}},
        {"GOTO to exactly 4: neither INT nor M0004",
         {{0, 0x2804}, {4, 0}, {k16F84End, 0}},
         {"            START", " 0000 2804        GOTO    M0004", "", "", " 0004 0000        NOP", "",
          " 03FF 0000        NOP", "end of file"}},
        {"CALL past the vector is no interrupt jump",
         {{0, 0x2006}, {4, 0}, {6, 0}, {k16F84End, 0}},
         {"            START", " 0000 2006        CALL    M0006", "", " 0004 0000        NOP", "", "            M0006",
          " 0006 0000        NOP", "", " 03FF 0000        NOP", "end of file"}},
        {"GOTO from 4 is outside the reset area",
         {{4, 0x2806}, {6, 0}, {k16F84End, 0}},
         {"", " 0004 2806        GOTO    M0006", "", "", "            M0006", " 0006 0000        NOP", "",
          " 03FF 0000        NOP", "end of file"}},
        {"backward reference and an absent target",
         {{0x10, 0}, {0x11, 0x2010}, {0x12, 0x2030}, {k16F84End, 0}},
         {"", "            M0010", " 0010 0000        NOP", " 0011 2010        CALL    M0010",
          " 0012 2030        CALL    M0030", "", " 03FF 0000        NOP", "end of file"}},
        {"targets lie in the first 2048 words",
         {{0x10, 0}, {0x810, 0}, {0x1000, 0x2810}, {k16F877End, 0}},
         {"", "            M0010", " 0010 0000        NOP", "", " 0810 0000        NOP", "",
          " 1000 2810        GOTO    M0010", "", "", " 1FFF 0000        NOP", "end of file"}},
    };
    // The last pair's address is also the end of memory, so each case must put its highest address
    // last. That word is then present, which keeps the extra empty line at the start out of the
    // expected text.
    for (const Case& c : cases)
        EXPECT_EQ(body(c.words, c.words.back().first), c.body) << c.name;
}

// An instruction after a skip may be passed over, so execution can continue below it and its block
// must stay open. All pairs of skip and ending instruction are tried.
TEST(Disassembler, BlockEndsExceptAfterASkip)
{
    const std::uint16_t skips[] = {0x0BA0, 0x0FA0, 0x1803, 0x1C03};  // DECFSZ INCFSZ BTFSC BTFSS
    // The GOTO aims at 0x30, which is absent from the images below, so no label line appears to
    // shift the indexes used there.
    const std::uint16_t enders[] = {0x0008, 0x0009, 0x0063, 0x2830, 0x3400};  // RETURN RETFIE SLEEP GOTO RETLW
    for (const std::uint16_t ender : enders) {
        for (const std::uint16_t skip : skips) {
            // Expected lines are an empty one for the gap before 0x10, then 0010 and 0011, so
            // index 3 is 0012 if no block end came between. In the variant with a NOP in front,
            // index 3 is the empty line.
            const std::vector<std::string> lines = body({{0x10, skip}, {0x11, ender}, {0x12, 0}, {k16F84End, 0}});
            ASSERT_GE(lines.size(), 5u);
            EXPECT_EQ(lines[3].substr(0, 5), " 0012") << std::hex << skip << " then " << ender;
        }
        const std::vector<std::string> plain = body({{0x10, 0}, {0x11, ender}, {0x12, 0}, {k16F84End, 0}});
        ASSERT_GE(plain.size(), 5u);
        EXPECT_EQ(plain[3], "") << std::hex << ender << " after a NOP ends its block";
    }
    // A skip is no block end, CALL continues the block.
    EXPECT_EQ(body({{0x10, 0x1C03}, {0x11, 0x0BA0}, {0x12, 0x2030}, {0x13, 0}, {k16F84End, 0}}).at(4),
              " 0013 0000        NOP");
}

// Consecutive RETLW words usually form a lookup table, which would be hard to read with an empty
// line after each entry. Only the first of a run is therefore followed by one.
TEST(Disassembler, RetlwRunEndsItsBlockAfterTheFirstWordOnly)
{
    const std::vector<std::string> lines = body({
        {0x10, 0x3441},
        {0x11, 0x3442},
        {0x12, 0x3443},
        {0x13, 0x0000},
        {0x14, 0x3444},
        {0x15, 0x3445},
        {0x16, 0x1803},  // BTFSC: the next RETLW is conditional, the one after it inside a run
        {0x17, 0x3446},
        {0x18, 0x3447},
        {0x1A, 0x3448},  // after a gap: a new run
        {k16F84End, 0},
    });
    // The run at 0x10 breaks after its first word and then continues straight into the NOP at
    // 0x13. RETLW at 0x17 follows a skip and gives no break, and 0x18 follows another RETLW, so
    // the empty line after it is the gap at 0x19. The word at 0x1A starts a new run, so both its
    // own block end and the gap up to 0x3FF show, making two empty lines.
    const std::vector<std::string> expected = {
        "",
        " 0010 3441        RETLW   41h          ; 'A'",
        "",
        " 0011 3442        RETLW   42h          ; 'B'",
        " 0012 3443        RETLW   43h          ; 'C'",
        " 0013 0000        NOP",
        " 0014 3444        RETLW   44h          ; 'D'",
        "",
        " 0015 3445        RETLW   45h          ; 'E'",
        " 0016 1803        BTFSC   STATUS,C",
        " 0017 3446        RETLW   46h          ; 'F'",
        " 0018 3447        RETLW   47h          ; 'G'",
        "",
        " 001A 3448        RETLW   48h          ; 'H'",
        "",
        "",
        " 03FF 0000        NOP",
        "end of file",
    };
    EXPECT_EQ(lines, expected);
}

// Mnemonic, operand and comment columns of one word (from column 18 to the line end).
std::string decoded(std::uint16_t word)
{
    // The word at 0x20 sits at the last address. The listing is used without trimming, so the
    // blanks that pad the columns are part of what is compared.
    const std::vector<std::string> lines = linesOf(listing(imageOf({{0x10, word}, {0x20, 0}}), 0x20, "prog.hex"));
    for (const std::string& l : lines)
        if (l.rfind(" 0010 ", 0) == 0)
            return l.substr(18);
    return "(not listed)";
}

TEST(Disassembler, DecodeTable)
{
    // The encodings split by fields. 0x0E88 is 0x0E00 with bit 7 set for destination f and
    // register 8; 0x0803 has bit 7 clear and shows w. 0x1683 is 0x1400 | 5 << 7 | 3, bit RP0 of
    // STATUS. A register that differs between banks stays a number and gets both names as a
    // comment. The pairs 2Fh/30h and 7Fh/80h mark the limits between which a literal is also shown
    // as a character. Both 0x3C01 and 0x3D01 read SUBLW, as bit 8 does not count there.
    const std::pair<std::uint16_t, std::string> cases[] = {
        {0x0000, "NOP                  "},
        {0x0060, "NOP                  "},
        {0x0001, "ERROR                "},
        {0x0062, "ERROR                "},
        {0x0064, "CLRWDT               "},
        {0x0080, "MOVWF   0x00         "},
        {0x008A, "MOVWF   PCLATH       "},
        {0x0103, "CLRW                 "},
        {0x017F, "CLRW                 "},
        {0x0181, "CLRF    0x01         ; TMR0/OPTION "},
        {0x0482, "IORWF   PCL,f        "},
        {0x0803, "MOVF    STATUS,w     "},
        {0x0A84, "INCF    FSR,f        "},
        {0x0E88, "SWAPF   0x08,f       ; EEDATA/EECON1 "},
        {0x0389, "DECF    0x09,f       ; EEADR/EECON2 "},
        {0x07FF, "ADDWF   0x7F,f       "},
        {0x1683, "BSF     STATUS,RP0   "},
        {0x1D06, "BTFSS   0x06,2       ; PORTB/TRISB "},
        {0x1085, "BCF     0x05,1       ; PORTA/TRISA "},
        {0x1B8B, "BTFSC   INTCON,GIE   "},
        {0x1C0B, "BTFSS   INTCON,RBIF  "},
        {0x1203, "BCF     STATUS,-TO   "},
        {0x2000, "CALL    M0000        "},
        {0x2FFF, "GOTO    M07FF        "},
        {0x302F, "MOVLW   2Fh          "},
        {0x3030, "MOVLW   30h          ; '0' "},
        {0x307F, "MOVLW   7Fh          ; '\x7F' "},
        {0x3080, "MOVLW   80h          "},
        {0x3800, "IORLW   00h          "},
        {0x3941, "ANDLW   41h          ; 'A' "},
        {0x3AFF, "XORLW   FFh          "},
        {0x3B00, "?????   00h          "},
        {0x3C01, "SUBLW   01h          "},
        {0x3D01, "SUBLW   01h          "},
        {0x3FFF, "ADDLW   FFh          "},
    };
    for (const auto& [word, text] : cases)
        EXPECT_EQ(decoded(word), text) << std::hex << word;
}

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF as stored on every platform, since the listings are compared byte by
    // byte. A file that cannot be opened gives an empty string, which the caller has to check.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ImageCells loadExample(const std::string& name)
{
    ImageCells cells;
    cells.fill(AbsentMark);
    const HexLoadResult r = OpenHexfile(std::string(KOLBRIX_SOURCE_DIR) + "/examples/" + name, cells);
    // A failed load is reported but the cells are still returned, so a listing mismatch that
    // follows may be only its consequence.
    EXPECT_TRUE(r.ok()) << name << ": " << r.message;
    return cells;
}

// The name is a stem shared by examples/<name>.hex and tests/viewers/<name>.lst; the processor is
// what gpdasm gets after -p.
struct Example {
    const char* name;
    int last;
    const char* gpdasmProcessor;
};
const Example kExamples[] = {{"blink16f877", k16F877End, "p16f877"}, {"blink16f628", k16F628End, "p16f628"}};

TEST(Disassembler, ExampleListingsMatchTheReviewedFiles)
{
    for (const Example& e : kExamples) {
        const std::string expected = readFile(std::string(KOLBRIX_SOURCE_DIR) + "/tests/viewers/" + e.name + ".lst");
        ASSERT_FALSE(expected.empty()) << e.name;
        // The bare file name, not the path, is passed on because it is printed in the header and
        // must match the stored listing.
        const std::string got =
            listing(loadExample(std::string(e.name) + ".hex"), e.last, std::string(e.name) + ".hex");
        const std::vector<std::string> want = linesOf(expected), have = linesOf(got);
        // Runs to the longer of the two so that missing and extra lines are named one by one.
        for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i)
            EXPECT_EQ(i < have.size() ? have[i] : "(missing)", i < want.size() ? want[i] : "(extra)")
                << e.name << " line " << i + 1;
        // The final word on equality: it covers the complete text, line ends included, where the
        // loop above serves to show the place of a difference.
        EXPECT_EQ(got, expected) << e.name;
    }
}

TEST(Disassembler, WithoutTheTitleTheHeaderStartsWithTheFileName)
{
    // The title and the empty line under it go together; dropping only the first would leave the
    // listing starting with a blank line.
    const std::string title = "PIC-Assembler-Listing by Tavrik 2001\r\n\r\n";
    const ListingOptions untitled{.titleLine = false};
    EXPECT_EQ(listing(imageOf({}), k16F84End, "prog.hex", untitled),
              "prog.hex\r\n"
              "\r\n"
              " Adr. Code Marke  Mnemonic  \r\n"
              "================================\r\n"
              "end of file\r\n");
    // Everything after the title is the same listing, labels and all.
    for (const Example& e : kExamples) {
        const ImageCells cells = loadExample(std::string(e.name) + ".hex");
        const std::string name = std::string(e.name) + ".hex";
        const std::string titled = listing(cells, e.last, name);
        // Must be an ASSERT: substr(title.size()) below throws if the text is shorter than the
        // title.
        ASSERT_TRUE(titled.starts_with(title)) << e.name;
        EXPECT_EQ(listing(cells, e.last, name, untitled), titled.substr(title.size())) << e.name;
    }
}

// ---- agreement with gputils' disassembler ----------------------------------------------

std::string findGpdasm()
{
    // getenv returns null when PATH is unset, and a stream must not be built from a null pointer.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    // Takes the first directory in PATH order with an executable gpdasm. Empty entries are passed
    // over, and an empty result tells the callers to skip.
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/gpdasm").c_str(), X_OK) == 0)
            return dir + "/gpdasm";
    return {};
}

// One disassembled word, reduced to what both tools must agree on: the mnemonic in lower
// case and the operands as numbers.
struct Instruction {
    std::uint16_t word = 0;
    std::string mnemonic;
    std::vector<long> operands;
    // Compares word, mnemonic and operands, the latter by number and order, so a missing operand
    // counts as a difference.
    bool operator==(const Instruction&) const = default;
};

// Used for failure messages. It leaves the stream in hex, so numbers printed afterwards are hex as
// well.
std::ostream& operator<<(std::ostream& os, const Instruction& i)
{
    os << std::hex << i.word << ' ' << i.mnemonic;
    for (long o : i.operands)
        os << ' ' << o;
    return os;
}

std::string lower(std::string s)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Our operand forms as numbers: register names, "0x0C", "3Fh", "M0123", destination w/f,
// bit digits and STATUS/INTCON bit names.
long ourOperand(const std::string& text)
{
    // Registers, destinations and bits can share one table because no name occurs in two roles
    // with different numbers. The names are those of the default type; a listing made for another
    // type could hold names that are not here.
    static const std::map<std::string, long> names = {
        {"PCL", 0x02}, {"STATUS", 0x03}, {"FSR", 0x04}, {"PCLATH", 0x0A}, {"INTCON", 0x0B}, {"w", 0},
        {"f", 1},      {"C", 0},         {"DC", 1},     {"Z", 2},         {"-PD", 3},       {"-TO", 4},
        {"RP0", 5},    {"RP1", 6},       {"IRP", 7},    {"RBIF", 0},      {"INTF", 1},      {"T0IF", 2},
        {"RBIE", 3},   {"INTE", 4},      {"T0IE", 5},   {"EEIE", 6},      {"GIE", 7},
    };
    // Names are tried before the number forms, since "C" or "PCL" would make std::stol at the end
    // throw. That is also what happens to an unknown name, so a new one in the listing cannot pass
    // unnoticed. The text must not be empty, as front() and back() are used below.
    if (const auto it = names.find(text); it != names.end())
        return it->second;
    if (text.rfind("0x", 0) == 0)
        return std::stol(text.substr(2), nullptr, 16);
    if (text.front() == 'M')
        return std::stol(text.substr(1), nullptr, 16);
    // "3Fh" loses its suffix and gives 63. A plain digit falls through to the last line, where "2"
    // is bit 2.
    if (text.back() == 'h')
        return std::stol(text.substr(0, text.size() - 1), nullptr, 16);
    return std::stol(text);
}

// True for an empty string, so callers check the line length first.
bool isHex(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Reads a listing back into instructions keyed by address. Header, label, empty and CONFIG lines
// drop out, leaving the program words.
std::map<int, Instruction> ours(const std::string& text)
{
    std::map<int, Instruction> result;
    for (const std::string& l : linesOf(text)) {
        // Operands start at column 26, and an instruction line is padded beyond that even without
        // any. A CONFIG line is 18 + 7 = 25 characters long and is therefore skipped, though its
        // address and word are valid hex. The length test must come first, as substr throws past
        // the end of the line.
        if (l.size() < 26 || !isHex(l.substr(1, 4)) || !isHex(l.substr(6, 4)))
            continue;
        Instruction i;
        i.word = static_cast<std::uint16_t>(std::stoi(l.substr(6, 4), nullptr, 16));
        // Stops before the comment so that "; 'A'" cannot be taken for an operand. An instruction
        // without operands leaves the second field empty and the operand list with it.
        std::istringstream fields(
            l.substr(18, l.find("; ") == std::string::npos ? std::string::npos : l.find("; ") - 18));
        std::string operands;
        fields >> i.mnemonic >> operands;
        i.mnemonic = lower(i.mnemonic);
        std::istringstream parts(operands);
        for (std::string part; std::getline(parts, part, ',');)
            i.operands.push_back(ourOperand(part));
        result[std::stoi(l.substr(1, 4), nullptr, 16)] = i;
    }
    return result;
}

// Where gpdasm names a word otherwise than we do on purpose.
struct Renamed {
    std::string_view gpdasm;
    // Both ends belong to the range.
    std::uint16_t first, last;
    std::string_view ours;
    bool literal;  // we show the low byte as a literal
};
// A row applies only if gpdasm's mnemonic matches as well as the range, so words from 0x0000 to
// 0x007F that gpdasm does name, such as NOP, are still compared as they are.
constexpr Renamed kRenamed[] = {
    {"dw", 0x0000, 0x007F, "error", false},  // undefined encodings of group 0
    {"halt", 0x0061, 0x0061, "error", false},  // not part of these chips' instruction set
    {"option", 0x0062, 0x0062, "error", false},  // obsolete, the listing treats it as undefined
    {"tris", 0x0065, 0x0067, "error", false},  // obsolete as well
    {"dw", 0x0100, 0x017F, "clrw", false},  // CLRW ignores bits 6..0, gpdasm takes 0x0103 only
    {"dw", 0x3B00, 0x3BFF, "?????", true},  // the unused literal group
};

std::map<int, Instruction> gpdasmListing(const std::string& gpdasm, const char* processor, const std::string& hexFile)
{
    std::map<int, Instruction> result;
    // The quotes keep a file path with blanks together as one argument. Error output is merged
    // into the pipe, where the parser below passes over lines that do not look like instructions.
    const std::string command = gpdasm + " -p " + processor + " '" + hexFile + "' 2>&1";
    // The deleter closes the pipe on every return; unique_ptr does not call it for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    EXPECT_TRUE(pipe) << command;
    if (!pipe)
        return result;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        // "0005:  1683  bsf     0x03, 0x5"
        std::istringstream line(buffer);
        std::string address, word, operands, part;
        Instruction i;
        // Requires a colon at the end of the first field, which filters out messages and other
        // text. For the line quoted above, the fields are "0005:", "1683" and "bsf", and the rest
        // of the line holds the operands 3 and 5.
        if (!(line >> address >> word >> i.mnemonic) || address.back() != ':')
            continue;
        i.word = static_cast<std::uint16_t>(std::stoi(word, nullptr, 16));
        std::getline(line, operands);
        std::istringstream parts(operands);
        // Base 0 lets std::stol accept the 0x prefix, and it skips the blank after the comma by
        // itself.
        while (std::getline(parts, part, ','))
            i.operands.push_back(std::stol(part, nullptr, 0));
        // No row has a gpdasm name equal to one of our replacement names, so a renamed instruction
        // cannot match a later row.
        for (const Renamed& r : kRenamed)
            if (i.mnemonic == r.gpdasm && i.word >= r.first && i.word <= r.last) {
                i.mnemonic = r.ours;
                i.operands.clear();
                if (r.literal)
                    i.operands.push_back(i.word & 0xFF);
            }
        // The conversion stops at the colon, so "0005:" gives 5.
        result[std::stoi(address, nullptr, 16)] = i;
    }
    return result;
}

// Lists one hex file with both tools and compares word by word. The ASSERTs leave only this
// function, so a caller's loop goes on with its next file.
void expectAgreement(const std::string& gpdasm, const char* processor, const std::string& hexFile, int last,
                     const std::string& what)
{
    ImageCells cells;
    cells.fill(AbsentMark);
    ASSERT_TRUE(OpenHexfile(hexFile, cells).ok()) << hexFile;
    const std::map<int, Instruction> mine = ours(listing(cells, last, hexFile));
    std::map<int, Instruction> theirs = gpdasmListing(gpdasm, processor, hexFile);
    // Our listing ends at the given address, so whatever gpdasm prints above it must go before the
    // sizes are compared.
    std::erase_if(theirs, [last](const auto& entry) { return entry.first > last; });
    // Without this, a run of gpdasm that printed nothing usable would pass the loop below with no
    // comparison made.
    ASSERT_FALSE(theirs.empty()) << what;
    // The loop visits gpdasm's addresses only; a word that we alone list shows up here.
    EXPECT_EQ(mine.size(), theirs.size()) << what;
    int differences = 0;
    for (const auto& [address, instruction] : theirs) {
        const auto it = mine.find(address);
        const bool same = it != mine.end() && it->second == instruction;
        EXPECT_TRUE(same) << what << " at " << std::hex << address << ": gpdasm " << instruction << ", we "
                          << (it == mine.end() ? Instruction{} : it->second);
        // Gives up at the 21st difference, so that one systematic error does not flood the log
        // with thousands of messages.
        if (!same && ++differences > 20)
            return;
    }
}

TEST(DisassemblerGpdasm, ExamplesAgreeWordByWord)
{
    const std::string gpdasm = findGpdasm();
    if (gpdasm.empty())
        GTEST_SKIP() << "gpdasm (gputils) is not installed";
    for (const Example& e : kExamples)
        expectAgreement(gpdasm, e.gpdasmProcessor, std::string(KOLBRIX_SOURCE_DIR) + "/examples/" + e.name + ".hex",
                        e.last, e.name);
}

TEST(DisassemblerGpdasm, EveryEncodingAgrees)
{
    const std::string gpdasm = findGpdasm();
    if (gpdasm.empty())
        GTEST_SKIP() << "gpdasm (gputils) is not installed";
    // The process id keeps test runs at the same time from writing into each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kolbrix-disasm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // All 16384 words in two files of 8K words, each word at its own address modulo 8K.
    for (int half = 0; half < 2; ++half) {
        const std::string file = (dir / ("half" + std::to_string(half) + ".hex")).string();
        std::ofstream out(file);
        // Each record holds eight words, that is 16 bytes. Intel HEX counts in bytes, so the
        // address is doubled; the highest, 0x1FF8 * 2 = 0x3FF0, still fits the four digits.
        for (int address = 0; address < 0x2000; address += 8) {
            // The checksum covers the length 16, both address bytes and the record type, which is
            // 0 and needs no term.
            int sum = 16 + (address * 2 >> 8) + (address * 2 & 0xFF);
            char record[64];
            std::snprintf(record, sizeof record, ":10%04X00", address * 2);
            out << record;
            for (int i = 0; i < 8; ++i) {
                const int word = half * 0x2000 + address + i;
                // Low byte first, as the PIC hex format stores its words.
                std::snprintf(record, sizeof record, "%02X%02X", word & 0xFF, word >> 8);
                out << record;
                sum += (word & 0xFF) + (word >> 8);
            }
            // Two's complement of the sum, so that all bytes of a record add up to 0 modulo 256.
            // The first record sums to 16 + 28 = 44 and ends in D4. The outer mask is for a sum
            // whose low byte is 0, where 0x100 would otherwise print three digits.
            std::snprintf(record, sizeof record, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
            out << record;
        }
        out << ":00000001FF\n";
        // Must come before the comparison: both readers open the file by name, and buffered
        // records would not be in it yet.
        out.close();
        expectAgreement(gpdasm, "p16f877", file, k16F877End, "words " + std::to_string(half * 0x2000) + "..");
    }
    std::filesystem::remove_all(dir);
}

// ---- register names per type ----------------------------------------------------------

// What the listing shows for register f: its operand and its comment, from MOVWF f, and the
// names of INTCON's bits, from BSF INTCON,b.
struct ShownRegisters {
    // Indexed by register address, 0x00 to 0x0B; an entry stays empty if its line was not found.
    std::array<std::string, 12> operand, comment;
    std::array<std::string, 8> intconBit;
};

std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Learns the names from the finished text instead of asking for a table, so it tests what a user
// would see. MOVWF f stands at 0x10 + f and BSF INTCON,b at 0x20 + b, which lets the address on
// each line tell which register or bit it shows.
ShownRegisters shownRegisters(PicType type)
{
    Words words;
    for (int f = 0; f < 12; ++f)
        words.emplace_back(0x10 + f, static_cast<std::uint16_t>(0x0080 | f));
    // The bit number goes into bits 9 to 7: for b = 6 the word is 0x1400 | 0x300 | 0x0B = 0x170B.
    for (int b = 0; b < 8; ++b)
        words.emplace_back(0x20 + b, static_cast<std::uint16_t>(0x1400 | (b << 7) | 0x0B));
    ShownRegisters shown;
    for (const std::string& l : linesOf(listing(imageOf(words), k16F84End, "prog.hex", {.type = type}))) {
        if (l.size() < 26 || !isHex(l.substr(1, 4)))
            continue;
        const int a = std::stoi(l.substr(1, 4), nullptr, 16);
        const std::size_t semicolon = l.find("; ");
        const std::string operand = trimmed(l.substr(26, semicolon == std::string::npos ? std::string::npos : semicolon - 26));
        if (a >= 0x10 && a < 0x1C) {
            shown.operand[static_cast<std::size_t>(a - 0x10)] = operand;
            // The comment keeps its trailing blank, which is why expected values read "PORTA/TRISA
            // " with one at the end.
            shown.comment[static_cast<std::size_t>(a - 0x10)] = semicolon == std::string::npos ? "" : l.substr(semicolon + 2);
        } else if (a >= 0x20 && a < 0x28) {
            // Takes the part after the comma, so "INTCON,GIE" gives "GIE".
            shown.intconBit[static_cast<std::size_t>(a - 0x20)] = operand.substr(operand.find(',') + 1);
        }
    }
    return shown;
}

// These types share one set of register names, the same that a listing without a type uses.
constexpr PicType kOlderTypes[] = {PicType::Pic16F84,      PicType::Pic16F876_877, PicType::Pic16F873_874,
                                   PicType::Pic16F870_872, PicType::Pic16F76_77,   PicType::Pic16F73_74,
                                   PicType::Pic16F627,     PicType::Pic16F628};

TEST(DisassemblerRegisters, OlderTypesKeepTheirNames)
{
    for (PicType type : kOlderTypes) {
        const ShownRegisters r = shownRegisters(type);
        EXPECT_EQ(r.comment[5], "PORTA/TRISA ") << static_cast<int>(type);
        EXPECT_EQ(r.comment[8], "EEDATA/EECON1 ");
        EXPECT_EQ(r.intconBit[6], "EEIE");
        // Stronger than the samples above: a whole example must come out identical with and
        // without the type. The file name is in the header, so it has to be the same in both
        // calls.
        EXPECT_EQ(listing(loadExample("blink16f628.hex"), k16F628End, "p.hex", {.type = type}),
                  listing(loadExample("blink16f628.hex"), k16F628End, "p.hex"));
    }
}

// This part has a single port, at address 5. Address 6 therefore stays a plain number without a
// comment.
TEST(DisassemblerRegisters, TwelveF675NamesItsPort)
{
    const ShownRegisters r = shownRegisters(PicType::Pic12F629_675);
    EXPECT_EQ(r.comment[5], "GPIO/TRISIO ");
    EXPECT_EQ(r.comment[6], "");
    EXPECT_EQ(r.operand[6], "0x06");
    EXPECT_EQ(r.intconBit[0], "GPIF");
    EXPECT_EQ(r.intconBit[3], "GPIE");
}

// The registers of one part as gputils' include file for it (p12f675.inc) names them: the
// first name at each of 0x00-0x0B and 0x80-0x8B (a port's over another; where a file gives
// a direction register two, TRISA and TRISIO on the 12F609, the one that goes with GPIO),
// and every name of each INTCON bit.
struct IncludeNames {
    std::map<int, std::string> registers;
    std::array<std::vector<std::string>, 8> intconBits;
};

// Tries two usual install directories and returns nullopt if neither has the part's file, which
// callers use to tell a missing installation from a file without names.
std::optional<IncludeNames> includeNames(std::string_view part)
{
    for (const char* dir : {"/usr/share/gputils/header", "/usr/local/share/gputils/header"}) {
        std::ifstream in(std::string(dir) + "/p" + std::string(part) + ".inc");
        if (!in)
            continue;
        IncludeNames names;
        // The files are read as a sequence of sections, and the current one decides what an EQU
        // line means: an address among registers, a bit number under INTCON.
        enum { Other, Registers, Intcon } section = Other;
        for (std::string line; std::getline(in, line);) {
            // A ruled line naming neither registers nor bits leaves the section as it is, so
            // subheadings inside the register list do not end it.
            if (line.starts_with(";-----")) {
                if (line.find("Register Files") != std::string::npos)
                    section = Registers;
                else if (line.find("Bits") != std::string::npos)
                    section = line.find("INTCON Bits") != std::string::npos ? Intcon : Other;
                continue;
            }
            std::istringstream fields(line);
            std::string name, equ, value;
            if (!(fields >> name >> equ >> value) || equ != "EQU" || !value.starts_with("H'"))
                continue;
            // Skips the H' in front, and the conversion stops at the closing quote: "H'0085'"
            // gives 0x85.
            const int v = std::stoi(value.substr(2), nullptr, 16);
            // The mask folds bank 1 onto bank 0, so 0x85 counts as 5 and is kept. An address such
            // as 0x10B would pass the mask too, and only the second condition drops it.
            if (section == Registers && (v & 0x7F) < 12 && v < 0x100) {
                // The 16F716 gives PORTB and TRISB a second name (DATACCP, TRISCP): the port's counts.
                const auto port = [](const std::string& n) {
                    return n.starts_with("PORT") || n.starts_with("TRIS") || n == "GPIO";
                };
                // emplace does not overwrite, so the first name stays unless a port name replaces
                // one that is none. TRISIO needs its own branch because the TRISA it replaces
                // already counts as a port name.
                if (const auto [at, added] = names.registers.emplace(v, name); !added && !port(at->second) && port(name))
                    at->second = name;
                else if (!added && name == "TRISIO")
                    at->second = name;
            } else if (section == Intcon && v < 8)
                names.intconBits[static_cast<std::size_t>(v)].push_back(name);
        }
        return names;
    }
    return std::nullopt;
}

// Where the listing names a register of a later type, its data sheet's include file has it
// there: a name for a register of both banks, "bank 0/bank 1 " for a pair, nothing where
// neither part of the entry has one. The entry's parts must not disagree.
TEST(DisassemblerRegisters, LaterTypesAgreeWithTheirIncludeFiles)
{
    // One file stands for the whole installation. Once it is found, a missing file for another
    // part is a failure and no longer a reason to skip.
    if (!includeNames("16f628a"))
        GTEST_SKIP() << "gputils' include files are not installed";
    for (const DeviceInfo& d : deviceTable()) {
        if (d.facts().sequences != SequenceKind::ByFields)
            continue;
        const ShownRegisters shown = shownRegisters(d.type);
        std::array<std::string, 12> operand, comment;
        std::array<std::vector<std::string>, 8> intcon;
        // One table entry can cover several parts, each with its own switch and include file.
        // Their names are gathered here before the listing for the type is judged.
        for (const TypeSwitch& s : typeSwitches()) {
            if (s.type != d.type)
                continue;
            const auto names = includeNames(s.name);
            ASSERT_TRUE(names) << s.name;
            for (std::size_t b = 0; b < 8; ++b)
                intcon[b].insert(intcon[b].end(), names->intconBits[b].begin(), names->intconBits[b].end());
            // INDF at 0 and what lies at 0x07 are not among the addresses the listing names.
            for (int f : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
                const auto b0 = names->registers.find(f), b1 = names->registers.find(0x80 + f);
                std::string o, c;
                // A pair becomes a comment, as in "GPIO/TRISIO ", while a name in bank 0 alone
                // becomes the operand. A register found only in bank 1 gives neither.
                if (b0 != names->registers.end() && b1 != names->registers.end())
                    c = b0->second + "/" + (b1->second == "OPTION_REG" ? "OPTION" : b1->second) + " ";
                else if (b0 != names->registers.end())
                    o = b0->second;
                const auto i = static_cast<std::size_t>(f);
                if (o.empty() && c.empty())
                    continue;  // the other part of the entry may have one
                // The first part with a name sets the entry and later ones must repeat it exactly;
                // parts without a name do not count as disagreeing.
                EXPECT_TRUE((operand[i].empty() && comment[i].empty()) || (operand[i] == o && comment[i] == c))
                    << s.name << " disagrees with its entry's other part at " << f;
                operand[i] = o;
                comment[i] = c;
            }
        }
        for (int f : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
            const auto i = static_cast<std::size_t>(f);
            EXPECT_EQ(shown.comment[i], comment[i]) << d.listText << " at " << f;
            // With no operand name collected, the listing must show the plain number. That
            // includes pairs, whose names appear only in the comment.
            EXPECT_EQ(shown.operand[i], operand[i].empty() ? hexText(static_cast<unsigned>(f), 2) : operand[i])
                << d.listText << " at " << f;
        }
        for (std::size_t b = 0; b < 8; ++b)
            EXPECT_NE(std::find(intcon[b].begin(), intcon[b].end(), shown.intconBit[b]), intcon[b].end())
                << d.listText << " INTCON bit " << b << " is " << shown.intconBit[b];
    }
}

// In English the listing's header and the memory map's captions are English; the columns keep
// their widths and the instructions, labels and configuration lines stay as they are.
TEST(ViewersInEnglish, ListingHeaderAndMapCaptions)
{
    // The language applies to the whole process. All texts are made first and German is restored
    // before the first expectation, so a failure here cannot carry English into other tests.
    setLanguage(Language::English);
    const std::string told = listing(imageOf({{0, 0x0008}, {kConfigAddress, 0x2335}, {kConfig2Address, 0x3FFE}}),
                                     k16F84End, "prog.hex");
    ImageCells noConfig{};
    noConfig.fill(0xFFFF);
    // The captions take last addresses and show sizes: 0x7FF is 2048 words, hence 2 k, and 0x7F is
    // 128 bytes.
    const std::string captions[] = {programMemoryCaption(0x7FF), eepromCaption(0x7F), configLabel(noConfig)};
    setLanguage(Language::German);
    EXPECT_EQ(told,
              "PIC-Assembler-Listing by Tavrik 2001\r\n\r\nprog.hex\r\n\r\n Addr Code Label  Mnemonic  \r\n"
              "================================\r\n\r\n            START\r\n 0000 0008        RETURN               \r\n"
              "\r\n\r\n 2007 2335        CONFIG1\r\n 2008 3FFE        CONFIG2\r\nend of file\r\n");
    EXPECT_EQ(captions[0], "2 k flash program memory");
    EXPECT_EQ(captions[1], "128 bytes EEPROM data memory");
    EXPECT_EQ(captions[2], "Config: not in HEX file");
}

}  // namespace
}  // namespace kolbrix
