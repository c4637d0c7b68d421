#include "app/program.h"

// The earlier, smaller build of the same program.
int main(int argc, char** argv) { return kolbrix::app::runProgrammer(argc, argv, kolbrix::earlyBuild(), "kolbrix18"); }
