#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"

int main(int argc, char** argv)
{
    return kolbrix::runCli(argc, argv, std::cout, std::cerr, std::cin, isatty(STDERR_FILENO) == 1);
}
