// The command line of the game: parses options and runs the frame loop.
#pragma once

namespace brickfall {

/// Runs the program for these arguments; returns the process exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace brickfall
