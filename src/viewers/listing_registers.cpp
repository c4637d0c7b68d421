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
constexpr BitNames kIntconPortsABBits = {"RABIF", "INTF", "T0IF", "RABIE", "INTE", "T0IE", "PEIE", "GIE"};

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
// 16F737, 16F767: PORTE (RE3) has no TRISE.
constexpr ListingRegisters kPortsABPortE{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, kNone, {"PORTE", ""},
    kPclath, {"INTCON", "", &kIntconTmr0Bits},
};
constexpr ListingRegisters k12F6Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, {"", "GPIO/TRISIO "}, kNone, kNone, kNone, kNone,
    kPclath, {"INTCON", "", &kIntconGpioBits},
};
// PORTC at 0x07 is not among the addresses the listing names.
constexpr ListingRegisters k16F6Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kNone, kNone, kNone, kNone, kPclath, {"INTCON", "", &kIntconPortABits},
};
// 16F785: PORTB, and the change interrupt on PORTA.
constexpr ListingRegisters k785Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, kNone, kNone, kPclath, {"INTCON", "", &kIntconPortABits},
};
// 16F631-690: the change interrupt on PORTA and PORTB; their EEPROM registers lie in bank 2.
constexpr ListingRegisters k16F69Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, kPortA, kPortB, kNone, kNone, kNone, kPclath, {"INTCON", "", &kIntconPortsABBits},
};

// 12F635: GPIO, but the change interrupt bits are RAIF/RAIE.
constexpr ListingRegisters k12F635Names{
    kNone, kTmr0, kPcl, kStatus, kFsr, {"", "GPIO/TRISIO "}, kNone, kNone, kNone, kNone,
    kPclath, {"INTCON", "", &kIntconPortABits},
};

// By ListingNames.
constexpr const ListingRegisters* kByNames[] = {
    &k84Names, &kPortsAB, &kPortsABTmr0, &kPortsABDE, &kPortsABE, &k12F6Names, &k16F6Names, &k785Names, &k16F69Names, &kPortsABPortE,
    &k12F635Names,
};
static_assert(std::size(kByNames) == static_cast<std::size_t>(ListingNames::GpioRaif) + 1);

}  // namespace

const ListingRegisters& listingRegisters(PicType type)
{
    return *kByNames[static_cast<std::size_t>(deviceInfo(type).listingNames)];
}

}  // namespace kolbrix
