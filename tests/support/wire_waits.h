#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/virtual_board.h"
#include "sim/virtual_pic.h"

namespace kolbrix::testing {

// What one kind of wait needs and what the host gave it at the least.
struct WaitSeen {
    std::int64_t leastNs = 0;
    std::int64_t shortestNs = -1;
    int count = 0;
};

// Sits between the board and the chip and measures from the pins alone how long the host
// leaves each cycle it starts alone (from the end of the command that starts it to the
// first clock of the next command, or to the end of the mode), and how it enters the mode.
// Which cycle a command starts and the least times are the simulated chip's facts, never
// the host's.
class WireWaits final : public sim::SocketChip {
public:
    WireWaits(sim::SocketChip& chip, const sim::PicModelInfo& info) : chip_(chip), info_(info), waits_(info.waits) {}

    void update(const sim::PicPins& pins, std::int64_t nowNs) override
    {
        chip_.update(pins, nowNs);
        if (started_) {
            watch(pins, nowNs);
        } else {
            // Seated in a socket already live: its levels are no edges.
            started_ = true;
            vddUp_ = vppUp_ = -1;
            if (!pins.clock && !pins.data)
                lowSince_ = nowNs;
        }
        prev_ = pins;
    }
    std::optional<bool> dataOut() const override { return chip_.dataOut(); }

    // Every wait below its least time, one line each.
    std::vector<std::string> shortfalls;
    // Every kind of wait seen, by name.
    std::map<std::string, WaitSeen> seen;
    int entries = 0;

private:
    struct Pending {
        std::string what;
        std::int64_t startNs;
        std::int64_t leastNs;
        bool untilEnd;
    };

    void note(const std::string& what, std::int64_t gotNs, std::int64_t leastNs)
    {
        WaitSeen& s = seen[what];
        s.leastNs = std::max(s.leastNs, leastNs);
        s.shortestNs = s.shortestNs < 0 ? gotNs : std::min(s.shortestNs, gotNs);
        ++s.count;
        if (gotNs < leastNs)
            shortfalls.push_back(what + ": " + std::to_string(gotNs) + " ns of " + std::to_string(leastNs) + " ns");
    }
    void noteAtMost(const std::string& what, std::int64_t gotNs, std::int64_t mostNs)
    {
        WaitSeen& s = seen[what];
        s.shortestNs = std::max(s.shortestNs, gotNs);  // the longest, here
        ++s.count;
        if (gotNs > mostNs)
            shortfalls.push_back(what + ": " + std::to_string(gotNs) + " ns, at most " + std::to_string(mostNs)
                                 + " ns");
    }

    void watch(const sim::PicPins& pins, std::int64_t now)
    {
        if (pins.clock || pins.data)
            lowSince_.reset();
        else if (!lowSince_)
            lowSince_ = now;
        if (pins.vdd && !prev_.vdd)
            vddUp_ = now;
        if (pins.vpp && !prev_.vpp)
            vppUp_ = now;
        const bool powered = pins.vdd && pins.vpp;
        if (powered && !inMode_) {
            inMode_ = true;
            ++entries;
            enteredAt_ = now;
            firstClock_ = true;
            bits_ = 0;
            frame_ = 0;
            reset();
            // MCLR rose with the lines low for a while already.
            note("entry: PGC/PGD low before Vpp (TSET0)", lowSince_ ? vppUp_ - *lowSince_ : -1, waits_.tset0Ns);
            // Boards that keep Vdd on cannot bring Vpp soon after it.
            if (vppUp_ < vddUp_)
                note("entry: Vpp before Vdd (TPPDP)", vddUp_ - vppUp_, waits_.tppdpNs);
            else if (info_.facts->entry == sim::PicEntry::VppWithin && vddUp_ > leftAt_)
                noteAtMost("entry: Vpp soon after Vdd", vppUp_ - vddUp_, waits_.vppWithinNs);
            return;
        }
        if (!powered && inMode_) {
            inMode_ = false;
            leftAt_ = now;
            finish(now);
            return;
        }
        if (!inMode_)
            return;
        if (!prev_.clock && pins.clock && bits_ == 0) {
            if (firstClock_)
                note("entry: first clock (THLD0)", now - enteredAt_, waits_.thld0Ns);
            firstClock_ = false;
            if (frame_ == 0)
                finish(now);
        }
        if (prev_.clock && !pins.clock)
            fallingEdge(prev_.data, now);
    }

