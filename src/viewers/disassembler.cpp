/*
 * Turns the program words of an image into an assembler listing. Tables built at compile time map
 * a word to its mnemonic, its operand format and its effect on the flow. Lister then walks the
 * words twice: the first pass marks jump targets in its own copy of the image, and the second
 * prints, so a label also appears where the jump to it comes later. Blank lines set off gaps and
 * the ends of code blocks.
 */
#include "viewers/disassembler.h"

#include "base/text_catalogue.h"
#include "viewers/listing_registers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace kolbrix {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLabelIndent = "            ";  // 12 blanks
// The two bits above the 14-bit program word serve as flags in a cell: this one means that the
// image has no word there, the next that a CALL or GOTO leads there.
constexpr std::uint16_t kAbsentBit = 0x8000;
constexpr std::uint16_t kLabelBit = 0x4000;
constexpr std::uint16_t kWordBits = 0x3FFF;
constexpr int kInterruptVector = 4;
constexpr std::size_t kOperandWidth = 13;
constexpr std::size_t kMnemonicWidth = 8;

enum class Format : std::uint8_t {
    None,
    Fd,  // file register and destination
    Fb,  // file register and bit
    Reg,  // file register only
    K8,
    K11,
};

// What a word does to the flow of the listing.
enum class Flow : std::uint8_t {
    None,
    Skip,  // the next word is conditional
    BlockEnd,  // unless conditional
    Goto,  // block end unless conditional; may jump past the interrupt vector
    Retlw,  // block end unless conditional or inside a run of RETLW
};

struct Op {
    std::string_view mnemonic;
    Format format = Format::None;
    Flow flow = Flow::None;
};

// The groups of bits 13..8, as ranges of group numbers.
struct GroupRange {
    int first, last;
    Op op;
};

// The ranges cover groups 0x02 to 0x3F without a gap. A group left out would keep an empty
// mnemonic; 0x00 and 0x01 are decoded separately.
constexpr GroupRange kGroupRanges[] = {
    {0x02, 0x02, {"SUBWF", Format::Fd}},
    {0x03, 0x03, {"DECF", Format::Fd}},
    {0x04, 0x04, {"IORWF", Format::Fd}},
    {0x05, 0x05, {"ANDWF", Format::Fd}},
    {0x06, 0x06, {"XORWF", Format::Fd}},
    {0x07, 0x07, {"ADDWF", Format::Fd}},
    {0x08, 0x08, {"MOVF", Format::Fd}},
    {0x09, 0x09, {"COMF", Format::Fd}},
    {0x0A, 0x0A, {"INCF", Format::Fd}},
    {0x0B, 0x0B, {"DECFSZ", Format::Fd, Flow::Skip}},
    {0x0C, 0x0C, {"RRF", Format::Fd}},
    {0x0D, 0x0D, {"RLF", Format::Fd}},
    {0x0E, 0x0E, {"SWAPF", Format::Fd}},
    {0x0F, 0x0F, {"INCFSZ", Format::Fd, Flow::Skip}},
    {0x10, 0x13, {"BCF", Format::Fb}},
    {0x14, 0x17, {"BSF", Format::Fb}},
    {0x18, 0x1B, {"BTFSC", Format::Fb, Flow::Skip}},
    {0x1C, 0x1F, {"BTFSS", Format::Fb, Flow::Skip}},
    {0x20, 0x27, {"CALL", Format::K11}},
    {0x28, 0x2F, {"GOTO", Format::K11, Flow::Goto}},
    {0x30, 0x33, {"MOVLW", Format::K8}},
    {0x34, 0x37, {"RETLW", Format::K8, Flow::Retlw}},
    {0x38, 0x38, {"IORLW", Format::K8}},
    {0x39, 0x39, {"ANDLW", Format::K8}},
    {0x3A, 0x3A, {"XORLW", Format::K8}},
    {0x3B, 0x3B, {"?????", Format::K8}},
    {0x3C, 0x3D, {"SUBLW", Format::K8}},
    {0x3E, 0x3F, {"ADDLW", Format::K8}},
};

constexpr Op kError{"ERROR"};

// Groups 0x00 and 0x01 split on bit 7: index 2 * group + bit 7. The one with bit 7 clear in
// group 0 is looked up in kLowOps.
constexpr Op kSplitGroups[4] = {{}, {"MOVWF", Format::Reg}, {"CLRW"}, {"CLRF", Format::Reg}};

struct LowOp {
    std::uint16_t word;
    Op op;
};

// Indexed by the low seven bits; makeLowOps() fills the values not listed here with ERROR.
constexpr LowOp kLowOps[] = {
    {0x0000, {"NOP"}},
    {0x0020, {"NOP"}},
    {0x0040, {"NOP"}},
    {0x0060, {"NOP"}},
    {0x0008, {"RETURN", Format::None, Flow::BlockEnd}},
    {0x0009, {"RETFIE", Format::None, Flow::BlockEnd}},
    {0x0063, {"SLEEP", Format::None, Flow::BlockEnd}},
    {0x0064, {"CLRWDT"}},
};

