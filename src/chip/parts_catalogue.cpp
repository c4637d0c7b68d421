/*
 * Turns the built-in parts list and a user's parts files, both TOML, into one catalogue of panels,
 * families, parts and type list entries, and hands out the one in use. CatalogueBuilder::read
 * gathers each named block together with the fields it takes from its parent; build then makes the
 * rows, each kind looking up the kinds before it by name. FieldReader checks the values and keeps
 * the first fault, which comes back as a text instead of an exception. usePartsCatalogue swaps the
 * catalogue in use; until then partsCatalogue gives the built-in one.
 */
#include "chip/parts_catalogue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "base/hex_text.h"
#include "base/text_catalogue.h"

// Faults are values here like everywhere else.
#define TOML_EXCEPTIONS 0
#include <toml++/impl/preprocessor.h>
// toml++ 3.3 reaches its "unreachable" on some non-ASCII input (fixed in later versions):
// stop there rather than run on undefined. A user's file never gets so far, see
// nonAsciiOutsideComments.
#undef TOML_UNREACHABLE
#define TOML_UNREACHABLE ::std::abort()
#include <toml++/toml.h>

namespace kolbrix {

namespace {

// A fault in a file: the line it names, or 0 for one about the file as a whole.
struct Fault {
    // Borrowed from the builder's files_, so a Fault has to become text through faultText before
    // the builder goes.
    const std::string* file;
    std::uint32_t line;
    std::string what;
};

std::string faultText(const Fault& f)
{
    return f.line != 0 ? tx("%1, Zeile %2: %3", *f.file, std::to_string(f.line), f.what) : *f.file + ": " + f.what;
}

// A field as some file gave it, for a family or part that may have taken it from its parent.
struct Field {
    // Points into a parsed document that has to live until build() is done: the static built-in
    // one or one held in docs_.
    const toml::node* node;
    // The file the value was written in. It differs from the definition's own file when a user's
    // part takes a field from a built-in parent, and FieldReader::fail uses that to choose the
    // line it names.
    const std::string* file;
};
using Record = std::map<std::string, Field, std::less<>>;

struct Definition {
    std::string name;
    // The parent's fields overlaid with the block's own, so the build steps read one flat record
    // and need not follow parents.
    Record fields;
    const std::string* file;
    std::uint32_t line;
    std::string label;  // how the errors name it: "[part.16F648X]"
};

// The first line with a byte above ASCII before any '#' on it. A user's parts file needs
// none (names, families and numbers are ASCII; comments may be German), and the parser's
// known fault lies there.
std::optional<std::uint32_t> nonAsciiOutsideComments(std::string_view text)
{
    std::uint32_t line = 1;
    bool comment = false;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
            comment = false;
        } else if (c == '#') {
            comment = true;
        } else if ((static_cast<unsigned char>(c) & 0x80) != 0 && !comment) {
            return line;
        }
    }
    return std::nullopt;
}

