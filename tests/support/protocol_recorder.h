/*
 * Decodes the serial stream a host clocks into a chip and keeps it as text lines that a test can
 * compare. Each pin update goes to the wrapped chip first and is then compared with the update
 * before it: a change of power starts or ends a session, and a falling clock within a session
 * hands one bit to the frame decoder. Six bits make a command, and a load or read command claims
 * the next sixteen as its data frame. The nested clock adds its waits to the same list, so their
 * order among the commands is kept.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "link/clock.h"
#include "sim/virtual_board.h"

namespace kolbrix::testing {

// Sits between the board and the chip in its socket and writes down, from the pins alone,
// what the host said: the commands with the data words it loaded, entering and leaving
// programming mode, and (through its clock) every millisecond wait, in one list:
//   "enter", "leave", "S 15", "IncrementAddress", "ReadDataProgram", "LoadConfiguration 3FF1" ...
class ProtocolRecorder final : public sim::SocketChip {
public:
    explicit ProtocolRecorder(sim::SocketChip& chip) : chip_(chip) {}

    void update(const sim::PicPins& pins, std::int64_t nowNs) override
    {
        chip_.update(pins, nowNs);
        const bool powered = pins.vdd && pins.vpp;
        // Half-received bits are dropped on either change, so a new session starts at the first
        // bit of a command. A clock edge in that same update is not decoded.
        if (powered != inMode_) {
            inMode_ = powered;
            log.emplace_back(powered ? "enter" : "leave");
            bits_ = 0;
            shift_ = 0;
            frame_ = Frame::None;
        } else if (inMode_ && prev_.clock && !pins.clock) {
            fallingEdge(pins.data);
        }
        prev_ = pins;
    }
    std::optional<bool> dataOut() const override { return chip_.dataOut(); }

    // The link's clock, with every sleep written into the list.
    class Sleeps final : public Clock {
    public:
        Sleeps(Clock& inner, ProtocolRecorder& recorder) : inner_(inner), recorder_(recorder) {}
        void delayUnit(int speed) override { inner_.delayUnit(speed); }
        void sleepMs(int ms) override
        {
            // Written before the wait, so whatever happens during it is listed afterwards.
            recorder_.log.push_back("S " + std::to_string(ms));
            inner_.sleepMs(ms);
        }
        std::int64_t nowNs() const override { return inner_.nowNs(); }

    private:
        Clock& inner_;
        ProtocolRecorder& recorder_;
    };

    std::vector<std::string> log;

private:
    enum class Frame {
        None,
        Load,
        Read
    };

    static const char* name(unsigned code)
    {
        switch (code) {
        case 0x00: return "LoadConfiguration";
        case 0x01: return "BulkEraseSetup1";
        case 0x02: return "LoadDataProgram";
        case 0x03: return "LoadDataData";
        case 0x04: return "ReadDataProgram";
        case 0x05: return "ReadDataData";
        case 0x06: return "IncrementAddress";
        case 0x07: return "BulkEraseSetup2";
        case 0x08: return "BeginEraseProgramming";
        case 0x09: return "BulkEraseProgram";
        case 0x0B: return "BulkEraseData";
        case 0x0E: return "EndProgramming";
        }
        return "?";
    }

    void fallingEdge(bool bit)
    {
        // Bits arrive lowest first: 0, 1, 1, 0, 0, 0 gives 0x06, IncrementAddress.
        shift_ |= static_cast<unsigned>(bit) << bits_;
        ++bits_;
        if (frame_ == Frame::None && bits_ == 6) {
            const unsigned code = shift_ & 0x3F;
            log.emplace_back(name(code));
            frame_ = code == 0x00 || code == 0x02 || code == 0x03 ? Frame::Load
                : code == 0x04 || code == 0x05                    ? Frame::Read
                                                                  : Frame::None;
            bits_ = 0;
            shift_ = 0;
        } else if (frame_ != Frame::None && bits_ == 16) {
            // The first and last bit only frame the 14-bit word: 0x7FE2 becomes 3FF1. A read's
            // sixteen bits are just counted off. The word joins the last entry, so no wait may be
            // logged inside a load frame.
            if (frame_ == Frame::Load) {
                char word[8];
                std::snprintf(word, sizeof word, " %04X", (shift_ >> 1) & 0x3FFF);
                log.back() += word;
            }
            frame_ = Frame::None;
            bits_ = 0;
            shift_ = 0;
        }
    }

    sim::SocketChip& chip_;
    sim::PicPins prev_{};
    bool inMode_ = false;
    Frame frame_ = Frame::None;
    unsigned bits_ = 0;
    unsigned shift_ = 0;
};

}  // namespace kolbrix::testing
