#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "base/text_catalogue.h"
#include "cli/cli_app.h"

int main(int argc, char** argv)
{
    kolbrix::setLanguage(kolbrix::languageFromEnvironment());
    int rc = kolbrix::runCli(argc, argv, std::cout, std::cerr, std::cin, isatty(STDERR_FILENO) == 1);
    // Output that never arrived (a full disk, /dev/full) is a failure too.
    if ((!std::cout.flush() || std::fflush(stdout) != 0) && rc == kolbrix::ExitOk)
        rc = kolbrix::ExitUsage;
    return rc;
}
