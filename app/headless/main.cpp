/*
 * Passes the process arguments straight through and returns the resulting exit code.
 */
#include "headless/HeadlessRun.h"

int main(int argc, char** argv) { return brickfall::RunHeadlessCommandLine(argc, argv); }
