/*
 * Hands the command line to the shared runner with the window executable.
 */
#include "CommandLine.h"
#include "window/WindowRuns.h"

int main(int argc, char** argv) { return brickfall::RunCommandLine(argc, argv, brickfall::WindowExecutable()); }
