#include "chip/parts_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolbrix {
namespace {

using Read = std::variant<std::unique_ptr<const PartsCatalogue>, std::string>;

Read readWith(std::string text, std::string name = "eigene.toml")
{
    const PartsSource file{std::move(name), std::move(text)};
    return readPartsCatalogue(std::span(&file, 1));
}

const PartsCatalogue& catalogueOf(const Read& read)
{
    if (const auto* fault = std::get_if<std::string>(&read))
        ADD_FAILURE() << *fault;
    static const auto builtIn = std::get<0>(readPartsCatalogue());
    return std::holds_alternative<std::string>(read) ? *builtIn : *std::get<0>(read);
}

const PartInfo* partIn(const PartsCatalogue& c, std::string_view name)
{
    for (const PartInfo& p : c.parts())
        if (p.name == name)
            return &p;
    return nullptr;
}

// The entries of the built-in file alone, after which a user's own come.
std::size_t builtInTypes() { return std::get<0>(readPartsCatalogue())->types().size(); }

// A panel sets and reads only bits its family's parts have, and has a second word where they
// do: a box on a bit they lack would burn a word whose verify reads it back otherwise.
TEST(PartsCatalogue, EveryPanelStandsForBitsItsFamilyHas)
{
    const auto builtIn = std::get<0>(readPartsCatalogue());
    for (const FamilyInfo& f : builtIn->families()) {
        SCOPED_TRACE(std::string(f.name));
        ASSERT_NE(f.panel, nullptr);
        const PanelLayout& p = *f.panel;
        const auto bitsOf = [](const std::vector<PanelBit>& boxes, unsigned more) {
            for (const PanelBit& b : boxes)
                more |= b.setMask | b.readMask;
            return more;
        };
        unsigned first = (p.oscillator == OscillatorModes::Six ? 0x13u : 0x03u) | p.fosc2Bit;
        if (p.brownOutShift != 0)
            first |= 3u << p.brownOutShift;
        const unsigned ranges = 0x0600;  // WRT1:WRT0
        first = bitsOf(p.bits, first | (p.writeRangeWord == 1 ? ranges : 0));
        const unsigned second = bitsOf(p.bits2, p.writeRangeWord == 2 ? ranges : 0);
        EXPECT_EQ(first & ~f.configMask, 0u) << std::hex << first;
        EXPECT_EQ(second & ~f.config2Mask, 0u) << std::hex << second;
        EXPECT_EQ(p.hasSecondWord(), f.configWords == 2);
    }
}

// The file the programs carry is read whole, and gives the type list as it has always been.
TEST(PartsCatalogue, TheBuiltInFileReads)
{
    const Read read = readPartsCatalogue();
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<const PartsCatalogue>>(read)) << std::get<std::string>(read);
    const PartsCatalogue& c = *std::get<0>(read);
    EXPECT_EQ(c.types().size(), 46u);
    EXPECT_EQ(c.parts().size(), 64u);
    EXPECT_EQ(c.switches().size(), 64u);
    const char* older[] = {"16F84/84A", "16F876/877", "16F873/874", "16F870..872",
                           "16F76/77",  "16F73/74",   "16F627",     "16F628"};
    for (std::size_t i = 0; i < std::size(older); ++i)
        EXPECT_EQ(c.types()[i].listText, older[i]);
    // The 16F84A row of the 16F84 layout, told apart by its commands.
    EXPECT_NE(&c.family(PicFamily::F84, true), &c.family(PicFamily::F84, false));
    EXPECT_TRUE(c.family(PicFamily::F84, true).decodes(pic_code::BulkEraseProgram));
    EXPECT_FALSE(c.family(PicFamily::F84, false).decodes(pic_code::BulkEraseProgram));
}

// The board notice says each thing the board does not give a family: the 18-pin socket
// with RB6/RB7 (ICSP on RA0/RA1 or GP0/GP1 on the 8-, 14- and 20-pin parts) and the 13 V
// above a Vpp of at most 12 V.
TEST(PartsCatalogue, TheBoardNoticeSaysWhatTheBoardDoesNotGive)
{
    const Read read = readPartsCatalogue();
    const PartsCatalogue& c = catalogueOf(read);
    struct Case {
        PicFamily family;
        bool socket;
        bool vpp;
    };
    for (const Case& k : {Case{PicFamily::F62x, false, false}, Case{PicFamily::F12F6, true, false},
                          Case{PicFamily::F683, true, false}, Case{PicFamily::F61x, true, false},
                          Case{PicFamily::F88x, false, true}, Case{PicFamily::F91x, false, true},
                          Case{PicFamily::F785, true, true}}) {
        const std::string notice(c.family(k.family, false).boardNotice);
        SCOPED_TRACE(notice);
        EXPECT_EQ(notice.find("passt nicht in die 18-polige Fassung") != std::string::npos, k.socket);
        EXPECT_EQ(notice.find("Programmierspannung (Vpp) von 10 bis 12 V") != std::string::npos, k.vpp);
    }
}

