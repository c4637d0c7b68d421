#pragma once

namespace kolbrix::sim {

// The chip's programming pins as the board leaves them. `data` is the PGD level the board
// puts there when the chip itself is not driving: the host's level, or the pull-up's 1 when
// the host has released the line.
struct PicPins {
    bool vdd = false;  // supply present
    bool vpp = false;  // MCLR at the programming voltage
    bool clock = false;  // PGC
    bool data = true;  // PGD
    bool hostDrivesData = false;  // the host actively drives PGD (push-pull, or pulling low)

    bool operator==(const PicPins&) const = default;
};

}  // namespace kolbrix::sim
