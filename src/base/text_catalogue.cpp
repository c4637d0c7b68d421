/*
 * Chooses the user's language and turns German source texts into it. A text with values goes
 * through txArgs, which has tx look up the whole pattern and then fills the placeholders. The
 * lookup uses an English catalogue that parsePoText builds from the built-in .po text on first
 * need. The chosen language is the one piece of state that changes; texts already handed out keep
 * the language they were fetched in.
 */
#include "base/text_catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace kolbrix {

namespace {

// Atomic, so a thread fetching texts while another sets the language is no data race.
std::atomic<Language> chosenLanguage{Language::German};

bool isCLocale(std::string_view locale)
{
    // The dot belongs to the prefix, so C.UTF-8 counts as the C locale but a longer name merely
    // beginning with C does not.
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("POSIX.");
}

// "de_AT.UTF-8@euro" -> "de".
std::string_view languageOf(std::string_view locale)
{
    // Without any of these characters the search gives npos and substr keeps the whole name, so a
    // plain "de" works too.
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::optional<Language> knownLanguage(std::string_view locale)
{
    const std::string_view language = languageOf(locale);
    if (language == "de")
        return Language::German;
    if (language == "en")
        return Language::English;
    return std::nullopt;
}

class Catalogue {
public:
    explicit Catalogue(std::string_view poText)
    {
        // emplace leaves an existing key alone, so of two entries with the same German source the
        // first one counts.
        for (CatalogueEntry& e : parsePoText(poText))
            translations_.emplace(std::move(e.german), std::move(e.translation));
    }
    std::optional<std::string_view> find(std::string_view german) const
    {
        const auto it = translations_.find(std::string(german));
        if (it == translations_.end())
            return std::nullopt;
        // The view points into the map, which is not changed after construction, so it stays valid
        // as long as the catalogue does.
        return it->second;
    }

private:
    std::unordered_map<std::string, std::string> translations_;
};

const Catalogue& englishCatalogue()
{
    // Built on the first call, which the language guarantees to happen once even with several
    // threads. With German chosen tx returns earlier, so nothing is parsed.
    static const Catalogue catalogue(builtInEnglishCatalogueText());
    return catalogue;
}

// One quoted .po string: "..." with C escapes; nothing when it is not one.
std::optional<std::string> unquote(std::string_view s)
{
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the escaped character. If that is the final quote, as in "a\", the string was
        // never closed and is rejected.
        if (++i + 1 >= s.size())
            return std::nullopt;
        switch (s[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

Language languageFromEnvironment(const EnvironmentLookup& lookup)
{
    auto value = [&](const char* name) -> std::string_view {
        const char* v = lookup(name);
        return v != nullptr ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    // An empty variable counts as unset. The first one with content decides even if its language
    // is unknown: LC_ALL=fr_FR hides LANG=de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = value(name);
        if (!locale.empty())
            break;
    }
    // Tested before LANGUAGE, so LC_ALL=C gives German even with LANGUAGE=en.
    if (locale.empty() || isCLocale(locale))
        return Language::German;
    // Unknown entries are passed over: "fr:en:de" gives English.
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (const auto known = knownLanguage(list.substr(0, colon)))
            return *known;
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return knownLanguage(locale).value_or(Language::English);
}

Language languageFromEnvironment()
{
    return languageFromEnvironment([](const char* name) { return std::getenv(name); });
}

void setLanguage(Language language) { chosenLanguage = language; }

Language currentLanguage() { return chosenLanguage; }

std::string_view tx(std::string_view german)
{
    if (chosenLanguage == Language::German)
        return german;
    // A text not found comes back as the caller's own view, so the argument must outlive the
    // result.
    return englishCatalogue().find(german).value_or(german);
}

std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit is read, so "%12" is placeholder 1 followed by a 2. A number without a
        // value stays as written: "%1 %2" with the single value "a" becomes "a %2".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) {
                out += *(values.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string txArgs(std::string_view german, std::initializer_list<std::string_view> values)
{
    // Translation comes first because the catalogue's key is the pattern with its placeholders
    // still in it.
    return fillPlaceholders(tx(german), values);
}

std::vector<CatalogueEntry> parsePoText(std::string_view text)
{
    std::vector<CatalogueEntry> entries;
    enum class Field { None, Id, Str, Other };
    Field field = Field::None;
    std::optional<std::string> id;
    std::optional<std::string> str;
    bool fuzzy = false;
    bool broken = false;
    // Closes the current entry and clears everything for the next. Requiring a non-empty id drops
    // the .po header, whose msgid is empty; requiring a non-empty str drops untranslated entries,
    // so tx falls back to German.
    auto finish = [&] {
        if (id && str && !broken && !fuzzy && !id->empty() && !str->empty())
            entries.push_back({std::move(*id), std::move(*str)});
        id.reset();
        str.reset();
        fuzzy = broken = false;
        field = Field::None;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty()) {
            finish();
            continue;
        }
        if (line.starts_with('#')) {
            // A comment after a msgstr belongs to the next entry. Without closing the current one
            // first, a fuzzy mark would discard the wrong translation.
            if (field == Field::Str)
                finish();
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos)
                fuzzy = true;
            continue;
        }
        std::string_view rest;
        Field next = Field::Other;
        if (line.starts_with("msgid ")) {
            if (field == Field::Str)
                finish();
            next = Field::Id;
            rest = line.substr(6);
        } else if (line.starts_with("msgstr ")) {
            next = Field::Str;
            rest = line.substr(7);
        } else if (line.starts_with('"')) {
            rest = line;
            // A bare quoted line continues whichever field came last.
            next = field;
        } else if (line.starts_with("msg")) {
            // msgctxt, msgid_plural, msgstr[n]: not used here, and never taken as a text.
            broken = true;
            // Keeps continuation lines of the unused keyword from being appended to the id or the
            // translation.
            field = Field::Other;
            continue;
        } else {
            broken = true;
            continue;
        }
        const auto piece = unquote(trimmed(rest));
        if (!piece) {
            broken = true;
            continue;
        }
        // A keyword line starts its field afresh, a bare quoted line appends: msgid "" followed by
        // "abc" and "def" gives "abcdef".
        if (next == Field::Id && !line.starts_with('"')) {
            id = *piece;
        } else if (next == Field::Str && !line.starts_with('"')) {
            str = *piece;
        } else if (next == Field::Id && id) {
            *id += *piece;
        } else if (next == Field::Str && str) {
            *str += *piece;
        }
        field = next;
    }
    // The last entry may end with the text instead of a blank line.
    finish();
    return entries;
}

}  // namespace kolbrix
