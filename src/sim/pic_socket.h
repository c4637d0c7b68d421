#pragma once

#include "sim/virtual_board.h"
#include "sim/virtual_pic.h"

namespace kolbrix::sim {

// Seats a virtual PIC in the board's socket.
class PicSocket final : public SocketChip {
public:
    explicit PicSocket(VirtualPic& pic) : pic_(pic) {}
    void update(const PicPins& pins, std::int64_t nowNs) override { pic_.update(pins, nowNs); }
    std::optional<bool> dataOut() const override { return pic_.dataOut(); }
    VirtualPic& pic() { return pic_; }

private:
    VirtualPic& pic_;
};

}  // namespace kolbrix::sim
