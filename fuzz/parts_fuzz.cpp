// libFuzzer target: any bytes as a user's parts file over the built-in one. Besides the
// sanitizers it checks that a refused file is named at the start of its fault, and that a
// catalogue that is read keeps what the programs rely on: every part in one type list entry
// of its size and family, sizes within the address space, latches powers of two, IDs
// unique and free of revision bits, one switch per part, the built-in entries first.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "chip/parts_catalogue.h"

#include "fuzz_check.h"

namespace {

using namespace kolbrix;

std::string lower(std::string_view s)
{
    std::string out;
    for (char ch : s)
        out += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return out;
}

void checkCatalogue(const PartsCatalogue& c)
{
    check(c.types().size() >= 21 && c.types()[20].listText == "16F886/887");
    std::set<std::uint16_t> ids;
    std::set<std::string_view> names;
    for (const PartInfo& p : c.parts()) {
        const FamilyInfo& f = c.family(p.family, p.is16F84A);
        check(p.programWords >= 1 && p.programWords <= 0x2000);
        check(p.eepromBytes >= 0 && p.eepromBytes <= 0x100);
        const int latch = p.latchWords != 0 ? p.latchWords : f.latchWords;
        check(std::has_single_bit(static_cast<unsigned>(latch)) && p.programWords % latch == 0);
        check((p.deviceId & ~f.deviceIdMask) == 0);
        check(p.deviceId == 0 || ids.insert(p.deviceId).second);
        check(names.insert(p.name).second);
    }
    check(c.switches().size() == c.parts().size());
    std::set<std::string_view> switches;
    for (const TypeSwitch& s : c.switches()) {
        check(switches.insert(s.name).second);
        check(static_cast<std::size_t>(s.type) < c.types().size());
    }
    for (std::size_t i = 0; i < c.types().size(); ++i) {
        const DeviceInfo& t = c.types()[i];
        check(static_cast<std::size_t>(t.type) == i && !t.listText.empty());
        check(static_cast<std::size_t>(t.origin) < 21);
        for (const PartInfo& p : c.parts())
            for (const TypeSwitch& s : c.switches())
                if (s.type == t.type && s.name == lower(p.name))
                    check(p.programWords == t.programWords && p.eepromBytes == t.dataBytes && p.family == t.family);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PartsSource file{"fuzz.toml", std::string(reinterpret_cast<const char*>(data), size)};
    const auto read = readPartsCatalogue(std::span(&file, 1));
    if (const auto* fault = std::get_if<std::string>(&read))
        check(fault->starts_with("fuzz.toml"));
    else
        checkCatalogue(*std::get<0>(read));
    return 0;
}