constexpr std::array<Op, 64> makeGroups()
{
    std::array<Op, 64> groups{};
    for (const GroupRange& r : kGroupRanges)
        for (int g = r.first; g <= r.last; ++g)
            groups[static_cast<std::size_t>(g)] = r.op;
    return groups;
}

constexpr std::array<Op, 0x80> makeLowOps()
{
    std::array<Op, 0x80> ops{};
    ops.fill(kError);
    for (const LowOp& l : kLowOps)
        ops[l.word] = l.op;
    return ops;
}

constexpr std::array<Op, 64> kGroups = makeGroups();
constexpr std::array<Op, 0x80> kLowOpTable = makeLowOps();

// w must be masked to 14 bits, or the group would run past the 64 entries. Example: 0x0186 has
// group 1 and bit 7 set, so split is 2 * 1 + 1 = 3, CLRF. 0x0008 has split 0 and is looked up as
// RETURN.
constexpr Op decodeOp(std::uint16_t w)
{
    const int group = w >> 8;
    if (group > 1)
        return kGroups[static_cast<std::size_t>(group)];
    const int split = 2 * group + ((w >> 7) & 1);
    return split == 0 ? kLowOpTable[w & 0x7F] : kSplitGroups[split];
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes exactly the given number of digits, with leading zeros, and drops higher ones: 0x2A with
// 4 digits gives 002A.
void appendHex(std::string& out, unsigned value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 0xF];
}

// Fills up what was added since from to the width; longer text is kept whole.
void pad(std::string& out, std::size_t from, std::size_t width)
{
    const std::size_t used = out.size() - from;
    if (used < width)
        out.append(width - used, ' ');
}

// The state that lives through both passes of one listing.
class Lister {
public:
    // The copy takes the label marks, so the caller's image stays unchanged. A last address of -1
    // lists no words at all; one beyond the image is cut to its last word.
    Lister(const ImageCells& image, int lastAddress, std::string_view fileName, ListingOptions options)
        : copy_(std::make_unique<ImageCells>(image)), last_(std::clamp(lastAddress, -1, kLastImageWord.value())),
          fileName_(fileName), options_(options), registers_(listingRegisters(options.type))
    {
    }

    std::string run()
    {
        // The first pass leaves only its marks and flags behind; its text would be thrown away.
        pass(nullptr);
        std::string text;
        // An estimate of 64 characters a word to save reallocations; the text may still grow
        // beyond it.
        text.reserve(256 + static_cast<std::size_t>(last_ + 1) * 64);
        pass(&text);
        return text;
    }

private:
    // A null out means the marking pass: the words are decoded the same way, but nothing is
    // written.
    void pass(std::string* out)
    {
        if (out)
            header(*out);
        for (int a = 0; a <= last_; ++a)
            word(a, out);
        if (out) {
            configLines(*out);
            line(*out, tx("end of file"));
        }
    }

    static void line(std::string& out, std::string_view text)
    {
        out += text;
        out += kCrLf;
    }

    void header(std::string& out) const
    {
        if (options_.titleLine) {
            line(out, tx("PIC-Assembler-Listing by Tavrik 2001"));
            line(out, "");
        }
        line(out, fileName_);
        line(out, "");
        // The English keeps the columns' widths.
        line(out, tx(" Adr. Code Marke  Mnemonic  "));
        line(out, "================================");
    }

    void word(int a, std::string* out)
    {
        const std::uint16_t cell = (*copy_)[static_cast<std::size_t>(a)];
        if (cell & kAbsentBit) {
            // Remembered until the next present word, so a gap of any length gives one blank line.
            gap_ = true;
            return;
        }
        const std::uint16_t w = cell & kWordBits;
        const Op op = decodeOp(w);
        // True when the word just before is a skip instruction. A GOTO after BTFSS may be passed
        // over, so the code runs on behind it and no blank line follows.
        const bool conditional = a == skipFollow_;
        bool blockEnd = false;
        switch (op.flow) {
        case Flow::None: break;
        case Flow::Skip: skipFollow_ = a + 1; break;
        case Flow::BlockEnd: blockEnd = !conditional; break;
        case Flow::Goto:
            blockEnd = !conditional;
            // A GOTO below address 4 that jumps beyond it suggests that the program steps around
            // an interrupt routine. Example: 0x2805 at address 0 leads to 5, so address 4 is
            // labelled INT.
            if (a < kInterruptVector && (w & 0x7FF) > kInterruptVector)
                interrupt_ = true;
            break;
        case Flow::Retlw:
            blockEnd = !conditional && a != retlwFollow_;
            retlwFollow_ = a + 1;
            break;
        }
        // Marked in the first pass so that the second finds the label even on words before the
        // jump. The mark sits outside kWordBits and does not change the code printed.
        if (op.format == Format::K11)
            (*copy_)[w & 0x7FFu] |= kLabelBit;

        const bool afterGap = gap_;
        gap_ = false;
        // The marking pass stops here, after the flow state and the marks have been updated.
        if (!out)
            return;
        std::string& text = *out;
        if (afterGap)
            line(text, "");
        labelLine(text, a, cell);
        instructionLine(text, a, w, op);
        if (blockEnd)
            line(text, "");
    }

