// The window build's runs: what draws (a window, offscreen pictures), and the
// executable `brickfall-window` is, for the command line.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"
#include "Options.h"

namespace brickfall {

/// Runs one of the runs that draw (Draws(run)); returns the exit code.
int RunDrawn(RunKind run, const Options& options);

/// The network of the desktop builds: libcurl.
NetworkFactory CurlNetwork();

/// `brickfall-window`: draws itself, reaches the network through libcurl.
Executable WindowExecutable();

}  // namespace brickfall
