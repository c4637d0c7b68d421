/*
 * Checks how a text finds its language and its final wording: the choice from the locale
 * variables, the filling of placeholders, the reading of .po entries and the lookup of a
 * translation by its German source text. The variables reach languageFromEnvironment through a
 * callback, so the real environment of the test run has no influence. The language that tx() reads
 * is shared by the whole process, so the test that switches it sets German again before it
 * compares.
 */
#include "base/text_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kolbrix {
namespace {

struct LocaleCase {
    std::map<std::string, std::string> environment;
    Language expected;
};

TEST(TextCatalogue, LanguageFollowsTheLocaleAsGettextReadsIt)
{
    using enum Language;
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. An empty LC_ALL counts as unset, so LANG
    // decides. No locale, or C and POSIX, gives German, while a real locale in another language,
    // such as fr_FR, gives English.
    const LocaleCase cases[] = {
        {{}, German},
        {{{"LANG", "C"}}, German},
        {{{"LANG", "POSIX"}}, German},
        {{{"LANG", "C.UTF-8"}}, German},
        {{{"LANG", "de_DE.UTF-8"}}, German},
        {{{"LANG", "de_AT@euro"}}, German},
        {{{"LANG", "en_US.UTF-8"}}, English},
        {{{"LANG", "fr_FR.UTF-8"}}, English},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, German},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "C"}}, German},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, English},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, German},
        // LANGUAGE lists wishes; gettext passes over those it has no catalogue for.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de:en"}}, German},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB"}}, English},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr"}}, German},
        // In the C locale gettext ignores LANGUAGE; so do we, and scripts keep German.
        {{{"LANG", "C"}, {"LANGUAGE", "en"}}, German},
    };
    for (const LocaleCase& c : cases) {
        // Answers as getenv does: null for a variable that is not set, but an empty string for one
        // set to nothing. The pointer stays valid because the map in the case outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : c.environment)
            shown += k + "=" + v + " ";
        EXPECT_EQ(languageFromEnvironment(lookup), c.expected) << shown;
    }
}

TEST(TextCatalogue, PlaceholdersAreFilledOnceInAnyOrder)
{
    EXPECT_EQ(fillPlaceholders("%2 vor %1", {"a", "b"}), "b vor a");
    EXPECT_EQ(fillPlaceholders("%1 und %1", {"x"}), "x und x");
    // A value that itself looks like a placeholder is not filled again: %1 becomes "%1%2" and
    // stays so.
    EXPECT_EQ(fillPlaceholders("%1", {"%1%2"}), "%1%2");
    // A percent sign without a digit, and a number for which no value was given, remain as
    // written.
    EXPECT_EQ(fillPlaceholders("50 % von %3", {"a"}), "50 % von %3");
    EXPECT_EQ(fillPlaceholders("%", {"a"}), "%");
}

TEST(TextCatalogue, PoTextGivesWholeEntriesOnly)
{
    // The header, the fuzzy entry, the untranslated one and the one with an unclosed quote are all
    // dropped, and the broken one does not spoil its successor. Strings on following lines are
    // joined to the one before, and a new msgid ends the previous entry even without a blank line.
    const auto entries = parsePoText(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "# a comment\n"
        "msgid \"Zeile\\reins \"\n\"zwei\"\nmsgstr \"Line\\r\"\n\"one two\"\n\n"
        "#, fuzzy\nmsgid \"unsicher\"\nmsgstr \"unsure\"\n\n"
        "msgid \"leer\"\nmsgstr \"\"\n\n"
        "msgid \"kaputt\nmsgstr \"broken\"\n\n"
        "msgid \"Anführung \\\"x\\\"\"\nmsgstr \"Quote \\\"x\\\"\"\n"
        "msgid \"ohne Leerzeile\"\nmsgstr \"no blank line\"\n");
    // Stops the test on a wrong count, since the lines below index the entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].german, "Zeile\reins zwei");
    EXPECT_EQ(entries[0].translation, "Line\rone two");
    EXPECT_EQ(entries[1].german, "Anführung \"x\"");
    EXPECT_EQ(entries[1].translation, "Quote \"x\"");
    EXPECT_EQ(entries[2].german, "ohne Leerzeile");
}

TEST(TextCatalogue, EnglishComesFromTheBuiltInCatalogueAndGermanIsTheSource)
{
    const std::string_view german = "+12V jetzt einschalten";
    setLanguage(Language::English);
    // Copied into strings while English is set, since the comparisons come after the switch back.
    const std::string english(tx(german));
    // A text with no entry comes back unchanged, so a missing translation shows German, not an
    // empty message.
    const std::string unknown(tx("kein Eintrag im Katalog"));
    setLanguage(Language::German);
    EXPECT_EQ(english, "Switch +12V on now");
    EXPECT_EQ(unknown, "kein Eintrag im Katalog");
    EXPECT_EQ(tx(german), german);
}

}  // namespace
}  // namespace kolbrix