    // A file with a second configuration word (16F87/88, 16F882-887) lists both words after
    // the program: how such a part is set up is not in its program words.
    void configLines(std::string& out) const
    {
        if (!IsPresent(*copy_, kConfig2Address))
            return;
        line(out, "");
        for (int a : {kConfigAddress, kConfig2Address}) {
            if (!IsPresent(*copy_, a))
                continue;
            out += ' ';
            appendHex(out, static_cast<unsigned>(a), 4);
            out += ' ';
            // The mask keeps the flag bits out of the printed word.
            appendHex(out, (*copy_)[static_cast<std::size_t>(a)] & kWordBits, 4);
            out.append(8, ' ');
            out += a == kConfigAddress ? "CONFIG1" : "CONFIG2";
            out += kCrLf;
        }
    }

    void labelLine(std::string& out, int a, std::uint16_t cell) const
    {
        // Address 0 is START and address 4 is INT or nothing, whatever marks they carry; the M
        // labels are for the other addresses.
        if (a == 0) {
            out += kLabelIndent;
            line(out, "START");
        } else if (a == kInterruptVector) {
            if (interrupt_) {
                out += kLabelIndent;
                line(out, "INT");
            }
        } else if (cell & kLabelBit) {
            out += kLabelIndent;
            out += 'M';
            // Four digits, as in the operand of CALL and GOTO, so that searching for M0005 finds
            // both the label and its uses.
            appendHex(out, static_cast<unsigned>(a), 4);
            out += kCrLf;
        }
    }

    void instructionLine(std::string& out, int a, std::uint16_t w, const Op& op) const
    {
        out += ' ';
        appendHex(out, static_cast<unsigned>(a), 4);
        out += ' ';
        appendHex(out, w, 4);
        out.append(8, ' ');
        std::size_t from = out.size();
        out += op.mnemonic;
        // The longest mnemonics have six letters, so at least two blanks come before the operand.
        pad(out, from, kMnemonicWidth);

        from = out.size();
        std::string_view comment;
        // Declared outside the switch because comment may point into it until the line is
        // finished.
        char literal[] = {'\'', ' ', '\'', ' '};
        switch (op.format) {
        case Format::None: break;
        case Format::Fd:
        case Format::Fb:
        case Format::Reg: {
            const unsigned f = w & 0x7Fu;
            // A register beyond the table, or one without a name in it, is printed as a hex
            // number.
            const ListingRegister reg = f < registers_.size() ? registers_[f] : ListingRegister{};
            if (reg.name.empty()) {
                out += "0x";
                appendHex(out, f, 2);
            } else {
                out += reg.name;
            }
            comment = reg.comment;
            if (op.format == Format::Fd) {
                // Bit 7 chooses the destination: 0x0782 is ADDWF on register 2 with the result in
                // the register, 0x0702 the same with the result in W.
                out += (w & 0x80) ? ",f" : ",w";
            } else if (op.format == Format::Fb) {
                // Bits 9..7 hold the bit number: 0x1903 is BTFSC on register 3, bit 2. It prints
                // as a name where the register has bit names, else as a digit.
                const unsigned b = (w >> 7) & 7u;
                out += ',';
                if (reg.bits)
                    out += (*reg.bits)[b];
                else
                    out += static_cast<char>('0' + b);
            }
            break;
        }
        case Format::K8: {
            const unsigned k = w & 0xFFu;
            appendHex(out, k, 2);
            out += 'h';
            // Printable literals show their character.
            if (k >= 0x30 && k <= 0x7F) {
                // 0x3441 is RETLW with k = 0x41: the operand reads 41h and the comment shows 'A'.
                literal[1] = static_cast<char>(k);
                comment = std::string_view(literal, sizeof literal);
            }
            break;
        }
        case Format::K11:
            out += 'M';
            appendHex(out, w & 0x7FFu, 4);
            break;
        }
        pad(out, from, kOperandWidth);
        if (!comment.empty()) {
            out += "; ";
            out += comment;
        }
        out += kCrLf;
    }

    std::unique_ptr<ImageCells> copy_;
    int last_;
    // A view of the caller's string, which has to live until run() returns.
    std::string_view fileName_;
    ListingOptions options_;
    const ListingRegisters& registers_;
    // Set in the first pass and read in the second, when address 4 gets its label.
    bool interrupt_ = false;
    bool gap_ = false;
    // The address after the last skip instruction. A value left from the first pass is harmless:
    // it can match only where a skip comes just before.
    int skipFollow_ = -1;
    // The address after the last RETLW. A RETLW found there continues a run, such as a table, and
    // gets no blank line of its own.
    int retlwFollow_ = -1;
};

}  // namespace

std::string listing(const ImageCells& hexImage, int lastProgramAddress, std::string_view hexFileName,
                    ListingOptions options)
{
    return Lister(hexImage, lastProgramAddress, hexFileName, options).run();
}

}  // namespace kolbrix
