#include "CommandLine.h"

#include <cstdio>

namespace brickfall {
int RunCommandLine(int, char**) {
  std::puts("brickfall");
  return 0;
}
}  // namespace brickfall
