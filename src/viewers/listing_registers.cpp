#include "viewers/listing_registers.h"

#include <iterator>

namespace kolbrix {

namespace {

constexpr BitNames kStatusBits = {"C", "DC", "Z", "-PD", "-TO", "RP0", "RP1", "IRP"};
// The older types' listing has always used the 16F84's names.
constexpr BitNames kIntcon84Bits = {"RBIF", "INTF", "T0IF", "RBIE", "INTE", "T0IE", "EEIE", "GIE"};
// The later parts as their include files name them: bit 6 enables the peripherals, and the
// change interrupt is named after the port that has it.
constexpr BitNames kIntconBits = {"RBIF", "INTF", "T0IF", "RBIE", "INTE", "T0IE", "PEIE", "GIE"};
constexpr BitNames kIntconTmr0Bits = {"RBIF", "INTF", "TMR0IF", "RBIE", "INTE", "TMR0IE", "PEIE", "GIE"};
constexpr BitNames kIntconGpioBits = {"GPIF", "INTF", "T0IF", "GPIE", "INTE", "T0IE", "PEIE", "GIE"};
constexpr BitNames kIntconPortABits = {"RAIF", "INTF", "T0IF", "RAIE", "INTE", "T0IE", "PEIE", "GIE"};

constexpr ListingRegister kTmr0{"", "TMR0/OPTION "};
constexpr ListingRegister kPcl{"PCL", ""};
constexpr ListingRegister kStatus{"STATUS", "", &kStatusBits};
constexpr ListingRegister kFsr{"FSR", ""};
constexpr ListingRegister kPortA{"", "PORTA/TRISA "};
constexpr ListingRegister kPortB{"", "PORTB/TRISB "};
constexpr ListingRegister kPclath{"PCLATH", ""};
constexpr ListingRegister kNone{};

constexpr ListingRegisters k84Names{
    kNone, kTmr0,  kPcl, kStatus, kFsr, kPortA, kPortB, kNone, {"", "EEDATA/EECON1 "}, {"", "EEADR/EECON2 "},
    kPclath, {"INTCON", "", &kIntcon84Bits},
};
// 16F62xA; the 16F87/88, 16F818/819 name TMR0's bits otherwise. Their EEPROM registers lie
// above 0x0B.
constexpr ListingRegisters kPortsAB{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, kNone, kNone, kPclath, {"INTCON", "", &kIntconBits},
};
constexpr ListingRegisters kPortsABTmr0{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, kNone, kNone, kPclath, {"INTCON", "", &kIntconTmr0Bits},
};
// 16F87xA, 16F883-887: PORTD is the 40-pin part's of each entry.
constexpr ListingRegisters kPortsABDE{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, {"", "PORTD/TRISD "}, {"", "PORTE/TRISE "},
    kPclath, {"INTCON", "", &kIntconBits},
};
constexpr ListingRegisters kPortsABE{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, kNone, {"", "PORTE/TRISE "},
    kPclath, {"INTCON", "", &kIntconBits},
};
constexpr ListingRegisters k12F6Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, {"", "GPIO/TRISIO "}, kNone, kNone, kNone, kNone,
    kPclath, {"INTCON", "", &kIntconGpioBits},
};
// PORTC at 0x07 is not among the addresses the listing names.
constexpr ListingRegisters k16F6Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kNone, kNone, kNone, kNone, kPclath, {"INTCON", "", &kIntconPortABits},
};

// In the built-in type list's order; a user's entry takes its origin's.
constexpr const ListingRegisters* kByType[] = {
    // the eight older entries
    &k84Names, &k84Names, &k84Names, &k84Names, &k84Names, &k84Names, &k84Names, &k84Names,
    // 16F627A, 16F628A, 16F648A; 16F873A/874A, 16F876A/877A
    &kPortsAB, &kPortsAB, &kPortsAB, &kPortsABDE, &kPortsABDE,
    // 16F87/88, 16F818, 16F819; 12F629/675, 16F630/676
    &kPortsABTmr0, &kPortsABTmr0, &kPortsABTmr0, &k12F6Names, &k16F6Names,
    // 16F882, 16F883/884, 16F886/887
    &kPortsABE, &kPortsABDE, &kPortsABDE,
};

}  // namespace

const ListingRegisters& listingRegisters(PicType type)
{
    const auto origin = static_cast<std::size_t>(deviceInfo(type).origin);
    return *kByType[origin < std::size(kByType) ? origin : 0];
}

}  // namespace kolbrix
