/*
 * Forwards the unchanged arguments to RunCommandLine, whose result becomes the exit status.
 */
#include "CommandLine.h"

int main(int argc, char** argv) { return brickfall::RunCommandLine(argc, argv); }