    void fallingEdge(bool bit, std::int64_t now)
    {
        shift_ |= static_cast<unsigned>(bit) << bits_;
        ++bits_;
        if (frame_ == 0 && bits_ == 6) {
            const auto code = static_cast<std::uint8_t>(shift_ & 0x3F);
            bits_ = 0;
            shift_ = 0;
            command(code, now);
            frame_ = code == 0x00 || code == 0x02 || code == 0x03 || code == 0x04 || code == 0x05 ? 16 : 0;
        } else if (frame_ != 0 && bits_ == frame_) {
            frame_ = 0;
            bits_ = 0;
            shift_ = 0;
        }
    }

    // The first clock of the next command, or the end of the mode: the running cycle's wait ends.
    void finish(std::int64_t now)
    {
        if (!pending_)
            return;
        note(pending_->what, now - pending_->startNs, pending_->leastNs);
        if (!pending_->untilEnd || !inMode_)
            pending_.reset();
        else
            pending_->leastNs = -1;  // the time is taken; End Programming is still due
    }

    void start(const std::string& what, std::int64_t now, std::int64_t leastNs, bool untilEnd)
    {
        pending_ = Pending{what, now, leastNs, untilEnd && info_.facts->endProgramming != 0};
    }

    void reset()
    {
        pending_.reset();
        setup_ = 0;
        armed_ = false;
        dataLoaded_ = false;
    }

    void command(std::uint8_t code, std::int64_t now)
    {
        if (pending_ && pending_->leastNs < 0) {
            // The cycle ran until this End Programming (or past it, which the chip objects to).
            pending_.reset();
            if (code == info_.facts->endProgramming && waits_.dischargeNs > 0)
                start("after End Programming", now, waits_.dischargeNs, false);
            return;
        }
        const bool untilEnd = beginUntilEnd();
        switch (code) {
        case 0x00:
        case 0x02: dataLoaded_ = false; break;
        case 0x03: dataLoaded_ = true; break;
        case 0x01: setup_ = 1; return;
        case 0x07: setup_ = setup_ == 1 ? 2 : 0; return;
        case 0x09:
        case 0x0B:
            if (selfTimedErase())
                start("bulk erase", now, waits_.bulkEraseNs, false);
            else
                armed_ = true;
            break;
        case 0x1F: start("Chip Erase", now, waits_.chipEraseNs, false); break;
        case 0x08:
            if (setup_ == 2)
                start("Setup 1/2 erase", now, waits_.chipEraseNs, false);
            else if (armed_)
                start("armed bulk erase", now, waits_.bulkEraseNs, untilEnd);
            else if (dataLoaded_)
                start("EEPROM byte", now, waits_.eepromNs, untilEnd);
            else if (info_.facts->begin == sim::BeginCycle::ExternalUntilEnd)
                start("Begin Programming until End", now, waits_.programOnlyNs, true);
            else
                start("Begin Programming", now, waits_.eraseProgramNs, untilEnd);
            armed_ = false;
            break;
        case 0x18:
            if (dataLoaded_)
                start("EEPROM byte", now, selfTimedProgramOnly() ? waits_.eepromNs : waits_.programOnlyNs,
                      !selfTimedProgramOnly());
            else
                start("Begin Programming Only", now, waits_.programOnlyNs, !selfTimedProgramOnly());
            break;
        default: break;
        }
        if (code != 0x01 && code != 0x07)
            setup_ = 0;
    }

    // 0x09/0x0B run by themselves; otherwise the next Begin Programming runs them.
    bool selfTimedErase() const { return info_.facts->bulkErase == sim::BulkErase::SelfTimed; }
    // Begin Programming runs until End Programming.
    bool beginUntilEnd() const
    {
        return info_.facts->begin == sim::BeginCycle::ExternalUntilEnd
            || info_.facts->begin == sim::BeginCycle::RowEraseUntilEnd;
    }
    // 0x18 runs by itself where the family has no End Programming.
    bool selfTimedProgramOnly() const { return info_.facts->endProgramming == 0; }

    sim::SocketChip& chip_;
    const sim::PicModelInfo& info_;
    const sim::PicWaits& waits_;
    sim::PicPins prev_{};
    bool started_ = false;
    bool inMode_ = false;
    std::optional<std::int64_t> lowSince_;
    std::int64_t vddUp_ = 0;
    std::int64_t vppUp_ = 0;
    std::int64_t enteredAt_ = 0;
    std::int64_t leftAt_ = -1;
    bool firstClock_ = false;
    unsigned bits_ = 0;
    unsigned frame_ = 0;
    unsigned shift_ = 0;
    std::optional<Pending> pending_;
    int setup_ = 0;
    bool armed_ = false;
    bool dataLoaded_ = false;
};

}  // namespace kolbrix::testing