// A part names its parent and states only what differs; a part no entry takes gets an entry
// of its own after the built-in ones, with its switch, and detection finds it by its ID.
TEST(PartsCatalogue, AUsersPartInheritsFromItsParentAndGetsAnEntry)
{
    const Read read = readWith("# a 16F648A with another device ID\n"
                               "[part.16F648X]\n"
                               "parent = \"16F648A\"\n"
                               "device_id = 0x3A80\n"
                               "\n"
                               "[part.16F1234]\n"
                               "family = \"16F87xA\"\n"
                               "program_words = 2048\n"
                               "eeprom_bytes = 64\n"
                               "device_id = 0x3A50\n");
    const PartsCatalogue& c = catalogueOf(read);
    const PartInfo* x = partIn(c, "16F648X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->family, PicFamily::F62xA);
    EXPECT_EQ(x->programWords, 4096);
    EXPECT_EQ(x->eepromBytes, 256);
    EXPECT_EQ(x->deviceId, 0x3A80);
    const std::size_t builtIn = builtInTypes();
    ASSERT_EQ(c.types().size(), builtIn + 2);
    const DeviceInfo& entry = c.types()[builtIn];
    EXPECT_EQ(entry.listText, "16F648X");
    EXPECT_EQ(entry.mapLabel, "PIC 16F 648X");
    EXPECT_EQ(entry.programWords, 4096);
    EXPECT_EQ(entry.dataBytes, 256);
    EXPECT_EQ(entry.origin, PicType::Pic16F648A);
    EXPECT_EQ(entry.deviceIds[0], 0x3A80);
    EXPECT_EQ(c.switches().back().name, "16f1234");
    EXPECT_EQ(c.switches()[c.switches().size() - 2].name, "16f648x");
    EXPECT_EQ(c.switches()[c.switches().size() - 2].type, static_cast<PicType>(builtIn));
    // No parent: the entry's tables are those of its family's first entry. The 87xA's
    // mask keeps bit 4 of the ID.
    EXPECT_EQ(c.types()[builtIn + 1].origin, PicType::Pic16F873A_874A);
    EXPECT_EQ(c.types()[builtIn + 1].deviceIds[0], 0x3A50);
}

// The pin MCLR shares and the listing's register names are the part's, so a user's part
// names them as its parent does, in the configuration panel and the listing.
TEST(PartsCatalogue, AUsersPartTakesItsParentsPinsAndRegisterNames)
{
    const Read read = readWith("[part.16F676X]\nparent = \"16F676\"\ndevice_id = 0x3A80\n"
                               "[part.12F675X]\nparent = \"12F675\"\ndevice_id = 0x3AA0\n"
                               "[part.16F628X]\nparent = \"16F628A\"\ndevice_id = 0x11C0\n");
    const PartsCatalogue& c = catalogueOf(read);
    const std::size_t builtIn = builtInTypes();
    ASSERT_EQ(c.types().size(), builtIn + 3);
    EXPECT_EQ(c.types()[builtIn].mclrCaption, "RA3 = MCLR");
    EXPECT_EQ(c.types()[builtIn + 1].mclrCaption, "GP3 = MCLR");
    EXPECT_EQ(c.types()[builtIn + 2].mclrCaption, "");
    EXPECT_EQ(c.types()[builtIn].listingNames, ListingNames::PortA);
    EXPECT_EQ(c.types()[builtIn + 1].listingNames, ListingNames::Gpio);
    EXPECT_EQ(c.types()[builtIn + 2].listingNames, ListingNames::PortsAB);
    // Without a parent, the family's.
    const Read own = readWith("[part.A]\nfamily = \"16F88x\"\nprogram_words = 2048\ndevice_id = 0x3A80\n"
                              "[part.B]\nfamily = \"16F88x\"\nprogram_words = 8192\ndevice_id = 0x3AA0\n"
                              "listing_registers = \"ports_abde\"\n");
    EXPECT_EQ(catalogueOf(own).types()[builtIn].listingNames, ListingNames::PortsABE);
    EXPECT_EQ(catalogueOf(own).types()[builtIn + 1].listingNames, ListingNames::PortsABDE);
}

// A user's file changes a known part's fields; the entry that takes it follows.
TEST(PartsCatalogue, AUsersFileChangesAKnownPart)
{
    const Read read = readWith("[part.16F648A]\ndevice_id = 0x3A80\n");
    const PartsCatalogue& c = catalogueOf(read);
    EXPECT_EQ(partIn(c, "16F648A")->deviceId, 0x3A80);
    EXPECT_EQ(partIn(c, "16F648A")->programWords, 4096);
    EXPECT_EQ(c.types().size(), builtInTypes());
    EXPECT_EQ(c.types()[static_cast<int>(PicType::Pic16F648A)].deviceIds[0], 0x3A80);
}

// Each fault names the file, the line and what is wrong, in German.
TEST(PartsCatalogue, ABrokenFileIsRefusedWithItsLine)
{
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[part.A]\nparent = \"16F628A\"\nprogram_words = = 3\n", "eigene.toml, Zeile 3, Spalte"},
        {"[part.A]\nparent = \"16F628A\"\ndevce_id = 0x3A80\n",
         "eigene.toml, Zeile 3: [part.A]: unbekanntes Feld „devce_id“"},
        {"[part.A]\nparent = \"16F999\"\n", "eigene.toml, Zeile 2: [part.A]: parent „16F999“ ist unbekannt"},
        {"[part.A]\nfamily = \"16F99x\"\nprogram_words = 1024\n", "Zeile 2: [part.A]: unbekannte Familie „16F99x“"},
        {"[part.A]\nfamily = \"16F62xA\"\n", "Zeile 1: [part.A]: program_words fehlt"},
        {"[part.A]\nparent = \"16F628A\"\nlatch_words = 3\n",
         "Zeile 3: [part.A]: latch_words = 3 ist keine Zweierpotenz"},
        {"[part.A]\nparent = \"16F628A\"\nprogram_words = 16384\n",
         "Zeile 3: [part.A]: program_words = 16384 liegt nicht zwischen 1 und 8192"},
        {"[part.A]\nparent = \"16F628A\"\neeprom_bytes = 512\n",
         "Zeile 3: [part.A]: eeprom_bytes = 512 liegt nicht zwischen 0 und 256"},
        {"[part.A]\nparent = \"16F883\"\nprogram_words = 1026\n",
         "Zeile 3: [part.A]: program_words = 1026 ist kein Vielfaches"},
        {"[part.A]\nparent = \"16F628A\"\ndevice_id = 0x3A85\n",
         "Zeile 3: [part.A]: device_id = 0x3A85 hat Revisionsbits"},
        {"[part.A]\nparent = \"16F628A\"\n", "Zeile 1: [part.A]: device_id = 0x1060 hat schon 16F628A"},
        // A shared ID only with a twin of family and size, and in its entry.
        {"[part.A]\nparent = \"16F636\"\neeprom_bytes = 128\nshares_device_id = true\n",
         "[part.A]: device_id = 0x10A0 hat schon 16F636"},
        {"[part.A]\nparent = \"16F636\"\nshares_device_id = true\n",
         "Zeile 1: [part.A]: A hat die Device-ID von 16F636 und steht nicht in dessen Eintrag"},
        {"[part.A]\nparent = \"16F628A\"\ndevice_id = \"0x3A80\"\n",
         "Zeile 3: [part.A]: device_id muss ein 14-Bit-Wort"},
        {"[part.16f628a]\nparent = \"16F628A\"\ndevice_id = 0x3A80\n", "den Namen gibt es schon: 16F628A"},
        {"\n[family.16F62xA]\nbegin_ms = 1\n", "Zeile 2: eine eigene Teiledatei kennt nur [part.NAME]"},
        {"part = 3\n", "Zeile 1: [part.NAME] muss eine Tabelle sein"},
        {"[part.A]\nparent = \"16F628A\"\ndevice_id = 0x3A80\nlisting_registers = \"portc\"\n",
         "Zeile 4: [part.A]: listing_registers"},
        {"[part.\"16F 648\"]\nparent = \"16F628A\"\ndevice_id = 0x3A80\n",
         "Zeile 1: [part.16F 648]: ein Teilname besteht aus Buchstaben und Ziffern"},
        // The parser 3.3 has no defined way out of these; a comment may be German.
        {"# Grüße\ns = \"\"\"\\\n\xc2\xa7\"\"\"\n", "Zeile 3: Zeichen außerhalb von ASCII stehen nur in Kommentaren"},
        {"\xcc\xaa", "Zeile 1: Zeichen außerhalb von ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Read read = readWith(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_NE(std::get<std::string>(read).find(c.says), std::string::npos) << std::get<std::string>(read);
    }
}

// The first of several files that is broken is the one named; a later file builds on the
// parts of an earlier one.
TEST(PartsCatalogue, LaterFilesBuildOnEarlierOnes)
{
    const std::vector<PartsSource> files{{"a.toml", "[part.A1]\nparent = \"16F628A\"\ndevice_id = 0x3A80\n"},
                                         {"b.toml", "[part.A2]\nparent = \"A1\"\ndevice_id = 0x3AA0\n"}};
    const Read read = readPartsCatalogue(files);
    const PartsCatalogue& c = catalogueOf(read);
    ASSERT_NE(partIn(c, "A2"), nullptr);
    EXPECT_EQ(partIn(c, "A2")->programWords, 2048);
    EXPECT_EQ(c.types().back().origin, PicType::Pic16F628A);

    const std::vector<PartsSource> broken{files[0], {"b.toml", "[part.A2]\nparent = \"A1\"\n"}};
    const Read refused = readPartsCatalogue(broken);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused).rfind("b.toml, Zeile 1: [part.A2]: device_id = 0x3A80 hat schon A1", 0),
              0u)
        << std::get<std::string>(refused);
}

}  // namespace
}  // namespace kolbrix
