/*
 * Feeds argument lists to CommandLine and compares the kind and text of the Outcome with the
 * expected sentences. parseWith builds the parser and runs one list through it; parseErrorText is
 * also called directly, with English sentences as input. The language is state shared by the tests
 * in a process: nothing here selects German before the German tests, so the English test has to
 * put German back when it is done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_catalogue.h"
#include "runtime/command_line.h"

namespace kolbrix {
namespace {

// What the parser says to a command line, as a program shows it.
struct ParseCase {
    // Without the program's name, which parseWith puts in front.
    std::vector<std::string> args;
    CommandLine::Outcome::Kind kind;
    // Compared whole, except for Kind::Version, where the outcome's text need only begin with it.
    std::string text;
};

// Declares a fresh parser on each call, so no value carries over between cases. The variables
// bound to the options are locals and end with the call: a caller sees the kind and the text, not
// the parsed values.
CommandLine::Outcome parseWith(const std::vector<std::string>& args)
{
    CommandLine app{"test", "prog"};
    app.addStandardOptions("prog");
    std::string trace = "t";
    std::string lpt = "1";
    std::string chip = "16F628";
    std::vector<std::string> many;
    bool fast = false;
    bool normal = false;
    app.addOption("--trace", trace, "trace");
    app.addOption("--sim-lpt", lpt, "lpt").oneOf({"1", "2", "none"});
    // The second argument lets a value match in another case: 16f84a is taken for 16F84A, while
    // 16F85 is still refused.
    app.addOption("--sim-chip", chip, "chip").oneOf({"16F84A", "16F628"}, true);
    app.addOption("--parport", many, "parport");
    CommandOption f = app.addFlag("--fast", fast, "fast");
    CommandOption n = app.addFlag("--normal", normal, "normal");
    f.excludes(n);
    std::string file;
    CommandLine& sub = app.addSubcommand("program", "burn");
    sub.addOption("FILE", file, "HEX").required();
    app.requireSubcommand();
    app.refuseEmptyValues();
    std::vector<char*> argv;
    // argv needs writable characters, so the arguments are copied. The list must be complete
    // before the first data() is taken: a later insertion could move the strings and leave argv
    // pointing at freed memory.
    std::vector<std::string> owned{"prog"};
    owned.insert(owned.end(), args.begin(), args.end());
    for (std::string& a : owned)
        argv.push_back(a.data());
    return app.parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, TheParsersSentencesArriveInGerman)
{
    using K = CommandLine::Outcome::Kind;
    const ParseCase cases[] = {
        {{"program", "a.hex"}, K::Parsed, ""},
        {{}, K::Error, "ein Befehl fehlt (kolbrix-cli --help zeigt sie)"},
        {{"program"}, K::Error, "FILE fehlt"},
        {{"--bogus", "program", "a.hex"}, K::Error, "unerwartetes Argument: --bogus"},
        {{"program", "a.hex", "b.hex"}, K::Error, "unerwartetes Argument: b.hex"},
        {{"--fast", "--normal", "program", "a.hex"}, K::Error, "--fast und --normal schließen sich aus"},
        {{"program", "a.hex", "--trace"}, K::Error, "--trace braucht einen Wert"},
        {{"--sim-lpt=3", "program", "a.hex"}, K::Error, "--sim-lpt: 3 ist nicht erlaubt, erlaubt sind {1,2,none}"},
        {{"--sim-chip=16f84a", "program", "a.hex"}, K::Parsed, ""},
        {{"--sim-chip=16F85", "program", "a.hex"}, K::Error,
         "--sim-chip: 16F85 ist nicht erlaubt, erlaubt sind {16F84A,16F628}"},
        {{"--trace", "", "program", "a.hex"}, K::Error, "--trace: leerer Wert"},
        {{"--version"}, K::Version, "prog 2.2"},
        // A repeatable option takes one value each time: the file after it stays the file.
        {{"program", "--parport", "LPT1=/dev/x", "a.hex"}, K::Parsed, ""},
        {{"--parport", "LPT1=/dev/x", "--parport", "LPT2=/dev/y", "program", "a.hex"}, K::Parsed, ""},
    };
    for (const ParseCase& c : cases) {
        const CommandLine::Outcome out = parseWith(c.args);
        // front() on an empty list is undefined, and one case has no arguments.
        const std::string given = c.args.empty() ? std::string("(nothing)") : c.args.front();
        EXPECT_EQ(out.kind, c.kind) << given;
        // rfind from position 0 can match only at the start, so 0 means the text begins with the
        // expected words and whatever follows is left open.
        if (c.kind == K::Version)
            EXPECT_EQ(out.text.rfind(c.text, 0), 0u) << out.text;
        else
            EXPECT_EQ(out.text, c.text) << given;
    }
}

TEST(CommandLine, HelpIsTheWholeGermanText)
{
    const CommandLine::Outcome out = parseWith({"--help"});
    EXPECT_EQ(out.kind, CommandLine::Outcome::Help);
    EXPECT_NE(out.text.find("Hilfe zeigen und beenden"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("--sim-lpt"), std::string::npos) << out.text;
}

// Sentences the command lines above cannot provoke, and the edges of the patterns: the
// longest fit wins as it did with the regular expressions, and a line break or an unknown
// sentence passes as it is.
TEST(CommandLine, GermanParseErrorTranslatesEverySentence)
{
    // Input on the left, expected translation on the right. Where a separator occurs twice the
    // last one splits: --a excludes --b excludes --c becomes the pair "--a excludes --b" and
    // "--c". The count before "required TEXT missing" must be digits: 12 is translated, y leaves
    // the sentence alone.
    const std::pair<std::string, std::string> cases[] = {
        {"--x: At Most 1 required but received 3", "--x ist 3-mal angegeben, erlaubt ist 1-mal"},
        {"--x: At least 2 required but received 1", "--x ist 1-mal angegeben, nötig ist mindestens 2-mal"},
        {"Expected exactly 2 arguments to --pair, got 1", "--pair braucht 2 Werte, angegeben sind 1"},
        {"Expected at least 1 argument to --pair, got 0", "--pair braucht 1 Werte, angegeben sind 0"},
        {"Could not convert: --n = x", "ungültiger Wert: --n = x"},
        {"--a requires --b", "--a verlangt --b"},
        {"--yes was given a disallowed flag override", "--yes nimmt keinen Wert"},
        {"--parport: a: b not in {x}", "--parport: a: b ist nicht erlaubt, erlaubt sind {x}"},
        {"--a excludes --b excludes --c", "--a excludes --b und --c schließen sich aus"},
        {"--x: 12 required TEXT missing", "--x braucht einen Wert"},
        {"--type: unbekannter PIC-Typ (Liste: kolbrix-cli types)", "--type: unbekannter PIC-Typ (Liste: kolbrix-cli types)"},
        {"--x is required\nmore", "--x is required\nmore"},
        {"--x: y required TEXT missing", "--x: y required TEXT missing"},
        {"", ""},
    };
    for (const auto& [english, german] : cases)
        EXPECT_EQ(parseErrorText(english), german) << english;
}

// In English the parser's sentences read as ours do, and a reason of our own passes as it
// stands even where it sounds like one of the parser's.
TEST(CommandLine, ParseErrorsInEnglish)
{
    setLanguage(Language::English);
    using K = CommandLine::Outcome::Kind;
    const ParseCase cases[] = {
        {{}, K::Error, "a command is missing (kolbrix-cli --help lists them)"},
        {{"program"}, K::Error, "FILE is missing"},
        {{"--fast", "--normal", "program", "a.hex"}, K::Error, "--fast and --normal exclude each other"},
        {{"--sim-lpt=3", "program", "a.hex"}, K::Error, "--sim-lpt: 3 is not allowed, allowed are {1,2,none}"},
        {{"--trace", "", "program", "a.hex"}, K::Error, "--trace: empty value"},
        {{"--word=7", "program", "a.hex"}, K::Error, "--word: 7 not in 0x3400 to 0x34FF, which --osccal requires"},
    };
    for (const ParseCase& c : cases) {
        // parseWith has no --word, whose check supplies the reason tested here.
        CommandLine app{"test", "prog"};
        app.addStandardOptions("prog");
        std::string trace, lpt, word, file;
        bool fast = false, normal = false;
        app.addOption("--trace", trace, "trace");
        app.addOption("--sim-lpt", lpt, "lpt").oneOf({"1", "2", "none"});
        // The returned text is the reason for the refusal. It contains both "not in" and
        // "requires", words that the parser's own sentences use, and must still come out unchanged
        // behind "--word: ".
        app.addOption("--word", word, "word").check([](const std::string& v) {
            return v + " not in 0x3400 to 0x34FF, which --osccal requires";
        });
        // --fast is registered first: the object of a member call is evaluated before its
        // arguments.
        app.addFlag("--fast", fast, "fast").excludes(app.addFlag("--normal", normal, "normal"));
        app.addSubcommand("program", "burn").addOption("FILE", file, "HEX").required();
        app.requireSubcommand();
        app.refuseEmptyValues();
        std::vector<std::string> owned{"prog"};
        owned.insert(owned.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : owned)
            argv.push_back(a.data());
        const CommandLine::Outcome out = app.parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(out.kind, c.kind) << out.text;
        EXPECT_EQ(out.text, c.text);
    }
    EXPECT_NE(parseWith({"--help"}).text.find("Show this help and exit"), std::string::npos);
    // The checks above are EXPECTs, which do not return, so this line is reached even after a
    // failure; otherwise the tests that follow in the same process would find English.
    setLanguage(Language::German);
}

}  // namespace
}  // namespace kolbrix
