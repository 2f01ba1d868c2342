/*
 * Runs the command line with the executable that hands drawing on.
 */
#include "CommandLine.h"
#include "headless/HeadlessRun.h"

int main(int argc, char** argv) { return brickfall::RunCommandLine(argc, argv, brickfall::PlainExecutable()); }
