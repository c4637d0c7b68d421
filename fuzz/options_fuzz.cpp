// libFuzzer target: one or two command-line options (the input split at its first NUL byte)
// before the "types" command of kolbrix-cli, which lists the types and returns before any
// port, settings or state file is touched. Besides the sanitizers it checks that every
// input ends as a listing, the help or a usage error, never as an escaped exception or a
// session.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

#include "fuzz_check.h"

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fuzzed;
    const std::size_t nul = input.find('\0');
    fuzzed.push_back(input.substr(0, nul));
    if (nul != std::string::npos)
        fuzzed.push_back(input.substr(nul + 1).c_str());
    // Only options: a command word in front of "types" would make it that command's file
    // and run a session.
    for (const std::string& a : fuzzed)
        if (!startsWith(a, "-"))
            return -1;

    std::vector<std::string> args{"kolbrix-cli", "--port=sim", "--sim-lpt=none", "--settings=/nonexistent/k.ini"};
    args.insert(args.end(), fuzzed.begin(), fuzzed.end());
    args.emplace_back("types");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    const int rc = kolbrix::runCli(static_cast<int>(args.size()), argv.data(), out, err, in);
    if (rc == kolbrix::ExitOk) {
        check(!out.str().empty() && err.str().empty());
    } else {
        check(rc == kolbrix::ExitUsage);
        check(startsWith(err.str(), "kolbrix-cli: ") && out.str().empty());
    }
    return 0;
}
