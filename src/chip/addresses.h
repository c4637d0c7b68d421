#pragma once

#include <compare>

namespace kolbrix {

// An address of one kind; the kind keeps program words, EEPROM bytes and configuration
// locations apart, and no plain int passes for any of them.
template <class Kind>
class Address {
public:
    constexpr explicit Address(int value) : value_(value) {}
    constexpr int value() const { return value_; }
    constexpr Address& operator++()
    {
        ++value_;
        return *this;
    }
    constexpr Address& operator--()
    {
        --value_;
        return *this;
    }
    constexpr Address operator+(int steps) const { return Address(value_ + steps); }
    friend constexpr auto operator<=>(Address, Address) = default;

private:
    int value_;
};

struct ProgramKind;
struct DataKind;
struct ConfigKind;
// A program-memory word address, 0x0000-0x1FFF.
using ProgramAddress = Address<ProgramKind>;
// A data-EEPROM byte address: byte n of the EEPROM, counted from its start.
using DataAddress = Address<DataKind>;
// A configuration-space location by its offset from 0x2000: IDs 0-3, device ID 6, word 7.
using ConfigAddress = Address<ConfigKind>;

inline constexpr int kIdLocations = 4;
inline constexpr ConfigAddress kDeviceIdLocation{6};
inline constexpr ConfigAddress kConfigWordLocation{7};
constexpr ConfigAddress idLocation(int i) { return ConfigAddress{i}; }

// Addresses first..last of one kind, walked upwards as the chip's counter walks; empty when
// last lies below first.
template <class Kind>
class AddressRange {
public:
    class iterator {
    public:
        constexpr explicit iterator(Address<Kind> at) : at_(at) {}
        constexpr Address<Kind> operator*() const { return at_; }
        constexpr iterator& operator++()
        {
            ++at_;
            return *this;
        }
        constexpr bool operator==(const iterator&) const = default;

    private:
        Address<Kind> at_;
    };

    constexpr AddressRange(Address<Kind> first, Address<Kind> last)
        : first_(first), end_(last < first ? first : last + 1)
    {
    }
    constexpr iterator begin() const { return iterator(first_); }
    constexpr iterator end() const { return iterator(end_); }
    constexpr int size() const { return end_.value() - first_.value(); }
    constexpr bool empty() const { return size() == 0; }

private:
    Address<Kind> first_;
    Address<Kind> end_;
};

using ProgramRange = AddressRange<ProgramKind>;
using DataRange = AddressRange<DataKind>;

// Program words 0..last: what a command walks up to a last word.
constexpr ProgramRange programWordsUpTo(ProgramAddress last) { return {ProgramAddress{0}, last}; }

}  // namespace kolbrix
