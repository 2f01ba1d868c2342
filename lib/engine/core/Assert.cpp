#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* condition, const char* rule, const char* file, int line) {
  // Straight to stderr, not through Log: a test's LogCapture must not swallow it.
  std::fprintf(stderr, "%s:%d: engine rule broken: %s (%s)\n", file, line, rule, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine::detail
