// The command line: any arguments give options or one line of error, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Arguments are separated by NUL bytes, as the kernel hands them over.
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  const brickfall::ParseResult r = brickfall::ParseOptions(args);
  if (r.error.find('\n') != std::string::npos || r.error.find('\r') != std::string::npos) std::abort();
  if (r.error.empty() && r.options.frames && *r.options.frames < 1) std::abort();
  if (r.error.empty() && r.options.levels &&
      (r.options.levels->first < 1 || r.options.levels->first > r.options.levels->last))
    std::abort();
  return 0;
}
