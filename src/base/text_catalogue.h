#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kolbrix {

// Every text a person sees has its German source in the code (or a form, or the parts file)
// and its English translation in the catalogue, po/en/*.po, built into the programs.
enum class Language {
    German,
    English
};

// The language the environment asks for, read as gettext reads it: the first set of LC_ALL,
// LC_MESSAGES and LANG names the locale; C/POSIX (or nothing) keeps German, so scripts see
// the texts they always saw. Otherwise LANGUAGE's first German or English entry wins, then
// the locale's own language: German speaks German, every other language English.
using EnvironmentLookup = std::function<const char*(const char*)>;
Language languageFromEnvironment(const EnvironmentLookup& lookup);
Language languageFromEnvironment();

// Chosen once at start-up, before the first text is shown; German until then.
void setLanguage(Language language);
Language currentLanguage();

// Marks a German source text for the catalogue where it is only named (a constant, a table
// cell); it is translated where it is shown, with tx().
constexpr std::string_view txNoop(std::string_view german) { return german; }

// The text in the chosen language. German needs no lookup; a text the catalogue lacks stays
// German (the catalogue check keeps that from happening).
std::string_view tx(std::string_view german);

// The same with numbered placeholders %1..%9 filled in, once, in one pass: a value holding
// "%1" is not filled again. A translation may put the placeholders in another order.
std::string txArgs(std::string_view german, std::initializer_list<std::string_view> values);

template <typename... Values>
    requires(sizeof...(Values) > 0 && (std::convertible_to<const Values&, std::string_view> && ...))
std::string tx(std::string_view german, const Values&... values)
{
    return txArgs(german, {std::string_view(values)...});
}

// Fills %1..%9 of a text already in the chosen language.
std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values);

// The translations of one language, from the text of its .po files: German source, English
// text. A malformed entry is skipped, never half taken; fuzzy entries are left out as gettext
// does. Exposed for the catalogue's own tests.
struct CatalogueEntry {
    std::string german;
    std::string translation;
};
std::vector<CatalogueEntry> parsePoText(std::string_view text);
// The built-in English catalogue's text (all of po/en/*.po).
std::string_view builtInEnglishCatalogueText();

}  // namespace kolbrix
