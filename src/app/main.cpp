/*
 * Runs the shared runProgrammer with the full build; its result becomes the exit code.
 */
#include "app/program.h"

int main(int argc, char** argv) { return kolbrix::app::runProgrammer(argc, argv, kolbrix::fullBuild(), "kolbrix"); }
