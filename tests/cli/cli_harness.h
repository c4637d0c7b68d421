/*
 * Turns argument lists into runCli calls and hands back the exit code and both output streams as a
 * CliResult. A test typically builds its input from wordRecord and hexRecord, closes it with
 * kEndRecord and stores it with writeText. It then runs the program through cli() and examines
 * what is left on disk with readText or loadCells. The fixture's methods share the folder in dir,
 * which SetUp must create before path() is of use.
 */
#pragma once

// Runs kolbrix-cli in-process on string streams, each test in a scratch folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "image/hex_reader.h"
#include "image/hex_writer.h"

namespace kolbrix::testing {

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline CliResult runKolbrix(const std::vector<std::string>& args, bool progressBar = false)
{
    // Owns the characters that argv points to. It must be complete before the pointers are taken,
    // because a later insertion could move the strings.
    std::vector<std::string> all{"kolbrix-cli"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    std::ostringstream out, err;
    // Empty, so a read from standard input ends at once instead of waiting.
    std::istringstream in;
    CliResult r;
    r.code = runCli(static_cast<int>(argv.size()), argv.data(), out, err, in, progressBar);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::filesystem::path& p, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // run reads it.
    std::ofstream(p, std::ios::binary) << text;
}

// One Intel HEX record with its checksum.
inline std::string hexRecord(int byteAddress, const std::vector<std::uint8_t>& bytes, int type = 0)
{
    std::vector<std::uint8_t> all{static_cast<std::uint8_t>(bytes.size()), static_cast<std::uint8_t>(byteAddress >> 8),
                                  static_cast<std::uint8_t>(byteAddress), static_cast<std::uint8_t>(type)};
    all.insert(all.end(), bytes.begin(), bytes.end());
    int sum = 0;
    std::string line = ":";
    for (std::uint8_t b : all) {
        line += byte_to_hex(b);
        sum += b;
    }
    // The checksum brings the byte sum to a multiple of 256. For words 0x3007 and 0x2800 at
    // address 0 the sum is 0x63 and the checksum 0x9D. The outer mask turns 0x100 into 0 when the
    // sum is already a multiple.
    return line + byte_to_hex((0x100 - (sum & 0xFF)) & 0xFF) + "\n";
}

// Words at a word address, low byte first.
inline std::string wordRecord(int wordAddress, const std::vector<std::uint16_t>& words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    // HEX files count bytes, so word 0x7FF is written at address 0xFFE.
    return hexRecord(2 * wordAddress, bytes);
}

inline const std::string kEndRecord = ":00000001FF\n";

inline ImageCells loadCells(const std::filesystem::path& p)
{
    ImageCells cells;
    cells.fill(AbsentMark);
    const HexLoadResult r = OpenHexfile(p.string(), cells);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
    // load the cells are still returned.
    EXPECT_TRUE(r.ok()) << p << ": " << r.message;
    return cells;
}

// A scratch folder per test; every run reads a settings file that does not exist, so the
// user's own settings never leak in, and runs on the simulated board unless it names a port.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise split the folder
        // name into several levels.
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("kolbrix-cli-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    CliResult cli(std::vector<std::string> args, bool progressBar = false)
    {
        // Added only when missing, since a second --port is a usage error.
        if (std::none_of(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--port="); }))
            args.insert(args.begin(), "--port=sim");
        args.insert(args.begin(), "--settings=" + path("no-settings.ini"));
        return runKolbrix(args, progressBar);
    }

    std::filesystem::path dir;
};

}  // namespace kolbrix::testing