std::string quoted(std::string_view s) { return tx("„%1“", s); }

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads b for the whole length of a. The casts
    // are needed as std::toupper is undefined for the negative values a plain char above 0x7F can
    // have.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string_view s)
{
    std::string out;
    for (char c : s)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::uint32_t lineOf(const toml::node& n) { return n.source().begin.line; }

struct CommandName {
    std::string_view name;
    std::uint8_t code;
};
// Names are compared exactly, upper and lower case included. A code can also be listed by its
// number, see FieldReader::command.
constexpr CommandName kCommandNames[] = {
    {"LoadConfiguration", pic_code::LoadConfiguration},
    {"BulkEraseSetup1", pic_code::BulkEraseSetup1},
    {"LoadProgram", pic_code::LoadProgram},
    {"LoadData", pic_code::LoadData},
    {"ReadProgram", pic_code::ReadProgram},
    {"ReadData", pic_code::ReadData},
    {"IncrementAddress", pic_code::IncrementAddress},
    {"BulkEraseSetup2", pic_code::BulkEraseSetup2},
    {"BeginProgramming", pic_code::BeginProgramming},
    {"BulkEraseProgram", pic_code::BulkEraseProgram},
    {"BulkEraseData", pic_code::BulkEraseData},
    {"EndProgramming12F6", pic_code::EndProgramming12F6},
    {"EndProgramming7x", pic_code::EndProgramming7x},
    {"EndProgramming", pic_code::EndProgramming},
    {"BeginProgrammingOnly", pic_code::BeginProgrammingOnly},
    {"ChipErase", pic_code::ChipErase},
};

// One word of the file's vocabulary and the value it stands for. choice() and choiceIn() search
// these tables and, when a text matches nothing, put all the names into the fault.
template <class E>
struct Named {
    std::string_view name;
    E value;
};
// The rows stand in the order of PicFamily: buildFamilies takes kLayouts[i] as the name of the
// family with value i when it reports a doubled or absent layout. A new family goes to the same
// place in both lists.
constexpr Named<PicFamily> kLayouts[] = {
    {"F84", PicFamily::F84},     {"F87x", PicFamily::F87x},   {"F7x", PicFamily::F7x}, {"F62x", PicFamily::F62x},
    {"F62xA", PicFamily::F62xA}, {"F87xA", PicFamily::F87xA}, {"F88", PicFamily::F88}, {"F81x", PicFamily::F81x},
    {"F12F6", PicFamily::F12F6}, {"F88x", PicFamily::F88x},
    {"F716", PicFamily::F716},   {"F7x7", PicFamily::F7x7},   {"F72", PicFamily::F72},
    {"F91x", PicFamily::F91x},   {"F785", PicFamily::F785},   {"F683", PicFamily::F683},
    {"F61x", PicFamily::F61x},   {"F635", PicFamily::F635},
};
// Checks the count only; the order above is up to whoever edits the table.
static_assert(std::size(kLayouts) == kPicFamilyCount);
constexpr Named<BeginCycle> kBeginCycles[] = {
    {"erase_and_program", BeginCycle::EraseAndProgram},    {"program_only", BeginCycle::ProgramOnly},
    {"external_until_end", BeginCycle::ExternalUntilEnd},  {"row_erase_and_program", BeginCycle::RowEraseAndProgram},
    {"row_erase_until_end", BeginCycle::RowEraseUntilEnd},
};
constexpr Named<BulkErase> kBulkErases[] = {
    {"armed_by_begin", BulkErase::ArmedByBegin},
    {"self_timed", BulkErase::SelfTimed},
};
constexpr Named<ListingNames> kListingNames[] = {
    {"16F84", ListingNames::Pic16F84},       {"ports_ab", ListingNames::PortsAB},
    {"ports_ab_tmr0", ListingNames::PortsABTmr0}, {"ports_abde", ListingNames::PortsABDE},
    {"ports_abe", ListingNames::PortsABE},   {"gpio", ListingNames::Gpio},
    {"porta", ListingNames::PortA},          {"ports_ab_raif", ListingNames::PortsABRaif},
    {"ports_ab_rabif", ListingNames::PortsABRabif},
    {"ports_ab_porte", ListingNames::PortsABPortE},  {"gpio_raif", ListingNames::GpioRaif},
};
constexpr Named<ProtectionKind> kProtections[] = {
    {"any_cp_bit", ProtectionKind::AnyCpBit},
    {"cp_two_copies_87x", ProtectionKind::TwoCopies87x},
    {"cp_two_copies_62x", ProtectionKind::TwoCopies62x},
};
constexpr Named<SequenceKind> kSequenceKinds[] = {
    {"word_by_word", SequenceKind::WordByWord},
    {"pairs", SequenceKind::Pairs},
    {"by_fields", SequenceKind::ByFields},
};
constexpr Named<OlderErase> kOlderErases[] = {
    {"bulk_commands", OlderErase::BulkCommands},
    {"setup_cycle", OlderErase::SetupCycle},
    {"chip_erase", OlderErase::ChipErase},
};
// The file's three words for entering programming mode. buildFamilies splits them into vppFirst
// and vppWithinNs, so this type stays inside the reader.
enum class Entry : std::uint8_t {
    VddFirst,
    VppFirst,
    VppWithin
};
constexpr Named<Entry> kEntries[] = {
    {"vdd_first", Entry::VddFirst},
    {"vpp_first", Entry::VppFirst},
    {"vpp_within", Entry::VppWithin},
};

// The keys a family block may have. collect refuses others, so a new field needs its name here and
// a read in buildFamilies. `parent` is allowed but is not stored with the fields.
constexpr std::string_view kFamilyFields[] = {
    "parent",
    "name",
    "data_sheet",
    "layout",
    "is_16f84a",
    "entry",
    "vpp_within_us",
    "commands",
    "disputed_commands",
    "latch_words",
    "host_latch_words",
    "begin",
    "bulk_erase",
    "end_programming",
    "config_needs_load_data",
    "debug_vector",
    "config_words",
    "config_mask",
    "config2_mask",
    "unimplemented_read_zero",
    "protection",
    "cp_bits",
    "protection_mask",
    "cpd_bit",
    "device_id_mask",
    "osccal_address",
    "band_gap_mask",
    "calibration_word_address",
    "calibration_words",
    "begin_ms",
    "program_only_ms",
    "eeprom_ms",
    "bulk_erase_ms",
    "chip_erase_ms",
    "discharge_us",
    "vpp_max_mv",
    "board_notice",
    "early_build",
    "listing_registers",
    "panel",
    "sequences",
    "older_erase",
    "retry_vpp_first",
    "detection_cp_bits",
};
constexpr std::string_view kPanelFields[] = {
    "parent",          "base",         "bits",          "oscillator", "fosc2_bit",        "write_range_word",
    "write_range_shift",
    "brown_out_shift", "base2",        "bits2",         "controls",   "oscillator_items", "eight_mode_items",
    "brown_out_items", "write_ranges",
};
// Used in both directions: the reader looks controls up by name for boxes, rules and places, and
// panelControlName finds the name for a control.
constexpr Named<PanelControl> kPanelControls[] = {
    {"TaktRadioGroup", PanelControl::TaktRadioGroup}, {"TaktRadioGroup1", PanelControl::TaktRadioGroup1},
    {"WRTComboBox", PanelControl::WRTComboBox},       {"OscComboBox", PanelControl::OscComboBox},
    {"BORComboBox", PanelControl::BORComboBox},       {"BOR4VCheckBox", PanelControl::BOR4VCheckBox},
    {"CCPMXCheckBox", PanelControl::CCPMXCheckBox},   {"FCMENCheckBox", PanelControl::FCMENCheckBox},
    {"IESOCheckBox", PanelControl::IESOCheckBox},     {"RA5CheckBox", PanelControl::RA5CheckBox},
    {"RA6CheckBox", PanelControl::RA6CheckBox},       {"CP0CheckBox", PanelControl::CP0CheckBox},
    {"CPDCheckBox", PanelControl::CPDCheckBox},       {"DEBUGCheckBox", PanelControl::DEBUGCheckBox},
    {"WRTCheckBox", PanelControl::WRTCheckBox},       {"LVPCheckBox", PanelControl::LVPCheckBox},
    {"BODENCheckBox", PanelControl::BODENCheckBox},   {"DATACheckBox", PanelControl::DATACheckBox},
    {"CP1CheckBox", PanelControl::CP1CheckBox},       {"WDTECheckBox", PanelControl::WDTECheckBox},
    {"PWRTECheckBox", PanelControl::PWRTECheckBox},
};
static_assert(std::size(kPanelControls) == kPanelControlCount);
constexpr Named<OscillatorModes> kOscillatorModes[] = {
    {"four", OscillatorModes::Four},
    {"six", OscillatorModes::Six},
    {"eight", OscillatorModes::Eight},
};
// Keep has no word here or in kTickings; a rule gets it by leaving the key out.
constexpr Named<Enabling> kEnablings[] = {
    {"enable", Enabling::Enable},
    {"disable", Enabling::Disable},
    {"int_osc", Enabling::EnableForIntOsc},
};
constexpr Named<Ticking> kTickings[] = {
    {"clear", Ticking::Clear},
    {"copy_cp1", Ticking::CopyCP1},
};
constexpr std::string_view kPartFields[] = {
    "parent", "family", "program_words", "eeprom_bytes", "device_id", "latch_words", "mclr_pin",
    "listing_registers", "config_mask", "shares_device_id", "panel",
};
constexpr std::string_view kTypeFields[] = {"text", "parts", "map_label", "extra_ids"};

constexpr int kMaxProgramWords = 0x2000;  // program memory 0x0000-0x1FFF
constexpr int kMaxEepromBytes = 0x100;  // EEPROM 0x2100-0x21FF
constexpr int kMaxLatchWords = 64;
constexpr int kConfigAddress = 0x2007;
constexpr int kLastCalibrationAddress = 0x2009;  // the image keeps no cell above it

// Reads the fields of one record, each against what it must be; the first fault is kept.
class FieldReader {
public:
    // Holds references only, so record, definition and fault must outlive the reader. The fault is
    // shared by the readers of one build() run: once one is set, later ones are dropped, and the
    // caller tests it before trusting the values it read.
    FieldReader(const Record& r, const Definition& d, std::optional<Fault>& fault) : r_(r), d_(d), fault_(fault) {}

    bool has(std::string_view key) const { return r_.contains(key); }

    // An absent field and a faulty one both give the fallback; only the fault tells them apart.
    // The fallback itself is not held to the range: write_range_word passes 0 with a range of 1 to
    // 2, so 0 means "not given" and cannot be written in the file.
    std::int64_t integer(std::string_view key, std::int64_t fallback, std::int64_t lowest, std::int64_t highest)
    {
        const Field* f = field(key);
        if (!f)
            return fallback;
        // value_exact converts nothing, so 8.0 or "8" is refused where 8 is wanted.
        const auto v = f->node->value_exact<std::int64_t>();
        if (!v)
            return fail(*f, tx("%1 muss eine ganze Zahl sein", key)), fallback;
        if (*v < lowest || *v > highest)
            return fail(*f,
                        tx("%1 = %2 liegt nicht zwischen %3 und %4", key, std::to_string(*v), std::to_string(lowest),
                           std::to_string(highest))),
                   fallback;
        return *v;
    }
    std::uint16_t word(std::string_view key, std::uint16_t fallback = 0)
    {
        const Field* f = field(key);
        if (!f)
            return fallback;
        // Tested as a 64-bit number before the cast, as a value like 0x10001 would otherwise
        // shrink to 1 unnoticed.
        const auto v = f->node->value_exact<std::int64_t>();
        if (!v || *v < 0 || *v > 0x3FFF)
            return fail(*f, tx("%1 muss ein 14-Bit-Wort sein (0 bis 0x3FFF)", key)), fallback;
        return static_cast<std::uint16_t>(*v);
    }
    bool flag(std::string_view key)
    {
        const Field* f = field(key);
        if (!f)
            return false;
        const auto v = f->node->value_exact<bool>();
        if (!v)
            return fail(*f, tx("%1 muss true oder false sein", key)), false;
        return *v;
    }
    std::optional<std::string> text(std::string_view key)
    {
        const Field* f = field(key);
        if (!f)
            return std::nullopt;
        const auto v = f->node->value_exact<std::string>();
        // An empty text is a fault, so a block cannot blank out a text it takes from its parent;
        // it can only give another one.
        if (!v || v->empty())
            return fail(*f, tx("%1 muss ein Text sein", key)), std::nullopt;
        return *v;
    }
    // A time in ms or us as the key's unit says, in ns; integer or not.
    std::int64_t time(std::string_view key, std::int64_t unitNs)
    {
        const Field* f = field(key);
        if (!f)
            return 0;
        // Unlike value_exact, value<double> also takes an integer, so 4 and 2.5 are both times.
        // With the unit 1'000'000, 2.5 becomes 2'500'000 ns.
        const auto v = f->node->value<double>();
        // TOML can write inf and nan, which llround could not turn into a number. The upper bound
        // keeps the product far inside 64 bits: 10'000'000 ms are 10'000'000'000'000 ns.
        if (!v || !std::isfinite(*v) || *v < 0 || *v > 10'000'000)
            return fail(*f, tx("%1 muss eine Zeit ab 0 sein", key)), 0;
        return std::llround(*v * static_cast<double>(unitNs));
    }
    template <class E, std::size_t N>
    E choice(std::string_view key, const Named<E> (&names)[N], E fallback)
    {
        const Field* f = field(key);
        if (!f)
            return fallback;
        const auto v = f->node->value_exact<std::string>();
        // The list of names is built while searching and is used only when the loop ends without a
        // match. A value that is no text leaves v empty, matches nothing and gets the same
        // message.
        std::string known;
        for (const auto& n : names) {
            if (v && *v == n.name)
                return n.value;
            known += (known.empty() ? "" : ", ") + std::string(n.name);
        }
        fail(*f, tx("%1 kennt nur %2", key, known));
        return fallback;
    }
    // A name out of `names` in a node inside the field (a list entry, a table's value).
    template <class E, std::size_t N>
    std::optional<E> choiceIn(const Field& f, const std::optional<std::string>& v, std::uint32_t line,
                              std::string_view what, const Named<E> (&names)[N])
    {
        // Takes the text already extracted, with its line, because a name may also be a table's
        // key, which is no node; buildPanels checks the names of its controls this way.
        std::string known;
        for (const auto& name : names) {
            if (v && *v == name.name)
                return name.value;
            known += (known.empty() ? "" : ", ") + std::string(name.name);
        }
        fail(f, tx("%1 kennt nur %2", what, known), line);
        return std::nullopt;
    }
    template <class E, std::size_t N>
    std::optional<E> choiceIn(const Field& f, const toml::node& n, std::string_view what, const Named<E> (&names)[N])
    {
        return choiceIn(f, n.value_exact<std::string>(), lineOf(n), what, names);
    }
    // The check of word() for a node inside a field, so that the fault names the line of the entry
    // rather than that of the whole list.
    std::optional<std::uint16_t> wordIn(const Field& f, const toml::node& n, std::string_view what)
    {
        const auto v = n.value_exact<std::int64_t>();
        if (!v || *v < 0 || *v > 0x3FFF) {
            fail(f, tx("%1 muss ein 14-Bit-Wort sein (0 bis 0x3FFF)", what), lineOf(n));
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(*v);
    }
    std::optional<std::uint8_t> command(const Field& f, const toml::node& n)
    {
        // A text is tried first and has to be a known name; anything else has to be a number of
        // six bits.
        if (const auto name = n.value_exact<std::string>()) {
            for (const CommandName& c : kCommandNames)
                if (c.name == *name)
                    return c.code;
            fail(f, tx("unbekanntes Kommando %1", quoted(*name)), lineOf(n));
            return std::nullopt;
        }
        const auto code = n.value_exact<std::int64_t>();
        if (!code || *code < 0 || *code > 0x3F) {
            fail(f, std::string(tx("ein Kommando ist ein Name wie \"LoadProgram\" oder ein Code von 0 bis 0x3F")),
                 lineOf(n));
            return std::nullopt;
        }
        // The full code is returned, bit 5 included. commandBit() drops that bit later, so a set
        // of commands cannot tell 0x28 from 0x08.
        return static_cast<std::uint8_t>(*code);
    }
    std::uint32_t commands(std::string_view key)
    {
        const Field* f = field(key);
        if (!f)
            return 0;
        const toml::array* list = f->node->as_array();
        if (!list)
            return fail(*f, tx("%1 muss eine Liste von Kommandos sein", key)), 0;
        // A bad entry does not end the loop, but its fault is kept and stops the family.
        // ["LoadProgram", 0x28] gives bits 2 and 8, the mask 0x104.
        std::uint32_t mask = 0;
        for (const toml::node& n : *list)
            if (const auto code = command(*f, n))
                mask |= commandBit(*code);
        return mask;
    }
    std::uint8_t endProgramming()
    {
        const Field* f = field("end_programming");
        if (!f)
            return 0;
        // 0 stands for a family without such a command. buildFamilies then checks that a given
        // code is also among its commands.
        return command(*f, *f->node).value_or(0);
    }

    // At the field where this file gives it; one taken from a parent in another file is
    // named at the definition that took it.
    void fail(const Field& f, std::string what, std::uint32_t line = 0)
    {
        // Compares pointers, not names: each file read has one string in files_, so equal pointers
        // mean the same file.
        if (f.file != d_.file)
            return failHere(std::move(what));
        // A line of 0 means the field's own. Callers that found the fault deeper inside, in a list
        // entry or a key, pass that line.
        if (!fault_)
            fault_ = Fault{f.file, line != 0 ? line : lineOf(*f.node), d_.label + ": " + std::move(what)};
    }
    // For faults with no single field to point at: an absent one, or several that do not fit
    // together. It names the line where the block begins.
    void failHere(std::string what)
    {
        if (!fault_)
            fault_ = Fault{d_.file, d_.line, d_.label + ": " + std::move(what)};
    }
    // Looks in the merged record, so a field from a parent counts as given. Callers use nullptr to
    // tell an absent field from a wrong one.
    const Field* field(std::string_view key) const
    {
        const auto it = r_.find(key);
        return it == r_.end() ? nullptr : &it->second;
    }

private:
    const Record& r_;
    const Definition& d_;
    std::optional<Fault>& fault_;
};

}  // namespace

class CatalogueBuilder {
public:
    explicit CatalogueBuilder(PartsCatalogue& c) : c_(c) {}

    // Reads one file into the definitions and returns the fault as text, or nothing. No rows are
    // made yet. For the built-in file source.text is not used, only its name. Call it for all
    // files in order before build(), as a later file may change what an earlier one defined.
    std::optional<std::string> read(const PartsSource& source, bool builtIn)
    {
        // On the heap one by one, so that the pointers held by Field, Definition and Fault stay
        // good while files_ grows.
        files_.push_back(std::make_unique<std::string>(source.name));
        const std::string* file = files_.back().get();
        if (!builtIn)
            if (const auto line = nonAsciiOutsideComments(source.text))
                return faultText({file, *line, std::string(tx("Zeichen außerhalb von ASCII stehen nur in Kommentaren"))});
        // The built-in file is parsed once; its nodes are only read.
        static const toml::parse_result builtInDoc = toml::parse(builtInPartsText(), kBuiltInPartsName);
        // Stays empty for the built-in file, whose document is the static one above.
        toml::parse_result parsed = builtIn ? toml::parse_result{} : toml::parse(source.text, source.name);
        const toml::parse_result& result = builtIn ? builtInDoc : parsed;
        if (!result) {
            const toml::parse_error& e = result.error();
            return tx("%1, Zeile %2, Spalte %3: kein gültiges TOML (%4)", *file, std::to_string(e.source().begin.line),
                      std::to_string(e.source().begin.column), e.description());
        }
        if (!builtIn)
            docs_.push_back(std::make_unique<toml::table>(std::move(parsed).table()));
        // From here on the table is in its final place. The fields keep pointers to its nodes
        // until build() has run, whereas `parsed` ends with this call.
        const toml::table& doc = builtIn ? result.table() : *docs_.back();
        for (auto&& [key, node] : doc) {
            // A user's file may only add or change parts. Families, panels and type entries come
            // from the built-in file alone, so the code below meets a "type" section just there.
            const bool allowed = key.str() == "part"
                || (builtIn && (key.str() == "family" || key.str() == "type" || key.str() == "panel"));
            if (!allowed) {
                const std::string what = builtIn
                    ? tx("unbekannter Abschnitt %1", quoted(key.str()))
                    : tx("eine eigene Teiledatei kennt nur [part.NAME], nicht %1", quoted(key.str()));
                return faultText({file, lineOf(node), what});
            }
        }
        // Within these calls only parents are looked up. Names that lead to another kind, such as
        // a part's family or panel, stay plain text until build().
        if (auto fault = collect(doc, "panel", file, kPanelFields, panels_))
            return fault;
        if (auto fault = collect(doc, "family", file, kFamilyFields, families_))
            return fault;
        if (auto fault = collect(doc, "part", file, kPartFields, parts_))
            return fault;
        if (const toml::node* types = doc.get("type")) {
            const toml::array* list = types->as_array();
            if (!list || !list->is_array_of_tables())
                return faultText({file, lineOf(*types), std::string(tx("[[type]] muss eine Liste von Tabellen sein"))});
            for (const toml::node& n : *list) {
                // Entries of the type list have no name and no parent, so they are not merged like
                // the others. Their place in the list becomes their PicType.
                Definition d{"type", {}, file, lineOf(n), "[[type]]"};
                for (auto&& [key, value] : *n.as_table()) {
                    if (std::ranges::find(kTypeFields, key.str()) == std::end(kTypeFields))
                        return faultText({file, lineOf(value), "[[type]]: " + tx("unbekanntes Feld %1", quoted(key.str()))});
                    d.fields.emplace(std::string(key.str()), Field{&value, file});
                }
                typeDefs_.push_back(std::move(d));
            }
        }
        return std::nullopt;
    }

    // Makes the rows in the order they depend on each other: families look up panels by name,
    // parts look up families and panels, and types look up parts. Each step runs only when the
    // ones before it left no fault, since it relies on their finished tables. On a fault the
    // catalogue is left half filled and must be dropped.
    std::optional<std::string> build()
    {
        std::optional<Fault> fault;
        buildPanels(fault);
        if (!fault)
            buildFamilies(fault);
        if (!fault)
            buildParts(fault);
        if (!fault)
            buildTypes(fault);
        if (fault)
            return faultText(*fault);
        return std::nullopt;
    }

private:
    // The definitions of one kind in the file's order, each over its parent's fields or over
    // the earlier definition of the same name.
    std::optional<std::string> collect(const toml::table& doc, std::string_view kind, const std::string* file,
                                       std::span<const std::string_view> fields, std::vector<Definition>& into)
    {
        // A section that is not there is no fault here; buildFamilies and buildTypes notice when
        // something needed was not defined.
        const toml::node* section = doc.get(kind);
        if (!section)
            return std::nullopt;
        const toml::table* table = section->as_table();
        if (!table)
            return faultText({file, lineOf(*section), tx("%1 muss eine Tabelle sein", "[" + std::string(kind) + ".NAME]")});
        std::vector<std::pair<const toml::key*, const toml::node*>> inOrder;
        for (auto&& [key, node] : *table)
            inOrder.emplace_back(&key, &node);
        // A toml++ table iterates by key, not by place in the file. Sorting by line restores the
        // written order, which decides whether a parent is already known and in which order the
        // rows are made.
        std::ranges::sort(inOrder, [](const auto& a, const auto& b) {
            return a.first->source().begin.line < b.first->source().begin.line;
        });
        for (const auto& [key, node] : inOrder) {
            const std::string name(key->str());
            const std::string where = "[" + std::string(kind) + "." + name + "]";
            const toml::table* own = node->as_table();
            if (!own)
                return faultText({file, lineOf(*node), tx("%1 muss eine Tabelle sein", where)});
            Definition d{name, {}, file, key->source().begin.line, where};
            // Names are compared exactly here; buildParts refuses two that differ only in case.
            // The iterator stays good until the end of this round, since nothing is added to
            // `into` before its last use.
            const auto earlier = std::ranges::find_if(into, [&](const Definition& e) { return e.name == name; });
            if (const toml::node* parent = own->get("parent")) {
                const auto parentName = parent->value_exact<std::string>();
                // Only definitions already collected are searched, so a parent further down is
                // unknown. A parent that is no text matches nothing either and is reported as "?".
                const auto base = std::ranges::find_if(
                    into, [&](const Definition& e) { return parentName && e.name == *parentName; });
                if (base == into.end())
                    return faultText({file, lineOf(*parent),
                                      where + ": "
                                          + tx("parent %1 ist unbekannt (ein parent muss weiter oben oder in einer "
                                               "früheren Datei stehen)",
                                               quoted(parentName.value_or("?")))});
                // Copies the parent's merged record, grandparents included. It is a snapshot: a
                // later file that changes the parent does not change children collected before.
                // Given a parent, a block that redefines a known name drops that name's earlier
                // fields.
                d.fields = base->fields;
                // Kept for parts alone: originOf follows these links later, when the merged record
                // no longer shows where the fields came from.
                if (kind == "part")
                    parentOf_.insert_or_assign(name, *parentName);
            } else if (earlier != into.end()) {
                // Without a parent, a known name starts from its own earlier fields, so a user's
                // block can give just the one value it changes.
                d.fields = earlier->fields;  // a user's change of a known one
            }
            // Noted before merging, because afterwards a layout written here looks the same as one
            // taken from the parent, and buildFamilies has to know which it is.
            if (kind == "family" && own->get("layout"))
                ownLayout_.insert(name);
            for (auto&& [field, value] : *own) {
                if (std::ranges::find(fields, field.str()) == fields.end())
                    return faultText({file, lineOf(value), where + ": " + tx("unbekanntes Feld %1", quoted(field.str()))});
                // The block's own value replaces the inherited one. It carries its own file with
                // it, so a fault in it is reported at this line and not at the parent's.
                if (field.str() != "parent")
                    d.fields.insert_or_assign(std::string(field.str()), Field{&value, file});
            }
            // A changed definition keeps its place in the order, and with it the part's place in
            // the catalogue, but from now on faults name the newer file and line.
            if (earlier != into.end()) {
                *earlier = std::move(d);
            } else {
                into.push_back(std::move(d));
            }
        }
        return std::nullopt;
    }

    // Gives a text the lifetime of the catalogue and returns a view of it. The rows hold views
    // only, so texts from the file have to come through here before they go into one. The view
    // needs the stored string to stay where it is, so texts_ must not move its elements when it
    // grows.
    std::string_view keep(std::string s) { return c_.texts_.emplace_back(std::move(s)); }

    // One copy of each list of captions, so that panels with the same texts share them.
    const ItemTexts* items(FieldReader& r, const Field& f, const toml::node& n, std::size_t count)
    {
        const toml::array* list = n.as_array();
        // The list must have exactly the wanted length, so that each caption belongs to a known
        // item of the control; a shorter list would shift or blank choices.
        if (!list || list->size() != count) {
            r.fail(f, tx("eine Liste von %1 Texten", std::to_string(count)), lineOf(n));
            return nullptr;
        }
        ItemTexts texts{};
        for (std::size_t i = 0; i < count; ++i) {
            const auto t = (*list)[i].value_exact<std::string>();
            if (!t || t->empty()) {
                r.fail(f, tx("eine Liste von %1 Texten", std::to_string(count)), lineOf((*list)[i]));
                return nullptr;
            }
            texts.texts[i] = keep(*t);
        }
        // Compares the captions by content. Equal lists therefore share one address, and comparing
        // two such pointers is enough to see whether the captions differ.
        for (const ItemTexts& known : c_.itemTexts_)
            if (known.texts == texts.texts)
                return &known;
        return &c_.itemTexts_.emplace_back(texts);
    }
    const ItemTexts* items(FieldReader& r, std::string_view key, std::size_t count)
    {
        const Field* f = r.field(key);
        // nullptr for an absent field means the form's own captions stay.
        return f ? items(r, *f, *f->node, count) : nullptr;
    }

    std::vector<PanelBit> panelBits(FieldReader& r, std::string_view key)
    {
        std::vector<PanelBit> bits;
        const Field* f = r.field(key);
        if (!f)
            return bits;
        const toml::array* list = f->node->as_array();
        if (!list)
            return r.fail(*f, tx("%1 muss eine Liste sein", key)), bits;
        // Returns what it has at the first bad entry. That partial list goes no further, as the
        // fault stops buildPanels before the panel is stored.
        for (const toml::node& n : *list) {
            const toml::table* t = n.as_table();
            const toml::node* box = t ? t->get("box") : nullptr;
            const toml::node* read = t ? t->get("bits") : nullptr;
            if (!box || !read)
                return r.fail(*f, tx("ein Eintrag von %1 braucht box und bits", key), lineOf(n)), bits;
            for (auto&& [name, value] : *t)
                if (name.str() != "box" && name.str() != "bits" && name.str() != "set" && name.str() != "active_low")
                    return r.fail(*f, tx("unbekanntes Feld %1", quoted(name.str())), lineOf(value)), bits;
            const auto control = r.choiceIn(*f, *box, "box", kPanelControls);
            const auto readMask = r.wordIn(*f, *read, "bits");
            const toml::node* set = t->get("set");
            // Without `set` the box writes the same bits it is read from. `set = 0` makes a box
            // that is only read back.
            const auto setMask = set ? r.wordIn(*f, *set, "set") : readMask;
            const toml::node* low = t->get("active_low");
            const auto activeLow = low ? low->value_exact<bool>() : std::optional<bool>(false);
            // `activeLow` is empty only when the key is there with a wrong value, so `low` can be
            // followed here.
            if (!activeLow)
                return r.fail(*f, tx("%1 muss true oder false sein", "active_low"), lineOf(*low)), bits;
            // The calls above have already recorded what was wrong.
            if (!control || !readMask || !setMask)
                return bits;
            // Both names are in kPanelControls because a rule under `controls` may use them; only
            // a place in a list of bits is refused.
            if (*control == PanelControl::RA6CheckBox || *control == PanelControl::DATACheckBox)
                return r.fail(*f, tx("%1 steht für kein Bit", box->value_or(std::string_view{})), lineOf(*box)),
                       bits;
            bits.push_back({*control, *setMask, *readMask, *activeLow});
        }
        return bits;
    }

    std::optional<ControlRule> controlRule(FieldReader& r, const Field& f, const toml::node& n)
    {
        const toml::table* t = n.as_table();
        if (!t) {
            r.fail(f, std::string(tx("eine Regel ist eine Tabelle wie { by_hand = \"enable\" }")), lineOf(n));
            return std::nullopt;
        }
        ControlRule rule;
        // ControlRule itself starts hidden. So a control the panel does not list stays hidden,
        // while one listed with an empty rule {} is shown; `shown = false` serves a listed one
        // that is to be hidden.
        rule.visible = Visibility::Show;
        for (auto&& [key, value] : *t) {
            if (key.str() == "shown") {
                const auto shown = value.value_exact<bool>();
                if (!shown)
                    return r.fail(f, tx("%1 muss true oder false sein", "shown"), lineOf(value)), std::nullopt;
                rule.visible = *shown ? Visibility::Show : Visibility::Hide;
            } else if (key.str() == "by_hand" || key.str() == "from_file") {
                const auto e = r.choiceIn(f, value, key.str(), kEnablings);
                if (!e)
                    return std::nullopt;
                (key.str() == "by_hand" ? rule.manual : rule.fromFile) = *e;
            } else if (key.str() == "tick") {
                const auto tick = r.choiceIn(f, value, "tick", kTickings);
                if (!tick)
                    return std::nullopt;
                rule.tick = *tick;
            } else if (key.str() == "caption" || key.str() == "hint") {
                const auto text = value.value_exact<std::string>();
                if (!text || text->empty())
                    return r.fail(f, tx("%1 muss ein Text sein", key.str()), lineOf(value)), std::nullopt;
                (key.str() == "caption" ? rule.caption : rule.hint) = keep(*text);
            } else if (key.str() == "place") {
                // Only the name is checked here. Whether the place is free can be told once all
                // rules of the panel are known, see buildPanels.
                rule.place = r.choiceIn(f, value, "place", kPanelControls);
                if (!rule.place)
                    return std::nullopt;
            } else {
                return r.fail(f, tx("unbekanntes Feld %1", quoted(key.str())), lineOf(value)), std::nullopt;
            }
        }
        return rule;
    }

    void buildPanels(std::optional<Fault>& fault)
    {
        // The definitions are already merged, so a panel made from a parent is read like any
        // other. Readers report through one fault; the fields are read in one go and the fault is
        // tested before the checks across several fields.
        for (const Definition& d : panels_) {
            FieldReader r(d.fields, d, fault);
            PanelLayout p;
            p.name = keep(d.name);
            p.base = r.word("base");
            p.bits = panelBits(r, "bits");
            p.oscillator = r.choice("oscillator", kOscillatorModes, OscillatorModes::Four);
            p.fosc2Bit = r.word("fosc2_bit");
            // The fallback 0 lies outside the allowed range: it marks a panel without write
            // ranges, and brown_out_shift does the same below.
            p.writeRangeWord = static_cast<int>(r.integer("write_range_word", 0, 1, 2));
            p.writeRangeShift = static_cast<int>(r.integer("write_range_shift", 9, 0, 12));
            p.brownOutShift = static_cast<int>(r.integer("brown_out_shift", 0, 1, 12));
            p.base2 = r.word("base2");
            p.bits2 = panelBits(r, "bits2");
            if (const Field* controls = r.field("controls")) {
                const toml::table* t = controls->node->as_table();
                if (!t)
                    return r.fail(*controls, tx("%1 muss eine Tabelle sein", "controls"));
                std::vector<std::pair<PanelControl, std::uint32_t>> placed;  // the controls moved, with their lines
                for (auto&& [key, value] : *t) {
                    // The control is the key of the table, not a value, so its text and line are
                    // handed over one by one.
                    const auto control = r.choiceIn(*controls, std::string(key.str()), key.source().begin.line,
                                                    "controls", kPanelControls);
                    const auto rule = control ? controlRule(r, *controls, value) : std::nullopt;
                    if (!rule)
                        return;
                    // PanelControl's order carries the meaning here: the controls from
                    // kFirstUntouchedControl on take no type-change rule, so a rule for one would
                    // have no effect.
                    if (*control >= kFirstUntouchedControl)
                        return r.fail(*controls, tx("%1 ändert der Typwechsel nie", key.str()),
                                      key.source().begin.line);
                    p.rules[static_cast<std::size_t>(*control)] = *rule;
                    if (rule->place)
                        placed.emplace_back(*control, lineOf(value));
                }
                // A control stands only where the panel shows nothing else.
                std::array<bool, kPanelControlCount> taken{};
                // A second pass, because a table's keys do not come in a useful order: the control
                // whose place is wanted may have had its own rule read after this one.
                for (const auto& [control, line] : placed) {
                    const PanelControl place = *p.rule(control).place;
                    const std::size_t at = static_cast<std::size_t>(place);
                    // An unlisted control is hidden by default and so leaves its place free.
                    // `taken` stops two controls from sharing one place, and a shown control
                    // cannot name its own.
                    if (place >= kFirstUntouchedControl || p.rules[at].visible != Visibility::Hide || taken[at])
                        return r.fail(*controls, tx("der Platz von %1 ist auf diesem Panel nicht frei", panelControlName(place)),
                                      line);
                    taken[at] = true;
                }
            }
            p.oscillatorItems = items(r, "oscillator_items", 6);
            p.eightModeItems = items(r, "eight_mode_items", 8);
            p.brownOutItems = items(r, "brown_out_items", 4);
            if (const Field* ranges = r.field("write_ranges")) {
                const toml::array* list = ranges->node->as_array();
                if (!list)
                    return r.fail(*ranges, tx("%1 muss eine Liste sein", "write_ranges"));
                for (const toml::node& n : *list) {
                    const toml::table* t = n.as_table();
                    const auto upTo = t ? (*t)["up_to"].value_exact<std::int64_t>() : std::nullopt;
                    const toml::node* texts = t ? t->get("items") : nullptr;
                    // The size test stands in for a check of unknown fields: with both keys
                    // present, a size other than 2 means a further one.
                    if (!upTo || *upTo < 1 || *upTo > kMaxProgramWords || !texts || t->size() != 2)
                        return r.fail(*ranges, std::string(tx("ein Bereich ist { up_to = WÖRTER, items = [...] }")), lineOf(n));
                    // The order of the file is kept, and writeRangeItems takes the first range
                    // that holds the part's words. With 2048, 4096 and 8192 a part of 4096 words
                    // gets the second, so the list has to run from small to large.
                    if (const ItemTexts* i = items(r, *ranges, *texts, 4))
                        p.writeRanges.push_back({static_cast<int>(*upTo), i});
                }
            }
            // A faulty field left only its fallback in p, so the checks across fields below would
            // judge values nobody wrote.
            if (fault)
                return;
            // Both or neither: the mode with eight choices needs to know where FOSC2 lies, and
            // without that mode the bit has no use.
            if ((p.oscillator == OscillatorModes::Eight) != (p.fosc2Bit != 0))
                return r.failHere(std::string(tx("oscillator = \"eight\" und fosc2_bit gehören zusammen")));
            // A second configuration word exists for a panel only through its boxes, see
            // hasSecondWord().
            if (p.writeRangeWord == 2 && p.bits2.empty())
                return r.failHere(tx("%1 = %2 braucht %3", "write_range_word", "2", "bits2"));
            // The address is handed to families and parts, which keep it in their rows. panels_
            // must therefore leave its elements in place when it grows.
            panelByName_[d.name] = &c_.panels_.emplace_back(std::move(p));
        }
    }

    void buildFamilies(std::optional<Fault>& fault)
    {
        // One slot for each layout the code names, indexed by PicFamily and holding the row in
        // families_. SIZE_MAX marks a slot still empty; families without a layout get their slots
        // behind these.
        c_.familyIndex_.assign(kPicFamilyCount, SIZE_MAX);
        // The 16F84A's row has its own index, since it shares the PicFamily value F84 with the
        // 16F84 and would find that slot taken.
        std::size_t index84A = SIZE_MAX;
        for (const Definition& d : families_) {
            FieldReader r(d.fields, d, fault);
            FamilyInfo f{};
            f.name = keep(r.text("name").value_or(d.name));
            f.dataSheet = keep(r.text("data_sheet").value_or(""));
            const bool is84A = r.flag("is_16f84a");
            // A family the code has no name for gets a value of its own; a layout is not
            // inherited, but by the 16F84A's row, which shares the 16F84's.
            if (ownLayout_.contains(d.name) || (is84A && r.has("layout"))) {
                f.family = r.choice("layout", kLayouts, PicFamily::F84);
            } else {
                // The next free value: the first family without a layout gets 18, the count of the
                // named ones, the next one 19. The slot is added at once so that value and
                // position stay in step.
                f.family = static_cast<PicFamily>(c_.familyIndex_.size());
                c_.familyIndex_.push_back(SIZE_MAX);
            }

            const Entry entry = r.choice("entry", kEntries, Entry::VddFirst);
            f.vppFirst = entry == Entry::VppFirst;
            // The time is read for this entry only; with another one a given vpp_within_us is
            // ignored.
            f.vppWithinNs = entry == Entry::VppWithin ? r.time("vpp_within_us", 1'000) : 0;
            // time() gives 0 for an absent field too, and 0 in vppWithinNs would mean no limit.
            if (entry == Entry::VppWithin && f.vppWithinNs == 0)
                r.failHere(std::string(tx("entry = \"vpp_within\" braucht vpp_within_us")));
            f.commands = r.commands("commands");
            f.disputedCommands = r.commands("disputed_commands");
            f.latchWords = static_cast<int>(r.integer("latch_words", 1, 1, kMaxLatchWords));
            f.hostLatchWords = static_cast<int>(r.integer("host_latch_words", 0, 0, kMaxLatchWords));
            f.begin = r.choice("begin", kBeginCycles, BeginCycle::EraseAndProgram);
            f.bulkErase = r.choice("bulk_erase", kBulkErases, BulkErase::ArmedByBegin);
            f.endProgramming = r.endProgramming();
            f.configNeedsLoadData = r.flag("config_needs_load_data");
            f.debugVector = r.flag("debug_vector");
            f.configWords = static_cast<int>(r.integer("config_words", 1, 1, 2));
            f.configMask = r.word("config_mask", 0x3FFF);
            f.config2Mask = r.word("config2_mask");
            f.unimplementedReadZero = r.flag("unimplemented_read_zero");
            f.protection = r.choice("protection", kProtections, ProtectionKind::AnyCpBit);
            f.cpBits = r.word("cp_bits");
            f.protectionMask = r.word("protection_mask");
            f.eepromProtectBit = r.word("cpd_bit");
            f.deviceIdMask = r.word("device_id_mask", 0x3FE0);
            f.osccalAddress = r.word("osccal_address");
            f.bandGapMask = r.word("band_gap_mask");
            f.calibrationWordAddress = r.word("calibration_word_address");
            f.calibrationWords = static_cast<int>(r.integer("calibration_words", 1, 1, 2));
            // The unit is in the key's name and has to match the factor: 1'000'000 ns for _ms,
            // 1'000 ns for _us.
            f.times.beginNs = r.time("begin_ms", 1'000'000);
            f.times.programOnlyNs = r.time("program_only_ms", 1'000'000);
            f.times.eepromNs = r.time("eeprom_ms", 1'000'000);
            f.times.bulkEraseNs = r.time("bulk_erase_ms", 1'000'000);
            f.times.chipEraseNs = r.time("chip_erase_ms", 1'000'000);
            f.times.dischargeNs = r.time("discharge_us", 1'000);
            f.vppMaxMv = static_cast<int>(r.integer("vpp_max_mv", 0, 0, 20'000));
            f.boardNotice = keep(r.text("board_notice").value_or(""));
            f.earlyBuild = r.flag("early_build");
            f.listingNames = r.choice("listing_registers", kListingNames, ListingNames::Pic16F84);
            f.sequences = r.choice("sequences", kSequenceKinds, SequenceKind::ByFields);
            f.olderErase = r.choice("older_erase", kOlderErases, OlderErase::BulkCommands);
            f.retryVppFirst = r.flag("retry_vpp_first");
            // Unless given, detection uses the protection bits without CPD: a protection_mask of
            // 0x3130 with cpd_bit 0x0100 gives 0x3030. Both fields have to be read before this
            // line.
            f.detectionCpBits =
                r.word("detection_cp_bits", static_cast<std::uint16_t>(f.protectionMask & ~f.eepromProtectBit));
            if (const std::optional<std::string> panel = r.text("panel")) {
                const auto known = panelByName_.find(*panel);
                if (known == panelByName_.end())
                    return r.fail(*r.field("panel"), tx("unbekanntes panel %1", quoted(*panel)));
                f.panel = known->second;
            } else {
                // Unlike a part, which may use its family's, a family has nothing to fall back on,
                // so its panel is required.
                r.failHere(tx("%1 fehlt", "panel"));
            }
            if (fault)
                return;
            // The counter's low bits choose the latch, which works out only for row sizes of 1, 2,
            // 4 and so on. host_latch_words may be 0, as that means latch_words counts.
            if (!std::has_single_bit(static_cast<unsigned>(f.latchWords))
                || (f.hostLatchWords != 0 && !std::has_single_bit(static_cast<unsigned>(f.hostLatchWords))))
                return r.failHere(std::string(tx("latch_words und host_latch_words müssen Zweierpotenzen sein")));
            // With no bits to look at, the comparison in protectedFrom would hold for any word and
            // report the memory as unprotected.
            if (f.protection == ProtectionKind::AnyCpBit && f.cpBits == 0)
                return r.failHere(std::string(tx("protection = \"any_cp_bit\" braucht cp_bits")));
            if (f.endProgramming != 0 && !f.decodes(f.endProgramming))
                return r.failHere(std::string(tx("end_programming steht nicht unter commands")));
            // The calibration words come after the configuration words: with one, they may begin
            // at 0x2008 and two fit up to 0x2009; with two, the first free address is 0x2009 and
            // only one fits.
            if (f.calibrationWordAddress != 0
                && (f.calibrationWordAddress < kConfigAddress + 1 + (f.configWords - 1)
                    || f.calibrationWordAddress + f.calibrationWords - 1 > kLastCalibrationAddress))
                return r.failHere(std::string(tx("calibration_word_address und calibration_words liegen nicht zwischen "
                                                 "dem letzten Konfigurationswort und 0x2009")));
            // PartsCatalogue::family looks at the 16F84A flag for F84 alone, so such a row in
            // another family would not be found.
            if (f.family != PicFamily::F84 && is84A)
                return r.failHere(std::string(tx("is_16f84a gehört nur zum layout F84")));
            // Taken after the possible push_back above, which could have moved the slots and left
            // the reference dangling.
            std::size_t& slot = is84A ? index84A : c_.familyIndex_[static_cast<std::size_t>(f.family)];
            // A family without a layout has just got an empty slot, so only a named layout gets
            // here and the index into kLayouts is in range.
            if (slot != SIZE_MAX)
                return r.failHere(
                    tx("eine zweite Familie mit layout %1", kLayouts[static_cast<std::size_t>(f.family)].name));
            slot = c_.families_.size();
            // Keyed by the block's name, which is what a part's `family` field gives, not by the
            // data sheet's name in FamilyInfo.
            familyByKey_.emplace(d.name, slot);
            c_.families_.push_back(f);
        }
        // familyInfo() indexes without a check, so each slot must be filled once this is through.
        // Slots behind the named ones were filled as they were made, which keeps i inside
        // kLayouts.
        for (std::size_t i = 0; i < c_.familyIndex_.size(); ++i)
            if (c_.familyIndex_[i] == SIZE_MAX && !fault)
                fault = Fault{files_.front().get(), 0, tx("keine Familie mit layout %1", kLayouts[i].name)};
        if (!fault && index84A == SIZE_MAX)
            fault = Fault{files_.front().get(), 0, std::string(tx("keine Familie mit is_16f84a = true"))};
        c_.family84A_ = index84A;
    }

    void buildParts(std::optional<Fault>& fault)
    {
        // Each definition adds one row or ends the build, so c_.parts_ and parts_ run in step.
        // buildTypes uses the same index for both to name the file and line of a part.
        for (const Definition& d : parts_) {
            FieldReader r(d.fields, d, fault);
            PartInfo p{};
            p.name = keep(d.name);
            // The name is also a "/p" switch and a --type value: one word.
            if (p.name.empty() || !std::ranges::all_of(p.name, [](char c) {
                    // isalnum depends on the locale and may accept letters above 0x7F; the second
                    // test keeps names to ASCII.
                    return std::isalnum(static_cast<unsigned char>(c)) != 0
                        && (static_cast<unsigned char>(c) & 0x80) == 0;
                }))
                return r.failHere(std::string(tx("ein Teilname besteht aus Buchstaben und Ziffern")));
            const std::optional<std::string> family = r.text("family");
            const auto known = family ? familyByKey_.find(*family) : familyByKey_.end();
            if (!family)
                return r.failHere(tx("%1 fehlt", "family"));
            // A user's file cannot define families, so its parts have to name a built-in one or
            // inherit it from their parent.
            if (known == familyByKey_.end())
                return r.fail(*r.field("family"), tx("unbekannte Familie %1", quoted(*family)));
            const FamilyInfo& f = c_.families_[known->second];
            p.family = f.family;
            // Compares rows, because the 16F84 and the 16F84A have the same PicFamily value and
            // differ only in which row they use.
            p.is16F84A = known->second == c_.family84A_;
            if (!r.has("program_words"))
                return r.failHere(tx("%1 fehlt", "program_words"));
            p.programWords = static_cast<int>(r.integer("program_words", 0, 1, kMaxProgramWords));
            p.eepromBytes = static_cast<int>(r.integer("eeprom_bytes", 0, 0, kMaxEepromBytes));
            p.deviceId = r.word("device_id");
            // 0 here, in ownConfigMask and as a null ownPanel means that the family's value
            // counts.
            p.latchWords = static_cast<int>(r.integer("latch_words", 0, 0, kMaxLatchWords));
            p.ownConfigMask = r.word("config_mask");
            if (const std::optional<std::string> panel = r.text("panel")) {
                const auto known = panelByName_.find(*panel);
                if (known == panelByName_.end())
                    return r.fail(*r.field("panel"), tx("unbekanntes panel %1", quoted(*panel)));
                p.ownPanel = known->second;
            }
            p.mclrPin = keep(r.text("mclr_pin").value_or(""));
            // The family's listing names are the fallback, so a part only gives its own when they
            // differ.
            p.listingNames = r.choice("listing_registers", kListingNames, f.listingNames);
            if (fault)
                return;
            // The latch the part really has: its own where given, else the family's.
            const int latch = p.latchWords != 0 ? p.latchWords : f.latchWords;
            if (p.latchWords != 0 && !std::has_single_bit(static_cast<unsigned>(p.latchWords)))
                return r.fail(*r.field("latch_words"),
                              tx("latch_words = %1 ist keine Zweierpotenz", std::to_string(p.latchWords)));
            // The memory has to be a whole number of rows, both for the chip's latch and for the
            // words the host loads at once. 1024 words in rows of 32 pass; 1000 would leave 8 over
            // and are refused.
            if (p.programWords % latch != 0 || p.programWords % f.hostRowWords() != 0)
                return r.fail(*r.field("program_words"),
                              tx("program_words = %1 ist kein Vielfaches der Latch-Zeile (%2 Wörter)",
                                 std::to_string(p.programWords), std::to_string(latch)));
            // partByDeviceId compares the ID with the masked word, so an ID with a bit outside the
            // mask could not match. Under the mask 0x3FE0 an ID of 0x0725 is refused for bits 2
            // and 0.
            if (p.deviceId != 0 && (p.deviceId & ~f.deviceIdMask) != 0)
                return r.fail(*r.field("device_id"),
                              tx("device_id = %1 hat Revisionsbits gesetzt (Maske %2)", hexText(p.deviceId, 4),
                                 hexText(f.deviceIdMask, 4)));
            // A part that cannot be told from another by its ID says so, and has to be its
            // twin in family and size: then the detection cannot size it wrong.
            const bool shares = r.flag("shares_device_id");
            // Only the later of two parts is asked for shares_device_id, as the earlier one cannot
            // know of it. An ID of 0 means none and may occur often.
            for (const PartInfo& other : c_.parts_)
                if (p.deviceId != 0 && other.deviceId == p.deviceId
                    && (!shares || other.family != p.family || other.programWords != p.programWords
                        || other.eepromBytes != p.eepromBytes))
                    return r.fail(*r.field("device_id"),
                                  tx("device_id = %1 hat schon %2", hexText(p.deviceId, 4), other.name));
            // Case is ignored because partByName ignores it and the switches are written in small
            // letters: "16f628a" beside "16F628A" would be one name for two parts.
            for (const PartInfo& other : c_.parts_)
                if (equalsIgnoreCase(other.name, p.name))
                    return r.failHere(tx("den Namen gibt es schon: %1", other.name));
            c_.parts_.push_back(p);
        }
    }

    // Exact spelling, unlike partByName: entries and parents in the files have to name a part as
    // it was defined. The index is good for typeOfPart as well.
    std::optional<std::size_t> partIndex(std::string_view name) const
    {
        for (std::size_t i = 0; i < c_.parts_.size(); ++i)
            if (c_.parts_[i].name == name)
                return i;
        return std::nullopt;
    }

    void addType(DeviceInfo t, std::span<const std::size_t> parts)
    {
        // Type and switches go in together, so that each part of an entry can also be chosen by
        // its name. The part's own 16F84A flag goes along, as an entry may hold both kinds.
        c_.types_.push_back(t);
        for (const std::size_t i : parts) {
            const PartInfo& p = c_.parts_[i];
            c_.switches_.push_back({keep(lower(p.name)), t.type, p.is16F84A});
        }
    }

    void buildTypes(std::optional<Fault>& fault)
    {
        // The entry each part stands in, by its index in c_.parts_; -1 for none yet. It shows
        // parts listed twice here and the parts without an entry further down.
        std::vector<int> typeOfPart(c_.parts_.size(), -1);
        for (const Definition& d : typeDefs_) {
            FieldReader r(d.fields, d, fault);
            const auto text = r.text("text");
            const Field* partsField = r.field("parts");
            const toml::array* list = partsField ? partsField->node->as_array() : nullptr;
            // Also reached when `text` was there but wrong; the fault recorded first then stands.
            if (!text || !list || list->empty())
                return r.failHere(std::string(tx("ein Eintrag braucht text und parts")));
            DeviceInfo t{};
            // The row's position is its PicType: deviceInfo() indexes the table with the value.
            // The built-in entries therefore have to stand in the order of the enum.
            t.type = static_cast<PicType>(c_.types_.size());
            t.origin = t.type;
            t.listText = keep(*text);
            t.mapLabel = keep(r.text("map_label").value_or("PIC " + *text));
            std::vector<std::size_t> members;
            std::size_t ids = 0;
            for (const toml::node& n : *list) {
                const auto name = n.value_exact<std::string>();
                const auto i = name ? partIndex(*name) : std::nullopt;
                if (!i)
                    return r.fail(*partsField, tx("unbekannter Teil %1", quoted(name.value_or("?"))), lineOf(n));
                if (typeOfPart[*i] >= 0)
                    return r.fail(*partsField, tx("%1 steht schon in einem anderen Eintrag", *name), lineOf(n));
                const PartInfo& p = c_.parts_[*i];
                // The first part fills the row and the others are held against it. Listing names,
                // MCLR caption and panel are taken from the first alone and not compared, so the
                // order of the parts matters for them.
                if (members.empty()) {
                    t.family = p.family;
                    t.programWords = p.programWords;
                    t.dataBytes = p.eepromBytes;
                    t.mclrCaption = mclrCaption(p);
                    t.listingNames = p.listingNames;
                    t.configMask = configMaskOf(p);
                    // Asks the catalogue under construction directly; PartInfo::info() would go to
                    // the one in use.
                    t.panel = p.ownPanel != nullptr ? p.ownPanel : c_.family(p.family, p.is16F84A).panel;
                } else if (p.family != t.family || p.programWords != t.programWords || p.eepromBytes != t.dataBytes
                           || configMaskOf(p) != t.configMask) {
                    return r.fail(*partsField,
                                  tx("%1 passt nicht zu %2: die Teile eines Eintrags haben eine Familie und eine Größe",
                                     *name, c_.parts_[members[0]].name),
                                  lineOf(n));
                }
                typeOfPart[*i] = static_cast<int>(t.type);
                members.push_back(*i);
                // Parts without an ID take no slot, so an entry can hold more than three parts as
                // long as at most three have one.
                if (p.deviceId != 0 && !addId(t, ids, p.deviceId))
                    return r.fail(*partsField, std::string(tx("höchstens drei Geräte-IDs je Eintrag")), lineOf(n));
            }
            // IDs the entry answers to without a part behind them. picTypeFromDeviceId finds them,
            // partByDeviceId does not.
            if (const Field* extra = r.field("extra_ids")) {
                const toml::array* more = extra->node->as_array();
                if (!more)
                    return r.fail(*extra, tx("%1 muss eine Liste sein", "extra_ids"));
                for (const toml::node& n : *more) {
                    const auto id = n.value_exact<std::int64_t>();
                    // An ID with revision bits would not match, as picTypeFromDeviceId expects
                    // them masked off. 0 is refused because it marks an unused slot.
                    if (!id || *id <= 0 || *id > 0x3FE0 || (*id & ~0x3FE0) != 0)
                        return r.fail(*extra, std::string(tx("eine Geräte-ID hat die Bits 13..5 (0x3FE0)")), lineOf(n));
                    if (!addId(t, ids, static_cast<std::uint16_t>(*id)))
                        return r.fail(*extra, std::string(tx("höchstens drei Geräte-IDs je Eintrag")), lineOf(n));
                }
            }
            addType(t, members);
        }
        // Parts with one ID stand in one entry: the detection finds the entry, not the part.
        for (std::size_t i = 0; i < c_.parts_.size() && !fault; ++i)
            for (std::size_t j = 0; j < i && !fault; ++j)
                if (c_.parts_[i].deviceId != 0 && c_.parts_[i].deviceId == c_.parts_[j].deviceId
                    && typeOfPart[i] != typeOfPart[j])
                    fault = Fault{parts_[i].file, parts_[i].line,
                                  parts_[i].label + ": "
                                      + tx("%1 hat die Device-ID von %2 und steht nicht in dessen Eintrag",
                                           c_.parts_[i].name, c_.parts_[j].name)};
        // Marks where the listed entries end. originOf uses it to skip the entries that are added
        // below, one for each remaining part.
        builtInTypes_ = c_.types_.size();
        // PicType names these entries and the code uses them as indexes, so the table has to reach
        // at least to the last one, number 20.
        if (c_.types_.size() <= static_cast<std::size_t>(PicType::Pic16F886_887) && !fault)
            fault = Fault{files_.front().get(), 0, std::string(tx("die Typliste hat weniger als 21 Einträge"))};
        // A part no entry takes gets one of its own, after the others; its tables are those of
        // the entry its parent (or its family's first part) stands in.
        for (std::size_t i = 0; i < c_.parts_.size() && !fault; ++i) {
            if (typeOfPart[i] >= 0)
                continue;
            const PartInfo& p = c_.parts_[i];
            DeviceInfo t{};
            // Numbered after the listed entries, so adding a part of one's own leaves the existing
            // PicType values as they are.
            t.type = static_cast<PicType>(c_.types_.size());
            t.listText = p.name;
            std::string label = "PIC " + std::string(p.name);
            // Puts a space after the first F: "PIC 16F648X" becomes "PIC 16F 648X". A name without
            // an F stays in one piece.
            if (const auto f = label.find('F'); f != std::string::npos)
                label.insert(f + 1, " ");
            t.mapLabel = keep(label);
            t.family = p.family;
            t.programWords = p.programWords;
            t.dataBytes = p.eepromBytes;
            t.configMask = configMaskOf(p);
            t.panel = p.ownPanel != nullptr ? p.ownPanel : c_.family(p.family, p.is16F84A).panel;
            // The entry may be new, but tables kept by PicType in the code know only the built-in
            // ones, so it needs one of those to borrow from.
            t.origin = originOf(p, typeOfPart);
            t.mclrCaption = mclrCaption(p);
            t.listingNames = p.listingNames;
            std::size_t ids = 0;
            if (p.deviceId != 0)
                addId(t, ids, p.deviceId);
            typeOfPart[i] = static_cast<int>(t.type);
            const std::size_t member[] = {i};
            addType(t, member);
        }
    }

    std::string_view mclrCaption(const PartInfo& p)
    {
        // A pin "GP3" gives "GP3 = MCLR". The joined text is new, so it has to be kept by the
        // catalogue; the empty one needs no storage.
        return p.mclrPin.empty() ? std::string_view{} : keep(std::string(p.mclrPin) + " = MCLR");
    }

    // PartInfo::configMask() asks the catalogue, which is not built yet.
    std::uint16_t configMaskOf(const PartInfo& p) const
    {
        // During the first use that request would come back into builtInCatalogue() while its
        // static is still being initialised.
        return p.ownConfigMask != 0 ? p.ownConfigMask : c_.family(p.family, p.is16F84A).configMask;
    }

    static bool addId(DeviceInfo& t, std::size_t& used, std::uint16_t id)
    {
        // `used` counts the filled slots and belongs to the caller, since DeviceInfo does not
        // store it. A full list is left as it is.
        if (used == t.deviceIds.size())
            return false;
        t.deviceIds[used++] = id;
        return true;
    }

    PicType originOf(const PartInfo& p, const std::vector<int>& typeOfPart) const
    {
        // Gives the part's entry only if it is one of the listed ones. A part with an entry of its
        // own is passed over, so an origin does not point to another added entry.
        const auto builtIn = [&](std::string_view name) -> std::optional<PicType> {
            const auto i = partIndex(name);
            if (i && typeOfPart[*i] >= 0 && static_cast<std::size_t>(typeOfPart[*i]) < builtInTypes_)
                return static_cast<PicType>(typeOfPart[*i]);
            return std::nullopt;
        };
        // The nearest part in a built-in entry that this one was made from, by its parents;
        // else its family's first entry.
        std::string name(p.name);
        // Bounded by the number of parts, because the links can form a ring: a later file may give
        // a known part a new parent that was itself made from it.
        for (std::size_t hops = 0; hops < parts_.size(); ++hops) {
            const auto parent = parentOf_.find(name);
            if (parent == parentOf_.end())
                break;
            name = parent->second;
            if (const auto t = builtIn(name))
                return *t;
        }
        // Family and 16F84A flag must both match, as the 16F84 and the 16F84A differ only in the
        // flag. The catalogue's order decides which part is first.
        for (std::size_t i = 0; i < c_.parts_.size(); ++i)
            if (c_.parts_[i].family == p.family && c_.parts_[i].is16F84A == p.is16F84A)
                if (const auto t = builtIn(c_.parts_[i].name))
                    return *t;
        return PicType::Pic16F84;
    }

    // Filled in place and owned by the caller. The rows may point only into the catalogue itself,
    // because the builder and the documents below are gone before it is used.
    PartsCatalogue& c_;
    std::vector<std::unique_ptr<std::string>> files_;
    // The users' documents. Fields point to their nodes, so they stay until the builder goes; each
    // sits on the heap so that growth of the vector does not move it.
    std::vector<std::unique_ptr<toml::table>> docs_;
    std::vector<Definition> panels_;
    std::vector<Definition> families_;
    std::vector<Definition> parts_;
    std::vector<Definition> typeDefs_;
    // From a family's block name to its row in c_.families_.
    std::map<std::string, std::size_t, std::less<>> familyByKey_;
    std::map<std::string, const PanelLayout*, std::less<>> panelByName_;
    // The parent named last for each part, by name.
    std::map<std::string, std::string> parentOf_;
    std::set<std::string, std::less<>> ownLayout_;  // the families whose own block names a layout
    std::size_t builtInTypes_ = SIZE_MAX;
};

const FamilyInfo& PartsCatalogue::family(PicFamily family, bool is16F84A) const
{
    // The flag counts for F84 alone and is ignored elsewhere, so callers may pass it along for any
    // family.
    if (family == PicFamily::F84 && is16F84A)
        return families_[family84A_];
    // No check is made: buildFamilies has filled the slot of each value it gave out. A value
    // belongs to the catalogue that made it when the family has no named layout.
    return families_[familyIndex_[static_cast<std::size_t>(family)]];
}

std::variant<std::unique_ptr<const PartsCatalogue>, std::string>
readPartsCatalogue(std::span<const PartsSource> userFiles)
{
    auto catalogue = std::make_unique<PartsCatalogue>();
    CatalogueBuilder builder(*catalogue);
    // The built-in file comes first, as users' parts refer to its families and parts, and a block
    // with a known name changes what is already there.
    if (auto fault = builder.read({std::string(kBuiltInPartsName), {}}, true))
        return *fault;
    for (const PartsSource& file : userFiles)
        if (auto fault = builder.read(file, false))
            return *fault;
    // Only now are rows made, so a change in the last file still counts. On a fault the new
    // catalogue is dropped here and the one in use stays untouched.
    if (auto fault = builder.build())
        return *fault;
    return std::unique_ptr<const PartsCatalogue>(std::move(catalogue));
}

namespace {
// Every catalogue ever used stays: a row handed out before a change must not dangle.
std::mutex catalogueMutex;
// Owns the catalogues and only grows; catalogueMutex guards it. What `current` points to is the
// object behind the unique_ptr, so growth of the vector does not disturb it.
std::vector<std::unique_ptr<const PartsCatalogue>> catalogues;
// Null until usePartsCatalogue is first called, which partsCatalogue() takes as a request for the
// built-in one.
std::atomic<const PartsCatalogue*> current{nullptr};

const PartsCatalogue& builtInCatalogue()
{
    // A static local, so the list is read on first use and once only, even when several threads
    // ask at the same time.
    static const PartsCatalogue* const builtIn = [] {
        auto read = readPartsCatalogue();
        // The built-in file is checked by a test; a build with a broken one cannot go on.
        if (auto* fault = std::get_if<std::string>(&read)) {
            std::fprintf(stderr, "%s\n", tx("kolbrix: eingebaute Teileliste: %1", *fault).c_str());
            std::abort();
        }
        // Taken only for adding to the list, after the reading is done.
        std::lock_guard lock(catalogueMutex);
        catalogues.push_back(std::move(std::get<0>(read)));
        return catalogues.back().get();
    }();
    return *builtIn;
}
}  // namespace

std::string_view panelControlName(PanelControl c)
{
    for (const auto& [name, control] : kPanelControls)
        if (control == c)
            return name;
    // Reached only for a value outside the table, as each named control has a row.
    return {};
}

const PartsCatalogue& partsCatalogue()
{
    // Pairs with the release stores in usePartsCatalogue, so a thread that sees the new pointer
    // also sees the finished rows behind it. No lock is taken here, which suits the many small
    // lookups that come through.
    if (const PartsCatalogue* c = current.load(std::memory_order_acquire))
        return *c;
    return builtInCatalogue();
}

void usePartsCatalogue(std::unique_ptr<const PartsCatalogue> catalogue)
{
    // No catalogue means back to the built-in one. This comes before the lock below because
    // builtInCatalogue() may take the same mutex on its first use, and a std::mutex must not be
    // locked twice by one thread.
    if (!catalogue) {
        current.store(&builtInCatalogue(), std::memory_order_release);
        return;
    }
    std::lock_guard lock(catalogueMutex);
    // Stored in the list before the pointer is published, so the catalogue has its lasting owner
    // by the time others can reach it. Rows fetched earlier stay readable but show the old state;
    // the next lookup gets the new one.
    catalogues.push_back(std::move(catalogue));
    current.store(catalogues.back().get(), std::memory_order_release);
}

}  // namespace kolbrix
